#pragma once
// A test with its own Xvfb, a second X client on it, and one program under test started as a
// real process with DISPLAY, XDG_CONFIG_HOME (a fresh directory) and a log file of its own.
// Skips when Xvfb or a tool a test asks for is missing.

// gtest declares a type named None, which Xlib defines as a macro: it comes first.
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

// platform
#include "platform/driver/x11/testing/x11_peer.h"

// std
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

namespace byteloom::e2e {

using platform::x11test::X11Peer;

class E2eTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m_xvfb = XvfbSession::start(&error, m_screen);
        ASSERT_TRUE(m_xvfb) << "no X server for this test: " << error;
        m_peer = std::make_unique<X11Peer>(m_xvfb->display());
        ASSERT_TRUE(m_peer->ok());
        m_configDir = m_xvfb->tempDir() + "/config";
        std::filesystem::create_directories(m_configDir);
        m_log = m_xvfb->tempDir() + "/program.log";
    }
    void TearDown() override {
        if (m_child.running())
            m_child.stop();
        m_peer.reset();
        m_xvfb.reset();
    }

    void start(const std::string& executable, const std::vector<std::string>& args = {},
               const Environment& extra = {}) {
        std::vector<std::string> argv{executable};
        argv.insert(argv.end(), args.begin(), args.end());
        Environment env{{"XDG_CONFIG_HOME", m_configDir},
                        {"BYTELOOM_E2E_LOG", m_log},
                        {"BYTELOOM_DRIVER", "x11"}};
        env.insert(env.end(), extra.begin(), extra.end());
        m_child = launch(*m_xvfb, argv, env);
    }

    XvfbSession::Result tool(const std::vector<std::string>& argv, const std::string& input = {},
                             int timeoutMs = 20000) {
        return m_xvfb->run(argv, input, {}, timeoutMs);
    }
    // xdotool with its output; fails the test when it does not succeed.
    std::string xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        XvfbSession::Result r = tool(args);
        EXPECT_EQ(r.status, 0) << "xdotool " << args[1];
        return r.output;
    }
    // The first viewable window whose name matches the whole of title, 0 when none appears.
    unsigned long visibleWindow(const std::string& title, int timeoutMs = 15000) {
        XvfbSession::Result r =
            tool({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + title + "$"}, {},
                 timeoutMs);
        return r.status == 0 ? std::strtoul(r.output.c_str(), nullptr, 10) : 0;
    }
    void focus(unsigned long window) { xdotool({"windowfocus", "--sync", std::to_string(window)}); }

    // The next log line starting with prefix after the last one found; "" (and a test failure)
    // when it does not come.
    std::string expectLine(const std::string& prefix, int timeoutMs = 10000) {
        size_t index = 0;
        std::optional<std::string> line =
            waitForLine(m_log, prefix, m_child, timeoutMs, m_next, &index);
        if (!line) {
            std::string seen;
            for (const std::string& l : readLines(m_log)) seen += "\n  " + l;
            ADD_FAILURE() << "no log line \"" << prefix << "...\"; the log has:" << seen;
            return {};
        }
        m_next = index + 1;
        return *line;
    }
    // The lines written after the last one found, once the log has been quiet for a moment.
    std::vector<std::string> settledLinesAfterMark(int quietMs = 300) {
        std::vector<std::string> lines = readLines(m_log);
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(quietMs));
            std::vector<std::string> again = readLines(m_log);
            if (again.size() == lines.size())
                break;
            lines = std::move(again);
        }
        return std::vector<std::string>(lines.begin() + long(std::min(m_next, lines.size())),
                                        lines.end());
    }
    void markEnd() { m_next = readLines(m_log).size(); }

    std::optional<int> waitForExit(int timeoutMs = 10000) {
        return m_child.waitWhile({}, timeoutMs);
    }

    std::string m_screen = "1280x1024x24";  // the Xvfb screen, set before SetUp
    std::unique_ptr<XvfbSession> m_xvfb;
    std::unique_ptr<X11Peer> m_peer;
    ChildProcess m_child;
    std::string m_configDir;
    std::string m_log;
    size_t m_next = 0;
};

}  // namespace byteloom::e2e
