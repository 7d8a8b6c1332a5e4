// The platform's sample program on a real X server: its window, input from xdotool, what it
// paints, the clipboard with xclip both ways, a dropped file, and the ways it can be closed.

#include "e2e/e2e_fixture.h"

// e2e
#include "e2e/sample/sample_protocol.h"

// std
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <cstring>
#include <cctype>
#include <signal.h>

// host
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace byteloom::e2e {
namespace {

class SampleTest : public E2eTest {
protected:
    // Starts the sample and waits for its window; false (with a failure) when it does not show.
    bool startSample(const std::vector<std::string>& args = {}) {
        start(BYTELOOM_E2E_SAMPLE, args);
        std::string ready = expectLine("ready ");
        if (ready.empty())
            return false;
        std::vector<long> origin = numbers(field(ready, "origin"));
        std::vector<long> frame = numbers(field(ready, "frame"));
        std::vector<long> cell = numbers(field(ready, "cell"));
        if (origin.size() != 2 || frame.size() != 4 || cell.size() != 2) {
            ADD_FAILURE() << "malformed: " << ready;
            return false;
        }
        m_origin.x = int(origin[0]);
        m_origin.y = int(origin[1]);
        m_frame.left = int(frame[0]);
        m_frame.top = int(frame[1]);
        m_frame.right = int(frame[2]);
        m_frame.bottom = int(frame[3]);
        m_cell.cx = int(cell[0]);
        m_cell.cy = int(cell[1]);
        m_window = visibleWindow(kSampleTitle);
        if (!m_window) {
            ADD_FAILURE() << "no viewable window named \"" << kSampleTitle << "\"";
            return false;
        }
        return true;
    }
    // A client point of the text child, relative to the X window, for mousemove --window.
    std::pair<int, int> inWindow(int clientX, int clientY) const {
        return {m_origin.x - m_frame.left + clientX, m_origin.y - m_frame.top + clientY};
    }

    struct {
        int x = 0, y = 0;
    } m_origin;  // the text child's client origin on the screen
    struct {
        int left = 0, top = 0, right = 0, bottom = 0;
    } m_frame;  // the frame's rectangle on the screen
    struct {
        int cx = 0, cy = 0;
    } m_cell;
    unsigned long m_window = 0;
};

TEST_F(SampleTest, WindowAppearsWhereItSaysWithItsTextCellsPainted) {
    REQUIRE_TOOLS("xdotool", "import");
    ASSERT_TRUE(startSample());
    int x = 0, y = 0;
    ASSERT_TRUE(m_peer->rootPosition(m_window, &x, &y));
    EXPECT_EQ(x, m_frame.left);
    EXPECT_EQ(y, m_frame.top);
    ASSERT_GT(m_cell.cx, 3);
    ASSERT_GT(m_cell.cy, 6);

    const uint32_t back = 0xFFFFC0, text = 0x000080;
    // Each cell: how many pixels of the cell are the background, and whether one is ink.
    struct Cell {
        int background = 0;
        int ink = 0;
    };
    auto cellAt = [&](const Image& shot, int col, int row) {
        Cell c;
        for (int dy = 0; dy < m_cell.cy; ++dy)
            for (int dx = 0; dx < m_cell.cx; ++dx) {
                uint32_t p =
                    shot.at(m_origin.x + col * m_cell.cx + dx, m_origin.y + row * m_cell.cy + dy);
                c.background += p == back;
                // Antialiased ink: dark in red and green, where the text colour has none.
                c.ink += (p >> 16) < 0x60 && ((p >> 8) & 0xFF) < 0x60;
            }
        return c;
    };
    const int area = m_cell.cx * m_cell.cy;
    std::optional<Image> shot;
    // The window is viewable before its first picture is necessarily on the screen.
    for (int attempt = 0; attempt < 20; ++attempt) {
        shot = screenshot(*m_xvfb);
        ASSERT_TRUE(shot);
        if (cellAt(*shot, 30, 2).background == area)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // "Line 002 ABCDEFGH": ink in the letters, none in the blanks or past the end of the line.
    EXPECT_EQ(cellAt(*shot, 30, 2).background, area) << "past the end of line 2";
    EXPECT_EQ(cellAt(*shot, 4, 2).background, area) << "the blank after \"Line\"";
    EXPECT_EQ(cellAt(*shot, 4, 2).ink, 0);
    for (int col : {0, 5, 7, 9, 16}) {
        Cell c = cellAt(*shot, col, 2);
        EXPECT_GT(c.ink, 0) << "column " << col;
        EXPECT_GT(c.background, 0) << "column " << col;
    }
    EXPECT_GT(cellAt(*shot, 0, 0).ink, 0);
    EXPECT_GT(cellAt(*shot, 2, 1).ink, 0);
    // The exact text colour appears somewhere in an 'L' stem (hinted fonts have solid stems).
    int exact = 0;
    for (int dy = 0; dy < m_cell.cy; ++dy)
        for (int dx = 0; dx < m_cell.cx; ++dx)
            exact += shot->at(m_origin.x + dx, m_origin.y + 2 * m_cell.cy + dy) == text;
    EXPECT_GT(exact, 0);
}

struct KeyCase {
    const char* name;
    std::vector<std::string> xdotool;  // after "xdotool"; WINDOW is replaced by the window id
    std::vector<std::string> lines;    // in order, each a prefix of a log line
};

class SampleKeys : public SampleTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(SampleKeys, ReachTheFocusedChildWithTheirCodes) {
    REQUIRE_TOOLS("xdotool");
    ASSERT_TRUE(startSample());
    focus(m_window);
    std::vector<std::string> args = GetParam().xdotool;
    for (std::string& a : args)
        if (a == "WINDOW")
            a = std::to_string(m_window);
    xdotool(args);
    for (const std::string& line : GetParam().lines) expectLine(line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SampleKeys,
    testing::Values(
        KeyCase{"letter", {"key", "a"}, {"keydown 0x41 mods=0", "char U+0061"}},
        KeyCase{"shifted",
                {"key", "shift+b"},
                {"keydown 0x10 mods=1", "keydown 0x42 mods=1", "char U+0042"}},
        KeyCase{"control",
                {"key", "ctrl+z"},
                {"keydown 0x11 mods=2", "keydown 0x5A mods=2", "char U+001A"}},
        KeyCase{"enter_escape_tab",
                {"key", "Return", "Escape", "Tab"},
                {"keydown 0x0D", "char U+000D", "keydown 0x1B", "char U+001B", "keydown 0x09",
                 "char U+0009"}},
        KeyCase{"function_and_arrows",
                {"key", "F5", "Left", "Next", "Insert", "Delete"},
                {"keydown 0x74", "keydown 0x25", "keydown 0x22", "keydown 0x2D", "keydown 0x2E"}},
        KeyCase{"keypad_digit", {"key", "KP_7"}, {"keydown 0x67", "char U+0037"}},
        KeyCase{"alt_is_a_system_key",
                {"key", "alt+F5"},
                {"syskeydown 0x12 mods=4", "syskeydown 0x74 mods=4"}},
        KeyCase{"typed_text",
                {"type", "--delay", "30", "Hi, you!"},
                {"char U+0048", "char U+0069", "char U+002C", "char U+0020", "char U+0079",
                 "char U+006F", "char U+0075", "char U+0021"}},
        KeyCase{
            "sent_events", {"key", "--window", "WINDOW", "x"}, {"keydown 0x58", "char U+0078"}}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// A character that no key makes arrives through a spare key code bound to it for a moment, as
// xdotool types it; such a key has no virtual-key code of its own, and its character must still
// arrive. Binding it here, and keeping it bound until the program has read the
// character, takes away the race of xdotool's own delay: the program's lookup after the
// MappingNotify always finds the binding.
class SpareKey {
public:
    explicit SpareKey(const std::string& display) : m_display(XOpenDisplay(display.c_str())) {
        if (!m_display)
            return;
        int first = 0, last = 0, perCode = 0;
        XDisplayKeycodes(m_display, &first, &last);
        KeySym* map = XGetKeyboardMapping(m_display, KeyCode(first), last - first + 1, &perCode);
        for (int code = last; code >= first && !m_code; --code) {
            bool unused = true;
            for (int i = 0; i < perCode; ++i)
                unused = unused && map[(code - first) * perCode + i] == NoSymbol;
            if (unused)
                m_code = KeyCode(code);
        }
        XFree(map);
    }
    ~SpareKey() {
        if (!m_display)
            return;
        if (m_code)
            bind(NoSymbol);
        XCloseDisplay(m_display);
    }
    bool ok() const { return m_display && m_code; }
    void bind(KeySym sym) {
        XChangeKeyboardMapping(m_display, m_code, 1, &sym, 1);
        XSync(m_display, False);
    }
    void tap() {
        XTestFakeKeyEvent(m_display, m_code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, m_code, False, CurrentTime);
        XSync(m_display, False);
    }

private:
    Display* m_display;
    KeyCode m_code = 0;
};

TEST_F(SampleTest, CharactersOfNoKeyArriveAsTheirCodePoints) {
    REQUIRE_TOOLS("xdotool");
    ASSERT_TRUE(startSample());
    focus(m_window);
    SpareKey key(m_xvfb->display());
    ASSERT_TRUE(key.ok());
    for (auto [sym, line] : {std::pair{KeySym(0xE9), "char U+00E9"},       // eacute
                             std::pair{KeySym(0x20AC), "char U+20AC"}}) {  // EuroSign
        key.bind(sym);
        key.tap();
        expectLine(line);
    }
}

TEST_F(SampleTest, FunctionKeysStayKeysAndNoCharacterFollows) {
    REQUIRE_TOOLS("xdotool");
    ASSERT_TRUE(startSample());
    focus(m_window);
    xdotool({"key", "F5", "F6"});
    expectLine("keydown 0x75");
    for (const std::string& line : settledLinesAfterMark())
        EXPECT_NE(line.rfind("char ", 0), 0u) << line;
}

TEST_F(SampleTest, ClicksArriveInClientCoordinates) {
    REQUIRE_TOOLS("xdotool");
    ASSERT_TRUE(startSample());
    struct Click {
        int x, y, button;
        const char* message;
    };
    for (Click c : {Click{37, 23, 1, "lbuttondown"}, Click{3, 2, 1, "lbuttondown"},
                    Click{201, 150, 3, "rbuttondown"}}) {
        auto [wx, wy] = inWindow(c.x, c.y);
        xdotool({"mousemove", "--window", std::to_string(m_window), std::to_string(wx),
                 std::to_string(wy)});
        xdotool({"click", std::to_string(c.button)});
        std::string mk = c.button == 1 ? "0x1" : "0x2";
        expectLine(std::string(c.message) + " " + std::to_string(c.x) + " " + std::to_string(c.y) +
                   " mk=" + mk);
    }
}

// The payload of the private block, random, so that no pattern hides a misplaced piece.
std::string randomBlock(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string block(n + 4, '\0');
    for (int k = 0; k < 4; ++k) block[size_t(k)] = char((n >> (8 * k)) & 0xFF);
    for (size_t i = 4; i < block.size(); ++i) block[i] = char(random() & 0xFF);
    return block;
}

std::string fnvHex(const std::string& s) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x",
                  fnv1a(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
    return hex;
}

class SampleClipboard : public SampleTest, public testing::WithParamInterface<size_t> {
protected:
    std::string xclipOut(const std::string& target) {
        XvfbSession::Result r =
            tool({"xclip", "-o", "-selection", "clipboard", "-t", target}, {}, 60000);
        EXPECT_EQ(r.status, 0) << "xclip -o -t " << target;
        return r.output;
    }
    // xclip owning the clipboard with one target until it is stopped (by PID, at the end).
    ChildProcess xclipIn(const std::string& target, const std::string& data) {
        ChildProcess owner =
            m_xvfb->spawn({"xclip", "-i", "-quiet", "-selection", "clipboard", "-t", target}, data);
        // Ready once TARGETS lists it: xclip reads all of its input before it takes the selection.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            XvfbSession::Result r =
                tool({"xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"}, {}, 5000);
            if (r.status == 0 && r.output.find(target) != std::string::npos)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return owner;
    }
};

TEST_P(SampleClipboard, TextAndPrivateBlockGoBothWays) {
    REQUIRE_TOOLS("xdotool", "xclip");
    const size_t n = GetParam();
    ASSERT_TRUE(startSample({"--block", std::to_string(n)}));
    focus(m_window);

    xdotool({"key", "ctrl+c"});
    expectLine("command 201");
    expectLine("copied text=1 binary=" + std::to_string(n + 4));
    EXPECT_EQ(xclipOut("UTF8_STRING"), kSampleText);
    std::string targets = xclipOut("TARGETS");
    EXPECT_NE(targets.find(kPrivateMime), std::string::npos) << targets;
    std::string block = xclipOut(kPrivateMime);
    ASSERT_EQ(block.size(), n + 4);
    EXPECT_TRUE(block == sampleBlock(n)) << "the private block arrived changed";

    ChildProcess text = xclipIn("UTF8_STRING", "text from xclip \xE2\x82\xAC");
    xdotool({"key", "ctrl+v"});
    expectLine("command 202");
    EXPECT_EQ(expectLine("paste text="), "paste text=text from xclip \\xE2\\x82\\xAC terminated=1");
    EXPECT_EQ(expectLine("paste binary"), "paste binary=none");
    text.stop();

    std::string incoming = randomBlock(n, unsigned(n));
    ChildProcess binary = xclipIn(kPrivateMime, incoming);
    xdotool({"key", "ctrl+v"});
    expectLine("command 202");
    EXPECT_EQ(expectLine("paste text="), "paste text=none");
    EXPECT_EQ(expectLine("paste binary", 60000),
              "paste binary size=" + std::to_string(incoming.size()) + " fnv=" + fnvHex(incoming));
    binary.stop();
}

// Small blocks go in one piece, blocks of megabytes in INCR pieces, both ways.
INSTANTIATE_TEST_SUITE_P(Sizes, SampleClipboard, testing::Values(size_t(16), size_t(6) << 20),
                         [](const testing::TestParamInfo<size_t>& info) {
                             return info.param < 1024 ? std::string("small")
                                                      : std::string("megabytes");
                         });

// Percent-encoding of a path for a file:// URI.
std::string fileUri(const std::string& path) {
    std::string uri = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    return uri;
}

TEST_F(SampleTest, DroppedFileArrivesWithItsPath) {
    REQUIRE_TOOLS("xdotool");
    ASSERT_TRUE(startSample());
    std::string path = m_xvfb->writeTemp("dropped file \xC3\xA9 #1.bin", "x");
    std::string uris = "http://example.com/not-a-file\r\n" + fileUri(path) + "\r\n";
    X11Peer::DropResult result =
        m_peer->dragAndDrop(m_window, m_origin.x + 50, m_origin.y + 40, uris);
    EXPECT_TRUE(result.accepted) << result.error;
    EXPECT_TRUE(result.finished) << result.error;
    EXPECT_TRUE(result.succeeded);
    EXPECT_EQ(expectLine("drop count="), "drop count=1 point=50,40 inside=1");
    std::string escapedPath = path;
    escapedPath.replace(escapedPath.find("\xC3\xA9"), 2, "\\xC3\\xA9");
    EXPECT_EQ(expectLine("drop-file "), "drop-file " + escapedPath);
}

TEST_F(SampleTest, WindowManagerCloseEndsTheProgramWithStatusZero) {
    REQUIRE_TOOLS("xdotool");
    ASSERT_TRUE(startSample());
    m_peer->requestClose(m_window);
    expectLine("close-request");
    expectLine("destroy");
    expectLine("closed exit=0");
    EXPECT_EQ(waitForExit(), std::optional<int>(0));
}

TEST_F(SampleTest, WindowDestroyedFromOutsideDoesNotCrashIt) {
    REQUIRE_TOOLS("xdotool");
    ASSERT_TRUE(startSample());
    xdotool({"windowclose", std::to_string(m_window)});
    std::optional<int> status = waitForExit(5000);
    if (status) {
        // It ended: cleanly, through its own close sequence.
        EXPECT_EQ(*status, 0) << "128 + n is death by signal n";
        EXPECT_FALSE(expectLine("closed exit=0").empty());
    } else {
        // It kept running: it must still be a working program, not a hung one.
        EXPECT_TRUE(m_child.running());
        kill(m_child.pid(), SIGTERM);
        EXPECT_TRUE(waitForExit(5000).has_value());
    }
}

TEST_F(SampleTest, MessageBoxOpensOnF2AndTakesItsAnswer) {
    REQUIRE_TOOLS("xdotool");
    ASSERT_TRUE(startSample());
    for (auto [key, answer] : {std::pair{"Return", 1}, std::pair{"Escape", 2}}) {
        focus(m_window);
        xdotool({"key", "F2"});
        expectLine("command 203");
        unsigned long box = visibleWindow("Byteloom sample box");
        ASSERT_NE(box, 0u);
        focus(box);
        xdotool({"key", key});
        expectLine("msgbox " + std::to_string(answer));
    }
}

TEST_F(SampleTest, MenuOpensWithAltAndMnemonicAndSendsItsCommand) {
    REQUIRE_TOOLS("xdotool");
    ASSERT_TRUE(startSample());
    focus(m_window);
    EXPECT_TRUE(openPopups(*m_xvfb).empty());
    xdotool({"key", "alt"});
    xdotool({"key", "s"});
    std::vector<unsigned long> popups;
    for (int i = 0; i < 50 && popups.empty(); ++i) {
        popups = openPopups(*m_xvfb);
        if (popups.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(popups.size(), 1u) << "the popup of \"&Sample\" did not open";
    int px = 0, py = 0;
    ASSERT_TRUE(m_peer->rootPosition(popups[0], &px, &py));
    // Under the menu bar, which is above the client area.
    EXPECT_GE(px, m_frame.left);
    EXPECT_LT(px, m_frame.left + 60);
    EXPECT_GT(py, m_frame.top);
    EXPECT_LE(py, m_origin.y + 2);
    xdotool({"key", "g"});
    expectLine("command 301");
    for (int i = 0; i < 50 && !openPopups(*m_xvfb).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(openPopups(*m_xvfb).empty());
    // The keys go to the window again.
    xdotool({"key", "q"});
    expectLine("keydown 0x51");
}

TEST_F(SampleTest, DialogTakesTypedTextAndEndsWithEnterOrEscape) {
    REQUIRE_TOOLS("xdotool");
    ASSERT_TRUE(startSample());
    struct Round {
        const char* text;
        const char* key;
        int result;
    };
    for (Round r : {Round{"abc 12", "Return", 1}, Round{"x", "Escape", 2}}) {
        focus(m_window);
        xdotool({"key", "F4"});
        expectLine("command 302");
        unsigned long dialog = visibleWindow("Sample dialog");
        ASSERT_NE(dialog, 0u);
        focus(dialog);
        xdotool({"type", "--delay", "20", r.text});
        xdotool({"key", r.key});
        EXPECT_EQ(expectLine("dialog-text "), std::string("dialog-text ") + r.text);
        EXPECT_EQ(expectLine("dialog "), "dialog " + std::to_string(r.result));
    }
}

}  // namespace
}  // namespace byteloom::e2e
