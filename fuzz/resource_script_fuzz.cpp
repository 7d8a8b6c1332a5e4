// The resource script parser against arbitrary bytes: it always returns; a failure names a line
// inside the input; a success keeps within the limits and finds each resource by its own key.
// A first byte of 1 sends the rest to the icon decoder instead, as the bytes of a PNG file.

// platform
#include "platform/rc/resource_parser.h"
#include "platform/rc/resource_png.h"
// std
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
// cairo
#include <cairo.h>

namespace {

// A small valid picture, so that scripts naming "a.png" reach the decoder's success path.
const std::vector<BYTE>& samplePng() {
    static const std::vector<BYTE> png = [] {
        std::vector<BYTE> bytes;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 3);
        cairo_surface_write_to_png_stream(
            surface,
            [](void* closure, const unsigned char* data, unsigned int length) {
                auto* out = static_cast<std::vector<BYTE>*>(closure);
                out->insert(out->end(), data, data + length);
                return CAIRO_STATUS_SUCCESS;
            },
            &bytes);
        cairo_surface_destroy(surface);
        return bytes;
    }();
    return png;
}

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

int depthOf(const std::vector<platform::MenuItem>& items) {
    int depth = 0;
    for (const platform::MenuItem& item : items) {
        check(item.children.empty() || (item.flags & 0x10) != 0);  // only popups have items
        depth = std::max(depth, 1 + depthOf(item.children));
    }
    return depth;
}

template <class Resource, class Find>
void checkLookups(const std::vector<Resource>& list, Find find) {
    for (const Resource& resource : list) {
        check(find(resource.key) == &resource);  // keys are unique within a kind
    }
}

void checkScript(std::string_view text) {
    platform::ResourceFileSource files =
        [](std::string_view name) -> std::optional<std::vector<BYTE>> {
        if (name == "a.png") {
            return samplePng();
        }
        return std::nullopt;
    };
    platform::ResourceScriptParse parse = platform::parseResourceScript(text, files);
    if (!parse.resources) {
        int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        check(parse.error.line >= 1 && parse.error.line <= lines);
        check(parse.error.column >= 1);
        check(!parse.error.message.empty());
        return;
    }
    const platform::ResourceSet& set = *parse.resources;
    for (const platform::MenuResource& menu : set.menus) {
        check(depthOf(menu.items) <= platform::ResourceLimits::kMaxMenuDepth + 1);
    }
    for (const platform::DialogTemplate& dialog : set.dialogs) {
        check(dialog.controls.size() <= platform::ResourceLimits::kMaxDialogControls);
        check(dialog.cx >= 0 && dialog.cy >= 0);
    }
    for (const platform::IconResource& icon : set.icons) {
        check(!icon.images.empty());
        for (const platform::IconImage& image : icon.images) {
            check(image.pixels.size() == size_t(image.width) * size_t(image.height));
        }
    }
    checkLookups(set.menus, [&](const auto& key) { return set.findMenu(key); });
    checkLookups(set.accelTables, [&](const auto& key) { return set.findAccelTable(key); });
    checkLookups(set.dialogs, [&](const auto& key) { return set.findDialog(key); });
    checkLookups(set.icons, [&](const auto& key) { return set.findIcon(key); });
}

void checkPng(const uint8_t* data, size_t size) {
    platform::IconImage image;
    image.png.assign(data, data + size);
    std::string why;
    if (platform::decodeIconPng(image, platform::ResourceLimits::kMaxIconSize, why)) {
        check(image.width >= 1 && image.width <= platform::ResourceLimits::kMaxIconSize);
        check(image.height >= 1 && image.height <= platform::ResourceLimits::kMaxIconSize);
        check(image.pixels.size() == size_t(image.width) * size_t(image.height));
    } else {
        check(!why.empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0 && data[0] == 1) {
        checkPng(data + 1, size - 1);
    } else {
        checkScript(std::string_view(reinterpret_cast<const char*>(data), size));
    }
    return 0;
}
