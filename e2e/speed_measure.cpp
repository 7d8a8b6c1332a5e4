// What a user waits for, measured on a private Xvfb against a yardstick in the same run; run by
// hand (it is not a test and asserts nothing):
//
//   byteloom_speed_measure type   [--runs N] [--changes N] EXECUTABLE...
//   byteloom_speed_measure paste  [--runs N] [--mib N]     EXECUTABLE...
//   byteloom_speed_measure search [--runs N] [--mib N] [--text STRING] EXECUTABLE...
//
// type: the time from a typed hexadecimal digit (XTest) to its red digit on the screen, in a
// file with no pending change and in one with N (default 1,000,000, made by pasting 256 bytes
// again and again, far from where the digits are typed), each the median of 30 digits; with
// the growth of the program's resident memory for each pending change.
// paste: a block of N MiB (default 256) copied in one Byteloom and pasted into another, from
// Ctrl+V to the question and from OK to the block written and committed, against xclip -o of
// the same bytes from xclip -i (to /dev/null, and to a file with fsync); with the peak memory
// of both programs beyond what they held before.
// search: a search through an N MiB file (default 1024) of random bytes for a string that is
// not there (the search benchmark's, unless --text gives one), forward and backward, case
// ignored and observed, from OK to the "Not found" box, against read() in 1 MiB blocks and
// memmem over the same file in the page cache.
// Several executables measured in one run compare builds; runs are interleaved.

// program
#include "bench/random_file.h"
#include "e2e/e2e_support.h"
#include "platform/driver/x11/testing/x11_peer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// std
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace byteloom::e2e {
namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

double median(std::vector<double> v) {
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct MeasureTarget {
    XvfbSession* xvfb;
    Display* d;
};

// A keysym pressed with modifiers, through XTest as a keyboard would.
void key(Display* d, const char* keysym, std::initializer_list<const char*> modifiers = {}) {
    for (const char* m : modifiers)
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, XStringToKeysym(m)), True, CurrentTime);
    KeyCode code = XKeysymToKeycode(d, XStringToKeysym(keysym));
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, XStringToKeysym(*it)), False, CurrentTime);
}
void keys(Display* d, const char* keysym, int n) {
    for (int i = 0; i < n; ++i) key(d, keysym);
}
void typeText(Display* d, const std::string& text) {
    for (char c : text) {
        char name[2] = {c, 0};
        key(d, name);
    }
}

// The next top-level window mapped, or 0 when none comes in time.
Window nextMapped(Display* d, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify && e.xmap.event == DefaultRootWindow(d) &&
                !e.xmap.override_redirect)
                return e.xmap.window;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return 0;
}

// The process's CPU time in clock ticks, its state letter, and its peak and current memory.
struct ProcessState {
    long ticks = 0;
    char state = '?';
};
ProcessState processState(pid_t pid) {
    std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    ProcessState s;
    size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return s;
    std::vector<std::string> fields;
    std::string field;
    for (char c : stat.substr(close + 2)) {
        if (c == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    if (fields.size() > 13) {
        s.state = fields[0][0];
        s.ticks = std::atol(fields[11].c_str()) + std::atol(fields[12].c_str());
    }
    return s;
}
long statusKiB(pid_t pid, const char* name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name, 0) == 0)
            return std::atol(line.c_str() + std::strlen(name) + 1);
    return -1;
}
// Waits until the program has used no CPU for a quarter of a second and sleeps.
void waitIdle(pid_t pid, int timeoutMs = 600000) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    ProcessState last = processState(pid);
    auto since = Clock::now();
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ProcessState now = processState(pid);
        if (now.ticks != last.ticks || now.state != 'S') {
            last = now;
            since = Clock::now();
        } else if (msSince(since) > 250) {
            return;
        }
    }
}

struct Program {
    ChildProcess child;
    Window window = 0;
};

// The program on the file in a small frame, shown, idle and with the keyboard focus.
bool start(const MeasureTarget& s, const std::string& exe, const std::string& file,
           const std::string& config, Program* out) {
    std::filesystem::create_directories(config + "/byteloom");
    std::ofstream(config + "/byteloom/BYTELOOM.INI")
        << "[Byteloom]\nSave=0\nWindow=0 0 640 300 0\n";
    XSelectInput(s.d, DefaultRootWindow(s.d), SubstructureNotifyMask);
    XSync(s.d, True);
    out->child =
        launch(*s.xvfb, {exe, file}, {{"XDG_CONFIG_HOME", config}, {"BYTELOOM_DRIVER", "x11"}});
    out->window = nextMapped(s.d, 30000);
    if (!out->window)
        return false;
    waitIdle(out->child.pid());
    XSetInputFocus(s.d, out->window, RevertToParent, CurrentTime);
    XSync(s.d, False);
    return true;
}

void stop(const MeasureTarget& s, Program& p) {
    platform::x11test::X11Peer(s.xvfb->display()).requestClose(p.window);
    // A message box may ask about changes: nothing is kept.
    if (!p.child.waitWhile({}, 3000))
        p.child.stop();
}

// Pixels of the changed-byte red in the window.
long redPixels(Display* d, Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a))
        return -1;
    XImage* image =
        XGetImage(d, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!image)
        return -1;
    long n = 0;
    // The screen's 32-bit pixels read in place: a pixel at a time through Xlib would make each
    // look slower than what it measures.
    const bool bDirect =
        image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->byte_order == LSBFirst;
    for (int y = 0; y < image->height; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(image->data + y * image->bytes_per_line);
        for (int x = 0; x < image->width; ++x) {
            unsigned long p = bDirect ? row[x] : XGetPixel(image, x, y);
            if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90)
                ++n;
        }
    }
    XDestroyImage(image);
    return n;
}

// ---- type

// Pending changes by pasting a block of 256 bytes copied from the file's start over and over,
// each paste 256 bytes further on.
void makeChanges(const MeasureTarget& s, Program& p, long nChanges) {
    key(s.d, "Home", {"Control_L"});
    for (int i = 0; i < 16; ++i) key(s.d, "Down", {"Shift_L"});
    key(s.d, "Left", {"Shift_L"});
    key(s.d, "c", {"Control_L"});
    key(s.d, "Right");
    XSync(s.d, False);
    waitIdle(p.child.pid());
    for (long n = 0; n < nChanges; n += 256) {
        key(s.d, "v", {"Control_L"});
        keys(s.d, "Down", 16);
        if ((n / 256) % 64 == 63) {
            XSync(s.d, False);
            waitIdle(p.child.pid());
        }
    }
    XSync(s.d, False);
    waitIdle(p.child.pid());
}

std::vector<double> measureTyping(const MeasureTarget& s, const std::string& exe,
                                  const std::string& file, const std::string& config,
                                  long nChanges) {
    Program p;
    std::vector<double> times;
    if (!start(s, exe, file, config, &p))
        return times;
    if (nChanges) {
        const long lBefore = statusKiB(p.child.pid(), "VmRSS:");
        makeChanges(s, p, nChanges);
        std::printf("    resident memory per pending change: %.1f bytes\n",
                    double(statusKiB(p.child.pid(), "VmRSS:") - lBefore) * 1024 / double(nChanges));
    }
    // Far from the changes: the end of the file, the line's first byte.
    key(s.d, "End", {"Control_L"});
    key(s.d, "Home");
    XSync(s.d, False);
    waitIdle(p.child.pid());
    for (int i = 0; i < 30; ++i) {
        key(s.d, "Up");  // a byte not changed yet
        XSync(s.d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        const long before = redPixels(s.d, p.window);
        auto t0 = Clock::now();
        key(s.d, "7");
        XFlush(s.d);
        while (msSince(t0) < 5000)
            if (redPixels(s.d, p.window) > before) {
                times.push_back(msSince(t0));
                break;
            }
    }
    stop(s, p);
    return times;
}

// ---- paste

struct PasteFigures {
    double toQuestion = -1, toWritten = -1;
    long sourcePeakKiB = -1, targetPeakKiB = -1;
};

bool tailAgrees(const std::string& a, const std::string& b, long lLength) {
    char x[4096], y[4096];
    int fa = open(a.c_str(), O_RDONLY), fb = open(b.c_str(), O_RDONLY);
    bool same = fa >= 0 && fb >= 0 &&
                pread(fa, x, sizeof x, lLength - long(sizeof x)) == long(sizeof x) &&
                pread(fb, y, sizeof y, lLength - long(sizeof y)) == long(sizeof y) &&
                std::memcmp(x, y, sizeof x) == 0;
    if (fa >= 0)
        close(fa);
    if (fb >= 0)
        close(fb);
    return same;
}

PasteFigures measurePaste(const MeasureTarget& s, const std::string& exe, const std::string& source,
                          const std::string& target, long lLength, const std::string& config) {
    PasteFigures f;
    // A target that differs from the source everywhere.
    {
        std::vector<char> zeros(1 << 20, 0);
        int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        for (long done = 0; done < lLength; done += long(zeros.size()))
            if (write(fd, zeros.data(), zeros.size()) != long(zeros.size()))
                return f;
        close(fd);
    }
    Program a, b;
    if (!start(s, exe, source, config + "/a", &a))
        return f;
    const long aBefore = statusKiB(a.child.pid(), "VmRSS:");
    key(s.d, "e", {"Alt_L"});
    key(s.d, "s");
    key(s.d, "c", {"Control_L"});
    XSync(s.d, False);
    waitIdle(a.child.pid());
    if (!start(s, exe, target, config + "/b", &b))
        return f;
    const long bBefore = statusKiB(b.child.pid(), "VmRSS:");
    auto t0 = Clock::now();
    key(s.d, "v", {"Control_L"});
    XFlush(s.d);
    Window box = nextMapped(s.d, 120000);
    if (box) {
        f.toQuestion = msSince(t0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        XSetInputFocus(s.d, box, RevertToParent, CurrentTime);
        auto t1 = Clock::now();
        key(s.d, "Return");
        XFlush(s.d);
        while (msSince(t1) < 120000) {
            if (tailAgrees(source, target, lLength) && processState(b.child.pid()).state == 'S') {
                f.toWritten = msSince(t1);
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        f.sourcePeakKiB = statusKiB(a.child.pid(), "VmHWM:") - aBefore;
        f.targetPeakKiB = statusKiB(b.child.pid(), "VmHWM:") - bBefore;
    }
    stop(s, b);
    stop(s, a);
    return f;
}

// xclip -o of what xclip -i holds: the milliseconds, to /dev/null or to a file then synced.
double xclipPair(const MeasureTarget& s, const std::string& source, const std::string& out) {
    ChildProcess owner = ChildProcess::start({"xclip", "-i", "-selection", "clipboard", "-quiet"},
                                             s.xvfb->display(), source);
    Atom clipboard = XInternAtom(s.d, "CLIPBOARD", False);
    auto deadline = Clock::now() + std::chrono::seconds(60);
    while (XGetSelectionOwner(s.d, clipboard) == None && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto t0 = Clock::now();
    ChildProcess reader =
        ChildProcess::start({"xclip", "-o", "-selection", "clipboard"}, s.xvfb->display(), {}, out);
    reader.waitWhile({}, 120000);
    if (out != "/dev/null") {
        int fd = open(out.c_str(), O_RDONLY);
        fsync(fd);
        close(fd);
    }
    double ms = msSince(t0);
    owner.stop();
    while (XGetSelectionOwner(s.d, clipboard) != None &&
           Clock::now() < deadline + std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return ms;
}

// ---- search

long readMemmem(const std::string& path, const std::string& pattern) {
    constexpr size_t kBlock = 1 << 20;
    static std::vector<char> block(kBlock + 256);
    int fd = open(path.c_str(), O_RDONLY);
    long lPos = 0, found = -1;
    size_t kept = 0;
    for (;;) {
        ssize_t n = read(fd, block.data() + kept, kBlock);
        if (n <= 0)
            break;
        size_t have = kept + size_t(n);
        if (const void* p = memmem(block.data(), have, pattern.data(), pattern.size())) {
            found = lPos - long(kept) + (static_cast<const char*>(p) - block.data());
            break;
        }
        kept = std::min(have, pattern.size() - 1);
        std::memmove(block.data(), block.data() + have - kept, kept);
        lPos += n;
    }
    close(fd);
    return found;
}

// By default the benchmark's string, N e e FF l e, entered in the hexadecimal field: its first
// and last bytes are in the file, so candidates keep turning up. --text takes a string of
// one's own, typed in the text field (letters and digits).
const std::string kBenchNeedle =
    "Nee\xFF"
    "le";
const std::string kBenchNeedleHex = "4e6565ff6c65";
std::string g_needle = kBenchNeedle;
bool g_bHexNeedle = true;

double measureSearch(const MeasureTarget& s, const std::string& exe, const std::string& file,
                     const std::string& config, bool bForward, bool bMatchCase) {
    Program p;
    if (!start(s, exe, file, config, &p))
        return -1;
    if (!bForward) {
        key(s.d, "End", {"Control_L"});
        XSync(s.d, False);
        waitIdle(p.child.pid());
    }
    key(s.d, "F3");  // no string yet: the dialog
    XFlush(s.d);
    Window dialog = nextMapped(s.d, 10000);
    double ms = -1;
    if (dialog) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        XSetInputFocus(s.d, dialog, RevertToParent, CurrentTime);
        if (g_bHexNeedle) {
            key(s.d, "Tab");
            typeText(s.d, kBenchNeedleHex);
        } else {
            typeText(s.d, g_needle);
        }
        if (bMatchCase) {
            keys(s.d, "Tab", g_bHexNeedle ? 1 : 2);
            key(s.d, "space");
        }
        if (!bForward)
            key(s.d, "a", {"Alt_L"});
        XSync(s.d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        auto t0 = Clock::now();
        key(s.d, "Return");
        XFlush(s.d);
        if (Window box = nextMapped(s.d, 120000)) {
            ms = msSince(t0);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            XSetInputFocus(s.d, box, RevertToParent, CurrentTime);
            key(s.d, "Return");
            XSync(s.d, False);
        }
    }
    stop(s, p);
    return ms;
}

}  // namespace
}  // namespace byteloom::e2e

int main(int argc, char** argv) {
    using namespace byteloom::e2e;
    if (argc < 2) {
        std::fprintf(
            stderr,
            "usage: %s type|paste|search [--runs N] [--changes N] [--mib N] EXECUTABLE...\n",
            argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    int runs = 3;
    long nChanges = 1000000;
    long nMiB = mode == "search" ? 1024 : 256;
    std::vector<std::string> executables;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--changes") == 0 && i + 1 < argc)
            nChanges = std::max(256L, std::atol(argv[++i]));
        else if (std::strcmp(argv[i], "--mib") == 0 && i + 1 < argc)
            nMiB = std::max(1L, std::atol(argv[++i]));
        else if (std::strcmp(argv[i], "--text") == 0 && i + 1 < argc) {
            g_needle = argv[++i];
            g_bHexNeedle = false;
        } else
            executables.push_back(argv[i]);
    }
    if (executables.empty())
        executables.push_back(BYTELOOM_E2E_PROGRAM);
    std::optional<MeasureScreen> screen = openMeasureScreen();
    if (!screen)
        return 1;
    MeasureTarget s{screen->xvfb.get(), screen->display};
    const std::string dir = s.xvfb->tempDir();
    int nConfig = 0;
    auto config = [&] { return dir + "/config" + std::to_string(nConfig++); };

    if (mode == "type") {
        const std::string file = dir + "/typed.bin";
        {
            std::string bytes = randomBytes(size_t(64) << 20, 5);
            std::ofstream(file, std::ios::binary) << bytes;
        }
        std::printf("typed digit to its red digit on screen, 30 digits a run, %d runs\n", runs);
        for (const std::string& exe : executables) {
            std::vector<double> none, many;
            for (int r = 0; r < runs; ++r) {
                for (double t : measureTyping(s, exe, file, config(), 0)) none.push_back(t);
                for (double t : measureTyping(s, exe, file, config(), nChanges)) many.push_back(t);
            }
            std::printf(
                "  %s\n    no changes: median %.2f ms (n=%zu); %ld changes: median %.2f ms "
                "(n=%zu); ratio %.2f\n",
                exe.c_str(), median(none), none.size(), nChanges, median(many), many.size(),
                median(many) / median(none));
        }
    } else if (mode == "paste") {
        const long lLength = nMiB << 20;
        const std::string source = bench::MakeRandomFile("byteloom-paste", lLength);
        const std::string target = dir + "/target.bin";
        std::printf("a paste of %ld MiB between two copies, %d runs\n", nMiB, runs);
        std::vector<double> xNull, xFile;
        std::map<std::string, std::vector<PasteFigures>> figures;
        for (int r = 0; r < runs; ++r) {
            xNull.push_back(xclipPair(s, source, "/dev/null"));
            xFile.push_back(xclipPair(s, source, dir + "/xclip.out"));
            std::filesystem::remove(dir + "/xclip.out");
            for (const std::string& exe : executables)
                figures[exe].push_back(measurePaste(s, exe, source, target, lLength, config()));
        }
        std::printf(
            "  xclip -i -> xclip -o: to /dev/null median %.0f ms; to a file, synced, median %.0f "
            "ms\n",
            median(xNull), median(xFile));
        for (const std::string& exe : executables) {
            std::vector<double> q, w, total;
            long srcPeak = 0, dstPeak = 0;
            for (const PasteFigures& f : figures[exe]) {
                if (f.toQuestion < 0 || f.toWritten < 0)
                    continue;
                q.push_back(f.toQuestion);
                w.push_back(f.toWritten);
                total.push_back(f.toQuestion + f.toWritten);
                srcPeak = std::max(srcPeak, f.sourcePeakKiB);
                dstPeak = std::max(dstPeak, f.targetPeakKiB);
            }
            std::printf(
                "  %s (n=%zu)\n    Ctrl+V to the question median %.0f ms (%.2f x xclip to "
                "/dev/null)\n"
                "    OK to written and committed median %.0f ms; in all %.0f ms (%.2f x xclip "
                "to /dev/null, %.2f x xclip to a synced file)\n    peak memory beyond what "
                "each held before: source %ld MiB, target %ld MiB\n",
                exe.c_str(), q.size(), median(q), median(q) / median(xNull), median(w),
                median(total), median(total) / median(xNull), median(total) / median(xFile),
                srcPeak / 1024, dstPeak / 1024);
        }
        std::filesystem::remove(source);
    } else if (mode == "search") {
        const long lLength = nMiB << 20;
        const std::string file = bench::MakeRandomFile("byteloom-search", lLength);
        if (readMemmem(file, g_needle) != -1) {
            std::fprintf(stderr, "the string is in the file\n");
            return 1;
        }
        std::printf(
            "a search through %ld MiB with the string absent, OK to \"Not found\", %d runs\n", nMiB,
            runs);
        struct Variant {
            const char* name;
            bool bForward, bMatchCase;
        };
        const Variant variants[] = {{"forward, case ignored", true, false},
                                    {"forward, case observed", true, true},
                                    {"backward, case ignored", false, false},
                                    {"backward, case observed", false, true}};
        std::vector<double> base;
        std::map<std::string, std::vector<double>> times;
        for (int r = 0; r < runs; ++r)
            for (const Variant& v : variants) {
                auto t0 = Clock::now();
                readMemmem(file, g_needle);
                base.push_back(msSince(t0));
                for (const std::string& exe : executables)
                    times[exe + "|" + v.name].push_back(
                        measureSearch(s, exe, file, config(), v.bForward, v.bMatchCase));
            }
        std::printf("  read(1 MiB)+memmem: median %.0f ms\n", median(base));
        for (const std::string& exe : executables) {
            std::printf("  %s\n", exe.c_str());
            for (const Variant& v : variants) {
                std::vector<double> t = times[exe + "|" + v.name];
                t.erase(std::remove_if(t.begin(), t.end(), [](double x) { return x < 0; }),
                        t.end());
                std::printf("    %-24s median %6.0f ms = %.2f x read+memmem (n=%zu)\n", v.name,
                            median(t), median(t) / median(base), t.size());
            }
        }
        std::filesystem::remove(file);
    } else {
        std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
        return 2;
    }
    XCloseDisplay(s.d);
    return 0;
}
