// Icons: the program's from the registered resources, the system's drawn here, and DrawIcon.

#include "platform/user/detail/loaders_icon.h"

// platform
#include "platform/gdi/internal/dc.h"
#include "platform/gdi/internal/dc_target.h"
#include "platform/gdi/internal/handle_table.h"
#include "platform/user/internal/resource_registry.h"
#include "platform/user/user.h"
// std
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace platform::user {

namespace {

// Holds the icons LoadIcon hands out, system and resource alike: addIcon puts them in and findIcon
// looks them up. As a local static it is built on the first call.
gdi::HandleTable<Icon>& iconTable() {
    static gdi::HandleTable<Icon> table(0x100);
    return table;
}

// A picture drawn by a function on a transparent size x size canvas of unit scale 32.
template <class Draw>
IconPicture drawn(int size, Draw draw) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, size / 32.0, size / 32.0);
    draw(cr);
    cairo_destroy(cr);
    // Cairo must finish pending drawing before its pixels are read directly.
    cairo_surface_flush(s);
    IconPicture p;
    p.width = p.height = size;
    p.pixels.resize(size_t(size) * size_t(size));
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // Copied row by row because the surface's stride is cairo's choice, while the picture's rows
    // are packed with no gap, as drawIconSized expects.
    for (int y = 0; y < size; ++y)
        std::memcpy(&p.pixels[size_t(y) * size_t(size)], data + y * stride, size_t(size) * 4);
    cairo_surface_destroy(s);
    return p;
}

// Radius 14.5 plus half the 1.5 outline reaches 15.25 from the centre, so the rim stays inside the
// canvas. The final stroke clears the path, leaving the caller to start a fresh one.
void disc(cairo_t* cr, double r, double g, double b) {
    cairo_arc(cr, 16, 16, 14.5, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// Only adds to the current path; the caller sets the colour and fills, so several marks can share
// one fill.
void mark(cairo_t* cr, double x, double y, double w, double h) {
    cairo_rectangle(cr, x, y, w, h);
}

void drawSystemIcon(cairo_t* cr, WORD id) {
    switch (id) {
        case 32513:  // IDI_HAND: a stop sign
            disc(cr, 0.85, 0.05, 0.05);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_set_line_width(cr, 4);
            cairo_move_to(cr, 10, 10), cairo_line_to(cr, 22, 22);
            cairo_move_to(cr, 22, 10), cairo_line_to(cr, 10, 22);
            cairo_stroke(cr);
            break;
        case 32514:  // IDI_QUESTION
            disc(cr, 1, 1, 1);
            cairo_set_source_rgb(cr, 0, 0, 0.6);
            cairo_set_line_width(cr, 3.5);
            // Angles run clockwise on screen as y points down: from the left (11, 12) over the top
            // to about (19.5, 15.5), and the next line brings the hook to the stem's foot.
            cairo_arc(cr, 16, 12, 5, M_PI, 2.25 * M_PI);
            cairo_line_to(cr, 16, 19);
            cairo_stroke(cr);
            mark(cr, 14, 22, 4, 4);
            cairo_fill(cr);
            break;
        case 32515:  // IDI_EXCLAMATION
            cairo_move_to(cr, 16, 2), cairo_line_to(cr, 30.5, 29), cairo_line_to(cr, 1.5, 29);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, 1, 0.85, 0);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            // The black set for the outline is still the source, so the marks fill with it.
            mark(cr, 14, 10, 4, 11), mark(cr, 14, 23, 4, 4);
            cairo_fill(cr);
            break;
        case 32516:  // IDI_ASTERISK: information
            disc(cr, 0.1, 0.25, 0.8);
            cairo_set_source_rgb(cr, 1, 1, 1);
            mark(cr, 14, 7, 4, 4), mark(cr, 14, 13, 4, 12);
            cairo_fill(cr);
            break;
        default:  // IDI_APPLICATION: a window
            cairo_rectangle(cr, 2.5, 4.5, 27, 23);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            // The frame's 1-wide line, centred on 2.5 and 4.5, covers 2 to 3 and 4 to 5, so the
            // title strip starts just inside it.
            mark(cr, 3, 5, 26, 5);
            cairo_set_source_rgb(cr, 0, 0, 0.5);
            cairo_fill(cr);
            break;
    }
}

HICON addIcon(Icon icon) {
    return HICON(iconTable().add(std::make_shared<Icon>(std::move(icon))));
}

HICON systemIcon(WORD id) {
    static std::map<WORD, HICON> made;
    // A remembered handle counts only while the table still finds it; otherwise the icon is drawn
    // again and the entry replaced.
    if (auto it = made.find(id); it != made.end() && findIcon(it->second))
        return it->second;
    Icon icon;
    for (int size : {32, 16, 64})
        icon.pictures.push_back(drawn(size, [id](cairo_t* cr) { drawSystemIcon(cr, id); }));
    HICON h = addIcon(std::move(icon));
    made[id] = h;
    return h;
}

bool isSystemIconId(LPCSTR name) {
    // A string name must be ruled out first, or the low word of its address could pass for an id.
    if (!IS_INTRESOURCE(name))
        return false;
    WORD id = WORD(uintptr_t(name));
    return id >= 32512 && id <= 32516;
}

}  // namespace

// Needs at least one picture. Compares widths only, and a tie goes to the wider: with 32, 16 and
// 64, size 24 gives 32 and size 48 gives 64.
const IconPicture& Icon::nearest(int size) const {
    const IconPicture* best = &pictures.front();
    for (const IconPicture& p : pictures) {
        int d = std::abs(p.width - size), bd = std::abs(best->width - size);
        if (d < bd || (d == bd && p.width > best->width))
            best = &p;
    }
    return *best;
}

Icon* findIcon(HICON icon) {
    return iconTable().find(WORD(icon));
}

bool drawIconSized(HDC dc, int x, int y, HICON icon, int size) {
    Icon* ic = findIcon(icon);
    cairo_t* cr = gdi::cairoOf(dc);
    gdi::Dc* d = gdi::findDc(dc);
    if (!ic || !cr || !d || size <= 0)
        return false;
    // A scaled screen takes the picture nearest its own pixels.
    const IconPicture& p = ic->nearest(size * d->pixelScale());
    if (p.width <= 0 || p.height <= 0)
        return false;
    // The surface borrows the picture's pixels without copying, so the icon must outlive it; cairo
    // wants a mutable pointer, but the surface is only read as a source.
    cairo_surface_t* src = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(p.pixels.data())),
        CAIRO_FORMAT_ARGB32, p.width, p.height, p.width * 4);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // From here one unit is one picture pixel: a 64-pixel picture at size 32 scales by 0.5, and
    // the 64 x 64 rectangle covers 32 x 32. The source is set afterwards so that it follows this
    // transform.
    cairo_scale(cr, double(size) / p.width, double(size) / p.height);
    cairo_set_source_surface(cr, src, 0, 0);
    // Scaled pictures keep hard pixel edges, as a raster icon would.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, p.width, p.height);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(src);
    d->damage(RECT{x, y, x + size, y + size});
    return true;
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

HICON LoadIcon(HINSTANCE, LPCSTR name) {
    if (!name)
        return HICON();
    std::optional<ResourceKey> key = ResourceKey::fromWin16(name);
    const IconResource* res = key ? registeredResources().findIcon(*key) : nullptr;
    // A registered resource wins over a system icon of the same id. Past this line res is set,
    // which also means key holds a value.
    if (!res || res->images.empty())
        return isSystemIconId(name) ? systemIcon(WORD(uintptr_t(name))) : HICON();
    // One handle per resource, as Win16 shares a loaded icon; the pictures are compared so
    // that a script registered again with other pictures gets a new icon.
    static std::map<std::string, HICON> loaded;
    const std::string cacheKey = key->describe();
    if (auto it = loaded.find(cacheKey); it != loaded.end())
        if (Icon* cached = findIcon(it->second);
            cached && cached->pictures.front().pixels == res->imageFor(32).pixels)
            return it->second;
    Icon icon;
    // The standard size first; the others for small icons and for scaled screens.
    std::vector<const IconImage*> images{&res->imageFor(32)};
    // Compared by address, to keep the image already at the front from being added twice.
    for (const IconImage& img : res->images)
        if (&img != images.front())
            images.push_back(&img);
    for (const IconImage* image : images) {
        const IconImage& img = *image;
        IconPicture p;
        p.width = img.width;
        p.height = img.height;
        p.pixels = img.pixels;
        // Drawing reads height rows of width pixels straight from this buffer, so a picture whose
        // pixel count differs is left out.
        if (p.width > 0 && p.height > 0 && p.pixels.size() == size_t(p.width) * size_t(p.height))
            icon.pictures.push_back(std::move(p));
    }
    // Icon::nearest takes the front picture unconditionally, so an icon without pictures must not
    // reach the table.
    if (icon.pictures.empty())
        return HICON();
    HICON h = addIcon(std::move(icon));
    loaded[cacheKey] = h;
    return h;
}

// The icon width metric serves as both sides of the square drawn.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    return drawIconSized(dc, x, y, icon, GetSystemMetrics(SM_CXICON)) ? TRUE : FALSE;
}
