#pragma once
// A test fixture with its own Xvfb, an X11 driver on it and a second client; skips when
// Xvfb (or a tool a test asks for) is missing.

// gtest declares a type named None, which Xlib defines as a macro: it comes first.
#include <gtest/gtest.h>

#include "platform/driver/x11/testing/x11_peer.h"
#include "platform/driver/x11/testing/xvfb_session.h"
#include "platform/driver/x11/x11_driver.h"

// std
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace platform::x11test {

class X11DriverTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m_xvfb = XvfbSession::start(&error);
        ASSERT_TRUE(m_xvfb) << "no X server for this test: " << error;
        m_driver = X11Driver::open(m_xvfb->display().c_str(), &error);
        ASSERT_TRUE(m_driver) << error;
        m_peer = std::make_unique<X11Peer>(m_xvfb->display());
        ASSERT_TRUE(m_peer->ok());
    }
    void TearDown() override {
        m_driver.reset();
        m_peer.reset();
        m_xvfb.reset();
    }

    SurfaceId showFrame(const std::string& title, RECT rect,
                        SurfaceKind kind = SurfaceKind::Frame) {
        SurfaceDesc desc;
        desc.kind = kind;
        desc.rect = rect;
        desc.title = title;
        SurfaceId id = m_driver->createSurface(desc);
        m_driver->showSurface(id, true);
        m_driver->raiseSurface(id);
        return id;
    }

    std::function<void()> pumping() {
        return [this] { m_driver->pump(); };
    }

    // Pumps and hands out events until one matches; the others are kept in seen().
    bool waitFor(const std::function<bool(const Event&)>& match, Event* out = nullptr,
                 int timeoutMs = 3000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            m_driver->pump();
            Event e;
            while (m_driver->nextEvent(e)) {
                if (match(e)) {
                    if (out)
                        *out = e;
                    return true;
                }
                m_seen.push_back(e);
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            m_driver->wait(20);
        }
    }
    // Pumps the driver until pred holds; whether it did within timeoutMs.
    bool eventually(const std::function<bool()>& pred, int timeoutMs = 10000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!pred()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            m_driver->pump();
            m_driver->wait(10);
        }
        return true;
    }
    static std::function<bool(const Event&)> ofType(EventType type) {
        return [type](const Event& e) { return e.type == type; };
    }
    // The window of a shown surface once it is viewable, so that input sent to it is not lost.
    unsigned long viewable(const std::string& title) {
        XvfbSession::Result r =
            m_xvfb->run({"xdotool", "search", "--sync", "--onlyvisible", "--name", title}, {},
                        pumping(), 30000);  // a window manager on a loaded machine may be slow
        return r.status == 0 ? std::strtoul(r.output.c_str(), nullptr, 10) : 0;
    }

    std::unique_ptr<XvfbSession> m_xvfb;
    std::unique_ptr<X11Driver> m_driver;
    std::unique_ptr<X11Peer> m_peer;
    std::vector<Event> m_seen;
};

}  // namespace platform::x11test
