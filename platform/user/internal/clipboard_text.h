#pragma once
// Text between the platform's CF_TEXT blocks and the host's text targets. A CF_TEXT block is
// UTF-8 with the host's line ends, ending in a zero; line ends are not converted either way,
// so text pastes as the bytes that were copied. Both directions take any bytes at all: what
// comes from the host is untrusted, and what the program puts on the clipboard may not be text.

// std
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::user {

// What the host sent for a text target becomes the block: the bytes as they came (Latin-1
// converted to UTF-8 for STRING) and one zero after them, even when they hold a zero of their
// own, so the block always ends in one. A zero inside the data ends the string there.
std::vector<uint8_t> textBlockFromHost(const std::string& textType, const uint8_t* data,
                                       size_t size);

// A block becomes what is served for a text target: the bytes up to its first zero, or all of
// them when it has none. For STRING (Latin-1) every character above U+00FF and every malformed
// sequence becomes '?'.
std::vector<uint8_t> hostTextFromBlock(const std::string& textType, const uint8_t* data,
                                       size_t size);

}  // namespace platform::user
