// The cost of polling the keyboard with GetAsyncKeyState, as a long scan does every 256
// bytes, against a plain call of a function that cannot be inlined.

#include "platform/driver/headless/headless_driver.h"
#include "platform/user/user.h"

// std
#include <benchmark/benchmark.h>

namespace {

__attribute__((noinline)) int plainCall(int vk) {
    benchmark::DoNotOptimize(vk);
    return vk & 0x8000;
}

void installDriver() {
    if (!platform::hasDriver())
        platform::setDriver(std::make_unique<platform::HeadlessDriver>());
}

void BM_PlainFunctionCall(benchmark::State& state) {
    int vk = VK_ESCAPE;
    for (auto _ : state) benchmark::DoNotOptimize(plainCall(vk));
}
BENCHMARK(BM_PlainFunctionCall);

void BM_GetAsyncKeyState(benchmark::State& state) {
    installDriver();
    for (auto _ : state) benchmark::DoNotOptimize(GetAsyncKeyState(VK_ESCAPE));
}
BENCHMARK(BM_GetAsyncKeyState);

// The same while keys keep arriving: the host's queue is drained every few milliseconds.
void BM_GetAsyncKeyStateWithInput(benchmark::State& state) {
    installDriver();
    auto& host = static_cast<platform::HeadlessDriver&>(platform::driver());
    long n = 0;
    for (auto _ : state) {
        if ((++n & 1023) == 0) {
            host.hostKey(VK_SHIFT, (n & 2048) != 0, "", 0);
            platform::Event e;
            while (host.nextEvent(e)) {
            }
        }
        benchmark::DoNotOptimize(GetAsyncKeyState(VK_ESCAPE));
    }
}
BENCHMARK(BM_GetAsyncKeyStateWithInput);

}  // namespace

BENCHMARK_MAIN();
