/*
 * Turns the PNG bytes held in an icon image into 32-bit pixels with no padding between rows. The
 * size is read from the header and checked first; cairo then decodes the bytes through readBytes,
 * and the picture is painted onto a second surface whose rows are copied out. Cairo reports a
 * failed surface through its status, not a null pointer, so the status is tested. The image's size
 * and pixels are written only after the last check, so a false return leaves them unchanged.
 */
#include "platform/rc/resource_png.h"

// std
#include <cstring>
#include <memory>
// cairo
#include <cairo.h>

namespace platform {

namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

struct Reader {
    const BYTE* data;
    size_t size;
    size_t pos;
};

// A request for more than is left fails whole instead of being partly filled. pos stays at or
// below size, so the subtraction cannot wrap: with 40 bytes and pos 33, asking for 8 exceeds the 7
// left.
cairo_status_t readBytes(void* closure, unsigned char* out, unsigned int length) {
    auto* reader = static_cast<Reader*>(closure);
    if (length > reader->size - reader->pos) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(out, reader->data + reader->pos, length);
    reader->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

uint32_t bigEndian32(const BYTE* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

bool decodeIconPng(IconImage& image, int maxSize, std::string& why) {
    static const BYTE kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const std::vector<BYTE>& png = image.png;
    // The header chunk comes first: its length (13), "IHDR", then width and height.
    if (png.size() < 33 || std::memcmp(png.data(), kSignature, 8) != 0 ||
        std::memcmp(png.data() + 12, "IHDR", 4) != 0) {
        why = "is not a PNG image";
        return false;
    }
    // Signature 8, chunk length 4 and type 4 put the width at byte 16; the 33 bytes required above
    // reach to the end of the header's checksum.
    uint32_t width = bigEndian32(png.data() + 16);
    uint32_t height = bigEndian32(png.data() + 20);
    // Compared unsigned, so 0xFFFFFFFF is too large and not -1.
    if (width == 0 || height == 0 || width > uint32_t(maxSize) || height > uint32_t(maxSize)) {
        why = "is " + std::to_string(width) + "x" + std::to_string(height) +
              " pixels; an icon is at most " + std::to_string(maxSize) + "x" +
              std::to_string(maxSize);
        return false;
    }
    Reader reader{png.data(), png.size(), 0};
    Surface decoded(cairo_image_surface_create_from_png_stream(readBytes, &reader));
    if (cairo_surface_status(decoded.get()) != CAIRO_STATUS_SUCCESS) {
        why = std::string("cannot be decoded as PNG (") +
              cairo_status_to_string(cairo_surface_status(decoded.get())) + ")";
        return false;
    }
    int w = cairo_image_surface_get_width(decoded.get());
    int h = cairo_image_surface_get_height(decoded.get());
    if (w != int(width) || h != int(height)) {
        why = "cannot be decoded as PNG (its size changed while decoding)";
        return false;
    }
    // Whatever format the reader chose (RGB24 without alpha, ARGB32 with), the loaders get
    // ARGB32: painting it onto one converts.
    Surface argb(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    Context cr(cairo_create(argb.get()));
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr.get(), decoded.get(), 0, 0);
    cairo_paint(cr.get());
    // Drawing must be finished and flushed before the pixels are read directly.
    cr.reset();
    cairo_surface_flush(argb.get());
    if (cairo_surface_status(argb.get()) != CAIRO_STATUS_SUCCESS) {
        why = "cannot be converted to ARGB (out of memory)";
        return false;
    }
    const unsigned char* data = cairo_image_surface_get_data(argb.get());
    int stride = cairo_image_surface_get_stride(argb.get());
    image.width = w;
    image.height = h;
    image.pixels.resize(size_t(w) * size_t(h));
    // The stride is in bytes and may exceed w * 4, so rows are copied singly.
    for (int y = 0; y < h; ++y) {
        std::memcpy(&image.pixels[size_t(y) * size_t(w)], data + size_t(y) * size_t(stride),
                    size_t(w) * sizeof(uint32_t));
    }
    return true;
}

}  // namespace platform
