#pragma once
// What the end-to-end tests and the start-up measurement share: starting a program under test
// on a private X server with its own environment, reading the log it writes, and screenshots.

// platform
#include "platform/driver/x11/testing/xvfb_session.h"

// std
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct _XDisplay;

namespace byteloom::e2e {

using platform::x11test::ChildProcess;
using platform::x11test::XvfbSession;

using Environment = std::vector<std::pair<std::string, std::string>>;

// Starts argv on the session's display with the extra variables set. The variables go through
// env(1), which execs the program, so the child's PID is the program's own.
ChildProcess launch(const XvfbSession& xvfb, const std::vector<std::string>& argv,
                    const Environment& env);

// The whole file (empty when it cannot be read).
std::string readFile(const std::string& path);
// n bytes from a fixed generator, the same for the same seed.
std::string randomBytes(size_t n, unsigned seed);
// Polls every 50 ms until pred holds or the time is up; whether it held.
template <class Pred>
bool eventually(Pred pred, int timeoutMs = 10000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        if (pred())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return pred();
}

// For the measurement programs: a private X server and a connection to it that ignores
// protocol errors (a window of the program may go while it is looked at). Null, with the
// reason printed, when either cannot be had.
struct MeasureScreen {
    std::unique_ptr<XvfbSession> xvfb;
    ::_XDisplay* display = nullptr;  // Xlib's Display, its header kept out of the tests
};
std::optional<MeasureScreen> openMeasureScreen();

// The lines a program under test has written to its log so far.
std::vector<std::string> readLines(const std::string& path);

// Waits until a line of the log starts with prefix, looking from line `from` on; the line, or
// nullopt on timeout or when the program has ended without writing it. *index (when given)
// receives the line's number, so a caller can wait for what comes after it.
std::optional<std::string> waitForLine(const std::string& path, const std::string& prefix,
                                       ChildProcess& child, int timeoutMs = 10000, size_t from = 0,
                                       size_t* index = nullptr);

// A screenshot of the whole screen, 0xRRGGBB pixels, rows top first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
// A binary PPM (P6, maxval 255 or 65535); false for anything else.
bool parsePpm(const std::string& data, Image* image);
// ImageMagick's import of the root window; nullopt when it fails.
std::optional<Image> screenshot(const XvfbSession& xvfb);

// The viewable override-redirect children of the root: the popup menus that are open.
std::vector<unsigned long> openPopups(const XvfbSession& xvfb);

// "a=1,2 b=x" style fields of a log line: the text after "name=" up to the next blank.
std::string field(const std::string& line, const std::string& name);
// "1,2,3" into numbers.
std::vector<long> numbers(const std::string& text);

}  // namespace byteloom::e2e
