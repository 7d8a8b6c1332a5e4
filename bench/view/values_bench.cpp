// The value inspector's refresh after a caret move on a 1 TiB sparse file, against a full
// repaint of a 76x50 view of the same file, both measured in the same run on the headless
// screen with the default display font.
// - BM_ViewFullRepaint: the whole view invalidated and painted again with the same bytes, its
//   read window in place (the window system then writes no glyph that is already there);
// - BM_ViewFullRepaintNewBytes: the view's top set to one of the two offsets in turn, so that
//   every line is painted with other bytes (a read of the window included), as the inspector's
//   cells are;
// - BM_ValuesAfterCaretMove: the caret set to one of two far offsets in turn (512 GiB apart,
//   with different bytes, so every cell changes), then the inspector reads the bytes there
//   and paints what changed. The caret is set without the view's own repaint, which the
//   baseline measures.
// After the table, the inspector's time over each full repaint's.

#include "shell/values_window.h"

// program
#include "bench/ratio_reporter.h"
#include "bench/view/view_bench_host.h"
#include "shell/state/display_state.h"
#include "view/dump_view.h"

// platform
#include "platform/testing/session.h"

// std
#include <cstdio>
#include <memory>
#include <random>

// host
#include <fcntl.h>
#include <unistd.h>

// bench
#include <benchmark/benchmark.h>

namespace {

constexpr int kColumns = 76;
constexpr int kLines = 50;
constexpr long kFileLength = 1L << 40;
constexpr long kOffsets[2] = {(1L << 39) + 5, (1L << 40) - 4096 + 3};

CDumpView* g_pView = nullptr;
CValuesWindow* g_pValues = nullptr;

// A sparse file of kFileLength with random bytes around each of the two offsets.
bool MakeSparseFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::ftruncate(fd, kFileLength) != 0) {
        std::perror(path.c_str());
        return false;
    }
    std::mt19937 rng(29);
    for (long lOffset : kOffsets) {
        BYTE bytes[4096];
        for (BYTE& b : bytes) b = BYTE(rng());
        if (::pwrite(fd, bytes, sizeof bytes, lOffset & ~4095L) != ssize_t(sizeof bytes)) {
            std::perror(path.c_str());
            return false;
        }
    }
    ::close(fd);
    return true;
}

void BM_ViewFullRepaint(benchmark::State& state) {
    g_pView->MoveCaret(kOffsets[0], 0, TRUE);
    bench::RepaintWholeView(state, g_pView->GetSafeHwnd());
}
BENCHMARK(BM_ViewFullRepaint)->Unit(benchmark::kMicrosecond);

void BM_ViewFullRepaintNewBytes(benchmark::State& state) {
    int n = 0;
    bench::DiskCounts disk;
    for (auto _ : state) g_pView->ScrollToOffset(kOffsets[++n & 1], TRUE);
    disk.Report(state);
}
BENCHMARK(BM_ViewFullRepaintNewBytes)->Unit(benchmark::kMicrosecond);

void BM_ValuesAfterCaretMove(benchmark::State& state) {
    int n = 0;
    bench::DiskCounts disk;
    for (auto _ : state) {
        const long lOffset = kOffsets[++n & 1];
        g_pView->m_caretOffset = g_pView->m_anchorOffset = lOffset;
        g_pValues->FollowView(g_pView);
    }
    disk.Report(state);
    if (g_pValues->Offset() != kOffsets[n & 1])
        state.SkipWithError("the inspector did not follow the caret");
}
BENCHMARK(BM_ValuesAfterCaretMove)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ::setenv("BYTELOOM_DRIVER", "headless", 1);
    bench::BenchDir dir("byteloom-values-bench");
    if (!dir.ok())
        return 1;
    int nResult = 0;
    {
        platform::testing::Session session(platform::testing::SessionOptions{{1920, 1200}});
        HWND hHost = bench::CreateBenchHost("ValuesBenchHost");
        auto view = std::make_unique<CDumpView>();
        g_pView = view.get();
        const std::string path = dir.Path() + "/sparse";
        if (!MakeSparseFile(path) ||
            !bench::ShowBenchView(*view, path, hHost, 1, kColumns, kLines)) {
            nResult = 1;
        } else if (!(g_pValues = CValuesWindow::Create(CWnd::FromHandle(hHost)))) {
            std::fprintf(stderr, "the inspector could not be made\n");
            nResult = 1;
        } else {
            g_pValues->Show(TRUE);
            g_pValues->FollowView(g_pView);
            session.runUntilIdle();
            std::printf("cell %dx%d, file %ld bytes\n", g_cxChar, g_cyChar, kFileLength);
            bench::RatioReporter reporter(
                {{"BM_ValuesAfterCaretMove", "BM_ViewFullRepaintNewBytes",
                  "inspector refresh / full view repaint of new bytes"},
                 {"BM_ValuesAfterCaretMove", "BM_ViewFullRepaint",
                  "inspector refresh / full view repaint of the same bytes"}});
            benchmark::RunSpecifiedBenchmarks(&reporter);
            g_pValues->DestroyWindow();
        }
        view.reset();
        g_pView = nullptr;
    }
    benchmark::Shutdown();
    return nResult;
}
