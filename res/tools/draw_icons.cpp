// Draws the program's icons into res/. Run once by hand when the pictures change; the PNGs are
// kept in the repository: those in res/ are embedded by the build, the larger ones in
// res/icons/ go only to the desktop's icon theme:
//   g++ -std=c++20 res/tools/draw_icons.cpp $(pkg-config --cflags --libs cairo) -o /tmp/draw_icons
//   /tmp/draw_icons res
// Both pictures are drawn on whole pixels at each size, not scaled, so they stay sharp at 16x16
// and at 64x64 (for screens of twice the pixels).

// std
#include <cstdio>
#include <string>
// cairo
#include <cairo.h>

namespace {

struct Rgb {
    double r, g, b;
};

constexpr Rgb kGround{0x26 / 255.0, 0x46 / 255.0, 0x53 / 255.0};  // dark slate
constexpr Rgb kWarp{0xF4 / 255.0, 0xA2 / 255.0, 0x61 / 255.0};    // amber
constexpr Rgb kWeft{0x2A / 255.0, 0x9D / 255.0, 0x8F / 255.0};    // teal
constexpr Rgb kWarpShade{0xB0 / 255.0, 0x70 / 255.0, 0x40 / 255.0};
constexpr Rgb kWeftShade{0x1C / 255.0, 0x6B / 255.0, 0x62 / 255.0};
constexpr Rgb kPage{1.0, 1.0, 1.0};
constexpr Rgb kFold{0.85, 0.87, 0.89};
constexpr Rgb kEdge{0.33, 0.36, 0.40};

void colour(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

void box(cairo_t* cr, int x, int y, int w, int h, Rgb c) {
    colour(cr, c);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

void roundedSquare(cairo_t* cr, double x0, double y0, double x1, double y1, double r) {
    cairo_new_path(cr);
    cairo_arc(cr, x1 - r, y0 + r, r, -1.5708, 0);
    cairo_arc(cr, x1 - r, y1 - r, r, 0, 1.5708);
    cairo_arc(cr, x0 + r, y1 - r, r, 1.5708, 3.1416);
    cairo_arc(cr, x0 + r, y0 + r, r, 3.1416, 4.7124);
    cairo_close_path(cr);
}

// A woven square: threads of two colours crossing over and under, like cloth on a loom, with
// the cells of a byte grid in mind. first is the first thread's offset, pitch the distance
// between threads, width a thread's width.
void frameIcon(cairo_t* cr, int size, int first, int pitch, int width, int threads, double radius) {
    roundedSquare(cr, 0, 0, size, size, radius);
    colour(cr, kGround);
    cairo_fill(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    int span = first + (threads - 1) * pitch + width - first;
    int shade = size >= 128 ? size / 64 : 1;
    for (int i = 0; i < threads; ++i) {
        box(cr, first, first + i * pitch, span, width, kWeft);
    }
    for (int i = 0; i < threads; ++i) {
        box(cr, first + i * pitch, first, width, span, kWarp);
    }
    for (int i = 0; i < threads; ++i) {      // warp thread (column)
        for (int j = 0; j < threads; ++j) {  // weft thread (row)
            int x = first + i * pitch;
            int y = first + j * pitch;
            if ((i + j) % 2 == 0) {
                // Warp over weft: the weft darkens where it dips under.
                box(cr, x, y, width, width, kWarp);
                box(cr, x - shade, y, shade, width, kWeftShade);
                box(cr, x + width, y, shade, width, kWeftShade);
            } else {
                box(cr, x, y, width, width, kWeft);
                box(cr, x, y - shade, width, shade, kWarpShade);
                box(cr, x, y + width, width, shade, kWarpShade);
            }
        }
    }
}

// A page with a folded corner and rows of byte pairs; one pair is marked as the caret.
void docIcon(cairo_t* cr, int left, int top, int right, int bottom, int fold, int firstRow,
             int rowPitch, int rows, int pairX, int pairWidth, int pairPitch, int pairs,
             int rowHeight) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1);
    double l = left + 0.5, t = top + 0.5, r = right - 0.5, b = bottom - 0.5;
    cairo_move_to(cr, l, t);
    cairo_line_to(cr, r - fold, t);
    cairo_line_to(cr, r, t + fold);
    cairo_line_to(cr, r, b);
    cairo_line_to(cr, l, b);
    cairo_close_path(cr);
    colour(cr, kPage);
    cairo_fill_preserve(cr);
    colour(cr, kEdge);
    cairo_stroke(cr);
    cairo_move_to(cr, r - fold, t);
    cairo_line_to(cr, r - fold, t + fold);
    cairo_line_to(cr, r, t + fold);
    cairo_close_path(cr);
    colour(cr, kFold);
    cairo_fill_preserve(cr);
    colour(cr, kEdge);
    cairo_stroke(cr);
    for (int row = 0; row < rows; ++row) {
        for (int pair = 0; pair < pairs; ++pair) {
            bool caret = row == rows / 2 && pair == 1;
            box(cr, pairX + pair * pairPitch, firstRow + row * rowPitch, pairWidth, rowHeight,
                caret ? kWarp : kGround);
        }
    }
}

bool save(cairo_surface_t* surface, const std::string& path) {
    if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

template <class Draw>
bool draw(int size, const std::string& path, Draw paint) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    paint(cr);
    cairo_destroy(cr);
    bool ok = save(surface, path);
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : ".";
    bool ok =
        draw(32, dir + "/frame_icon_32.png",
             [](cairo_t* cr) { frameIcon(cr, 32, 5, 6, 4, 4, 5); }) &&
        draw(16, dir + "/frame_icon_16.png",
             [](cairo_t* cr) { frameIcon(cr, 16, 3, 4, 2, 3, 3); }) &&
        draw(64, dir + "/frame_icon_64.png",
             [](cairo_t* cr) { frameIcon(cr, 64, 10, 12, 8, 4, 10); }) &&
        draw(32, dir + "/doc_icon_32.png",
             [](cairo_t* cr) { docIcon(cr, 5, 1, 28, 31, 6, 10, 4, 5, 9, 4, 6, 3, 2); }) &&
        draw(16, dir + "/doc_icon_16.png",
             [](cairo_t* cr) { docIcon(cr, 2, 0, 14, 16, 3, 5, 3, 3, 4, 3, 4, 2, 2); }) &&
        draw(64, dir + "/doc_icon_64.png",
             [](cairo_t* cr) { docIcon(cr, 10, 2, 56, 62, 12, 20, 8, 5, 18, 8, 12, 3, 4); }) &&
        // The desktop's other sizes, which software centres want.
        draw(48, dir + "/icons/byteloom_48.png",
             [](cairo_t* cr) { frameIcon(cr, 48, 7, 9, 7, 4, 7.5); }) &&
        draw(128, dir + "/icons/byteloom_128.png",
             [](cairo_t* cr) { frameIcon(cr, 128, 20, 24, 16, 4, 20); }) &&
        draw(256, dir + "/icons/byteloom_256.png",
             [](cairo_t* cr) { frameIcon(cr, 256, 40, 48, 32, 4, 40); });
    return ok ? 0 : 1;
}
