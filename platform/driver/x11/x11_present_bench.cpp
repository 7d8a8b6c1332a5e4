// Presenting on a private Xvfb: full 800x600 frames and one-line scroll strips, through
// shared memory and through plain PutImage; and the cost of pump() when nothing is pending,
// against a bare poll() of the connection as baseline. Every present is followed by a round
// trip so that the server's work is inside the time.

#include "platform/driver/x11/testing/xvfb_session.h"
#include "platform/driver/x11/x11_driver.h"

// std
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>

namespace {

using platform::X11Driver;

std::unique_ptr<platform::x11test::XvfbSession> g_xvfb;

struct Fixture {
    std::unique_ptr<X11Driver> driver;
    platform::SurfaceId surface = 0;
    cairo_surface_t* backing = nullptr;
};

Fixture& fixture(bool shm) {
    static Fixture fixtures[2];
    Fixture& f = fixtures[shm ? 1 : 0];
    if (f.driver)
        return f;
    if (shm)
        unsetenv("BYTELOOM_X11_NO_SHM");
    else
        setenv("BYTELOOM_X11_NO_SHM", "1", 1);
    std::string error;
    f.driver = X11Driver::open(g_xvfb->display().c_str(), &error);
    unsetenv("BYTELOOM_X11_NO_SHM");
    if (!f.driver)
        return f;
    platform::SurfaceDesc desc;
    desc.rect = RECT{0, 0, 800, 600};
    desc.title = "bench";
    f.surface = f.driver->createSurface(desc);
    f.driver->showSurface(f.surface, true);
    f.backing = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 800, 600);
    cairo_t* cr = cairo_create(f.backing);
    cairo_set_source_rgb(cr, 0.2, 0.5, 0.8);
    cairo_paint(cr);
    cairo_destroy(cr);
    RECT all{0, 0, 800, 600};
    f.driver->present(f.surface, f.backing, &all, 1);
    f.driver->pointerPosition();
    return f;
}

// Bytes this process has handed to write(2) and send(2): what went to the X server.
long long bytesWritten() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "wchar:")
            return value;
    return -1;
}

void present(benchmark::State& state, bool shm, RECT rect) {
    Fixture& f = fixture(shm);
    if (!f.driver || f.driver->usesSharedMemory() != shm) {
        state.SkipWithError("no X11 driver with the wanted transport");
        return;
    }
    long long before = bytesWritten();
    for (auto _ : state) {
        f.driver->present(f.surface, f.backing, &rect, 1);
        f.driver->pointerPosition();  // a round trip: the server has put the image
    }
    long long after = bytesWritten();
    state.counters["bytes_per_present"] =
        benchmark::Counter(double(after - before) / double(state.iterations()));
    state.counters["presents_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FullFrame_Shm(benchmark::State& state) {
    present(state, true, RECT{0, 0, 800, 600});
}
void BM_FullFrame_PutImage(benchmark::State& state) {
    present(state, false, RECT{0, 0, 800, 600});
}
void BM_ScrollStrip_Shm(benchmark::State& state) {
    present(state, true, RECT{0, 584, 800, 600});
}
void BM_ScrollStrip_PutImage(benchmark::State& state) {
    present(state, false, RECT{0, 584, 800, 600});
}

// A round trip alone, the part of every present above that is not presenting.
void BM_RoundTripOnly(benchmark::State& state) {
    Fixture& f = fixture(true);
    for (auto _ : state) f.driver->pointerPosition();
}

void BM_PumpNothingPending(benchmark::State& state) {
    Fixture& f = fixture(true);
    f.driver->pump();
    platform::Event e;
    while (f.driver->nextEvent(e)) {
    }
    for (auto _ : state) f.driver->pump();
}

// Baseline: one poll() of a socket with nothing to read.
void BM_PollBaseline(benchmark::State& state) {
    int fds[2];
    if (pipe(fds) != 0) {
        state.SkipWithError("pipe");
        return;
    }
    for (auto _ : state) {
        pollfd p{fds[0], POLLIN, 0};
        benchmark::DoNotOptimize(poll(&p, 1, 0));
    }
    close(fds[0]);
    close(fds[1]);
}

// Real time: most of a present's cost is the server's, outside this process's CPU time.
BENCHMARK(BM_FullFrame_Shm)->UseRealTime();
BENCHMARK(BM_FullFrame_PutImage)->UseRealTime();
BENCHMARK(BM_ScrollStrip_Shm)->UseRealTime();
BENCHMARK(BM_ScrollStrip_PutImage)->UseRealTime();
BENCHMARK(BM_RoundTripOnly)->UseRealTime();
BENCHMARK(BM_PumpNothingPending);
BENCHMARK(BM_PollBaseline);

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    g_xvfb = platform::x11test::XvfbSession::start(&error);
    if (!g_xvfb) {
        std::fprintf(stderr, "x11_present_bench: %s\n", error.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
