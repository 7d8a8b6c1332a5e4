// The byte view's painting on the headless screen, each against the same baseline measured in
// the same run: 76 columns by 50 lines of dump text through ExtTextOut on the view's own DC,
// one opaque call per line (the drawing of the GDI text benchmark).
// - BM_FullRepaint: the whole 76x50 view invalidated and painted, its bytes in the read window;
// - BM_FullRepaintAfterJump: the same after a jump far enough to move the read window;
// - BM_ScrollOneLine: SB_LINEDOWN, which moves the picture and paints the one new line.
// The counters disk_bytes and disk_reads are what each iteration read from the disk, from the
// file services' own counts. After the table, each view benchmark's time over the baseline's.

#include "view/dump_view.h"

// program
#include "shell/state/display_state.h"
#include "view/dump_line.h"
#include "bench/ratio_reporter.h"
#include "bench/view/view_bench_host.h"

// platform
#include "platform/kernel/file_faults.h"
#include "platform/testing/session.h"

// std
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// bench
#include <benchmark/benchmark.h>

namespace {

constexpr int kColumns = kDumpLineColumns;
constexpr int kLines = 50;
constexpr long kFileLength = 16L << 20;

CDumpView* g_pView = nullptr;

HWND View() {
    return g_pView->GetSafeHwnd();
}

using bench::DiskCounts;

void BM_ExtTextOutBaseline(benchmark::State& state) {
    g_pView->ScrollToOffset(0, TRUE);
    std::vector<std::string> lines;
    for (int r = 0; r < kLines; ++r) {
        char szLine[kDumpLineMaxColumns + 1];
        BuildDumpLine(szLine, g_pView->Layout(), g_pView->m_file, long(r) * 16,
                      g_pView->m_file.m_lLength);
        lines.emplace_back(szLine);
    }
    HDC dc = GetDC(View());
    HGDIOBJ hOld = SelectObject(dc, HGDIOBJ(WORD(g_fontDisplay.GetSafeHandle())));
    DiskCounts disk;
    for (auto _ : state) {
        SetTextColor(dc, g_rgbWindowText);
        SetBkColor(dc, g_rgbWindow);
        for (int r = 0; r < kLines; ++r) {
            RECT rc{0, r * g_cyChar, kColumns * g_cxChar, (r + 1) * g_cyChar};
            ExtTextOut(dc, 0, rc.top, ETO_OPAQUE, &rc, lines[size_t(r)].data(), kColumns, nullptr);
        }
        benchmark::ClobberMemory();
    }
    disk.Report(state);
    SelectObject(dc, hOld);
    ReleaseDC(View(), dc);
}
BENCHMARK(BM_ExtTextOutBaseline)->Unit(benchmark::kMicrosecond);

void BM_FullRepaint(benchmark::State& state) {
    g_pView->ScrollToOffset(1L << 20, TRUE);
    bench::RepaintWholeView(state, View());
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

void BM_FullRepaintAfterJump(benchmark::State& state) {
    long lTops[2] = {1L << 20, 8L << 20};
    int n = 0;
    DiskCounts disk;
    for (auto _ : state) g_pView->ScrollToOffset(lTops[++n & 1], TRUE);
    disk.Report(state);
}
BENCHMARK(BM_FullRepaintAfterJump)->Unit(benchmark::kMicrosecond);

void BM_ScrollOneLine(benchmark::State& state) {
    g_pView->ScrollToOffset(0, TRUE);
    DiskCounts disk;
    for (auto _ : state) {
        SendMessage(View(), WM_VSCROLL, SB_LINEDOWN, 0);
        if (g_pView->m_topOffset == g_pView->m_maxTopOffset) {
            state.PauseTiming();
            g_pView->ScrollToOffset(0, TRUE);
            state.ResumeTiming();
        }
    }
    disk.Report(state);
}
BENCHMARK(BM_ScrollOneLine)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ::setenv("BYTELOOM_DRIVER", "headless", 1);
    bench::BenchDir dir("byteloom-view-bench");
    if (!dir.ok())
        return 1;
    int nResult = 0;
    {
        platform::testing::Session session(platform::testing::SessionOptions{{1280, 1024}});
        HWND hHost = bench::CreateBenchHost("ViewBenchHost");
        auto view = std::make_unique<CDumpView>();
        g_pView = view.get();
        if (!bench::ShowBenchView(*view, bench::MakeBenchFile(dir.Path() + "/file", kFileLength),
                                  hHost, 1, kColumns, kLines)) {
            nResult = 1;
        } else {
            session.runUntilIdle();
            std::printf("cell %dx%d, file %ld bytes\n", g_cxChar, g_cyChar, kFileLength);
            std::vector<bench::Ratio> ratios;
            for (const char* name :
                 {"BM_FullRepaint", "BM_FullRepaintAfterJump", "BM_ScrollOneLine"}) {
                char label[64];
                std::snprintf(label, sizeof label, "%-24s / ExtTextOut 76x50", name);
                ratios.push_back({name, "BM_ExtTextOutBaseline", label});
            }
            bench::RatioReporter reporter(std::move(ratios));
            benchmark::RunSpecifiedBenchmarks(&reporter);
        }
        view.reset();
        g_pView = nullptr;
    }
    benchmark::Shutdown();
    return nResult;
}
