// Copying a 256 MiB selection of a page-cached file to the clipboard, against the baseline of
// the same bytes read in 1 MiB pieces with read() and copied with memcpy into a fresh block of
// the same size, measured in the same run:
// - BM_ReadMemcpyBaseline: a new block, then read() of 1 MiB and memcpy of it, to the end;
// - BM_CopySelection: Select All and Copy in the view: the block allocated, read into a
//   megabyte at a time with the pending changes laid over it, then placed on the clipboard
//   (which frees the previous copy).
// A pending change every 64 KiB makes the copy apply changes as it goes. After the table, the
// copy's time over the baseline's: at most 4 is at least a quarter of the baseline's speed.

#include "view/dump_view.h"

// program
#include "bench/ratio_reporter.h"
#include "bench/view/view_bench_host.h"
#include "shell/state/clipboard_format.h"

// platform
#include "platform/kernel/global_memory.h"
#include "platform/testing/session.h"
#include "platform/user/clipboard.h"

// std
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// host
#include <fcntl.h>
#include <unistd.h>

// bench
#include <benchmark/benchmark.h>

namespace {

constexpr long kFileLength = 256L << 20;
constexpr size_t kReadBuffer = 1 << 20;

CDumpView* g_pView = nullptr;
std::string g_path;

void BM_ReadMemcpyBaseline(benchmark::State& state) {
    int fd = ::open(g_path.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<BYTE> buffer(kReadBuffer);
    for (auto _ : state) {
        auto* pBlock = static_cast<BYTE*>(std::malloc(size_t(kFileLength) + 4));
        ::lseek(fd, 0, SEEK_SET);
        size_t done = 0;
        for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0; done += size_t(got))
            std::memcpy(pBlock + 4 + done, buffer.data(), size_t(got));
        if (done != size_t(kFileLength))
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(pBlock);
        benchmark::ClobberMemory();
        std::free(pBlock);
    }
    ::close(fd);
    state.SetBytesProcessed(int64_t(state.iterations()) * kFileLength);
}
BENCHMARK(BM_ReadMemcpyBaseline)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_CopySelection(benchmark::State& state) {
    for (auto _ : state) {
        g_pView->SelectAll();
        g_pView->CopyToClipboard();
        if (g_pView->GetSelection(nullptr, nullptr))
            state.SkipWithError("the copy failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFileLength);
    // The last copy holds the file's bytes, changes applied.
    ::OpenClipboard(HWND());
    HGLOBAL hBlock = ::GetClipboardData(g_cfBinary);
    const BYTE* p = static_cast<const BYTE*>(::GlobalLock(hBlock));
    if (!p || ::GlobalSize(hBlock) != DWORD(kFileLength + 4) ||
        p[4 + (64 << 10)] != BYTE(~(64 << 10) * 131) || p[4 + 1] != BYTE(131 + 3))
        state.SkipWithError("the block does not hold the file's bytes");
    ::GlobalUnlock(hBlock);
    ::CloseClipboard();
}
BENCHMARK(BM_CopySelection)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ::setenv("BYTELOOM_DRIVER", "headless", 1);
    bench::BenchDir dir("byteloom-clip-bench");
    if (!dir.ok())
        return 1;
    g_path = bench::MakeBenchFile(dir.Path() + "/file", kFileLength);
    int nResult = 0;
    {
        platform::testing::Session session;
        g_cfBinary = ::RegisterClipboardFormat("Byteloom binary data");
        HWND hHost = bench::CreateBenchHost("ClipBenchHost");
        auto view = std::make_unique<CDumpView>();
        g_pView = view.get();
        if (!bench::ShowBenchView(*view, g_path, hHost, 1, 76, 20)) {
            nResult = 1;
        } else {
            for (long o = 0; o < kFileLength; o += 64 << 10)
                view->m_file.SetByte(o, BYTE(~o * 131));
            session.runUntilIdle();
            bench::RatioReporter reporter(
                {{"BM_CopySelection/repeats:5", "BM_ReadMemcpyBaseline/repeats:5",
                  "copy of 256 MiB / (read 1 MiB + memcpy) time"}});
            benchmark::RunSpecifiedBenchmarks(&reporter);
        }
        view.reset();
        g_pView = nullptr;
    }
    benchmark::Shutdown();
    return nResult;
}
