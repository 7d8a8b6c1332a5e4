#pragma once
// What the sample program and its tests agree on: the block it copies and the checksum it
// logs for a block it pastes.

// std
#include <cstddef>
#include <cstdint>
#include <string>

namespace byteloom::e2e {

inline constexpr const char* kSampleTitle = "Byteloom sample";
inline constexpr const char* kSampleText = "hello from byteloom";
inline constexpr const char* kPrivateFormatName = "Byteloom binary data";
inline constexpr const char* kPrivateMime = "application/x-byteloom-binary-data";

// Byte i of the copied block's payload. Not periodic in 256, so a piece of an INCR transfer
// that lands in the wrong place changes the result.
inline uint8_t sampleByte(size_t i) {
    return uint8_t(i * 131u + (i >> 9) + (i >> 17));
}

// The private format: a 4-byte little-endian count, then the bytes.
inline std::string sampleBlock(size_t n) {
    std::string block(n + 4, '\0');
    for (int k = 0; k < 4; ++k) block[size_t(k)] = char((n >> (8 * k)) & 0xFF);
    for (size_t i = 0; i < n; ++i) block[i + 4] = char(sampleByte(i));
    return block;
}

inline uint32_t fnv1a(const uint8_t* data, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) {
        h ^= data[i];
        h *= 16777619u;
    }
    return h;
}

}  // namespace byteloom::e2e
