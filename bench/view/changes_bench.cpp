// What a million pending changes elsewhere in the file cost the view, on the headless screen:
// each step measured with none and with 1,000,000 changes outside the view, in the same run.
// - BM_FullRepaint: the whole 76x50 view invalidated and painted;
// - BM_TypeDigit: one hexadecimal digit typed in the view (the change, the repaint of its
//   cells, the caret's move), starting again at the view's top when the caret reaches its end;
// - BM_CaretRight: one Right arrow inside the view.
// After the table, each step's time with the changes over its time without them.

#include "view/dump_view.h"

// program
#include "bench/ratio_reporter.h"
#include "bench/view/view_bench_host.h"
#include "shell/state/display_state.h"
#include "view/dump_line.h"

// platform
#include "platform/testing/session.h"

// std
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// bench
#include <benchmark/benchmark.h>

namespace {

constexpr int kColumns = kDumpLineColumns;
constexpr int kLines = 50;
constexpr long kFileLength = 64L << 20;
constexpr long kTop = 32L << 20;
constexpr long kViewBytes = long(kLines) * 16;

CDumpView* g_pView = nullptr;

HWND View() {
    return g_pView->GetSafeHwnd();
}

// nChanges scattered over the file, none within a line of the view.
void SetChanges(long nChanges) {
    g_pView->m_file.DiscardChanges();
    uint64_t s = 0x9E3779B97F4A7C15ULL;
    for (long n = 0; n < nChanges;) {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        const long lOffset = long(s % uint64_t(kFileLength));
        if (lOffset >= kTop - 16 && lOffset < kTop + kViewBytes + 16)
            continue;
        g_pView->m_file.SetByte(lOffset, BYTE(s >> 40));
        if (g_pView->m_file.GetChangeCount() > n)
            ++n;
    }
    g_pView->ScrollToOffset(kTop, TRUE);
    g_pView->MoveCaret(kTop, 0, TRUE);
}

void BM_FullRepaint(benchmark::State& state) {
    SetChanges(long(state.range(0)));
    bench::RepaintWholeView(state, View());
    state.counters["changes"] = double(g_pView->m_file.GetChangeCount());
}
BENCHMARK(BM_FullRepaint)->Arg(0)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_TypeDigit(benchmark::State& state) {
    SetChanges(long(state.range(0)));
    const long nBefore = g_pView->m_file.GetChangeCount();
    const long lLastByte = kTop + kViewBytes - 1;
    for (auto _ : state) {
        SendMessage(View(), WM_CHAR, '7', 1);
        if (g_pView->m_caretOffset == lLastByte && g_pView->m_nibble == 1) {
            state.PauseTiming();
            g_pView->MoveCaret(kTop, 0, TRUE);
            state.ResumeTiming();
        }
    }
    if (g_pView->m_topOffset != kTop || g_pView->m_file.GetChangeCount() <= nBefore)
        state.SkipWithError("the digits did not land in the view");
    state.counters["changes"] = double(nBefore);
}
BENCHMARK(BM_TypeDigit)->Arg(0)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_CaretRight(benchmark::State& state) {
    SetChanges(long(state.range(0)));
    const long lLastByte = kTop + kViewBytes - 1;
    for (auto _ : state) {
        SendMessage(View(), WM_KEYDOWN, VK_RIGHT, 1);
        if (g_pView->m_caretOffset == lLastByte && g_pView->m_nibble == 1) {
            state.PauseTiming();
            g_pView->MoveCaret(kTop, 0, TRUE);
            state.ResumeTiming();
        }
    }
    if (g_pView->m_topOffset != kTop)
        state.SkipWithError("the caret left the view");
    state.counters["changes"] = double(g_pView->m_file.GetChangeCount());
}
BENCHMARK(BM_CaretRight)->Arg(0)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ::setenv("BYTELOOM_DRIVER", "headless", 1);
    bench::BenchDir dir("byteloom-changes-bench");
    if (!dir.ok())
        return 1;
    int nResult = 0;
    {
        platform::testing::Session session(platform::testing::SessionOptions{{1280, 1024}});
        HWND hHost = bench::CreateBenchHost("ChangesBenchHost");
        auto view = std::make_unique<CDumpView>();
        g_pView = view.get();
        if (!bench::ShowBenchView(*view, bench::MakeBenchFile(dir.Path() + "/file", kFileLength),
                                  hHost, 1, kColumns, kLines)) {
            nResult = 1;
        } else {
            ::SetFocus(View());
            session.runUntilIdle();
            std::printf("cell %dx%d, file %ld bytes\n", g_cxChar, g_cyChar, kFileLength);
            bench::RatioReporter reporter({
                {"BM_FullRepaint/1000000", "BM_FullRepaint/0", "full repaint, 1M changes / none"},
                {"BM_TypeDigit/1000000", "BM_TypeDigit/0", "typed digit, 1M changes / none "},
                {"BM_CaretRight/1000000", "BM_CaretRight/0", "caret right, 1M changes / none "},
            });
            benchmark::RunSpecifiedBenchmarks(&reporter);
        }
        view.reset();
        g_pView = nullptr;
    }
    benchmark::Shutdown();
    return nResult;
}
