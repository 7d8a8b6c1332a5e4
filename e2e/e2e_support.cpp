/*
 * Runs a program under test on a private X server and observes it from outside, through its log,
 * screenshots and the server's window tree. launch wraps the command in env and hands it to
 * ChildProcess; waitForLine then polls the log through readLines until a wanted line comes, and
 * field and numbers take lines apart. screenshot passes a capture of the root window to parsePpm.
 * The functions share no variables, but openMeasureScreen replaces Xlib's error handler for the
 * whole process.
 */
#include "e2e/e2e_support.h"

// platform
#include <X11/Xlib.h>

// std
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace byteloom::e2e {

namespace {

int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

std::optional<MeasureScreen> openMeasureScreen() {
    std::string error;
    MeasureScreen screen;
    screen.xvfb = XvfbSession::start(&error);
    if (!screen.xvfb) {
        std::fprintf(stderr, "no X server: %s\n", error.c_str());
        return std::nullopt;
    }
    screen.display = XOpenDisplay(screen.xvfb->display().c_str());
    if (!screen.display) {
        std::fprintf(stderr, "cannot open %s\n", screen.xvfb->display().c_str());
        return std::nullopt;
    }
    // Xlib's default handler ends the process on a protocol error, such as a request for a window
    // that has just gone. The setting is process-wide, so it also covers connections opened later,
    // such as the one in openPopups.
    XSetErrorHandler(ignoreErrors);
    return screen;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string s(n, '\0');
    // The standard fixes mt19937's sequence but not the results of its distributions, so the low
    // byte is taken directly to get the same bytes with every library.
    for (char& c : s) c = char(random() & 0xFF);
    return s;
}

ChildProcess launch(const XvfbSession& xvfb, const std::vector<std::string>& argv,
                    const Environment& env) {
    // The program runs at the scale its test asks for, whatever the runner's own session uses,
    // and keeps its save journals and undo spill files in the session's folder, never in the
    // runner's own (a test may set its own folders after these).
    std::vector<std::string> full{"env",
                                  "-u",
                                  "BYTELOOM_SCALE",
                                  "-u",
                                  "GDK_SCALE",
                                  "XDG_STATE_HOME=" + xvfb.tempDir() + "/state",
                                  "XDG_CACHE_HOME=" + xvfb.tempDir() + "/cache"};
    // env applies assignments from left to right, so a name repeated here replaces the value set
    // above. The first word without an equals sign is the command, so argv comes last.
    for (const auto& [name, value] : env) full.push_back(name + "=" + value);
    full.insert(full.end(), argv.begin(), argv.end());
    return ChildProcess::start(full, xvfb.display());
}

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    // A last line without its newline is still being written.
    while (std::getline(in, line))
        if (!in.eof())
            lines.push_back(line);
    return lines;
}

std::optional<std::string> waitForLine(const std::string& path, const std::string& prefix,
                                       ChildProcess& child, int timeoutMs, size_t from,
                                       size_t* index) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Look once more after the child ended: it may have written the line on its way out.
        bool ended = !child.running();
        // The whole log is read again on each pass, so i stays a line number in the file and a
        // line that was incomplete before is found now.
        std::vector<std::string> lines = readLines(path);
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].compare(0, prefix.size(), prefix) == 0) {
                if (index)
                    *index = i;
                return lines[i];
            }
        if (ended || std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool parsePpm(const std::string& data, Image* image) {
    std::istringstream in(data);
    std::string magic;
    int width = 0, height = 0, maxval = 0;
    in >> magic >> width >> height >> maxval;
    if (!in || magic != "P6" || width <= 0 || height <= 0 || (maxval != 255 && maxval != 65535))
        return false;
    in.get();  // the one blank after the header
    size_t offset = size_t(in.tellg());
    size_t count = size_t(width) * size_t(height);
    // Samples of two bytes (most significant first) when maxval needs them.
    size_t sample = maxval == 255 ? 1 : 2;
    // A 2x1 image with maxval 65535 needs 12 bytes after the header; shorter data is refused
    // before *image is touched.
    if (data.size() < offset + 3 * sample * count)
        return false;
    image->width = width;
    image->height = height;
    image->pixels.resize(count);
    const auto* p = reinterpret_cast<const unsigned char*>(data.data() + offset);
    // Only the high byte of a two-byte sample is kept: 12 34 56 78 9A BC becomes 0x12569A.
    for (size_t i = 0; i < count; ++i, p += 3 * sample)
        image->pixels[i] = uint32_t(p[0]) << 16 | uint32_t(p[sample]) << 8 | p[2 * sample];
    return true;
}

std::optional<Image> screenshot(const XvfbSession& xvfb) {
    XvfbSession::Result r =
        xvfb.run({"import", "-window", "root", "-depth", "8", "ppm:-"}, {}, {}, 20000);
    Image image;
    if (r.status != 0 || !parsePpm(r.output, &image))
        return std::nullopt;
    return image;
}

std::vector<unsigned long> openPopups(const XvfbSession& xvfb) {
    std::vector<unsigned long> popups;
    Display* d = XOpenDisplay(xvfb.display().c_str());
    if (!d)
        return popups;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // The children come in stacking order, bottom first, so the topmost popup is last in the
    // result.
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attrs;
            if (XGetWindowAttributes(d, children[i], &attrs) && attrs.override_redirect &&
                attrs.map_state == IsViewable)
                popups.push_back(children[i]);
        }
        XFree(children);
    }
    XCloseDisplay(d);
    return popups;
}

std::string field(const std::string& line, const std::string& name) {
    std::string key = name + "=";
    size_t at = 0;
    while ((at = line.find(key, at)) != std::string::npos) {
        if (at == 0 || line[at - 1] == ' ') {
            size_t start = at + key.size();
            size_t end = line.find(' ', start);
            return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
        }
        // The match was the tail of a longer name: for b in "ab=1 b=2" the search goes on from
        // index 3 and finds the field at 5.
        at += key.size();
    }
    return {};
}

// An empty or non-numeric part becomes 0, so later values keep their positions: "1,,3" gives 1, 0,
// 3. Empty text gives an empty vector.
std::vector<long> numbers(const std::string& text) {
    std::vector<long> result;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) result.push_back(std::strtol(part.c_str(), nullptr, 10));
    return result;
}

}  // namespace byteloom::e2e
