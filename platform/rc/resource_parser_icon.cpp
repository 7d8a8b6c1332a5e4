// The ICON statement: one or more PNG pictures of one icon, one per size.

// platform
#include "platform/rc/resource_png.h"
#include "platform/rc/resource_script_parser.h"

namespace platform {

// Reads the comma-separated picture names of one icon, and has iconImage() fetch and decode each
// before the next is read. The icon and its line are stored together only once all its pictures
// are good. A comma always promises another name, so a trailing one is an error.
bool ScriptParser::icon(const ResourceKey& key, const Token& at) {
    if (!checkUnique(m_set.icons, m_iconLines, key, at, "icon")) {
        return false;
    }
    IconResource icon;
    icon.key = key;
    for (;;) {
        Token file = m_token;
        std::string name;
        if (!expectString(name, "the file of the icon's picture, such as \"app_32.png\",")) {
            return false;
        }
        // Checked before the file is fetched, so a surplus picture costs no loading.
        if (icon.images.size() >= ResourceLimits::kMaxIconImages) {
            return failAt(file, "too many pictures for one icon: at most " +
                                    std::to_string(ResourceLimits::kMaxIconImages));
        }
        IconImage image;
        if (!iconImage(file, std::move(name), image)) {
            return false;
        }
        icon.images.push_back(std::move(image));
        if (m_token.kind != TokenKind::Comma) {
            break;
        }
        advance();
    }
    m_set.icons.push_back(std::move(icon));
    m_iconLines.push_back(at.line);
    return true;
}

bool ScriptParser::iconImage(const Token& at, std::string file, IconImage& image) {
    std::optional<std::vector<BYTE>> bytes;
    // Without a file source, each picture counts as not found.
    if (m_files) {
        bytes = m_files(file);
    }
    if (!bytes) {
        return failAt(at, "the icon picture \"" + file + "\" was not found");
    }
    if (bytes->size() > ResourceLimits::kMaxIconFileBytes) {
        return failAt(at, "the icon picture \"" + file + "\" is larger than 1 MiB");
    }
    // Moved only after the checks above, whose messages still need file; from here on the name is
    // read from image.file.
    image.file = std::move(file);
    image.png = std::move(*bytes);
    std::string why;
    if (!decodeIconPng(image, ResourceLimits::kMaxIconSize, why)) {
        return failAt(at, "the icon picture \"" + image.file + "\" " + why);
    }
    return true;
}

}  // namespace platform
