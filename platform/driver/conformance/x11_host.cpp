// The conformance host for X11: a private Xvfb, the driver on it, xdotool as the user's
// hands, xclip and a second client as the other programs.

// gtest declares a type named None, which Xlib defines as a macro: it comes first.
#include <gtest/gtest.h>

#include "platform/driver/conformance/conformance_host.h"

// platform
#include "platform/driver/x11/testing/x11_peer.h"
#include "platform/driver/x11/testing/xvfb_session.h"
#include "platform/driver/x11/x11_driver.h"

// std
#include <algorithm>
#include <thread>

namespace platform::conformance {
namespace {

using x11test::ChildProcess;
using x11test::X11Peer;
using x11test::XvfbSession;

// Drives a real X server for the conformance tests: the X11 driver under test runs in this
// process, while input and clipboard traffic come from separate X clients. open() must succeed
// before anything else is called, since the other methods use the server, driver and peer without
// checking them. The driver is pumped on the test's own thread, so whatever waits for another
// client has to keep pumping it meanwhile; run() does so for the command line tools and waitFor()
// for a drop. Surfaces are handed to those clients by their native window id.
class X11Host final : public Host {
public:
    bool open(std::string* error) {
        std::string missing = XvfbSession::missingTool({"Xvfb", "xdotool", "xclip"});
        if (!missing.empty()) {
            *error = missing + " is not installed (scripts/setup --test installs it)";
            return false;
        }
        m_xvfb = XvfbSession::start(error);
        if (!m_xvfb)
            return false;
        m_driver = X11Driver::open(m_xvfb->display().c_str(), error);
        if (!m_driver)
            return false;
        m_peer = std::make_unique<X11Peer>(m_xvfb->display());
        return m_peer->ok();
    }
    // Clients go before the server: first the child processes still running, then the two
    // connections, and the display last. It also runs after a failed open(), when some of the
    // pointers are still null.
    ~X11Host() override {
        for (ChildProcess& c : m_children)
            if (c.running())
                c.stop();
        m_driver.reset();
        m_peer.reset();
        m_xvfb.reset();
    }

    Driver& driver() override { return *m_driver; }
    const char* name() const override { return "x11"; }

    SurfaceId showFrame(const std::string& title, RECT screen) override {
        SurfaceDesc desc;
        desc.rect = screen;
        desc.title = title;
        SurfaceId id = m_driver->createSurface(desc);
        m_driver->showSurface(id, true);
        m_driver->raiseSurface(id);
        // Viewable, with the keyboard focus: input sent before that would be lost.
        run({"xdotool", "search", "--sync", "--onlyvisible", "--name", title});
        // Focus is set by window id, so another window with a matching title cannot receive the
        // keys.
        run({"xdotool", "windowfocus", "--sync", std::to_string(m_driver->nativeWindow(id))});
        return id;
    }
    std::optional<uint32_t> shownPixel(SurfaceId surface, POINT at) override {
        m_driver->pump();
        std::vector<uint32_t> p = m_peer->pixels(m_driver->nativeWindow(surface), at.x, at.y, 1, 1);
        if (p.empty())
            return std::nullopt;
        // Drops the top byte so that the value compares equal to a plain 0xRRGGBB, for example
        // 0xFFFF0000 to 0xFF0000.
        return p[0] & 0xFFFFFF;
    }

    bool key(const KeyStroke& stroke, bool down) override {
        return run({"xdotool", down ? "keydown" : "keyup", stroke.hostName});
    }
    bool pointerTo(POINT screen) override {
        return run(
            {"xdotool", "mousemove", "--sync", std::to_string(screen.x), std::to_string(screen.y)});
    }
    bool leftButton(bool down) override {
        return run({"xdotool", down ? "mousedown" : "mouseup", "1"});
    }
    bool requestClose(SurfaceId surface) override {
        // True only says that the request was sent; its arrival shows as a Close event.
        m_peer->requestClose(m_driver->nativeWindow(surface));
        return true;
    }
    std::optional<Event> drop(SurfaceId surface, POINT screen,
                              const std::vector<std::string>& paths) override {
        std::string uris;
        for (const std::string& p : paths) uris += "file://" + p + "\r\n";
        unsigned long window = m_driver->nativeWindow(surface);
        // The source runs the whole exchange while the driver is pumped here.
        X11Peer::DropResult result;
        // The thread opens its own connection and gets the window id by value, so it touches
        // neither m_peer nor the driver.
        std::thread source([&] {
            X11Peer peer(m_xvfb->display());
            result = peer.dragAndDrop(window, screen.x, screen.y, uris);
        });
        Event e;
        bool dropped = waitFor([](const Event& ev) { return ev.type == EventType::Drop; }, &e);
        // Joined even when no drop came: the thread writes to locals of this function, and result
        // may be read only after it ends.
        source.join();
        if (!dropped || !result.succeeded)
            return std::nullopt;
        return e;
    }

    bool otherProgramTakesClipboard(const std::string& mime, const std::string& data) override {
        // With -quiet xclip stays in the foreground and serves the selection as long as it runs,
        // so the child is kept until the destructor stops it.
        m_children.push_back(
            m_xvfb->spawn({"xclip", "-i", "-quiet", "-selection", "clipboard", "-t", mime}, data));
        // Until the driver sees the new owner's offer.
        for (int i = 0; i < 500; ++i) {
            m_driver->pump();
            std::vector<std::string> types = m_driver->clipboardTypes();
            // A type the previous owner also offered would match at once, so mime should be new to
            // the clipboard.
            if (std::find(types.begin(), types.end(), mime) != types.end())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    std::optional<std::string> otherProgramReadsClipboard(const std::string& mime) override {
        // When the driver owns the clipboard, xclip's request is answered only while the driver is
        // pumped.
        XvfbSession::Result r = m_xvfb->run({"xclip", "-o", "-selection", "clipboard", "-t", mime},
                                            {}, [this] { m_driver->pump(); });
        if (r.status != 0)
            return std::nullopt;
        return r.output;
    }

private:
    bool run(const std::vector<std::string>& argv) {
        return m_xvfb->run(argv, {}, [this] { m_driver->pump(); }).status == 0;
    }

    std::unique_ptr<XvfbSession> m_xvfb;
    std::unique_ptr<X11Driver> m_driver;
    std::unique_ptr<X11Peer> m_peer;
    std::vector<ChildProcess> m_children;
};

}  // namespace

std::unique_ptr<Host> makeHost(std::string* error) {
    auto host = std::make_unique<X11Host>();
    if (!host->open(error))
        return nullptr;
    return host;
}

}  // namespace platform::conformance
