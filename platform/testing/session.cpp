/*
 * Drives the window system in tests through a headless host: simulated keys and mouse actions
 * enter at the host's side, and results are read back as pixels, titles, caret state or a window
 * tree. The input methods do not run the message loop themselves, so a test follows them with
 * runUntilIdle, runFor or runUntil before it checks anything. Time is the host's virtual clock.
 * Points are given in the program's units and multiplied by m_scale on their way to the host. The
 * held modifiers are remembered between key calls and go along with mouse input too.
 */
#include "platform/testing/session.h"

// platform
#include "platform/gdi/internal/utf8.h"
#include "platform/user/internal/caret.h"
#include "platform/user/internal/paint.h"
#include "platform/user/internal/queue.h"
#include "platform/user/internal/session.h"
#include "platform/user/internal/window.h"

// std
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace platform::testing {

namespace {

std::string lowerCase(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// One key's character without and with Shift, and its virtual key code. The table is read both
// ways: sendKey goes from plain to shifted to find the typed text, and type goes from shifted to
// plain to find the key to press.
struct ShiftedChar {
    char plain;
    char shifted;
    int vk;
};

// A US keyboard's symbol keys.
constexpr ShiftedChar kSymbols[] = {
    {'1', '!', '1'},   {'2', '@', '2'},  {'3', '#', '3'},  {'4', '$', '4'},   {'5', '%', '5'},
    {'6', '^', '6'},   {'7', '&', '7'},  {'8', '*', '8'},  {'9', '(', '9'},   {'0', ')', '0'},
    {';', ':', 0xBA},  {'=', '+', 0xBB}, {',', '<', 0xBC}, {'-', '_', 0xBD},  {'.', '>', 0xBE},
    {'/', '?', 0xBF},  {'`', '~', 0xC0}, {'[', '{', 0xDB}, {'\\', '|', 0xDC}, {']', '}', 0xDD},
    {'\'', '"', 0xDE},
};

constexpr int kVkOther = 0xDF;  // a key that types a character of no US key

}  // namespace

// Gives 0 for an unknown name, which sendKey reports as a test failure. Longer names match in
// either case. A character that needs Shift, such as '!', also gives 0 here; type turns it into
// Shift and the plain key first.
int virtualKeyOf(const std::string& name) {
    if (name.size() == 1) {
        char c = name[0];
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 'A';
        if (c >= 'A' && c <= 'Z')
            return c;
        if (c >= '0' && c <= '9')
            return c;
        if (c == ' ')
            return VK_SPACE;
        for (const ShiftedChar& s : kSymbols)
            if (s.plain == c)
                return s.vk;
        return 0;
    }
    static const std::pair<const char*, int> names[] = {
        {"ctrl", VK_CONTROL},  {"control", VK_CONTROL},  {"shift", VK_SHIFT},
        {"alt", VK_MENU},      {"end", VK_END},          {"home", VK_HOME},
        {"pgup", VK_PRIOR},    {"pageup", VK_PRIOR},     {"prior", VK_PRIOR},
        {"pgdn", VK_NEXT},     {"pagedown", VK_NEXT},    {"next", VK_NEXT},
        {"left", VK_LEFT},     {"right", VK_RIGHT},      {"up", VK_UP},
        {"down", VK_DOWN},     {"insert", VK_INSERT},    {"ins", VK_INSERT},
        {"delete", VK_DELETE}, {"del", VK_DELETE},       {"tab", VK_TAB},
        {"enter", VK_RETURN},  {"return", VK_RETURN},    {"escape", VK_ESCAPE},
        {"esc", VK_ESCAPE},    {"backspace", VK_BACK},   {"back", VK_BACK},
        {"space", VK_SPACE},   {"capslock", VK_CAPITAL}, {"numlock", VK_NUMLOCK},
        {"plus", VK_ADD},      {"minus", VK_SUBTRACT},
    };
    std::string n = lowerCase(name);
    for (const auto& [key, vk] : names)
        if (n == key)
            return vk;
    if (n.size() >= 2 && n[0] == 'f') {
        // "f12" yields 12 and so VK_F1 + 11, while a word such as "foo" yields 0 and fails the
        // range check.
        int f = std::atoi(n.c_str() + 1);
        if (f >= 1 && f <= 12)
            return VK_F1 + f - 1;
    }
    return 0;
}

Session::Session(const SessionOptions& options) : m_scale(std::max(1, options.scale)) {
    HeadlessOptions h;
    // The host's screen is in host pixels: 640 x 480 at scale 2 makes a 1280 x 960 screen, with
    // the dpi doubled as well.
    h.screen = SIZE{options.screen.cx * m_scale, options.screen.cy * m_scale};
    h.dpi = options.dpi * m_scale;
    h.windowManager = options.windowManager;
    h.hostReadsBacking = options.hostReadsBacking;
    auto driver = std::make_unique<HeadlessDriver>(h);
    // Taken before the driver is moved away. m_host does not own the driver, so it must not be
    // used once the destructor has called setDriver(nullptr).
    m_host = driver.get();
    user::resetWindowSystem();
    if (m_scale > 1)
        setDriver(std::make_unique<ScaledDriver>(std::move(driver), m_scale));
    else
        setDriver(std::move(driver));
    SetCaretBlinkTime(options.caretBlinks ? 500 : 0);
}

Session::~Session() {
    user::resetWindowSystem();
    // The blink time is a system-wide setting that outlasts the session, so it goes back to 500 ms
    // even when the options had turned blinking off. The driver is removed last, so the reset
    // above still runs with one in place.
    SetCaretBlinkTime(500);
    setDriver(nullptr);
}

bool Session::start(const std::function<bool()>& startUp) {
    bool ok = startUp();
    return ok;
}

void Session::dispatch(MSG& msg) {
    // A hook that returns true has consumed the message, which is then neither translated nor
    // dispatched, as in a loop that tries TranslateAccelerator first.
    if (m_preTranslate && m_preTranslate(&msg))
        return;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
}

bool Session::runUntilIdle(int maxMessages) {
    // Only dispatched messages count towards the limit; a WM_QUIT or an empty peek does not.
    for (int n = 0; n < maxMessages;) {
        MSG msg;
        if (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The quit is recorded but does not end the loop, so messages still waiting are
                // handled before the session counts as idle.
                m_quit = true;
                m_quitCode = int(msg.wParam);
                continue;
            }
            dispatch(msg);
            ++n;
            continue;
        }
        // An empty peek is not enough to call the session settled: the queue must also report idle
        // and the host must hold no pending input, or the loop peeks again.
        if (user::queueIdle() && !m_host->hostInputPending())
            return true;
    }
    ADD_FAILURE() << "the message loop did not settle within " << maxMessages << " messages";
    return false;
}

void Session::runFor(int milliseconds) {
    // Widened before the multiplication, as 3000 ms is already 3,000,000,000 ns, more than a
    // 32-bit int holds. The timeout below gets an extra second so that the condition ends the
    // wait, not the timeout: 250 ms runs with a limit of 1250.
    int64_t end = m_host->clockNs() + int64_t(milliseconds) * 1000000;
    runUntil([&] { return m_host->clockNs() >= end; }, milliseconds + 1000);
}

bool Session::runUntil(const std::function<bool()>& cond, int timeoutMs) {
    // Virtual time: the waits below pass at once, so timers and blinks come in order and
    // nothing sleeps.
    int64_t end = m_host->clockNs() + int64_t(timeoutMs) * 1000000;
    // The condition is tested again after each message or wait, so the loop stops at the first
    // message that makes it true. The deadline comes before the peek, so a steady stream of
    // messages cannot hold the loop past it.
    while (!cond()) {
        int64_t now = m_host->clockNs();
        if (now >= end)
            return false;
        MSG msg;
        if (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                m_quit = true;
                m_quitCode = int(msg.wParam);
            } else {
                dispatch(msg);
            }
            continue;
        }
        // Rounded up to whole milliseconds: 1,500,000 ns left gives 2. Rounding down would wake
        // the loop short of the deadline.
        int wait = int((end - now + 999999) / 1000000);
        int timer = user::msUntilNextTimer();
        int blink = user::caretMsUntilBlink();
        // Cuts the wait to whichever comes first, the deadline, a timer or a caret blink; a
        // negative value is skipped. With 40 ms left, a timer in 15 and a blink of -1, the wait is
        // 15.
        for (int t : {timer, blink})
            if (t >= 0 && t < wait)
                wait = t;
        // A timer that is already due gives 0. Waiting at least 1 ms keeps the virtual clock
        // moving, so the loop gets nearer its deadline on each empty pass.
        m_host->wait(std::max(1, wait));
    }
    return true;
}

unsigned Session::modifiers() const {
    return (m_shift ? unsigned(kModShift) : 0u) | (m_ctrl ? unsigned(kModControl) : 0u) |
           (m_alt ? unsigned(kModAlt) : 0u);
}

void Session::sendKey(const std::string& key, bool down) {
    int vk = virtualKeyOf(key);
    if (!vk) {
        ADD_FAILURE() << "unknown key name \"" << key << "\"";
        return;
    }
    // What the host's keyboard would type for the key with the modifiers held.
    std::string text;
    // Text goes with the press alone; a release is sent with an empty string.
    if (down) {
        if (vk >= 'A' && vk <= 'Z') {
            // Ctrl with a letter types a control code: for C, 'C' - 'A' + 1 = 3. Ctrl takes
            // precedence over Shift here.
            if (m_ctrl)
                text = std::string(1, char(vk - 'A' + 1));
            else
                text = std::string(1, char(m_shift ? vk : vk - 'A' + 'a'));
        } else if (key.size() == 1 && !m_ctrl) {
            char c = key[0];
            // The scan goes on after a match, but cannot map twice, because no shifted character
            // in the table is also a plain one.
            if (m_shift)
                for (const ShiftedChar& s : kSymbols)
                    if (s.plain == c)
                        c = s.shifted;
            text = std::string(1, c);
        } else if (vk == VK_ESCAPE) {
            text = "\x1b";
        } else if (vk == VK_TAB) {
            text = "\t";
        } else if (vk == VK_RETURN) {
            text = "\r";
        } else if (vk == VK_BACK) {
            text = "\b";
        } else if (vk == VK_SPACE) {
            text = " ";
        }
    }
    // The modifiers sent are those held before this event, since the flags change below. Pressing
    // Shift is therefore reported without kModShift, and releasing it with kModShift.
    m_host->hostKey(vk, down, text, modifiers());
    if (vk == VK_SHIFT)
        m_shift = down;
    if (vk == VK_CONTROL)
        m_ctrl = down;
    if (vk == VK_MENU)
        m_alt = down;
}

void Session::keyDown(const std::string& key) {
    sendKey(key, true);
}
void Session::keyUp(const std::string& key) {
    sendKey(key, false);
}

// "Ctrl+Shift+S" splits into three names. The leading keys go down in the order written, the last
// is pressed and released, and the others come up in reverse, as a hand would do it. An empty
// chord does nothing.
void Session::press(const std::string& chord) {
    std::vector<std::string> parts;
    std::string part;
    for (size_t i = 0; i < chord.size(); ++i) {
        // A '+' right after a separator (or alone) is the key itself.
        if (chord[i] == '+' && !part.empty()) {
            parts.push_back(part);
            part.clear();
        } else {
            part += chord[i];
        }
    }
    if (!part.empty())
        parts.push_back(part);
    if (parts.empty())
        return;
    for (size_t i = 0; i + 1 < parts.size(); ++i) keyDown(parts[i]);
    keyDown(parts.back());
    keyUp(parts.back());
    // The test comes before the decrement, so the unsigned index stops at 0: three parts release 1
    // and then 0, and a single part releases nothing here.
    for (size_t i = parts.size() - 1; i-- > 0;) keyUp(parts[i]);
}

void Session::type(const std::string& utf8) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    for (size_t i = 0; i < utf8.size();) {
        const size_t start = i;
        unsigned char c = bytes[i];
        // Moves i past the whole character, which is why the loop has no increment of its own. The
        // lead byte was saved in c beforehand; below 0x80 it is plain ASCII.
        gdi::decodeUtf8(bytes, utf8.size(), i);
        std::string ch = utf8.substr(start, i - start);
        if (c < 0x80) {
            char a = char(c);
            bool shifted = a >= 'A' && a <= 'Z';
            std::string key(1, a);
            // Finds the key under a shifted symbol: '!' becomes the key "1" with Shift. A capital
            // letter stays as it is, since virtualKeyOf takes both cases.
            for (const ShiftedChar& s : kSymbols)
                if (s.shifted == a) {
                    shifted = true;
                    key = std::string(1, s.plain);
                }
            if (a == '\n' || a == '\r') {
                press("Enter");
                continue;
            }
            if (a == '\t') {
                press("Tab");
                continue;
            }
            // When the test already holds Shift, it is left alone; the keyUp here would otherwise
            // release it and change what later keys type.
            if (shifted && !m_shift) {
                keyDown("Shift");
                press(key);
                keyUp("Shift");
            } else {
                press(key);
            }
            continue;
        }
        // A character outside ASCII goes to the host as the text of a single key press, with its
        // UTF-8 bytes kept together. No Shift is added, because the text already is the final
        // character.
        m_host->hostKey(kVkOther, true, ch, modifiers());
        m_host->hostKey(kVkOther, false, "", modifiers());
    }
}

POINT Session::onScreen(HWND hwnd, POINT client) const {
    POINT pt = client;
    ClientToScreen(hwnd, &pt);
    return pt;
}

POINT Session::onScreenWindow(HWND hwnd, POINT windowRelative) const {
    RECT rc;
    GetWindowRect(hwnd, &rc);
    // Measured from the window's outer corner rather than its client area, so a point can fall on
    // the caption or the border.
    return POINT{rc.left + windowRelative.x, rc.top + windowRelative.y};
}

POINT Session::onHost(POINT screen) const {
    return POINT{screen.x * m_scale, screen.y * m_scale};
}

void Session::moveTo(POINT screen) {
    m_host->hostMotion(onHost(screen), modifiers());
}

void Session::mouseDown(POINT screen, MouseButton button) {
    // The pointer is moved to the spot first, so the host sees a motion before the button changes,
    // as with a real mouse.
    m_host->hostMotion(onHost(screen), modifiers());
    m_host->hostButton(onHost(screen), button, true, modifiers());
}

void Session::mouseUp(POINT screen, MouseButton button) {
    m_host->hostMotion(onHost(screen), modifiers());
    m_host->hostButton(onHost(screen), button, false, modifiers());
}

void Session::click(POINT screen, MouseButton button) {
    mouseDown(screen, button);
    mouseUp(screen, button);
}

void Session::doubleClick(POINT screen) {
    // No message loop or wait runs between the two clicks, so nothing here uses up the
    // double-click time.
    click(screen);
    click(screen);
}

void Session::drag(POINT from, POINT to, int steps) {
    mouseDown(from);
    steps = std::max(1, steps);
    // Multiplies before dividing, so rounding does not add up and the last step lands exactly on
    // the end point: 0 to 10 in 4 steps passes 2, 5, 7 and 10. A step count below 1 is treated as
    // 1.
    for (int i = 1; i <= steps; ++i)
        moveTo(POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    mouseUp(to);
}

void Session::wheel(POINT screen, int delta) {
    m_host->hostMotion(onHost(screen), modifiers());
    m_host->hostWheel(onHost(screen), delta, modifiers());
}

COLORREF Session::screenPixel(POINT screen) const {
    return m_host->screenPixel(onHost(screen));
}

// Reads the picture kept for the top-level window instead of the host's screen, so other windows
// lying over it do not matter. CLR_INVALID stands for a dead window, a missing backing or a point
// outside the picture.
COLORREF Session::backingPixel(HWND hwnd, POINT client) const {
    user::Window* w = user::liveWindow(hwnd);
    user::Window* top = w ? user::topLevelOf(*w) : nullptr;
    if (!top || !top->top || !top->top->backing)
        return CLR_INVALID;
    POINT o = user::clientOrigin(*w);
    cairo_surface_t* s = top->top->backing;
    // Cairo requires a flush before its pixels are read directly, or pending drawing might be
    // missed.
    cairo_surface_flush(s);
    int x = (o.x + client.x) * m_scale, y = (o.y + client.y) * m_scale;
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(s) ||
        y >= cairo_image_surface_get_height(s))
        return CLR_INVALID;
    const unsigned char* data = cairo_image_surface_get_data(s);
    uint32_t px =
        *reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s) + x * 4);
    // Cairo keeps blue in the low byte and COLORREF keeps red there, so the channels are taken
    // apart and rebuilt: 0x112233 becomes RGB(0x11, 0x22, 0x33).
    return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
}

bool Session::saveScreenshot(const std::string& path) const {
    cairo_surface_t* image = m_host->screenImage();
    bool ok = cairo_surface_write_to_png(image, path.c_str()) == CAIRO_STATUS_SUCCESS;
    // The image belongs to this caller and is destroyed whether or not the write succeeded.
    cairo_surface_destroy(image);
    return ok;
}

std::string Session::surfaceTitle(HWND topLevel) const {
    user::Window* w = user::liveWindow(topLevel);
    if (!w || !w->top)
        return "";
    const HeadlessDriver::SurfaceInfo* info = m_host->surface(w->top->surface);
    return info ? info->desc.title : "";
}

void Session::requestClose(HWND topLevel) {
    // A dead handle, or a window without top-level data, is passed over silently, with no test
    // failure.
    if (user::Window* w = user::liveWindow(topLevel); w && w->top)
        m_host->hostClose(w->top->surface);
}

void Session::hostFocus(HWND topLevel, bool in) {
    if (user::Window* w = user::liveWindow(topLevel); w && w->top)
        m_host->hostFocus(w->top->surface, in);
}

CaretState Session::caret() const {
    user::CaretInfo info = user::caretInfo();
    CaretState s;
    s.exists = bool(info.owner);
    s.owner = info.owner;
    s.pos = info.pos;
    s.size = info.size;
    s.hideCount = info.hideCount;
    // Visible means that a caret exists and its hide count is zero. Whether it is on the screen at
    // this moment is reported apart, in drawn.
    s.visible = s.exists && info.hideCount == 0;
    s.drawn = info.drawn;
    return s;
}

namespace {

// Writes a window's line before those of its children, indented two spaces a level, with its
// rectangle in screen coordinates. A child may read: Edit "abc" (10,20)-(110,40) focus. A handle
// that is no longer live adds nothing.
void describe(std::ostringstream& out, HWND h, int depth) {
    user::Window* w = user::liveWindow(h);
    if (!w)
        return;
    RECT rc;
    GetWindowRect(h, &rc);
    out << std::string(size_t(depth) * 2, ' ') << w->cls->name << " \"" << w->text << "\" ("
        << rc.left << "," << rc.top << ")-(" << rc.right << "," << rc.bottom << ")";
    if (!w->visible())
        out << " hidden";
    if (w->style & WS_DISABLED)
        out << " disabled";
    if (w->zoomed)
        out << " maximized";
    if (w->iconic)
        out << " minimized";
    if (GetFocus() == h)
        out << " focus";
    if (GetActiveWindow() == h)
        out << " active";
    out << "\n";
    for (HWND c : w->children) describe(out, c, depth + 1);
}

}  // namespace

std::string Session::windowTree() const {
    std::ostringstream out;
    for (HWND t : user::topLevels()) describe(out, t, 0);
    return out.str();
}

std::string colorName(COLORREF c) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "RGB(%u, %u, %u)", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

::testing::AssertionResult pixelIs(const Session& session, HWND hwnd, POINT client,
                                   COLORREF expected) {
    COLORREF got = session.pixel(hwnd, client);
    if (got == expected)
        return ::testing::AssertionSuccess();
    char name[64] = "";
    GetClassName(hwnd, name, sizeof name);
    return ::testing::AssertionFailure()
           << "pixel (" << client.x << ", " << client.y << ") of window " << name << " is "
           << colorName(got) << ", expected " << colorName(expected);
}

::testing::AssertionResult screenPixelIs(const Session& session, POINT screen, COLORREF expected) {
    COLORREF got = session.screenPixel(screen);
    if (got == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "screen pixel (" << screen.x << ", " << screen.y << ") is " << colorName(got)
           << ", expected " << colorName(expected);
}

namespace {

// The outcome of comparing two screens. The box excludes its right and bottom edges, as a RECT
// does; first, before and after describe the first difference in row order. With a count of 0 the
// other fields mean nothing.
struct ScreenDiff {
    long count = 0;
    RECT box{0, 0, 0, 0};
    POINT first{0, 0};
    COLORREF before = 0, after = 0;
};

// The size is taken from the first image and used for both, so the second must be at least as
// large. The strides are kept apart, because rows may be padded differently.
ScreenDiff compareScreens(cairo_surface_t* a, cairo_surface_t* b) {
    ScreenDiff d;
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const int width = cairo_image_surface_get_width(a);
    const int height = cairo_image_surface_get_height(a);
    const int sa = cairo_image_surface_get_stride(a), sb = cairo_image_surface_get_stride(b);
    const unsigned char* da = cairo_image_surface_get_data(a);
    const unsigned char* db = cairo_image_surface_get_data(b);
    for (int y = 0; y < height; ++y) {
        const auto* ra = reinterpret_cast<const uint32_t*>(da + y * sa);
        const auto* rb = reinterpret_cast<const uint32_t*>(db + y * sb);
        for (int x = 0; x < width; ++x) {
            // The top byte is masked off because it holds no colour; a difference there alone does
            // not count.
            if ((ra[x] & 0xFFFFFF) == (rb[x] & 0xFFFFFF))
                continue;
            if (d.count++ == 0) {
                // The first difference seeds the box; growing it from an empty one at 0, 0 would
                // pin its left and top edges there. Differences at (5, 3) and (2, 7) end as (2,
                // 3)-(6, 8).
                d.box = RECT{x, y, x + 1, y + 1};
                d.first = POINT{x, y};
                auto rgb = [](uint32_t p) {
                    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
                };
                d.before = rgb(ra[x]);
                d.after = rgb(rb[x]);
            }
            d.box.left = std::min<LONG>(d.box.left, x);
            d.box.top = std::min<LONG>(d.box.top, y);
            d.box.right = std::max<LONG>(d.box.right, x + 1);
            d.box.bottom = std::max<LONG>(d.box.bottom, y + 1);
        }
    }
    return d;
}

void saveShots(cairo_surface_t* before, cairo_surface_t* after) {
    const char* dir = std::getenv("BYTELOOM_TEST_SHOTS");
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Pictures are written only when the environment variable names a directory and a test is
    // running.
    if (!dir || !*dir || !info)
        return;
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterized tests have '/' in their names, which would be taken for a directory in the
    // path.
    for (char& c : name)
        if (c == '/')
            c = '_';
    // Counts on through the whole process, so several failures within one test get separate files.
    static int shot = 0;
    const std::string base = std::string(dir) + "/" + name + "-" + std::to_string(++shot);
    cairo_surface_write_to_png(before, (base + "-shown.png").c_str());
    cairo_surface_write_to_png(after, (base + "-repainted.png").c_str());
}

}  // namespace

::testing::AssertionResult screenIsFullRepaint(Session& session) {
    // Checks that piecemeal painting left the right picture: the settled screen is captured,
    // everything is repainted from scratch, and the two are compared. A stale strip after a
    // scroll, or an area that was not invalidated, shows up as a difference.
    if (!session.runUntilIdle())
        return ::testing::AssertionFailure() << "the session did not settle";
    cairo_surface_t* before = session.host().screenImage();
    user::repaintAllFromScratch();
    // The result is held back until both images have been destroyed, so that a repaint that does
    // not settle leaks neither of them.
    const bool settled = session.runUntilIdle();
    cairo_surface_t* after = session.host().screenImage();
    const ScreenDiff d = compareScreens(before, after);
    if (d.count)
        saveShots(before, after);
    cairo_surface_destroy(before);
    cairo_surface_destroy(after);
    if (!settled)
        return ::testing::AssertionFailure() << "the repaint did not settle";
    if (!d.count)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << d.count << " pixels differ from a full repaint, within (" << d.box.left << ", "
           << d.box.top << ")-(" << d.box.right << ", " << d.box.bottom << "); the first at ("
           << d.first.x << ", " << d.first.y << ") showed " << colorName(d.before)
           << " where a repaint draws " << colorName(d.after);
}

}  // namespace platform::testing
