// Text from cached cells must be pixel for pixel what cairo draws: every character of the
// first 256 code points, in the colour pairs the byte view uses, for a bitmap face and for
// outline faces at the view's sizes, with clipping.

#include "platform/gdi/detail/text_cells.h"
#include "platform/gdi/test_surface.h"

// std
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// test
#include <gtest/gtest.h>

namespace {

using platform::gdi::setTextCellsEnabled;

struct FontCase {
    const char* name;
    const char* face;
    int height;
};

const FontCase kFonts[] = {
    {"fixedsys", "Fixedsys", 9},
    {"mono13", "DejaVu Sans Mono", 13},
    {"mono16", "DejaVu Sans Mono", 16},
    {"mono_em20", "DejaVu Sans Mono", -20},
};

// Text colour and background, as the view draws plain, selected and changed bytes and the
// caret's cell.
const COLORREF kPairs[][2] = {
    {RGB(0, 0, 0), RGB(255, 255, 255)},       {RGB(255, 255, 255), RGB(0, 0, 128)},
    {RGB(255, 0, 0), RGB(255, 255, 255)},     {RGB(255, 0, 0), RGB(0, 0, 128)},
    {RGB(255, 255, 255), RGB(128, 128, 128)},
};

// Lines of 32 characters covering U+0020..U+00FF, as UTF-8.
std::vector<std::string> characterLines() {
    std::vector<std::string> lines;
    std::string line;
    for (unsigned cp = 0x20; cp <= 0xFF; ++cp) {
        if (cp < 0x80) {
            line += char(cp);
        } else {
            line += char(0xC0 | (cp >> 6));
            line += char(0x80 | (cp & 0x3F));
        }
        if ((cp - 0x20) % 32 == 31) {
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// Draws every line in every colour pair, clipped or not, and returns the pixels.
std::vector<uint32_t> draw(const FontCase& f, bool cells, bool clipped) {
    setTextCellsEnabled(cells);
    TestSurface s(900, 900);
    s.fill(RGB(0, 128, 128));
    LOGFONT lf{};
    lf.lfHeight = f.height;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", f.face);
    HFONT font = CreateFontIndirect(&lf);
    SelectObject(s.dc, font);
    TEXTMETRIC tm;
    GetTextMetrics(s.dc, &tm);
    int y = 0;
    for (const auto& pair : kPairs) {
        SetTextColor(s.dc, pair[0]);
        SetBkColor(s.dc, pair[1]);
        for (const std::string& line : characterLines()) {
            // Clipping cuts cells in the middle, at both ends and across rows.
            RECT cut{tm.tmAveCharWidth / 2 + 3, y + tm.tmHeight / 3, 300, y + tm.tmHeight - 2};
            ExtTextOut(s.dc, 1, y, clipped ? ETO_CLIPPED : 0, clipped ? &cut : nullptr, line.data(),
                       UINT(line.size()), nullptr);
            y += tm.tmHeight;
        }
    }
    SelectObject(s.dc, HFONT(WORD(GetStockObject(SYSTEM_FONT))));
    DeleteObject(font);
    std::vector<uint32_t> pixels;
    for (int py = 0; py < s.height(); ++py)
        for (int px = 0; px < s.width(); ++px) pixels.push_back(s.pixel(px, py));
    setTextCellsEnabled(true);
    return pixels;
}

class TextCells : public testing::TestWithParam<FontCase> {};

TEST_P(TextCells, DrawExactlyWhatCairoDraws) {
    for (bool clipped : {false, true}) {
        SCOPED_TRACE(clipped ? "clipped" : "whole");
        std::vector<uint32_t> byCairo = draw(GetParam(), false, clipped);
        std::vector<uint32_t> byCells = draw(GetParam(), true, clipped);
        ASSERT_EQ(byCairo.size(), byCells.size());
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < byCairo.size(); ++i)
            if (byCairo[i] != byCells[i] && differing++ == 0)
                first = i;
        EXPECT_EQ(differing, 0u) << "first at x=" << first % 900 << " y=" << first / 900;
    }
    EXPECT_GT(platform::gdi::textCellsHeld(), 0u) << "the cells were never used";
}

// On a surface whose every change is reported, text drawn again over the cells it drew writes
// and reports only the positions whose cell is another; anything else drawn there in between
// makes it draw whole again. The pixels stay what cairo draws.
TEST(TextCellsTracked, DrawAgainOnlyWhatChanged) {
    struct Step {
        const char* text;
        COLORREF back;
        bool overdrawn;  // something else drew across the text before this step
        int from, to;    // the damage in cells (groups of eight), none when equal
    };
    const Step steps[] = {
        {"0001A2B0  00 00 41 42 43", RGB(255, 255, 255), false, 0, 24},   // first: whole
        {"0001A2B0  00 00 41 42 43", RGB(255, 255, 255), false, 0, 0},    // again: nothing
        {"0001A5B0  00 00 41 42 43", RGB(255, 255, 255), false, 0, 8},    // one digit
        {"0001A5B0  00 00 41 42 4F", RGB(255, 255, 255), false, 16, 24},  // the last cell
        {"0001A5B0  00 00 41 42 4F", RGB(255, 255, 255), true, 0, 24},    // painted over
        {"0001A5B0  00 00 41 42 4F", RGB(0, 0, 128), false, 0, 24},       // other colours
    };
    auto run = [&](bool cells, std::vector<std::vector<RECT>>* damage) {
        setTextCellsEnabled(cells);
        TestSurface s(260, 30);
        platform::gdi::trackChanges(s.surface());
        HFONT font = CreateFont(16, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH,
                                "DejaVu Sans Mono");
        SelectObject(s.dc, font);
        TEXTMETRIC tm;
        GetTextMetrics(s.dc, &tm);
        for (const Step& step : steps) {
            if (step.overdrawn) {
                // As the window system reports what it draws itself.
                HBRUSH brush = CreateSolidBrush(RGB(0, 128, 0));
                RECT across{20, 2, 60, 28};
                FillRect(s.dc, &across, brush);
                DeleteObject(brush);
                platform::gdi::surfaceChanged(s.surface(), across);
            }
            s.damage.clear();
            SetBkColor(s.dc, step.back);
            ExtTextOut(s.dc, 3, 5, 0, nullptr, step.text, UINT(std::strlen(step.text)), nullptr);
            if (damage)
                damage->push_back(s.damage);
        }
        SelectObject(s.dc, HFONT(WORD(GetStockObject(SYSTEM_FONT))));
        DeleteObject(font);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x) pixels.push_back(s.pixel(x, y));
        setTextCellsEnabled(true);
        return std::pair(pixels, tm);
    };
    std::vector<std::vector<RECT>> damage;
    auto [byCells, tm] = run(true, &damage);
    EXPECT_EQ(byCells, run(false, nullptr).first);
    const int cw = tm.tmAveCharWidth;
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const Step& step = steps[i];
        if (step.from == step.to) {
            EXPECT_TRUE(damage[i].empty());
            continue;
        }
        ASSERT_FALSE(damage[i].empty());
        RECT all = damage[i][0];
        for (const RECT& r : damage[i]) UnionRect(&all, &all, &r);
        EXPECT_EQ(all.left, 3 + step.from * cw);
        EXPECT_EQ(all.right, 3 + step.to * cw);
        EXPECT_EQ(all.top, 5);
        EXPECT_EQ(all.bottom, 5 + tm.tmHeight);
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextCells, testing::ValuesIn(kFonts),
                         [](const testing::TestParamInfo<FontCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
