// Presenting on a private Xvfb: full 800x600 frames and one-line scroll strips, from a
// backing store the driver made (drawn in place, nothing copied) and from one the core made
// itself (copied into the driver's image first, as every present once was), through shared
// memory and through plain PutImage; a plain XShmPutImage of a ready image as the floor; and
// the cost of pump() when nothing is pending, against a bare poll(). Every present is
// followed by a round trip so that the server's work is inside the time. At the end the
// full-frame ratios are printed.

#include "platform/driver/x11/detail/present_image.h"
#include "platform/driver/x11/testing/xvfb_session.h"
#include "platform/driver/x11/x11_driver.h"

// std
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using platform::X11Driver;

constexpr int kWidth = 800, kHeight = 600;
constexpr RECT kFrame{0, 0, kWidth, kHeight};
constexpr RECT kStrip{0, kHeight - 16, kWidth, kHeight};  // one dump line

std::unique_ptr<platform::x11test::XvfbSession> g_xvfb;

void paintFrame(cairo_surface_t* surface, double shade) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.2, shade, 0.8);
    cairo_paint(cr);
    cairo_destroy(cr);
}

struct Fixture {
    std::unique_ptr<X11Driver> driver;
    platform::SurfaceId surface = 0;
    cairo_surface_t* own = nullptr;      // the core's own memory
    cairo_surface_t* drivers = nullptr;  // the driver's image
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
    // Away from the window, so that asking for the pointer is a round trip.
    SIZE screen = f.driver->screenSize();
    f.driver->setPointerPosition(POINT{screen.cx - 1, screen.cy - 1});
    platform::SurfaceDesc desc;
    desc.rect = kFrame;
    desc.title = "bench";
    f.surface = f.driver->createSurface(desc);
    f.driver->showSurface(f.surface, true);
    f.own = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    paintFrame(f.own, 0.5);
    f.drivers = f.driver->createBacking(f.surface, kWidth, kHeight);
    if (f.drivers)
        paintFrame(f.drivers, 0.5);
    f.driver->present(f.surface, f.own, &kFrame, 1);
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

void present(benchmark::State& state, bool shm, bool driversBacking, RECT rect) {
    Fixture& f = fixture(shm);
    if (!f.driver || f.driver->usesSharedMemory() != shm || !f.drivers) {
        state.SkipWithError("no X11 driver with the wanted transport");
        return;
    }
    cairo_surface_t* backing = driversBacking ? f.drivers : f.own;
    long long before = bytesWritten();
    unsigned long long copiedBefore = f.driver->presentBytesCopied();
    for (auto _ : state) {
        f.driver->prepareToDraw(backing);  // what the core does before it draws again
        f.driver->present(f.surface, backing, &rect, 1);
        f.driver->pointerPosition();  // a round trip: the server has put the image
    }
    const double n = double(state.iterations());
    state.counters["bytes_per_present"] = benchmark::Counter(double(bytesWritten() - before) / n);
    state.counters["copied_per_present"] =
        benchmark::Counter(double(f.driver->presentBytesCopied() - copiedBefore) / n);
    state.counters["strip_bytes"] =
        benchmark::Counter(double((rect.right - rect.left) * (rect.bottom - rect.top) * 4));
}

void BM_FullFrame_Shm(benchmark::State& state) {
    present(state, true, true, kFrame);
}
void BM_FullFrame_Shm_CopiedIn(benchmark::State& state) {
    present(state, true, false, kFrame);
}
void BM_FullFrame_PutImage(benchmark::State& state) {
    present(state, false, true, kFrame);
}
void BM_ScrollStrip_Shm(benchmark::State& state) {
    present(state, true, true, kStrip);
}
void BM_ScrollStrip_Shm_CopiedIn(benchmark::State& state) {
    present(state, true, false, kStrip);
}
void BM_ScrollStrip_PutImage(benchmark::State& state) {
    present(state, false, true, kStrip);
}

// The floor: a ready shared image put by Xlib alone, on a connection of its own.
void BM_FullFrame_ReadyShmPutImage(benchmark::State& state) {
    Display* d = XOpenDisplay(g_xvfb->display().c_str());
    int major = 0, minor = 0;
    Bool pixmaps = False;
    if (!d || !XShmQueryVersion(d, &major, &minor, &pixmaps)) {
        state.SkipWithError("no shared memory");
        if (d)
            XCloseDisplay(d);
        return;
    }
    const int screen = DefaultScreen(d);
    Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, kWidth, kHeight, 0, 0, 0);
    XMapWindow(d, w);
    GC gc = XCreateGC(d, w, 0, nullptr);
    XSync(d, False);
    {
        auto image = platform::x11::PresentImage::create(d, DefaultVisual(d, screen),
                                                         DefaultDepth(d, screen), kWidth, kHeight,
                                                         true, XShmGetEventBase(d) + ShmCompletion);
        if (!image || !image->shared()) {
            state.SkipWithError("no shared image");
        } else {
            for (auto _ : state) {
                image->waitIdle();
                image->put(w, gc, &kFrame, 1);
                XSync(d, False);
            }
        }
    }
    XFreeGC(d, gc);
    XDestroyWindow(d, w);
    XCloseDisplay(d);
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
BENCHMARK(BM_FullFrame_Shm_CopiedIn)->UseRealTime();
BENCHMARK(BM_FullFrame_ReadyShmPutImage)->UseRealTime();
BENCHMARK(BM_FullFrame_PutImage)->UseRealTime();
BENCHMARK(BM_ScrollStrip_Shm)->UseRealTime();
BENCHMARK(BM_ScrollStrip_Shm_CopiedIn)->UseRealTime();
BENCHMARK(BM_ScrollStrip_PutImage)->UseRealTime();
BENCHMARK(BM_RoundTripOnly)->UseRealTime();
BENCHMARK(BM_PumpNothingPending);
BENCHMARK(BM_PollBaseline);

// The console's report, keeping each benchmark's time (the median when repeated) for ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            if (run.run_type == Run::RT_Aggregate || !m_times.count(name + "/median"))
                m_times[name] = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Aggregate)
                m_times[name + "/median"] = 1;
        }
    }
    void printRatio(const char* what, const std::string& a, const std::string& b) const {
        auto ia = m_times.find(a), ib = m_times.find(b);
        if (ia != m_times.end() && ib != m_times.end() && ib->second > 0)
            std::printf("%s: %s / %s = %.2f\n", what, a.c_str(), b.c_str(),
                        ia->second / ib->second);
    }

private:
    std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    g_xvfb = platform::x11test::XvfbSession::start(&error);
    if (!g_xvfb) {
        std::fprintf(stderr, "x11_present_bench: %s\n", error.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("full frame, drawn in place against copied in", "BM_FullFrame_Shm",
                        "BM_FullFrame_Shm_CopiedIn");
    reporter.printRatio("full frame, drawn in place against a ready image", "BM_FullFrame_Shm",
                        "BM_FullFrame_ReadyShmPutImage");
    benchmark::Shutdown();
    return 0;
}
