// A paste from a slow or endless clipboard owner on a real X server (the owner is the test's
// own X client): the program keeps painting while it waits, Escape ends the wait, and an owner
// that sends without end is cut off not far past what the file can take from the caret.

#include "e2e/e2e_fixture.h"

// std
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

// host
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace byteloom::e2e {
namespace {

class PasteWaitE2eTest : public E2eTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(std::string(BYTELOOM_E2E_PROGRAM).empty())
            << "the program (target byteloom) is not built";
        E2eTest::SetUp();
    }
    unsigned long open(const std::string& path) {
        start(BYTELOOM_E2E_PROGRAM, {path},
              {{"XDG_STATE_HOME", m_xvfb->tempDir() + "/state"},
               {"XDG_CACHE_HOME", m_xvfb->tempDir() + "/cache"}});
        unsigned long frame = visibleWindow("Byteloom - \\[" + fileName(path) + "\\]");
        if (frame) {
            focus(frame);
            EXPECT_TRUE(m_peer->waitUntilIdle(frame));
        }
        return frame;
    }
    static std::string fileName(const std::string& path) {
        return path.substr(path.find_last_of('/') + 1);
    }
    // The windows named exactly "Byteloom": with a document open, message boxes.
    size_t boxes() {
        XvfbSession::Result r = tool({"xdotool", "search", "--name", "^Byteloom$"}, {}, 5000);
        if (r.status != 0)
            return 0;
        return size_t(std::count(r.output.begin(), r.output.end(), '\n'));
    }
    // What the screen shows of a rectangle of the window: obscured parts as they are seen.
    std::vector<uint32_t> onScreen(unsigned long frame, int width, int height) {
        std::vector<uint32_t> result;
        int x = 0, y = 0;
        Display* d = XOpenDisplay(m_xvfb->display().c_str());
        if (!d || !m_peer->rootPosition(frame, &x, &y))
            return result;
        if (XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, unsigned(width),
                                      unsigned(height), AllPlanes, ZPixmap)) {
            for (int row = 0; row < height; ++row)
                for (int col = 0; col < width; ++col)
                    result.push_back(uint32_t(XGetPixel(image, col, row)) & 0xFFFFFF);
            XDestroyImage(image);
        }
        XCloseDisplay(d);
        return result;
    }
    // Another program's window over part of ours for a moment, in a colour of its own.
    void coverAndUncover(unsigned long frame, int width, int height) {
        Display* d = XOpenDisplay(m_xvfb->display().c_str());
        ASSERT_NE(d, nullptr);
        int x = 0, y = 0;
        ASSERT_TRUE(m_peer->rootPosition(frame, &x, &y));
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = 0xFF00FF;
        Window w = XCreateWindow(d, DefaultRootWindow(d), x, y, unsigned(width), unsigned(height),
                                 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(d, w);
        XSync(d, False);
        EXPECT_TRUE(eventually(
            [&] {
                std::vector<uint32_t> p = onScreen(frame, width, height);
                return !p.empty() &&
                       std::all_of(p.begin(), p.end(), [](uint32_t c) { return c == 0xFF00FF; });
            },
            5000))
            << "the cover never showed";
        XDestroyWindow(d, w);
        XSync(d, False);
        XCloseDisplay(d);
    }
};

TEST_F(PasteWaitE2eTest, EscapeEndsATricklingPasteWhileTheWindowKeepsPainting) {
    REQUIRE_TOOLS("xdotool");
    const std::string original = randomBytes(64 * 1024, 41);
    const std::string path = m_xvfb->writeTemp("wait.bin", original);
    const unsigned long frame = open(path);
    ASSERT_NE(frame, 0u) << "the document did not open";

    X11Peer owner(m_xvfb->display());
    ASSERT_TRUE(owner.ok());
    std::jthread serving([&] { owner.serveClipboardAs(X11Peer::HostileOwner::TrickleText, 8000); });
    ASSERT_TRUE(eventually([&] { return m_peer->clipboardOwner() == owner.window(); }, 5000));
    constexpr int kWidth = 300, kHeight = 150;
    const std::vector<uint32_t> shown = onScreen(frame, kWidth, kHeight);
    ASSERT_FALSE(shown.empty());

    xdotool({"key", "ctrl+v"});
    ASSERT_TRUE(eventually([&] { return owner.bytesServed() >= 3; }, 5000))
        << "the paste never began to read";
    // While the paste waits, what another window uncovers is put back.
    coverAndUncover(frame, kWidth, kHeight);
    EXPECT_TRUE(eventually([&] { return onScreen(frame, kWidth, kHeight) == shown; }, 5000))
        << "the window was not painted while the paste waited";
    EXPECT_EQ(boxes(), 0u) << "the paste ended before Escape";

    const auto pressed = std::chrono::steady_clock::now();
    xdotool({"key", "Escape"});
    ASSERT_TRUE(eventually([&] { return boxes() == 1; }, 5000)) << "Escape did not end the wait";
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - pressed)
                        .count();
    std::printf("Escape to the \"Paste interrupted\" box: %lld ms\n", static_cast<long long>(ms));
    RecordProperty("escape_to_box_ms", std::to_string(ms));
    EXPECT_GT(owner.bytesServed(), 3) << "the owner stopped first";
    xdotool({"key", "Return"});
    ASSERT_TRUE(eventually([&] { return boxes() == 0; }, 5000));
    EXPECT_TRUE(m_peer->waitUntilIdle(frame));
    xdotool({"key", "ctrl+s"});
    EXPECT_TRUE(m_peer->waitUntilIdle(frame));
    EXPECT_TRUE(readFile(path) == original) << "something was pasted";
}

TEST_F(PasteWaitE2eTest, AnEndlessOwnerIsCutOffPastWhatTheFileCanTake) {
    REQUIRE_TOOLS("xdotool");
    constexpr long long kLength = 1 << 20;
    const std::string path = m_xvfb->writeTemp("endless.bin", randomBytes(size_t(kLength), 43));
    const unsigned long frame = open(path);
    ASSERT_NE(frame, 0u) << "the document did not open";

    X11Peer owner(m_xvfb->display());
    ASSERT_TRUE(owner.ok());
    std::jthread serving(
        [&] { owner.serveClipboardAs(X11Peer::HostileOwner::EndlessText, 20000); });
    ASSERT_TRUE(eventually([&] { return m_peer->clipboardOwner() == owner.window(); }, 5000));
    xdotool({"key", "ctrl+v"});
    // The read ends of itself; whatever the paste then asks is answered Cancel.
    ASSERT_TRUE(eventually(
        [&] {
            if (boxes() > 0)
                xdotool({"key", "Escape"});
            return m_peer->waitUntilIdle(frame, false, 500);
        },
        30000))
        << "the program did not come back from the paste";
    const long long served = owner.bytesServed();
    std::printf("served %lld bytes for a file that takes %lld from the caret\n", served, kLength);
    EXPECT_GT(served, kLength) << "the owner was not read at all";
    EXPECT_LT(served, kLength + (64LL << 20));
}

}  // namespace
}  // namespace byteloom::e2e
