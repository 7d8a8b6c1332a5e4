// Comparing two 64 MiB files on a real X server: Comparar chosen from the menu, the counts on
// the status line, and F6 from the start and Shift+F6 from the end. The status line is read
// from a screenshot, against its text drawn with the same font by the same drawing code;
// where each caret stood also shows on the disk: the other file's byte typed there and saved.

#include "e2e/e2e_fixture.h"

// platform
#include "platform/gdi/test_surface.h"
#include "platform/kernel/wsprintf.h"

// std
#include <algorithm>
#include <random>
#include <set>

namespace byteloom::e2e {
namespace {

constexpr long kLength = 64L << 20;
constexpr int kPlanted = 1000;

// The status line's text as the program draws it: its font (ten points, sans-serif), black on
// the button face, from the client area's corner.
struct Rendered {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

Rendered RenderStatusText(const std::string& text) {
    TestSurface surface(1200, 40);
    HDC dc = surface.dc;
    const short nHeight = short(short(GetDeviceCaps(dc, LOGPIXELSY) * 10) / -72);
    HFONT font = CreateFont(nHeight, 0, 0, 0, 0, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0,
                            FF_SWISS | DEFAULT_PITCH, nullptr);
    HFONT old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint(dc, text.c_str(), int(text.size()), &size);
    SetBkColor(dc, RGB(192, 192, 192));
    SetTextColor(dc, RGB(0, 0, 0));
    RECT rc{0, 0, size.cx, size.cy};
    ExtTextOut(dc, 0, 0, ETO_OPAQUE, &rc, text.c_str(), UINT(text.size()), nullptr);
    SelectObject(dc, old);
    DeleteObject(font);
    Rendered r;
    r.width = std::min(int(size.cx), surface.width());
    r.height = std::min(int(size.cy), surface.height());
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            COLORREF c = surface.pixel(x, y);
            r.pixels.push_back(uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 |
                               GetBValue(c));
        }
    return r;
}

// Whether the rendering appears, pixel for pixel, anywhere on the screen.
bool OnScreen(const Image& shot, const Rendered& text) {
    for (int y = 0; y + text.height <= shot.height; ++y)
        for (int x = 0; x + text.width <= shot.width; ++x) {
            bool bSame = true;
            for (int ty = 0; ty < text.height && bSame; ++ty) {
                const uint32_t* row = &shot.pixels[size_t(y + ty) * size_t(shot.width) + size_t(x)];
                const uint32_t* want = &text.pixels[size_t(ty) * size_t(text.width)];
                bSame = std::equal(want, want + text.width, row);
            }
            if (bSame)
                return true;
        }
    return false;
}

std::string StatusText(long lOffset, long lBytes, long lRuns) {
    char sz[256];
    wsprintf_n(sz, sizeof sz,
               "File length: %-8ld  Offset dec: %-8ld  hex: %-8lX  Differ: %ld bytes, %ld runs",
               kLength, lOffset, lOffset, lBytes, lRuns);
    return sz;
}

class CompareE2eTest : public E2eTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(std::string(BYTELOOM_E2E_PROGRAM).empty())
            << "the program (target byteloom) is not built";
        E2eTest::SetUp();
    }

    // Waits until the screen shows the status text.
    bool Shows(const std::string& text) {
        const Rendered rendered = RenderStatusText(text);
        return eventually(
            [&] {
                std::optional<Image> shot = screenshot(*m_xvfb);
                return shot && OnScreen(*shot, rendered);
            },
            20000);
    }
    static std::string Hex(BYTE b) {
        const char digits[] = "0123456789ABCDEF";
        return std::string{digits[b >> 4], digits[b & 15]};
    }
};

TEST_F(CompareE2eTest, F6AndShiftF6FindThePlantedDifferencesAndTheCountsReadThem) {
    REQUIRE_TOOLS("xdotool");
    std::string a = randomBytes(size_t(kLength), 32);
    std::string b = a;
    std::mt19937_64 rng(1000);
    std::set<long> offsets;
    // Apart from each other, so that each is a run of its own, and off both ends.
    while (offsets.size() < size_t(kPlanted)) {
        const long o = 16 + long(rng() % uint64_t(kLength - 32));
        if (offsets.lower_bound(o - 1) == offsets.upper_bound(o + 1))
            offsets.insert(o);
    }
    for (long o : offsets) b[size_t(o)] = char(~b[size_t(o)]);
    const long lFirst = *offsets.begin();
    const long lLast = *offsets.rbegin();
    std::string pathA = m_xvfb->writeTemp("first.bin", a);
    std::string pathB = m_xvfb->writeTemp("second.bin", b);

    start(BYTELOOM_E2E_PROGRAM, {pathB});
    unsigned long frame = visibleWindow("Byteloom - \\[second.bin\\]");
    ASSERT_NE(frame, 0u) << "the document did not open";
    // Wide enough that each of the two windows shows its whole status line.
    xdotool({"windowmove", "--sync", std::to_string(frame), "0", "0"});
    xdotool({"windowsize", "--sync", std::to_string(frame), "1280", "1000"});
    focus(frame);
    // The first file through the open dialog: it is the active window, which Comparar
    // proposes first. Then "&Ventanas", "C&omparar...".
    xdotool({"key", "--delay", "50", "alt+a", "a"});
    unsigned long open = visibleWindow("Open");
    ASSERT_NE(open, 0u) << "the open dialog did not open";
    focus(open);
    xdotool({"type", "--delay", "10", pathA});
    xdotool({"key", "Return"});
    ASSERT_NE(visibleWindow("Byteloom - \\[first.bin\\]"), 0u) << "the first file did not open";
    focus(frame);
    xdotool({"key", "--delay", "50", "alt+v", "o"});
    unsigned long dialog = visibleWindow("Comparar");
    ASSERT_NE(dialog, 0u) << "the compare dialog did not open";
    focus(dialog);
    // The active window first and the other second, as the dialog proposes.
    xdotool({"key", "Return"});
    ASSERT_TRUE(eventually([&] { return visibleWindow("Comparar", 200) == 0; }));
    focus(frame);

    EXPECT_TRUE(Shows(StatusText(0, kPlanted, kPlanted))) << "the counts are not shown";
    // A wrong count is not found: the reading can tell them apart.
    EXPECT_FALSE(
        OnScreen(*screenshot(*m_xvfb), RenderStatusText(StatusText(0, kPlanted, kPlanted - 1))));

    // F6 from the start: the first planted offset, on both status lines.
    xdotool({"key", "ctrl+Home", "F6"});
    EXPECT_TRUE(Shows(StatusText(lFirst, kPlanted, kPlanted)));
    // Shift+F6 from the end: the last.
    xdotool({"key", "ctrl+End", "shift+F6"});
    EXPECT_TRUE(Shows(StatusText(lLast, kPlanted, kPlanted)));

    // The caret is on the last planted byte: the other file's byte typed there and saved
    // reaches the disk at that offset, and the counts lose it.
    xdotool({"type", "--delay", "20", Hex(BYTE(b[size_t(lLast)]))});
    EXPECT_TRUE(Shows(StatusText(lLast + 1, kPlanted - 1, kPlanted - 1)));
    xdotool({"key", "--delay", "50", "alt+a", "g"});
    ASSERT_TRUE(eventually([&] { return readFile(pathA)[size_t(lLast)] == b[size_t(lLast)]; }))
        << "the byte typed at the last difference is not on the disk";
    std::string expected = a;
    expected[size_t(lLast)] = b[size_t(lLast)];
    EXPECT_TRUE(readFile(pathA) == expected) << "other bytes changed";
}

}  // namespace
}  // namespace byteloom::e2e
