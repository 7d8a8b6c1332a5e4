// Scrolling by the scroll bar, run by hand (it is not a test and asserts nothing):
//
//   byteloom_scroll_measure [--runs N] [--clicks N] [--probe-gap MS] [--count-requests]
//                           [--file PATH] EXECUTABLE...
//
// For each executable, N times: starts it under a private Xvfb on a 10 GiB sparse file, clicks
// the document's scroll bar below its thumb `clicks` times at once (XTest, as a user's button
// would), and measures the time from the first click to the settled frame: the moment after
// which the window's picture no longer changes (watched through small read-backs until it has
// been still for half a second). Two executables measured in the same run compare builds.
// --file measures on a file of one's own instead (real bytes change every cell of a page).
// Each read-back keeps the single-threaded server busy for about half a millisecond, which
// the program's presents wait behind; --probe-gap pauses between read-backs (the settled time
// is then known to within the gap) so that the watching disturbs the program less.
// With --count-requests each run also counts the X requests the program sent in all (a library
// preloaded into it reads the connection's serial at close); the difference between two click
// counts divided by the clicks between them is the cost of a page.

// platform
#include "e2e/e2e_support.h"
#include "platform/driver/x11/testing/x11_peer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <unistd.h>

// std
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <thread>
#include <vector>

namespace byteloom::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// A cheap fingerprint of what the window shows: the offset column and the status line, where
// every page-down changes something.
uint64_t picture(Display* d, Window w, int width, int height) {
    uint64_t hash = 1469598103934665603ull;
    for (const auto& [x, y, cw, ch] :
         {std::tuple{0, 0, 120, height}, std::tuple{0, height - 40, width, 40}}) {
        XImage* image =
            XGetImage(d, w, x, y, unsigned(std::min(cw, width)), unsigned(ch), AllPlanes, ZPixmap);
        if (!image)
            return 0;
        size_t bytes = size_t(image->bytes_per_line) * size_t(image->height);
        for (size_t i = 0; i < bytes; ++i)
            hash = (hash ^ uint8_t(image->data[i])) * 1099511628211ull;
        XDestroyImage(image);
    }
    return hash;
}

// Milliseconds from the first click to the last change of the picture; -1 when it failed.
double measureOnce(const XvfbSession& xvfb, Display* d, const std::string& executable,
                   const std::string& file, const std::string& configDir, int clicks,
                   const std::string& requestsFile, std::chrono::microseconds probeGap) {
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, True);
    Environment env{{"XDG_CONFIG_HOME", configDir}, {"BYTELOOM_DRIVER", "x11"}};
    if (!requestsFile.empty()) {
        env.emplace_back("LD_PRELOAD", BYTELOOM_X_REQUEST_COUNT);
        env.emplace_back("BYTELOOM_X_REQUESTS_FILE", requestsFile);
    }
    ChildProcess child = launch(xvfb, {executable, file}, env);
    Window window = 0;
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!window && Clock::now() < deadline && child.running()) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify && e.xmap.event == root && !e.xmap.override_redirect)
                window = e.xmap.window;
        }
        if (!window)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!window)
        return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // first frame, caret up
    XWindowAttributes attrs;
    XGetWindowAttributes(d, window, &attrs);
    int rootX = 0, rootY = 0;
    Window unused;
    XTranslateCoordinates(d, window, root, 0, 0, &rootX, &rootY, &unused);
    // The maximised document's scroll bar: the right edge, above the down arrow and the
    // status line, well below the thumb at the top.
    const int x = rootX + attrs.width - 12, y = rootY + attrs.height - 70;
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const uint64_t before = picture(d, window, attrs.width, attrs.height);

    auto start = Clock::now();
    for (int i = 0; i < clicks; ++i) {
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
    }
    XFlush(d);
    uint64_t last = before;
    auto lastChange = start;
    while (Clock::now() - lastChange < std::chrono::milliseconds(500) &&
           Clock::now() - start < std::chrono::seconds(30)) {
        if (probeGap.count() > 0)
            std::this_thread::sleep_for(probeGap);
        uint64_t now = picture(d, window, attrs.width, attrs.height);
        if (now != last) {
            last = now;
            lastChange = Clock::now();
        }
    }
    double ms =
        last == before ? -1 : std::chrono::duration<double, std::milli>(lastChange - start).count();
    platform::x11test::X11Peer(xvfb.display()).requestClose(window);
    if (!child.waitWhile({}, 5000))
        child.stop();
    return ms;
}

}  // namespace
}  // namespace byteloom::e2e

int main(int argc, char** argv) {
    using namespace byteloom::e2e;
    int runs = 5, clicks = 200;
    bool countRequests = false;
    std::string file;
    std::chrono::microseconds probeGap{0};
    std::vector<std::string> executables;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--clicks") == 0 && i + 1 < argc)
            clicks = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--probe-gap") == 0 && i + 1 < argc)
            probeGap =
                std::chrono::microseconds(std::max(0LL, std::llround(std::atof(argv[++i]) * 1000)));
        else if (std::strcmp(argv[i], "--file") == 0 && i + 1 < argc)
            file = argv[++i];
        else if (std::strcmp(argv[i], "--count-requests") == 0)
            countRequests = true;
        else
            executables.push_back(argv[i]);
    }
    if (executables.empty())
        executables.push_back(BYTELOOM_E2E_PROGRAM);
    std::optional<MeasureScreen> screen = openMeasureScreen();
    if (!screen)
        return 1;
    XvfbSession* xvfb = screen->xvfb.get();
    Display* d = screen->display;
    std::string huge = file;
    if (huge.empty()) {
        huge = xvfb->tempDir() + "/huge.bin";
        int fd = open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ftruncate(fd, 10LL << 30) != 0) {
            std::fprintf(stderr, "cannot make a 10 GiB sparse file\n");
            return 1;
        }
        close(fd);
    }
    std::printf(
        "%d scroll-bar clicks on %s, %d runs each, runs interleaved, %.1f ms between "
        "read-backs\n",
        clicks, file.empty() ? "a 10 GiB sparse file" : file.c_str(), runs,
        double(probeGap.count()) / 1000);
    std::vector<std::vector<double>> times(executables.size());
    std::vector<std::vector<double>> requestCounts(executables.size());
    for (int i = 0; i < runs; ++i)
        for (size_t e = 0; e < executables.size(); ++e) {
            std::string config =
                xvfb->tempDir() + "/config" + std::to_string(i) + "_" + std::to_string(e);
            std::filesystem::create_directories(config);
            std::string requests = countRequests ? config + "/x_requests" : std::string();
            times[e].push_back(
                measureOnce(*xvfb, d, executables[e], huge, config, clicks, requests, probeGap));
            if (countRequests)
                for (const std::string& line : readLines(requests))
                    requestCounts[e].push_back(std::strtod(line.c_str(), nullptr));
        }
    for (size_t e = 0; e < executables.size(); ++e) {
        std::vector<double> t = times[e];
        t.erase(std::remove_if(t.begin(), t.end(), [](double v) { return v < 0; }), t.end());
        std::sort(t.begin(), t.end());
        if (t.empty()) {
            std::printf("  %s: no measurement\n", executables[e].c_str());
            continue;
        }
        double median =
            t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2;
        std::printf("  %-60s median %8.1f ms   min %8.1f   max %8.1f   (n=%zu)\n",
                    executables[e].c_str(), median, t.front(), t.back(), t.size());
        if (countRequests && !requestCounts[e].empty()) {
            const std::vector<double>& r = requestCounts[e];
            std::printf("  %-60s X requests per run %.0f (mean of %zu)\n", "",
                        std::accumulate(r.begin(), r.end(), 0.0) / double(r.size()), r.size());
        }
    }
    XCloseDisplay(d);
    return 0;
}
