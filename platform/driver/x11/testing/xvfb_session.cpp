/*
 * Starts child processes with redirected stdin and stdout, runs a private Xvfb server, and drives
 * command-line X tools against it to get their output as text. XvfbSession::start brings up the
 * server, learns its display number through a pipe and makes a temporary directory; run and spawn
 * then put each tool's input in a file there and launch it through ChildProcess with DISPLAY
 * pointing at the server. The free functions at the end build on run and spawn: they parse what
 * xprop, xwininfo and xdotool print. Objects own their processes, so destroying a ChildProcess or
 * a session ends what it started.
 */
#include "platform/driver/x11/testing/xvfb_session.h"

// platform
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// std
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace platform::x11test {

namespace {

using Clock = std::chrono::steady_clock;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

// The source gives up its pid, so its destructor's stop() returns at once and the child keeps a
// single owner.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_pid(other.m_pid), m_status(other.m_status) {
    other.m_pid = -1;
}

// The child held so far is stopped first, which can block for the grace period in stop(). Without
// the self check, assigning an object to itself would kill its own child.
ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        stop();
        m_pid = other.m_pid;
        m_status = other.m_status;
        other.m_pid = -1;
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    stop();
}

// The argument array and paths are built before the fork, leaving the child to open, redirect and
// exec. args points into argv's strings, which outlive the exec. Stderr is not redirected, so a
// tool's complaints appear with the test's own. A failed fork stores -1, which running() reports
// as not running.
ChildProcess ChildProcess::start(const std::vector<std::string>& argv, const std::string& display,
                                 const std::string& inputPath, const std::string& outputPath) {
    ChildProcess child;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::string in = inputPath.empty() ? "/dev/null" : inputPath;
    std::string out = outputPath.empty() ? "/dev/null" : outputPath;
    pid_t pid = fork();
    if (pid == 0) {
        int inFd = open(in.c_str(), O_RDONLY);
        int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // A failure in the child surfaces as an ordinary exit status: 126 when a file cannot be
        // opened, 127 when exec fails.
        if (inFd < 0 || outFd < 0)
            _exit(126);
        dup2(inFd, 0);
        dup2(outFd, 1);
        setenv("DISPLAY", display.c_str(), 1);
        execvp(args[0], args.data());
        _exit(127);
    }
    child.m_pid = pid;
    return child;
}

// Polls without blocking and reaps the child at the moment it is seen to have ended. The stored
// status then answers later calls, since a reaped pid must not be waited for again.
bool ChildProcess::running() {
    if (m_pid <= 0 || m_status)
        return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        // Death by signal follows the shell's convention: SIGTERM (15) gives 143, SIGKILL (9)
        // gives 137.
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

// The limit is checked between idle calls, so a slow idle can overrun it. On timeout the child is
// left running; ending it is up to the caller or the destructor.
std::optional<int> ChildProcess::waitWhile(const std::function<void()>& idle, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (running()) {
        if (Clock::now() >= deadline)
            return std::nullopt;
        if (idle)
            idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return m_status;
}

// Safe to repeat: the pid is cleared at the end, and a second call returns at once. The blocking
// wait after SIGKILL is acceptable because that signal cannot be caught or ignored.
void ChildProcess::stop() {
    if (m_pid <= 0)
        return;
    if (running()) {
        kill(m_pid, SIGTERM);
        auto deadline = Clock::now() + std::chrono::seconds(2);
        while (running() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (running()) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    m_pid = -1;
}

std::string XvfbSession::missingTool(std::initializer_list<const char*> tools) {
    for (const char* tool : tools)
        if (!haveTool(tool))
            return tool;
    return {};
}

bool XvfbSession::haveTool(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::stringstream stream(dirs);
    std::string dir;
    while (std::getline(stream, dir, ':'))
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0)
            return true;
    return false;
}

// With -displayfd the server picks a free display itself and writes its number and a newline to
// the pipe, so sessions running side by side don't need to agree on numbers. The session object
// exists before the fork, so each later failure destroys it and thereby stops the server.
std::unique_ptr<XvfbSession> XvfbSession::start(std::string* error, const std::string& screen) {
    auto fail = [&](const std::string& reason) {
        if (error)
            *error = reason;
        return nullptr;
    };
    if (!haveTool("Xvfb"))
        return fail("Xvfb is not installed (scripts/setup --test installs it)");
    int fds[2];
    if (pipe(fds) != 0)
        return fail(std::string("pipe: ") + std::strerror(errno));
    std::unique_ptr<XvfbSession> session(new XvfbSession);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent must drop its write end, or a server that dies early would never show up as end
    // of file on the read below.
    close(fds[1]);
    session->m_pid = pid;
    std::string number;
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        // Short slices let the loop look at its 10 s deadline again while nothing arrives.
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buffer[32];
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        // The number may come in pieces, so reading goes on until the newline; "99\n" ends up as
        // display ":99".
        number.append(buffer, size_t(n));
        if (number.find('\n') != std::string::npos)
            break;
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    if (number.empty())
        return fail("Xvfb did not report a display number");
    session->m_display = ":" + number;
    std::error_code ec;
    std::string dirTemplate =
        (std::filesystem::temp_directory_path(ec) / "byteloom-xvfb-XXXXXX").string();
    // mkdtemp replaces the X's in place, so dirTemplate holds the real directory name afterwards.
    if (ec || !mkdtemp(dirTemplate.data()))
        return fail("mkdtemp " + dirTemplate + ": " + std::strerror(errno));
    session->m_tempDir = dirTemplate;
    return session;
}

// waitpid gives 0 while the server still runs; after 3 s it is killed. The directory goes last,
// and errors in removing it are dropped because a destructor must not throw.
XvfbSession::~XvfbSession() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        auto deadline = Clock::now() + std::chrono::seconds(3);
        int status = 0;
        while (waitpid(m_pid, &status, WNOHANG) == 0) {
            if (Clock::now() >= deadline) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (!m_tempDir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_tempDir, ignored);
    }
}

std::string XvfbSession::writeTemp(const std::string& name, const std::string& contents) const {
    std::string path = m_tempDir + "/" + name;
    // The temporary stream is closed at the end of this statement, so the contents are on file
    // before a child opens them.
    std::ofstream(path, std::ios::binary) << contents;
    return path;
}

// The serial gives each call its own files, in1 and out1 for the first. Output is read after the
// exit, when it is complete; on timeout the result keeps status -1 and child's destructor ends the
// tool.
XvfbSession::Result XvfbSession::run(const std::vector<std::string>& argv, const std::string& input,
                                     const std::function<void()>& idle, int timeoutMs) const {
    int serial = ++m_serial;
    std::string in = writeTemp("in" + std::to_string(serial), input);
    std::string out = m_tempDir + "/out" + std::to_string(serial);
    ChildProcess child = ChildProcess::start(argv, m_display, in, out);
    Result result;
    std::optional<int> status = child.waitWhile(idle, timeoutMs);
    if (!status)
        return result;
    result.status = *status;
    result.output = readFile(out);
    return result;
}

// The tool's output is discarded, and it lives as long as the returned object: dropping that stops
// it.
ChildProcess XvfbSession::spawn(const std::vector<std::string>& argv,
                                const std::string& input) const {
    int serial = ++m_serial;
    std::string in = writeTemp("in" + std::to_string(serial), input);
    return ChildProcess::start(argv, m_display, in);
}

ChildProcess startWindowManager(const XvfbSession& session, std::string* error) {
    auto fail = [&](const std::string& reason) {
        if (error)
            *error = reason;
        return ChildProcess();
    };
    if (!XvfbSession::haveTool("openbox"))
        return fail("openbox is not installed (scripts/setup installs it)");
    const std::string home = session.tempDir() + "/wm-home";
    std::filesystem::create_directories(home);
    // env replaces itself with openbox, so the pid held here is the window manager's own.
    ChildProcess wm =
        session.spawn({"env", "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
                       "XDG_CACHE_HOME=" + home + "/cache", "openbox", "--sm-disable"});
    // Managing from when it names its check window on the root.
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
        if (!wm.running())
            return fail("openbox ended at start");
        XvfbSession::Result r = session.run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
        // xprop also exits with 0 when the property is absent, so the text has to be checked too.
        if (r.status == 0 && r.output.find("window id #") != std::string::npos)
            return wm;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    wm.stop();
    return fail("openbox did not start managing windows within 20 s");
}

// The shell is there to silence stderr, and exec makes xwininfo take over its pid, so a stop on
// timeout reaches the right process.
WindowGeometry windowGeometry(const XvfbSession& session, unsigned long window) {
    WindowGeometry g;
    // A window that has gone is no error here: its geometry is unknown.
    XvfbSession::Result r =
        session.run({"sh", "-c", "exec xwininfo -id " + std::to_string(window) + " 2>/dev/null"});
    if (r.status != 0)
        return g;
    auto number = [&](const std::string& label, int* out) {
        size_t at = r.output.find(label);
        if (at == std::string::npos)
            return false;
        *out = std::atoi(r.output.c_str() + at + label.size());
        return true;
    };
    // The search is case-sensitive, so "Width:" passes over xwininfo's "Border width:" line. One
    // missing label leaves known false, though earlier fields may be filled.
    g.known = number("Absolute upper-left X:", &g.x) && number("Absolute upper-left Y:", &g.y) &&
              number("Width:", &g.width) && number("Height:", &g.height);
    g.viewable = r.output.find("Map State: IsViewable") != std::string::npos;
    return g;
}

// 640 by 480 at 10,20 gives "640x480+10+20"; a negative x of -5 appears as "+-5".
std::string describe(const WindowGeometry& g) {
    if (!g.known)
        return "(unknown)";
    return std::to_string(g.width) + "x" + std::to_string(g.height) + "+" + std::to_string(g.x) +
           "+" + std::to_string(g.y) + (g.viewable ? "" : " (not viewable)");
}

// --sync makes xdotool wait for a match, so the 10 s limit is what ends a fruitless search. Pass
// an idle that pumps the driver when the window belongs to the calling test. With several matches,
// strtoul stops at the first line's end.
unsigned long findWindowByName(const XvfbSession& session, const std::string& name,
                               const std::function<void()>& idle) {
    XvfbSession::Result r =
        session.run({"xdotool", "search", "--sync", "--name", name}, {}, idle, 10000);
    if (r.status != 0)
        return 0;
    return std::strtoul(r.output.c_str(), nullptr, 10);
}

}  // namespace platform::x11test
