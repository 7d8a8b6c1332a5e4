/*
 * Converts text between the host's form and the clipboard's block, which is UTF-8 ended by a zero
 * byte. The host's type name decides the work: "STRING" is Latin-1 and is recoded in both
 * directions, while any other type is copied as it stands.
 */
#include "platform/user/internal/clipboard_text.h"

// platform
#include "platform/gdi/internal/utf8.h"

// std
#include <algorithm>

namespace platform::user {

namespace {

bool isLatin1(const std::string& textType) {
    return textType == "STRING";
}

}  // namespace

std::vector<uint8_t> textBlockFromHost(const std::string& textType, const uint8_t* data,
                                       size_t size) {
    std::vector<uint8_t> block;
    if (!isLatin1(textType)) {
        block.reserve(size + 1);
        block.assign(data, data + size);
    } else {
        block.reserve(size + size / 8 + 1);
        for (size_t i = 0; i < size; ++i) {
            uint8_t c = data[i];
            if (c < 0x80) {
                block.push_back(c);
            } else {
                // A Latin-1 byte is its own code point, so two UTF-8 bytes are enough: 0xE9
                // becomes 0xC3 0xA9.
                block.push_back(uint8_t(0xC0 | (c >> 6)));
                block.push_back(uint8_t(0x80 | (c & 0x3F)));
            }
        }
    }
    block.push_back(0);
    return block;
}

std::vector<uint8_t> hostTextFromBlock(const std::string& textType, const uint8_t* data,
                                       size_t size) {
    // The text ends at the first zero, or at the end of the block if it has none.
    size_t length = size_t(std::find(data, data + size, uint8_t(0)) - data);
    if (!isLatin1(textType))
        return std::vector<uint8_t>(data, data + length);
    std::vector<uint8_t> latin1;
    latin1.reserve(length);
    for (size_t i = 0; i < length;) {
        char32_t cp = gdi::decodeUtf8(data, length, i);
        // A character outside Latin-1, such as U+20AC, becomes '?'. decodeUtf8 moves i forward,
        // which is why the loop has no step of its own.
        latin1.push_back(cp <= 0xFF ? uint8_t(cp) : uint8_t('?'));
    }
    return latin1;
}

}  // namespace platform::user
