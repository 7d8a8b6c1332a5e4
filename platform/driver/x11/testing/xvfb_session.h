#pragma once
// A private X server for tests: Xvfb on a free display, stopped by its PID when the session
// ends, and the command-line tools (xdotool, xclip) run against it. Reusable by any
// end-to-end test that needs a real X server.

// std
#include <functional>
#include <memory>
#include <optional>
#include <initializer_list>
#include <string>
#include <vector>

#include <sys/types.h>

namespace platform::x11test {

// A child process with its stdin and stdout redirected to files; killed and reaped when it
// goes out of scope if it is still running.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ~ChildProcess();

    // Starts argv[0] from PATH with DISPLAY set; stdin from inputPath (or /dev/null) and stdout
    // to outputPath (or /dev/null). Not running when exec fails.
    static ChildProcess start(const std::vector<std::string>& argv, const std::string& display,
                              const std::string& inputPath = {},
                              const std::string& outputPath = {});
    pid_t pid() const { return m_pid; }
    bool running();
    // Waits for the exit, calling idle between looks (a test pumps its driver there so it can
    // answer the child's requests). The exit status, or nullopt on timeout.
    std::optional<int> waitWhile(const std::function<void()>& idle, int timeoutMs);
    void stop();  // SIGTERM, then SIGKILL after a grace period; reaps

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

class XvfbSession {
public:
    // Null with the reason when Xvfb is missing or does not start.
    static std::unique_ptr<XvfbSession> start(std::string* error,
                                              const std::string& screen = "1280x1024x24");
    ~XvfbSession();

    const std::string& display() const { return m_display; }  // ":N"
    const std::string& tempDir() const { return m_tempDir; }  // removed with the session

    struct Result {
        int status = -1;  // -1: did not run or timed out
        std::string output;
    };
    // Runs a tool to completion with the given stdin, calling idle while it runs.
    Result run(const std::vector<std::string>& argv, const std::string& input = {},
               const std::function<void()>& idle = {}, int timeoutMs = 20000) const;
    // Starts a tool that stays (xclip -i -quiet owning the clipboard); input written first.
    ChildProcess spawn(const std::vector<std::string>& argv, const std::string& input = {}) const;
    std::string writeTemp(const std::string& name, const std::string& contents) const;

    static bool haveTool(const std::string& name);
    // The first of tools that is not on PATH, or empty when all are.
    static std::string missingTool(std::initializer_list<const char*> tools);

private:
    XvfbSession() = default;
    pid_t m_pid = -1;
    std::string m_display;
    std::string m_tempDir;
    mutable int m_serial = 0;
};

// openbox on the session's display with a configuration of its own (none of the user's),
// once it manages windows; not running, with the reason, when it does not start in time.
ChildProcess startWindowManager(const XvfbSession& session, std::string* error);

// A window's place and size on the screen and whether it is viewable, as xwininfo reads them.
struct WindowGeometry {
    bool known = false;
    bool viewable = false;
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WindowGeometry&) const = default;
};
WindowGeometry windowGeometry(const XvfbSession& session, unsigned long window);
std::string describe(const WindowGeometry& g);  // "WxH+X+Y", as xwininfo's -geometry

// xdotool search --sync --name: the first window id whose WM_NAME matches, 0 when none.
unsigned long findWindowByName(const XvfbSession& session, const std::string& name,
                               const std::function<void()>& idle = {});

}  // namespace platform::x11test

// For gtest tests: fails the test, naming the tool, when a tool it drives is not installed.
// scripts/setup --test installs every one, so a missing tool is a broken install, not a skip.
#define REQUIRE_TOOLS(...)                                                \
    do {                                                                  \
        const std::string missingTool_ =                                  \
            ::platform::x11test::XvfbSession::missingTool({__VA_ARGS__}); \
        if (!missingTool_.empty())                                        \
            GTEST_FAIL() << missingTool_ << " is not installed";          \
    } while (0)
