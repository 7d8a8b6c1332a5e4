// Copiar como texto hexadecimal of a 64 MiB selection of a page-cached file, against `xxd -p`
// writing the same file's hexadecimal to /dev/null, in the same run:
// - BM_XxdBaseline: xxd -p FILE > /dev/null, started and waited for;
// - BM_CopyAsHex: Select All and Copiar como texto hexadecimal in the view: the selection
//   read, its text written into a new clipboard block, the block placed on the clipboard.
// After the table, xxd's time over the copy's: the copy's speed as a multiple of xxd's.

#include "view/dump_view.h"

// program
#include "bench/ratio_reporter.h"
#include "bench/view/view_bench_host.h"

// platform
#include "platform/kernel/global_memory.h"
#include "platform/testing/session.h"
#include "platform/user/clipboard.h"

// std
#include <cstdlib>
#include <memory>
#include <string>

// host
#include <spawn.h>
#include <sys/wait.h>

// bench
#include <benchmark/benchmark.h>

extern char** environ;

namespace {

constexpr long kFileLength = 64L << 20;
CDumpView* g_pView = nullptr;
std::string g_path;

void BM_XxdBaseline(benchmark::State& state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid;
        char* argv[] = {const_cast<char*>("xxd"), const_cast<char*>("-p"), g_path.data(), nullptr};
        int status = 0;
        if (posix_spawnp(&pid, "xxd", &actions, nullptr, argv, environ) != 0 ||
            ::waitpid(pid, &status, 0) != pid || status != 0) {
            state.SkipWithError("xxd did not run");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    state.SetBytesProcessed(int64_t(state.iterations()) * kFileLength);
}
BENCHMARK(BM_XxdBaseline)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_CopyAsHex(benchmark::State& state) {
    for (auto _ : state) {
        g_pView->SelectAll();
        g_pView->CopyAsText(ByteTextForm::kHex);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFileLength);
    ::OpenClipboard(HWND());
    HGLOBAL hText = ::GetClipboardData(CF_TEXT);
    if (!hText || ::GlobalSize(hText) != DWORD(3 * kFileLength + 1))
        state.SkipWithError("the clipboard does not hold the text");
    ::CloseClipboard();
}
BENCHMARK(BM_CopyAsHex)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ::setenv("BYTELOOM_DRIVER", "headless", 1);
    bench::BenchDir dir("byteloom-copy-as-bench");
    if (!dir.ok())
        return 1;
    g_path = bench::MakeBenchFile(dir.Path() + "/file", kFileLength);
    int nResult = 0;
    {
        platform::testing::Session session;
        HWND hHost = bench::CreateBenchHost("CopyAsBenchHost");
        auto view = std::make_unique<CDumpView>();
        g_pView = view.get();
        if (!bench::ShowBenchView(*view, g_path, hHost, 1, 76, 20)) {
            nResult = 1;
        } else {
            session.runUntilIdle();
            bench::RatioReporter reporter({{"BM_XxdBaseline/repeats:3", "BM_CopyAsHex/repeats:3",
                                            "copy as hex speed / xxd -p speed"}});
            benchmark::RunSpecifiedBenchmarks(&reporter);
        }
        view.reset();
        g_pView = nullptr;
    }
    benchmark::Shutdown();
    return nResult;
}
