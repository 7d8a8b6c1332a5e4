/*
 * Runs both decoders over tables of hand-made blocks, centred on the edges where a stated length
 * and the real size disagree. Each row names itself in a failure message. Besides the count, the
 * tests compare pointers, which shows that a decoded range lies inside the block it came from.
 */
#include "view/dump_view_clipboard_block.h"

// std
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<BYTE> Block(std::vector<BYTE> head, size_t nPayload) {
    // Only the added elements get 0x5A, so the count bytes in head stay as given.
    head.resize(head.size() + nPayload, 0x5A);
    return head;
}

TEST(ClipboardBlock, PrivateBlockTrustsItsCountOnlyWithinItsSize) {
    struct Row {
        const char* szName;
        std::vector<BYTE> block;
        BOOL bValid;
        long lCount;
    };
    const Row rows[] = {
        {"empty block", {}, FALSE, 0},
        {"shorter than the count", {1, 0, 0}, FALSE, 0},
        {"count zero", {0, 0, 0, 0}, TRUE, 0},
        {"count fills the block", Block({3, 0, 0, 0}, 3), TRUE, 3},
        {"block longer than the count", Block({2, 0, 0, 0}, 5), TRUE, 2},
        {"count one past the block", Block({4, 0, 0, 0}, 3), FALSE, 0},
        {"count negative", Block({0xFF, 0xFF, 0xFF, 0xFF}, 8), FALSE, 0},
        {"count 2^31", Block({0, 0, 0, 0x80}, 8), FALSE, 0},
        {"little-endian count", Block({0x01, 0x01, 0, 0}, 257), TRUE, 257},
    };
    for (const Row& r : rows) {
        // No row expects -7, so finding it after a refusal shows that the output was left alone.
        CLIPBOARDBYTES bytes{nullptr, -7};
        EXPECT_EQ(DecodeBinaryBlock(r.block.data(), DWORD(r.block.size()), &bytes), r.bValid)
            << r.szName;
        if (r.bValid) {
            EXPECT_EQ(bytes.lCount, r.lCount) << r.szName;
            EXPECT_EQ(bytes.pBytes, r.block.data() + 4) << r.szName;
        } else {
            EXPECT_EQ(bytes.lCount, -7) << r.szName;
        }
    }
}

TEST(ClipboardBlock, TextEndsAtItsFirstZeroOrAtTheBlocksEnd) {
    struct Row {
        const char* szName;
        std::string text;
        long lCount;
    };
    // The explicit lengths keep the zeros inside the strings; built from the bare literal,
    // "ab\0cd\0" would stop at "ab".
    const Row rows[] = {
        {"terminated", std::string("abc\0", 4), 3},
        {"zero inside", std::string("ab\0cd\0", 6), 2},
        {"no zero at all", "abcd", 4},
        {"empty block", "", 0},
        {"only a zero", std::string("\0", 1), 0},
    };
    for (const Row& r : rows) {
        CLIPBOARDBYTES bytes{};
        DecodeTextBlock(r.text.data(), DWORD(r.text.size()), &bytes);
        EXPECT_EQ(bytes.lCount, r.lCount) << r.szName;
        EXPECT_EQ(static_cast<const void*>(bytes.pBytes), r.text.data()) << r.szName;
    }
}

}  // namespace
