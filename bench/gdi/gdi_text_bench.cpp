// A full dump-view screen of fixed-pitch text, 76 columns by 50 lines, drawn through a GDI DC
// (one opaque ExtTextOut per line, three runs where a line meets the selection) and, as the
// baseline, with cairo directly from glyph arrays made beforehand, on the same surface with the
// same scaled font. Prints the ratio of the two. Fixed-pitch text on its background comes from
// the DC's cached cells, so the platform's side is expected well under the baseline, whether
// the screen is drawn again as it is or paged to other bytes.

#include "platform/gdi/internal/dc.h"
#include "platform/gdi/gdi.h"
#include "bench/ratio_reporter.h"

// std
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// platform
#include <benchmark/benchmark.h>

namespace {

constexpr int kColumns = 76;
constexpr int kLines = 50;

struct Font {
    const char* name;
    const char* face;
    int height;
};
const Font kFonts[] = {{"fixedsys", "Fixedsys", 9}, {"mono16", "DejaVu Sans Mono", 16}};

// A run of one line in one pair of colours.
struct Run {
    int line;
    int column;
    std::string text;
    bool selected;
};

// The screen whose first line shows the dump line `first`.
std::vector<Run> screenRuns(int first) {
    std::vector<Run> runs;
    for (int line = 0; line < kLines; ++line) {
        char text[kColumns + 1];
        char chars[17];
        const int shown = first + line;
        for (int i = 0; i < 16; ++i) chars[i] = char(0x20 + (shown * 16 + i) % 0x5F);
        chars[16] = 0;
        int n = std::snprintf(text, sizeof text, "%08X  ", shown * 16);
        for (int i = 0; i < 16; ++i)
            n += std::snprintf(text + n, sizeof text - size_t(n), i == 7 ? "%02X  " : "%02X ",
                               (shown * 16 + i * 7) & 0xFF);
        std::snprintf(text + n, sizeof text - size_t(n), "%-*s", kColumns - n, chars);
        std::string s(text, kColumns);
        if (line % 5 == 2) {  // a selection across the middle of the hex pane
            runs.push_back({line, 0, s.substr(0, 22), false});
            runs.push_back({line, 22, s.substr(22, 20), true});
            runs.push_back({line, 42, s.substr(42), false});
        } else {
            runs.push_back({line, 0, s, false});
        }
    }
    return runs;
}

struct Screen {
    explicit Screen(const Font& font) {
        font_ = CreateFont(font.height, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH,
                           font.face);
        // Measure on a scratch DC, then size the surface to the screen.
        HDC memory = CreateCompatibleDC(HDC());
        HFONT old = SelectObject(memory, font_);
        TEXTMETRIC tm;
        GetTextMetrics(memory, &tm);
        SelectObject(memory, old);
        DeleteDC(memory);
        cx = tm.tmAveCharWidth;
        cy = tm.tmHeight;
        ascent = tm.tmAscent;
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kColumns * cx, kLines * cy);
        platform::gdi::DcTarget target;
        target.surface = surface;
        target.onDamage = [this](const RECT&) { ++damaged; };
        dc = platform::gdi::createDC(target);
        SelectObject(dc, font_);
        runs = screenRuns(0);
        nextRuns = screenRuns(kLines);
    }
    ~Screen() {
        SelectObject(dc, HFONT(WORD(GetStockObject(SYSTEM_FONT))));
        platform::gdi::releaseDC(dc);
        DeleteObject(font_);
        cairo_surface_destroy(surface);
    }

    HFONT font_;
    int cx = 0, cy = 0, ascent = 0;
    cairo_surface_t* surface = nullptr;
    HDC dc;
    std::vector<Run> runs;
    std::vector<Run> nextRuns;  // the page after, where nearly every cell differs
    long damaged = 0;
};

constexpr COLORREF kText = RGB(0, 0, 0), kWindow = RGB(255, 255, 255);
constexpr COLORREF kHiText = RGB(255, 255, 255), kHighlight = RGB(0, 0, 128);

void drawRuns(Screen& screen, const std::vector<Run>& runs) {
    for (const Run& r : runs) {
        SetTextColor(screen.dc, r.selected ? kHiText : kText);
        SetBkColor(screen.dc, r.selected ? kHighlight : kWindow);
        int x = r.column * screen.cx, y = r.line * screen.cy;
        RECT rc{x, y, x + int(r.text.size()) * screen.cx, y + screen.cy};
        ExtTextOut(screen.dc, x, y, ETO_OPAQUE, &rc, r.text.data(), UINT(r.text.size()), nullptr);
    }
}

// The same screen drawn again.
void BM_Platform(benchmark::State& state) {
    Screen screen(kFonts[state.range(0)]);
    for (auto _ : state) {
        drawRuns(screen, screen.runs);
        cairo_surface_flush(screen.surface);
        benchmark::ClobberMemory();
    }
    state.SetLabel(kFonts[state.range(0)].name);
}

// Paging back and forth: nearly every cell changes each time.
void BM_PlatformPaging(benchmark::State& state) {
    Screen screen(kFonts[state.range(0)]);
    bool next = false;
    for (auto _ : state) {
        drawRuns(screen, next ? screen.nextRuns : screen.runs);
        next = !next;
        cairo_surface_flush(screen.surface);
        benchmark::ClobberMemory();
    }
    state.SetLabel(kFonts[state.range(0)].name);
}

void setRgb(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

void BM_Direct(benchmark::State& state) {
    Screen screen(kFonts[state.range(0)]);
    cairo_scaled_font_t* font = platform::gdi::findDc(screen.dc)->font()->scaled();
    // Glyph arrays made once, on the cell grid, as an ideal renderer would keep them.
    std::vector<std::vector<cairo_glyph_t>> glyphs;
    for (const Run& r : screen.runs) {
        std::vector<cairo_glyph_t> g;
        for (size_t i = 0; i < r.text.size(); ++i) {
            cairo_glyph_t* one = nullptr;
            int n = 0;
            cairo_scaled_font_text_to_glyphs(font, 0, 0, &r.text[i], 1, &one, &n, nullptr, nullptr,
                                             nullptr);
            g.push_back(cairo_glyph_t{one[0].index, double((r.column + int(i)) * screen.cx),
                                      double(r.line * screen.cy + screen.ascent)});
            cairo_glyph_free(one);
        }
        glyphs.push_back(std::move(g));
    }
    cairo_t* cr = cairo_create(screen.surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_scaled_font(cr, font);
    for (auto _ : state) {
        for (size_t i = 0; i < screen.runs.size(); ++i) {
            const Run& r = screen.runs[i];
            setRgb(cr, r.selected ? kHighlight : kWindow);
            cairo_rectangle(cr, r.column * screen.cx, r.line * screen.cy,
                            double(r.text.size()) * screen.cx, screen.cy);
            cairo_fill(cr);
            setRgb(cr, r.selected ? kHiText : kText);
            cairo_show_glyphs(cr, glyphs[i].data(), int(glyphs[i].size()));
        }
        cairo_surface_flush(screen.surface);
        benchmark::ClobberMemory();
    }
    cairo_destroy(cr);
    state.SetLabel(kFonts[state.range(0)].name);
}

BENCHMARK(BM_Direct)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Platform)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlatformPaging)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<bench::Ratio> ratios;
    for (int f = 0; f < 2; ++f) {
        char label[64];
        std::snprintf(label, sizeof label, "%-9s platform/direct (target at most 0.35)",
                      kFonts[f].name);
        ratios.push_back(
            {"BM_Platform/" + std::to_string(f), "BM_Direct/" + std::to_string(f), label});
        std::snprintf(label, sizeof label, "%-9s paging platform/direct", kFonts[f].name);
        ratios.push_back(
            {"BM_PlatformPaging/" + std::to_string(f), "BM_Direct/" + std::to_string(f), label});
    }
    bench::RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
