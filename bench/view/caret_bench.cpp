// One caret step on the headless screen against a full repaint of the same 76x50 view with
// the focus, measured in the same run:
// - BM_FullRepaint: the whole view invalidated and painted (the baseline);
// - BM_CaretRight: one Right arrow in the hexadecimal pane, the caret kept inside the window;
// - BM_ShiftRightInLongSelection: one Shift+Right that extends a selection of 1,000 lines
//   whose anchor lies far above the window;
// - BM_PageDownSparse: one Page Down on a sparse file of 10 GiB, from near its start.
// The counters give what the steps read from the disk: disk_bytes and disk_reads on average,
// max_step_bytes for the step that read the most. After the table,
// each caret step's time over the full repaint's.

#include "view/dump_view.h"

// program
#include "bench/ratio_reporter.h"
#include "bench/view/view_bench_host.h"
#include "shell/state/display_state.h"
#include "view/dump_line.h"

// platform
#include "platform/testing/session.h"

// std
#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

constexpr int kColumns = kDumpLineColumns;
constexpr int kLines = 50;
constexpr long kFileLength = 4L << 20;
constexpr long kSparseLength = 10L << 30;
// Well inside one read window: the top and the 50 lines after it.
constexpr long kTop = 1L << 20;

std::string g_dir;
HWND g_hHost;
platform::testing::Session* g_pSession = nullptr;
CDumpView* g_pView = nullptr;

HWND View() {
    return g_pView->GetSafeHwnd();
}

using bench::DiskCounts;

void Key(UINT vk) {
    SendMessage(View(), WM_KEYDOWN, vk, 1);
}

// An untimed reset, its reads left out of the counts.
template <class F>
void Untimed(benchmark::State& state, DiskCounts& disk, F reset) {
    state.PauseTiming();
    const FILECOUNTS before = GetFileCounts();
    reset();
    disk.Skip(GetFileCounts().lBytesRead - before.lBytesRead,
              GetFileCounts().nReads - before.nReads);
    state.ResumeTiming();
}

void BM_FullRepaint(benchmark::State& state) {
    g_pView->ScrollToOffset(kTop, TRUE);
    g_pView->MoveCaret(kTop + 5 * 16, 0, TRUE);
    bench::RepaintWholeView(state, View());
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

void BM_CaretRight(benchmark::State& state) {
    auto reset = [] {
        g_pView->ScrollToOffset(kTop, TRUE);
        g_pView->MoveCaret(kTop, 0, TRUE);
    };
    reset();
    const long lLastByte = kTop + kLines * 16 - 1;
    DiskCounts disk;
    for (auto _ : state) {
        disk.BeforeStep();
        Key(VK_RIGHT);
        disk.AfterStep();
        if (g_pView->m_caretOffset == lLastByte && g_pView->m_nibble == 1)
            Untimed(state, disk, reset);
    }
    disk.Report(state);
    if (g_pView->m_topOffset != kTop)
        state.SkipWithError("the caret left the window");
}
BENCHMARK(BM_CaretRight)->Unit(benchmark::kMicrosecond);

void BM_ShiftRightInLongSelection(benchmark::State& state) {
    constexpr long lAnchor = kTop - 1000 * 16;
    auto reset = [] {
        g_pView->m_extending = FALSE;
        g_pView->MoveCaret(lAnchor, 0, FALSE);
        g_pView->ScrollToOffset(kTop, TRUE);
        g_pView->m_extending = TRUE;
        g_pView->MoveCaret(kTop, 0, FALSE);
        g_pView->m_extending = FALSE;
    };
    reset();
    const long lLastByte = kTop + kLines * 16 - 1;
    // Shift is held, as a user holds it, for the key handler's GetKeyState.
    g_pSession->keyDown("Shift");
    g_pSession->runUntilIdle();
    if (::GetKeyState(VK_SHIFT) >= 0)
        state.SkipWithError("Shift is not down");
    DiskCounts disk;
    for (auto _ : state) {
        disk.BeforeStep();
        Key(VK_RIGHT);
        disk.AfterStep();
        if (g_pView->m_caretOffset == lLastByte)
            Untimed(state, disk, reset);
    }
    disk.Report(state);
    g_pSession->keyUp("Shift");
    g_pSession->runUntilIdle();
    long lFirst = 0;
    if (!g_pView->GetSelection(&lFirst, nullptr) || lFirst != lAnchor ||
        g_pView->m_topOffset != kTop)
        state.SkipWithError("the selection or the window was not the one measured");
}
BENCHMARK(BM_ShiftRightInLongSelection)->Unit(benchmark::kMicrosecond);

void BM_PageDownSparse(benchmark::State& state) {
    std::string path = g_dir + "/sparse";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::ftruncate(fd, kSparseLength) != 0) {
        state.SkipWithError("cannot make the sparse file");
        return;
    }
    ::close(fd);
    auto view = std::make_unique<CDumpView>();
    if (!bench::ShowBenchView(*view, path, g_hHost, 2, kColumns, kLines)) {
        state.SkipWithError("cannot show the sparse file");
        return;
    }
    // Only the sparse file's view is on the screen meanwhile.
    CDumpView* pMain = g_pView;
    pMain->ShowWindow(SW_HIDE);
    g_pView = view.get();
    ::SetFocus(View());
    auto reset = [] { g_pView->MoveCaret(kSparseLength - (1L << 30), 0, TRUE); };
    reset();
    DiskCounts disk;
    for (auto _ : state) {
        disk.BeforeStep();
        Key(VK_NEXT);
        disk.AfterStep();
        if (g_pView->m_caretOffset == kSparseLength - 1)
            Untimed(state, disk, reset);
    }
    disk.Report(state);
    g_pView = pMain;
    view.reset();
    pMain->ShowWindow(SW_SHOW);
    ::SetFocus(View());
    std::filesystem::remove(path);
}
BENCHMARK(BM_PageDownSparse)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ::setenv("BYTELOOM_DRIVER", "headless", 1);
    bench::BenchDir dir("byteloom-caret-bench");
    if (!dir.ok())
        return 1;
    g_dir = dir.Path();
    int nResult = 0;
    {
        platform::testing::Session session(platform::testing::SessionOptions{{1280, 1024}});
        g_pSession = &session;
        g_hHost = bench::CreateBenchHost("CaretBenchHost");
        auto view = std::make_unique<CDumpView>();
        g_pView = view.get();
        if (!bench::ShowBenchView(*view, bench::MakeBenchFile(g_dir + "/file", kFileLength),
                                  g_hHost, 1, kColumns, kLines)) {
            nResult = 1;
        } else {
            ::SetFocus(View());
            session.runUntilIdle();
            std::printf("cell %dx%d, file %ld bytes\n", g_cxChar, g_cyChar, kFileLength);
            std::vector<bench::Ratio> ratios;
            for (const char* name : {"BM_CaretRight", "BM_ShiftRightInLongSelection"}) {
                char label[80];
                std::snprintf(label, sizeof label, "%-30s / full repaint 76x50", name);
                ratios.push_back({name, "BM_FullRepaint", label});
            }
            bench::RatioReporter reporter(std::move(ratios));
            benchmark::RunSpecifiedBenchmarks(&reporter);
        }
        view.reset();
        g_pView = nullptr;
        g_pSession = nullptr;
    }
    benchmark::Shutdown();
    return nResult;
}
