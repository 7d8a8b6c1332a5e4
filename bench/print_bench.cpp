// Printing a 1 MiB file (65,536 dump lines) to a PDF, against cairo drawing the same lines on a
// PDF surface directly, in the same run:
// - Print/<lines>: the print loop's work as the print command does it: each line built from
//   the byte file, drawn with TextOut on a printer DC of the "PDF" printer, pages ended and
//   started, the abort procedure pumping messages, the document streamed to a file and renamed
//   into place at EndDoc;
// - Cairo/<lines>: one cairo PDF surface at the same page size and scale, the same face and
//   size, the same lines formatted with snprintf and shown as glyphs.
// Counters: pages_per_s, and peak_rss_kib, the largest growth of the resident set over its
// size when the job started, sampled at every page. Runs at 16,384 and 65,536 lines show
// whether memory grows with the page count. The ratio line compares the two times.

#include "bench/ratio_reporter.h"
#include "store/byte_file.h"
#include "view/dump_line.h"

// platform
#include "platform/gdi/printer.h"
#include "platform/user/user.h"

// std
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// host
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <unistd.h>

// bench
#include <benchmark/benchmark.h>

namespace {

std::string g_dir;
std::string g_input;

long ResidentKib() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

struct Peak {
    long start = ResidentKib();
    long peak = 0;
    void Sample() {
        long now = ResidentKib() - start;
        if (now > peak)
            peak = now;
    }
};
Peak* g_pPeak = nullptr;

BOOL BenchAbortProc(HDC, int) {
    if (g_pPeak)
        g_pPeak->Sample();
    MSG msg;
    while (::PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return TRUE;
}

void MakeInput() {
    g_input = g_dir + "/input.bin";
    FILE* f = std::fopen(g_input.c_str(), "wb");
    for (long i = 0; i < (1L << 20); ++i) std::fputc(int((i * 131 + (i >> 13) * 7 + 3) & 0xFF), f);
    std::fclose(f);
}

void Print(benchmark::State& state) {
    const long lEnd = state.range(0) * 16;
    const std::string out = g_dir + "/print.pdf";
    CByteFile file;
    if (!file.Open(g_input.c_str(), CFile::modeRead)) {
        state.SkipWithError("cannot open the input");
        return;
    }
    long nPages = 0;
    Peak peak;
    for (auto _ : state) {
        peak = Peak{};
        g_pPeak = &peak;
        HDC hDC = CreateDC(PRINTER_DRIVER_PDF, PRINTER_PDF_DEVICE, PRINTER_FILE_PORT, nullptr);
        HFONT hFont = CreateFont(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH, nullptr);
        HFONT hOld = SelectObject(hDC, hFont);
        SetAbortProc(hDC, BenchAbortProc);
        DOCINFO info{sizeof(DOCINFO), "Byteloom - input.bin", out.c_str()};
        if (StartDoc(hDC, &info) < 0 || StartPage(hDC) < 0) {
            state.SkipWithError("the printer refused the document");
            break;
        }
        const int nHeight = HIWORD(GetTextExtent(hDC, "CC", 2));
        const int nPerPage = GetDeviceCaps(hDC, VERTRES) / nHeight;
        char szLine[kDumpLineMaxColumns + 1];
        const DumpLayout layout = DumpLayout::For(lEnd, FALSE);
        int y = 0, nLine = 0;
        nPages = 1;
        for (long lPos = 0; lPos < lEnd;) {
            if (nLine == nPerPage) {
                EndPage(hDC);
                StartPage(hDC);
                nLine = 0;
                y = 0;
                ++nPages;
            }
            lPos = BuildDumpLine(szLine, layout, file, lPos, lEnd);
            TextOut(hDC, 0, y, szLine, layout.Columns());
            y += nHeight;
            ++nLine;
        }
        EndPage(hDC);
        if (EndDoc(hDC) < 0)
            state.SkipWithError("EndDoc failed");
        SelectObject(hDC, hOld);
        DeleteObject(hFont);
        DeleteDC(hDC);
        g_pPeak = nullptr;
    }
    state.counters["pages_per_s"] =
        benchmark::Counter(double(nPages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_rss_kib"] = double(peak.peak);
}

cairo_font_face_t* MonospaceFace() {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("monospace:spacing=mono"));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    FcPatternDestroy(pat);
    return face;
}

// The same lines, formatted here and drawn straight on a cairo PDF surface.
void Cairo(benchmark::State& state) {
    const long lEnd = state.range(0) * 16;
    const std::string out = g_dir + "/cairo.pdf";
    std::vector<unsigned char> bytes(static_cast<size_t>(lEnd));
    if (FILE* f = std::fopen(g_input.c_str(), "rb")) {
        if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
            state.SkipWithError("cannot read the input");
        std::fclose(f);
    }
    cairo_font_face_t* face = MonospaceFace();
    const double kScale = 72.0 / 300, kEm = 10 * 300.0 / 72;
    long nPages = 0;
    Peak peak;
    for (auto _ : state) {
        peak = Peak{};
        cairo_surface_t* pdf = cairo_pdf_surface_create(out.c_str(), 612, 792);
        cairo_t* cr = cairo_create(pdf);
        cairo_scale(cr, kScale, kScale);
        cairo_translate(cr, 75, 75);
        cairo_set_font_face(cr, face);
        cairo_set_font_size(cr, kEm);
        cairo_font_extents_t fe;
        cairo_font_extents(cr, &fe);
        const int nHeight = int(fe.ascent + 0.5) + int(fe.descent + 0.5);
        const int nPerPage = (3300 - 150) / nHeight;
        cairo_scaled_font_t* sf = cairo_get_scaled_font(cr);
        std::vector<cairo_glyph_t> glyphs(kDumpLineColumns);
        char szLine[kDumpLineColumns + 8];
        int nLine = 0;
        nPages = 1;
        for (long lPos = 0; lPos < lEnd; lPos += 16) {
            if (nLine == nPerPage) {
                cairo_show_page(cr);
                peak.Sample();
                nLine = 0;
                ++nPages;
            }
            int n = std::snprintf(szLine, sizeof szLine, "%08lX  ", lPos);
            std::string line(szLine, size_t(n));
            line.resize(kDumpLineColumns, ' ');
            for (int i = 0; i < 16 && lPos + i < lEnd; ++i) {
                unsigned char b = bytes[size_t(lPos + i)];
                line[size_t(10 + 3 * i + (i >= 8))] = "0123456789ABCDEF"[b >> 4];
                line[size_t(11 + 3 * i + (i >= 8))] = "0123456789ABCDEF"[b & 15];
                line[size_t(60 + i)] = b >= 0x20 && b <= 0x7F ? char(b) : '.';
            }
            const double baseline = nLine * nHeight + fe.ascent;
            for (int i = 0; i < kDumpLineColumns; ++i) {
                unsigned long index = 0;
                if (FT_Face ft = cairo_ft_scaled_font_lock_face(sf)) {
                    index = FT_Get_Char_Index(
                        ft, FT_ULong(static_cast<unsigned char>(line[size_t(i)])));
                    cairo_ft_scaled_font_unlock_face(sf);
                }
                glyphs[size_t(i)] = cairo_glyph_t{index, i * 25.0, baseline};
            }
            cairo_show_glyphs(cr, glyphs.data(), kDumpLineColumns);
            ++nLine;
        }
        cairo_show_page(cr);
        cairo_destroy(cr);
        cairo_surface_finish(pdf);
        cairo_surface_destroy(pdf);
    }
    cairo_font_face_destroy(face);
    state.counters["pages_per_s"] =
        benchmark::Counter(double(nPages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_rss_kib"] = double(peak.peak);
}

BENCHMARK(Print)->Arg(16384)->Arg(65536)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Cairo)->Arg(16384)->Arg(65536)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The abort procedure pumps messages as the program's does; no screen is needed for that.
    ::setenv("BYTELOOM_DRIVER", "headless", 0);
    char dir[] = "/tmp/byteloom-print-bench-XXXXXX";
    if (!::mkdtemp(dir)) {
        std::perror("mkdtemp");
        return 1;
    }
    g_dir = dir;
    MakeInput();
    bench::RatioReporter reporter(
        {{"Print/65536/real_time", "Cairo/65536/real_time", "print over cairo, 65,536 lines"},
         {"Print/16384/real_time", "Cairo/16384/real_time", "print over cairo, 16,384 lines"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::system(("rm -rf '" + g_dir + "'").c_str());
    return 0;
}
