// The program on a screen of twice (and three times) the pixels: the same settings give the same
// layout in logical units, the picture is the scale-1 one at twice the pixels wherever that one is
// flat, every dump cell holds ink exactly where it does at scale 1, input lands where it is aimed,
// icons take their larger picture, and the settings file keeps logical values.

#include "tests/app_fixture.h"
#include "view/dump_line_columns.h"

// std
#include <algorithm>
#include <cstring>
#include <sstream>

namespace app_test {
namespace {

// One window of the layout: where it is on the screen (logical) and what it is.
struct Placed {
    std::string name;
    RECT rcWindow;
    POINT ptClient;  // the client area's origin on the screen
    RECT rcClient;
    bool operator==(const Placed& o) const {
        return name == o.name && EqualRect(&rcWindow, &o.rcWindow) && ptClient.x == o.ptClient.x &&
               ptClient.y == o.ptClient.y && EqualRect(&rcClient, &o.rcClient);
    }
};

std::ostream& operator<<(std::ostream& out, const Placed& p) {
    return out << p.name << " (" << p.rcWindow.left << "," << p.rcWindow.top << ")-("
               << p.rcWindow.right << "," << p.rcWindow.bottom << ")";
}

struct Screen {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB
    std::vector<Placed> layout;
    // The dump cells of every view, by the view's index in the layout.
    std::vector<std::pair<size_t, SIZE>> views;  // columns and lines shown
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

class ScaleTest : public AppFixture {
protected:
    void Collect(HWND hWnd, const std::string& path, Screen& screen) {
        if (!IsWindowVisible(hWnd))
            return;
        char szClass[64] = "";
        GetClassName(hWnd, szClass, sizeof szClass);
        Placed p{path + "/" + szClass + ":" + Title(hWnd), {}, {0, 0}, {}};
        GetWindowRect(hWnd, &p.rcWindow);
        ClientToScreen(hWnd, &p.ptClient);
        GetClientRect(hWnd, &p.rcClient);
        screen.layout.push_back(p);
        for (HWND h : Documents())
            if (Doc(h) && Doc(h)->m_view.GetSafeHwnd() == hWnd)
                screen.views.emplace_back(screen.layout.size() - 1,
                                          SIZE{Doc(h)->m_view.m_columns, Doc(h)->m_view.m_lines});
        int i = 0;
        for (HWND c = GetWindow(hWnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            Collect(c, p.name + "#" + std::to_string(i++), screen);
    }

    // Two documents tiled in a frame placed by the settings, the first with a pending change,
    // the second scrolled sideways.
    Screen Run(int nScale) {
        Screen screen;
        platform::testing::SessionOptions options;
        options.scale = nScale;
        PutSetting("Window", "20 10 620 470 0");
        EXPECT_TRUE(Start({m_first}, options));
        // A pending change, drawn in red over its cells.
        m_session->type("41");
        g_pMainFrame->OpenDocument(m_second.c_str(), FALSE);
        EXPECT_TRUE(Idle());
        EXPECT_TRUE(Choose(801));
        m_session->press("End");
        EXPECT_TRUE(Idle());
        Collect(m_hFrame, "", screen);
        cairo_surface_t* image = m_session->host().screenImage();
        screen.width = cairo_image_surface_get_width(image);
        screen.height = cairo_image_surface_get_height(image);
        const int stride = cairo_image_surface_get_stride(image);
        const unsigned char* data = cairo_image_surface_get_data(image);
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x)
                screen.pixels.push_back(reinterpret_cast<const uint32_t*>(data + y * stride)[x] &
                                        0xFFFFFF);
        cairo_surface_destroy(image);
        return screen;
    }

    // Whether the w by h box at (x, y) holds one colour only, that colour in *colour.
    static bool Flat(const Screen& s, int x, int y, int w, int h, uint32_t* colour) {
        *colour = s.at(x, y);
        for (int dy = 0; dy < h; ++dy)
            for (int dx = 0; dx < w; ++dx)
                if (s.at(x + dx, y + dy) != *colour)
                    return false;
        return true;
    }

    std::string m_first = m_dir.MakePatternFile("first.bin", 5000);
    std::string m_second = m_dir.MakePatternFile("second.bin", 70000);
};

TEST_F(ScaleTest, TheSameSettingsGiveTheSameLayoutAtTwiceAndThriceThePixels) {
    const Screen one = Run(1);
    const int nCxChar = g_cxChar, nCyChar = g_cyChar;
    Stop();
    for (int k : {2, 3}) {
        SCOPED_TRACE("scale " + std::to_string(k));
        const Screen big = Run(k);
        EXPECT_EQ(g_cxChar, nCxChar);
        EXPECT_EQ(g_cyChar, nCyChar);
        Stop();

        ASSERT_EQ(big.width, k * one.width);
        ASSERT_EQ(big.height, k * one.height);
        ASSERT_EQ(one.layout, big.layout);
        ASSERT_EQ(one.views.size(), 2u);
        ASSERT_EQ(big.views.size(), 2u);

        // Wherever the scale-1 picture is flat (fills, frames, bars, the space between
        // glyphs), the scaled one is the same colour, pixel for pixel at k times the size.
        long nFlat = 0, nDiffer = 0;
        std::ostringstream first;
        for (int y = 1; y + 1 < one.height; ++y)
            for (int x = 1; x + 1 < one.width; ++x) {
                uint32_t c1 = 0, ck = 0;
                if (!Flat(one, x - 1, y - 1, 3, 3, &c1))
                    continue;
                ++nFlat;
                if (Flat(big, k * x, k * y, k, k, &ck) && ck == c1)
                    continue;
                if (nDiffer++ == 0)
                    first << "(" << x << ", " << y << ") is " << std::hex << c1 << " at scale 1";
            }
        EXPECT_GT(nFlat, long(one.width) * one.height / 2);
        EXPECT_EQ(nDiffer, 0) << first.str();

        // The pending change's red glyphs, drawn over the cells, are the scale-1 ones enlarged.
        auto red = [](const Screen& s) {
            return std::count(s.pixels.begin(), s.pixels.end(), 0xFF0000u);
        };
        EXPECT_GT(red(one), 0);
        EXPECT_EQ(red(big), k * k * red(one));

        // Every dump cell holds ink at both scales or at neither.
        for (size_t v = 0; v < one.views.size(); ++v) {
            const Placed& view = one.layout[one.views[v].first];
            const SIZE cells = one.views[v].second;
            ASSERT_GT(cells.cx, 0);
            int nInk = 0;
            for (int r = 0; r < cells.cy; ++r)
                for (int c = 0; c < cells.cx; ++c) {
                    const int x = view.ptClient.x + c * nCxChar;
                    const int y = view.ptClient.y + r * nCyChar;
                    auto inked = [&](const Screen& s, int n) {
                        uint32_t colour;
                        return !Flat(s, x * n, y * n, nCxChar * n, nCyChar * n, &colour);
                    };
                    const bool bInk = inked(one, 1);
                    nInk += bInk;
                    EXPECT_EQ(inked(big, k), bInk) << view.name << " row " << r << " column " << c;
                }
            EXPECT_GT(nInk, cells.cx * cells.cy / 3) << view.name;
        }
    }
}

TEST_F(ScaleTest, ClicksLandOnTheCellAimedAtAndTheSettingsStayLogical) {
    platform::testing::SessionOptions options;
    options.scale = 2;
    PutSetting("Window", "20 10 620 470 0");
    ASSERT_TRUE(Start({m_first}, options));
    CDumpView& view = Doc(ActiveDocument())->m_view;
    // Byte 5 of line 3, high digit; a click in the middle of its cell.
    POINT pt{DumpPairColumn(5) * g_cxChar + g_cxChar / 2, 3 * g_cyChar + g_cyChar / 2};
    m_session->click(view.GetSafeHwnd(), pt);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(view.m_caretOffset, 3 * 16 + 5);
    EXPECT_EQ(view.m_nibble, 0);
    // The caret is placed in logical units: on the cell, at scale 2 as at scale 1.
    EXPECT_EQ(m_session->caret().pos.x, DumpPairColumn(5) * g_cxChar);
    EXPECT_EQ(m_session->caret().pos.y, 3 * g_cyChar);

    // A minimised document shows its icon with the picture made for twice the pixels, not
    // the standard one enlarged: some 2 by 2 blocks of it hold more than one colour.
    HWND hDoc = ActiveDocument();
    ShowWindow(hDoc, SW_MINIMIZE);
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(IsIconic(hDoc));
    RECT rcIcon;
    GetWindowRect(hDoc, &rcIcon);
    cairo_surface_t* image = m_session->host().screenImage();
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    auto at = [&](int x, int y) {
        return reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
    };
    int nMixed = 0;
    for (int y = rcIcon.top; y < rcIcon.bottom; ++y)
        for (int x = rcIcon.left; x < rcIcon.right; ++x) {
            const uint32_t c = at(2 * x, 2 * y);
            nMixed += at(2 * x + 1, 2 * y) != c || at(2 * x, 2 * y + 1) != c ||
                      at(2 * x + 1, 2 * y + 1) != c;
        }
    cairo_surface_destroy(image);
    EXPECT_GT(nMixed, 0);
    SendMessage(Client(), WM_MDIRESTORE, WPARAM(WORD(hDoc)), 0);

    MoveWindow(m_hFrame, 40, 30, 460, 380, TRUE);
    ASSERT_TRUE(Idle());
    SendMessage(m_hFrame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Idle());
    ASSERT_FALSE(IsWindow(m_hFrame));
    Stop();
    EXPECT_EQ(Setting("Window"), "40 30 500 410 0");
}

}  // namespace
}  // namespace app_test
