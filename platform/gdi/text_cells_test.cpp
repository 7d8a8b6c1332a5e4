// Text from cached cells must be pixel for pixel what cairo draws: every character of the
// first 256 code points, in the colour pairs the byte view uses, for a bitmap face and for
// outline faces at the view's sizes, with clipping. Text drawn over text writes and reports
// only the cells that change.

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

TEST(TextCellsDamage, OnlyTheCellsThatChangeAreWrittenAndReported) {
    // Each step draws at the same place; the damage is what it reported, in cells from the
    // text's left (empty when nothing changed).
    struct Step {
        const char* text;
        COLORREF back;
        int from, to;
    };
    const Step steps[] = {
        {"0001A2B0  00 00 41", RGB(255, 255, 255), 0, 18},   // on the bare surface: everything
        {"0001A2B0  00 00 41", RGB(255, 255, 255), 0, 0},    // the same again: nothing
        {"0001A5B0  00 00 41", RGB(255, 255, 255), 5, 6},    // one digit
        {"0001A5B0  01 00 4F", RGB(255, 255, 255), 11, 18},  // first to last changed cell
        {"0001A5B0  01 00 4F", RGB(0, 0, 128), 0, 18},       // another background: all
    };
    auto run = [&](bool cells, std::vector<std::vector<RECT>>* damage) {
        setTextCellsEnabled(cells);
        TestSurface s(200, 30);
        HFONT font = CreateFont(16, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH,
                                "DejaVu Sans Mono");
        SelectObject(s.dc, font);
        for (const Step& step : steps) {
            s.damage.clear();
            SetBkColor(s.dc, step.back);
            ExtTextOut(s.dc, 3, 5, 0, nullptr, step.text, UINT(std::strlen(step.text)), nullptr);
            if (damage)
                damage->push_back(s.damage);
        }
        TEXTMETRIC tm;
        GetTextMetrics(s.dc, &tm);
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
    const int cw = tm.tmAveCharWidth, ch = tm.tmHeight;
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        RECT expected{3 + steps[i].from * cw, 5, 3 + steps[i].to * cw, 5 + ch};
        if (steps[i].from == steps[i].to) {
            EXPECT_TRUE(damage[i].empty());
            continue;
        }
        ASSERT_EQ(damage[i].size(), 1u);
        EXPECT_EQ(damage[i][0].left, expected.left);
        EXPECT_EQ(damage[i][0].right, expected.right);
        // Rows whose pixels are the same in both strings (above the ink) need no report.
        EXPECT_GE(damage[i][0].top, expected.top);
        EXPECT_LE(damage[i][0].bottom, expected.bottom);
        EXPECT_LT(damage[i][0].top, damage[i][0].bottom);
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextCells, testing::ValuesIn(kFonts),
                         [](const testing::TestParamInfo<FontCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
