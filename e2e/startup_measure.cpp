// Start-up time and memory of the program, run by hand (it is not a test and asserts nothing):
//
//   byteloom_startup_measure [--runs N] [--sample] [EXECUTABLE]
//
// For a 1 KiB file and a 10 GiB sparse file, starts EXECUTABLE FILE under a private Xvfb N
// times and reports, as median and range, the time from the start to the window being mapped,
// the time to its first complete picture on the screen, and VmRSS/VmHWM once it is idle. The
// root window is painted a colour the program never uses, so the first picture is the moment
// the window stops showing it.

// platform
#include "e2e/e2e_support.h"
#include "platform/driver/x11/testing/x11_peer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <unistd.h>

// std
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace byteloom::e2e {
namespace {

using Clock = std::chrono::steady_clock;
// main paints the root window with this value and markerShare looks for it in the window, so both
// must use the same constant.
constexpr unsigned long kMarker = 0xFF00FF;

// A field left at -1 was not measured. summarise drops negative values, so a run that ends early
// adds nothing to the figures it never reached.
struct Run {
    double mapMs = -1;
    double firstFrameMs = -1;
    long rssKb = -1;
    long hwmKb = -1;
};

// The colon is checked right after the name so that a longer field name with the same beginning
// does not match. strtol skips the blanks and stops at the unit: "VmRSS:   5120 kB" gives 5120.
// The result is -1 when the file cannot be read or has no such field.
long statusField(pid_t pid, const char* name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, std::strlen(name), name) == 0 && line[std::strlen(name)] == ':')
            return std::strtol(line.c_str() + std::strlen(name) + 1, nullptr, 10);
    return -1;
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Share of the window's pixels (sampled on a grid) that still show the root's marker colour.
double markerShare(Display* d, Window w, int width, int height) {
    XImage* image = XGetImage(d, w, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    // A failed grab counts as all marker, so the caller's loop simply tries again.
    if (!image)
        return 1.0;
    long total = 0, marker = 0;
    // Every fourth pixel both ways is enough: an 800 by 600 window gives 200 * 150 = 30000
    // samples.
    for (int y = 0; y < height; y += 4)
        for (int x = 0; x < width; x += 4) {
            ++total;
            // The mask drops anything above the 24 colour bits, which would otherwise spoil the
            // comparison.
            marker += (XGetPixel(image, x, y) & 0xFFFFFF) == kMarker;
        }
    XDestroyImage(image);
    return total ? double(marker) / double(total) : 1.0;
}

// Both waits share one 20 second deadline counted from the launch. A Run is returned even when a
// wait fails, with the fields reached so far filled in.
Run measureOnce(const XvfbSession& xvfb, Display* d, const std::string& executable,
                const std::string& file, const std::string& configDir) {
    Run run;
    Window root = DefaultRootWindow(d);
    // Asks for MapNotify on the root's children. This must come before the launch, or a quick
    // window could be mapped unnoticed.
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, True);  // drop what earlier runs left
    auto start = Clock::now();
    ChildProcess child = launch(xvfb, {executable, file},
                                {{"XDG_CONFIG_HOME", configDir}, {"BYTELOOM_DRIVER", "x11"}});
    Window window = 0;
    auto deadline = start + std::chrono::seconds(20);
    while (!window && Clock::now() < deadline && child.running()) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            // Override-redirect windows, such as menus and tooltips, are not the main window and
            // are passed over.
            if (e.type == MapNotify && e.xmap.event == root && !e.xmap.override_redirect) {
                window = e.xmap.window;
                run.mapMs = msSince(start);
            }
        }
        // The short sleep limits how late a map can be noticed without keeping a processor busy
        // beside the program being timed.
        if (!window)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!window)
        return run;
    XWindowAttributes attrs;
    XGetWindowAttributes(d, window, &attrs);
    while (Clock::now() < deadline && child.running()) {
        // Under one percent rather than none, so a few pixels of the marker's colour do not hold
        // up the result. At 1200 by 980 there are 73500 samples, and fewer than 735 may still
        // match.
        if (markerShare(d, window, attrs.width, attrs.height) < 0.01) {
            run.firstFrameMs = msSince(start);
            break;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Memory is read before the close request, because an exited process no longer reports these
    // fields.
    run.rssKb = statusField(child.pid(), "VmRSS");
    run.hwmKb = statusField(child.pid(), "VmHWM");
    platform::x11test::X11Peer(xvfb.display()).requestClose(window);
    if (!child.waitWhile({}, 5000))
        child.stop();
    return run;
}

// Takes its own copy, since it filters and sorts it. The printed n counts only the values kept, so
// an n below the number of runs shows that some failed.
void summarise(const char* what, std::vector<double> values, const char* unit) {
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }),
                 values.end());
    if (values.empty()) {
        std::printf("  %-22s no measurement\n", what);
        return;
    }
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    // With an even count the two middle values are averaged: 10, 12, 20, 30 gives 16, while 10,
    // 12, 20 gives 12.
    double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    std::printf("  %-22s median %9.1f %s   min %9.1f   max %9.1f   (n=%zu)\n", what, median, unit,
                values.front(), values.back(), n);
}

}  // namespace
}  // namespace byteloom::e2e

int main(int argc, char** argv) {
    using namespace byteloom::e2e;
    int runs = 10;
    std::string executable = BYTELOOM_E2E_PROGRAM;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--sample") == 0)
            executable = BYTELOOM_E2E_SAMPLE;
        else
            executable = argv[i];
    }
    if (executable.empty()) {
        std::fprintf(stderr, "the program is not built; measuring the sample program instead\n");
        executable = BYTELOOM_E2E_SAMPLE;
    }
    std::optional<MeasureScreen> screen = openMeasureScreen();
    if (!screen)
        return 1;
    XvfbSession* xvfb = screen->xvfb.get();
    Display* d = screen->display;
    // A new background shows only once the window is cleared, and the sync makes sure the server
    // has done both before the first launch.
    XSetWindowBackground(d, DefaultRootWindow(d), kMarker);
    XClearWindow(d, DefaultRootWindow(d));
    XSync(d, False);

    std::string small = xvfb->tempDir() + "/small.bin";
    std::string huge = xvfb->tempDir() + "/huge.bin";
    {
        // The fixed seed gives the same file contents on every invocation.
        std::mt19937 random(1);
        std::string bytes(1024, '\0');
        for (char& c : bytes) c = char(random());
        std::ofstream(small, std::ios::binary) << bytes;
        // Extending the empty file with ftruncate writes no data, so the 10737418240 bytes take up
        // almost no disk space. The LL suffix is needed because that size does not fit in a 32-bit
        // int.
        int fd = open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ftruncate(fd, 10LL << 30) != 0) {
            std::fprintf(stderr, "cannot make a 10 GiB sparse file in %s\n",
                         xvfb->tempDir().c_str());
            return 1;
        }
        close(fd);
    }
    std::printf("%s, %d runs per file\n", executable.c_str(), runs);
    for (const auto& [label, file] :
         {std::pair{"1 KiB file", small}, std::pair{"10 GiB sparse file", huge}}) {
        std::vector<double> map, frame, rss, hwm;
        for (int i = 0; i < runs; ++i) {
            // Within one file's series each run has its own settings directory, so it does not
            // start from what the previous run stored.
            std::string config = xvfb->tempDir() + "/config" + std::to_string(i);
            std::filesystem::create_directories(config);
            Run r = measureOnce(*xvfb, d, executable, file, config);
            map.push_back(r.mapMs);
            frame.push_back(r.firstFrameMs);
            // A missing reading stays negative as a double, so summarise still recognises it.
            rss.push_back(double(r.rssKb));
            hwm.push_back(double(r.hwmKb));
        }
        std::printf("%s:\n", label);
        summarise("window mapped", map, "ms");
        summarise("first frame presented", frame, "ms");
        summarise("VmRSS when idle", rss, "kB");
        summarise("VmHWM when idle", hwm, "kB");
    }
    XCloseDisplay(d);
    return 0;
}
