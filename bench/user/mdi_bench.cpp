// The cost of opening and closing one more document window, with few and with many open:
// with thousands open it must stay what it is with ten.

#include "bench/ratio_reporter.h"
#include "platform/driver/headless/headless_driver.h"
#include "platform/user/user.h"

// std
#include <benchmark/benchmark.h>
#include <vector>

namespace {

HWND g_client;

LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        HMENU windowMenu = CreatePopupMenu();
        AppendMenu(windowMenu, MF_STRING, 800, "&Cascade");
        HMENU bar = CreateMenu();
        AppendMenu(bar, MF_POPUP, UINT(WORD(windowMenu)), "&Window");
        SetMenu(hwnd, bar);
        CLIENTCREATESTRUCT ccs{windowMenu, 0xFF00};
        g_client = CreateWindow("MDICLIENT", "", WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0,
                                0, hwnd, HMENU(WORD(1)), HINSTANCE(), &ccs);
        return 0;
    }
    return DefFrameProc(hwnd, g_client, message, wParam, lParam);
}

void Settle() {
    MSG msg;
    while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

constexpr RECT kDefaultPlace{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};

HWND Create(LONG style, RECT rc = kDefaultPlace) {
    MDICREATESTRUCT mcs{"BenchDoc", "document", HINSTANCE(), rc.left, rc.top,
                        rc.right,   rc.bottom,  style,       0};
    return HWND(WORD(SendMessage(g_client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs))));
}

// A frame with state.range(0) documents open, then one more opened and closed per iteration:
// cascaded windows (closing the top one uncovers, and so repaints, all of them), or
// maximised ones, of which only the active one shows; or a pile of windows on the left and
// the one more on the right, where closing it bares the workspace (rectangles as left, top,
// width, height).
void OpenAndCloseOneMore(benchmark::State& state, LONG style, RECT pile = kDefaultPlace,
                         RECT more = kDefaultPlace) {
    if (!platform::hasDriver())
        platform::setDriver(std::make_unique<platform::HeadlessDriver>());
    WNDCLASS wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "BenchFrame";
    RegisterClass(&wc);
    wc.lpfnWndProc = DefMDIChildProc;
    wc.hbrBackground = HBRUSH(WORD(COLOR_WINDOW + 1));
    wc.lpszClassName = "BenchDoc";
    RegisterClass(&wc);
    HWND frame = CreateWindow("BenchFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800,
                              600, HWND(), HMENU(), HINSTANCE(), nullptr);
    for (long i = 0; i < state.range(0); ++i) Create(style, pile);
    Settle();
    for (auto _ : state) {
        HWND doc = Create(style, more);
        Settle();
        SendMessage(g_client, WM_MDIDESTROY, WPARAM(WORD(doc)), 0);
        Settle();
    }
    DestroyWindow(frame);
    Settle();
}
void BM_OpenAndCloseOneMore(benchmark::State& state) {
    OpenAndCloseOneMore(state, 0);
}
void BM_OpenAndCloseOneMoreMaximised(benchmark::State& state) {
    OpenAndCloseOneMore(state, WS_MAXIMIZE);
}
void BM_OpenAndCloseOneMoreBeside(benchmark::State& state) {
    OpenAndCloseOneMore(state, 0, RECT{0, 0, 300, 300}, RECT{400, 0, 300, 300});
}
BENCHMARK(BM_OpenAndCloseOneMore)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenAndCloseOneMoreMaximised)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenAndCloseOneMoreBeside)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter(
        {{"BM_OpenAndCloseOneMore/1000", "BM_OpenAndCloseOneMore/10",
          "one more window with 1000 open / with 10 open"},
         {"BM_OpenAndCloseOneMoreMaximised/1000", "BM_OpenAndCloseOneMoreMaximised/10",
          "one more maximised window with 1000 open / with 10 open"},
         {"BM_OpenAndCloseOneMoreBeside/1000", "BM_OpenAndCloseOneMoreBeside/10",
          "one more window beside the others with 1000 open / with 10 open"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
