#pragma once
// Helpers for the resource parser's tests: parse a script that must be well formed, and make
// PNG pictures of a given size and colour.

// platform
#include "platform/rc/resource_parser.h"
// std
#include <map>
#include <string>
#include <vector>
// cairo
#include <cairo.h>
// gtest
#include <gtest/gtest.h>

namespace platform::testing {

using Files = std::map<std::string, std::vector<BYTE>>;

inline ResourceFileSource sourceOf(const Files& files) {
    return [&files](std::string_view name) -> std::optional<std::vector<BYTE>> {
        auto it = files.find(std::string(name));
        if (it == files.end()) {
            return std::nullopt;
        }
        return it->second;
    };
}

// The bytes of a text file, for the files a script includes.
inline std::vector<BYTE> textFile(std::string_view text) {
    return std::vector<BYTE>(text.begin(), text.end());
}

inline ResourceSet parseOk(const std::string& script, const Files& files = {}) {
    ResourceScriptParse parse = parseResourceScript(script, sourceOf(files));
    EXPECT_TRUE(parse.resources) << parse.error.text() << "\nin:\n" << script;
    return parse.resources ? std::move(*parse.resources) : ResourceSet{};
}

// A width x height picture of one premultiplied ARGB colour.
inline std::vector<BYTE> pngOf(int width, int height, uint32_t argb) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            row[x] = argb;
        }
    }
    cairo_surface_mark_dirty(surface);
    std::vector<BYTE> png;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* bytes, unsigned int length) {
            auto* out = static_cast<std::vector<BYTE>*>(closure);
            out->insert(out->end(), bytes, bytes + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_surface_destroy(surface);
    return png;
}

}  // namespace platform::testing
