// The status line hosted in a window of its own: its text, its frame at exact pixels, colours
// that follow the system colours, and the font request at two resolutions.
#include "shell/status_line.h"

// platform
#include "platform/testing/session.h"

// std
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace {

// Set while globals are initialised, so the driver is chosen before a test creates its Session;
// the 1 replaces a value already in the environment.
const bool g_bHeadless = ::setenv("BYTELOOM_DRIVER", "headless", 1) == 0;

using platform::testing::Session;
using platform::testing::SessionOptions;

LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

SessionOptions AtDpi(int nDpi) {
    SessionOptions options;
    options.dpi = nDpi;
    return options;
}

// Each test gets a session, a host popup and, once it calls Create, a line in that host. m_session
// is declared before m_line, so the members too would go in the right order: the window before the
// session it lives in.
class StatusLineTest : public ::testing::Test {
protected:
    explicit StatusLineTest(int nDpi = 96) : m_session(AtDpi(nDpi)) {
        WNDCLASS wc{};
        wc.lpfnWndProc = HostProc;
        wc.hbrBackground = HBRUSH(WORD(COLOR_WINDOW + 1));
        wc.lpszClassName = "StatusLineHost";
        RegisterClass(&wc);
        m_hHost = CreateWindow("StatusLineHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 200, HWND(),
                               HMENU(), HINSTANCE(), nullptr);
    }
    ~StatusLineTest() override {
        // The line goes first, as it paints with the font deleted next; with the handle null
        // again, the next CreateLine makes a font for its own resolution.
        m_line.reset();
        // The font belongs to this session's handle table; the next test starts afresh.
        g_fontStatus.DeleteObject();
    }

    // Calling it again replaces the earlier line. The height set by CreateLine is kept and only
    // the width is given, since CreateLine leaves it 0. A failed ASSERT returns from this helper
    // only, and the test body goes on.
    void Create(long lLength, long lOffset, int nWidth = kWidth) {
        m_line = std::make_unique<CStatusLine>();
        ASSERT_TRUE(m_line->CreateLine(CWnd::FromHandle(m_hHost), lLength, lOffset));
        CRect rc;
        m_line->GetWindowRect(&rc);
        m_line->MoveWindow(0, 20, nWidth, rc.Height());
        ASSERT_TRUE(m_session.runUntilIdle());
    }
    std::string Text() const { return m_line->m_szText; }
    int Height() const {
        CRect rc;
        m_line->GetWindowRect(&rc);
        return rc.Height();
    }
    // x and y count from the window's corner, not the client area's, so the frame's own pixels can
    // be read: (0, 0) is the left end of the top line.
    COLORREF WindowPixel(int x, int y) const {
        return m_session.screenPixel(m_session.onScreenWindow(m_line->GetSafeHwnd(), POINT{x, y}));
    }

    static constexpr int kWidth = 400;
    Session m_session;
    HWND m_hHost;
    std::unique_ptr<CStatusLine> m_line;
};

TEST_F(StatusLineTest, TextFieldsForLengthAndOffset) {
    Create(1234, 255);
    EXPECT_EQ(Text(), "File length: 1234      Offset dec: 255       hex: FF      ");
    // 13 characters of label, 8 of number and 2 blanks make 23; the offset field adds 12 + 8 + 7 +
    // 8 = 35.
    EXPECT_EQ(Text().size(), 58u);

    struct Row {
        const char* name;
        long lOffset;
        const char* szField;
    };
    // The width of 8 is a minimum: the last row has ten decimal and nine hexadecimal digits, and
    // both are written whole without padding.
    const Row rows[] = {
        {"zero", 0, "Offset dec: 0         hex: 0       "},
        {"page", 4096, "Offset dec: 4096      hex: 1000    "},
        {"eight-digits", 99999999, "Offset dec: 99999999  hex: 5F5E0FF "},
        {"past-four-gib", 0x123456789L, "Offset dec: 4886718345  hex: 123456789"},
    };
    for (const Row& r : rows) {
        m_line->SetOffset(r.lOffset);
        EXPECT_EQ(Text(), std::string("File length: 1234      ") + r.szField) << r.name;
    }
}

TEST_F(StatusLineTest, DifferencesFollowTheOffsetAndGoAgain) {
    Create(1234, 255);
    const std::string plain = Text();
    m_line->SetDifferences(40, 3, 45);
    EXPECT_EQ(Text(), plain + "  Differ: 40 bytes, 3 runs so far (45%)");
    // 100 drops "so far" and the percentage, and the shorter text must leave nothing of the longer
    // one behind.
    m_line->SetDifferences(1234, 1, 100);
    EXPECT_EQ(Text(), plain + "  Differ: 1234 bytes, 1 runs");
    // An offset written later keeps them after it.
    m_line->SetOffset(16);
    EXPECT_EQ(Text(),
              "File length: 1234      Offset dec: 16        hex: 10        Differ: 1234 "
              "bytes, 1 runs");
    m_line->SetDifferencesFailed();
    EXPECT_EQ(Text(),
              "File length: 1234      Offset dec: 16        hex: 10        Differ: not "
              "known (read error)");
    m_line->ClearDifferences();
    EXPECT_EQ(Text(), "File length: 1234      Offset dec: 16        hex: 10      ");
}

TEST_F(StatusLineTest, NineDigitLengthLosesTheSecondBlank) {
    // The number ends at position 22, where one blank remains before the offset field at 23; the
    // eight digits below end at 21 and keep two.
    Create(123456789, 0);
    EXPECT_EQ(Text(), "File length: 123456789 Offset dec: 0         hex: 0       ");
    Create(99999999, 16);
    EXPECT_EQ(Text(), "File length: 99999999  Offset dec: 16        hex: 10      ");
}

TEST_F(StatusLineTest, ALengthPastNineDigitsKeepsEveryDigitAndOneBlank) {
    struct Row {
        const char* name;
        long lLength;
        const char* szLengthField;  // up to where the offset field starts
    };
    // Ten digits make a length field of 23 characters, so the offset field starts at 24; the 19
    // digits of the largest make 32 and move it to 33.
    const Row rows[] = {
        {"ten digits", 1073741824L, "File length: 1073741824 "},
        {"ten gib", 10737418240L, "File length: 10737418240 "},
        {"one tib", 1L << 40, "File length: 1099511627776 "},
        {"the largest file", 0x7FFFFFFFFFFFFFFFL, "File length: 9223372036854775807 "},
    };
    for (const Row& r : rows) {
        Create(r.lLength, 0);
        EXPECT_EQ(Text(), std::string(r.szLengthField) + "Offset dec: 0         hex: 0       ")
            << r.name;
        // The offset field stays where the length put it as the caret moves.
        m_line->SetOffset(r.lLength - 1);
        char szOffset[80];
        // Built with the same format as SetOffset, because numbers past eight digits make the
        // field as wide as they need.
        std::snprintf(szOffset, sizeof szOffset, "Offset dec: %-8ld  hex: %-8lX", r.lLength - 1,
                      r.lLength - 1);
        EXPECT_EQ(Text(), std::string(r.szLengthField) + szOffset) << r.name;
    }
}

TEST_F(StatusLineTest, HeightIsTheLetterPlusSevenAndTheClientAreaIsInsetByTheFrame) {
    Create(10, 0);
    HDC dc = GetDC(m_line->GetSafeHwnd());
    HFONT hOld = SelectObject(dc, g_fontStatus.GetSafeHandle());
    SIZE size;
    GetTextExtentPoint(dc, "M", 1, &size);
    SelectObject(dc, hOld);
    ReleaseDC(m_line->GetSafeHwnd(), dc);

    EXPECT_EQ(Height(), size.cy + 7);
    CRect rcClient;
    m_line->GetClientRect(&rcClient);
    // 16 pixels go on the left and 16 on the right; at the top 3 + 1 go, which is the 4 checked
    // below.
    EXPECT_EQ(rcClient.Width(), kWidth - 32);
    EXPECT_EQ(rcClient.Height(), size.cy);
    POINT origin{0, 0};
    m_line->ClientToScreen(&origin);
    CRect rcWindow;
    m_line->GetWindowRect(&rcWindow);
    EXPECT_EQ(origin.x - rcWindow.left, 16);
    EXPECT_EQ(origin.y - rcWindow.top, 4);
}

// Each point of the frame with the colour it must show: the lines end one pixel short.
struct FramePoint {
    const char* name;
    int x;  // negative: from the right edge (w + x)
    int y;  // negative: from the bottom edge (h + y)
    int nColour;
};

// The white pen is no system colour; -1 cannot clash with a COLOR_ index, as these start at 0.
constexpr int kWhite = -1;

// Points lie on both sides of the line ends: at width 400, x = -11 is column 389, the last of the
// top shadow, and -10 is column 390, which the line leaves out.
const FramePoint kFrame[] = {
    {"top line left", 0, 0, COLOR_WINDOWFRAME},
    {"top line right end", -1, 0, COLOR_WINDOWFRAME},
    {"top band", 5, 1, COLOR_BTNFACE},
    {"top band under client", 200, 2, COLOR_BTNFACE},
    {"bottom band", 200, -1, COLOR_BTNFACE},
    {"bottom band left", 3, -2, COLOR_BTNFACE},
    {"left band outside frame", 9, 8, COLOR_BTNFACE},
    {"left band inside frame", 11, 8, COLOR_BTNFACE},
    {"right band inside frame", -11, 8, COLOR_BTNFACE},
    {"right band outside frame", -9, 8, COLOR_BTNFACE},
    {"shadow left side", 10, 8, COLOR_BTNSHADOW},
    {"shadow corner", 10, 3, COLOR_BTNSHADOW},
    {"shadow top", 200, 3, COLOR_BTNSHADOW},
    {"shadow top last", -11, 3, COLOR_BTNSHADOW},
    {"shadow top end excluded", -10, 3, COLOR_BTNFACE},
    {"shadow left last", 10, -4, COLOR_BTNSHADOW},
    {"light bottom start", 10, -3, kWhite},
    {"light bottom", 200, -3, kWhite},
    {"light corner", -10, -3, kWhite},
    {"light right side", -10, 4, kWhite},
    {"left of frame below", 9, -3, COLOR_BTNFACE},
};

// Looks the colour up at the time of the check, so the same table holds before and after
// SetSysColors.
COLORREF Expected(int nColour) {
    return nColour == kWhite ? RGB(255, 255, 255) : GetSysColor(nColour);
}

TEST_F(StatusLineTest, FrameBandsAndLinesAtExactPixels) {
    Create(10, 0);
    const int h = Height();
    for (const FramePoint& p : kFrame) {
        int x = p.x < 0 ? kWidth + p.x : p.x;
        int y = p.y < 0 ? h + p.y : p.y;
        EXPECT_EQ(platform::testing::colorName(WindowPixel(x, y)),
                  platform::testing::colorName(Expected(p.nColour)))
            << p.name << " at " << x << "," << y;
    }
}

TEST_F(StatusLineTest, ColoursFollowTheSystemColoursAtTheNextRepaintButTextStaysBlack) {
    Create(1234, 255);
    const int nIndexes[] = {COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_WINDOWFRAME, COLOR_WINDOWTEXT};
    // The new colours differ from each other and from black and white, so a pixel tells which one
    // painted it.
    const COLORREF rgbNew[] = {RGB(10, 200, 30), RGB(200, 20, 20), RGB(20, 20, 200),
                               RGB(250, 0, 250)};
    SetSysColors(4, nIndexes, rgbNew);
    ASSERT_TRUE(m_session.runUntilIdle());

    const int h = Height();
    for (const FramePoint& p : kFrame) {
        int x = p.x < 0 ? kWidth + p.x : p.x;
        int y = p.y < 0 ? h + p.y : p.y;
        EXPECT_EQ(platform::testing::colorName(WindowPixel(x, y)),
                  platform::testing::colorName(Expected(p.nColour)))
            << p.name;
    }
    // The client area: the new face colour behind the text, and the text in the DC's default
    // black, not in the window-text colour.
    CRect rcClient;
    m_line->GetClientRect(&rcClient);
    // nOther counts pixels with red and blue at 250, the new window-text colour, which the line
    // must not use.
    int nFace = 0, nBlack = 0, nOther = 0;
    for (int y = 0; y < rcClient.bottom; ++y)
        for (int x = 0; x < rcClient.right; ++x) {
            COLORREF c = m_session.pixel(m_line->GetSafeHwnd(), POINT{x, y});
            if (c == rgbNew[0])
                ++nFace;
            else if (c == RGB(0, 0, 0))
                ++nBlack;
            else if (GetRValue(c) == 250 && GetBValue(c) == 250)
                ++nOther;
        }
    EXPECT_GT(nFace, rcClient.right * rcClient.bottom / 2);
    EXPECT_GT(nBlack, 0);
    EXPECT_EQ(nOther, 0);
    EXPECT_EQ(m_session.pixel(m_line->GetSafeHwnd(), POINT{rcClient.right - 1, 0}), rgbNew[0]);
}

TEST_F(StatusLineTest, OffsetChangeRepaintsAtOnce) {
    Create(5000, 0);
    CRect rcClient;
    m_line->GetClientRect(&rcClient);
    auto inkInRight = [&] {
        int n = 0;
        for (int y = 0; y < rcClient.bottom; ++y)
            for (int x = rcClient.right / 2; x < rcClient.right; ++x)
                if (m_session.backingPixel(m_line->GetSafeHwnd(), POINT{x, y}) !=
                    GetSysColor(COLOR_BTNFACE))
                    ++n;
        return n;
    };
    int nBefore = inkInRight();
    // No message loop runs: the new text must already be drawn.
    m_line->SetOffset(0x7FFFFFFF);
    EXPECT_GT(inkInRight(), nBefore);
}

struct DpiCase {
    const char* name;
    int nDpi;
    int nHeight;  // ten points as a character height in pixels
};

class StatusLineFont : public StatusLineTest, public ::testing::WithParamInterface<DpiCase> {
protected:
    // The parameter is already set when the fixture is constructed, so the session starts at the
    // case's resolution.
    StatusLineFont() : StatusLineTest(GetParam().nDpi) {}
};

TEST_P(StatusLineFont, RequestIsTenPointSwissAndMadeOnce) {
    Create(1, 0);
    LOGFONT lf{};
    ASSERT_GT(g_fontStatus.GetObject(sizeof lf, &lf), 0);
    EXPECT_EQ(lf.lfHeight, GetParam().nHeight);
    EXPECT_EQ(lf.lfWeight, 0);
    EXPECT_EQ(lf.lfCharSet, ANSI_CHARSET);
    EXPECT_EQ(lf.lfPitchAndFamily, FF_SWISS | DEFAULT_PITCH);

    // Made once: a second line shares it.
    HFONT hFirst = g_fontStatus.GetSafeHandle();
    // CreateLine finds the handle set and skips the font's creation; second is destroyed at the
    // end of the body, before the fixture deletes the font.
    CStatusLine second;
    ASSERT_TRUE(second.CreateLine(CWnd::FromHandle(m_hHost), 1, 0));
    EXPECT_EQ(g_fontStatus.GetSafeHandle(), hFirst);
}

// 1200 / 72 is 16.67, so -16 shows truncation where rounding would give -17.
INSTANTIATE_TEST_SUITE_P(Dpi, StatusLineFont,
                         ::testing::Values(DpiCase{"dpi96", 96, -13}, DpiCase{"dpi120", 120, -16}),
                         [](const ::testing::TestParamInfo<DpiCase>& info) {
                             // The names become part of the test names, which take letters, digits
                             // and underscores only.
                             return std::string(info.param.name);
                         });

}  // namespace
