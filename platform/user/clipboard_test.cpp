/*
 * Tests the clipboard calls against a headless driver that plays the host and, through it, the
 * other programs. Each fixture test installs a new driver; copy() and paste() use the program's
 * own calls, while m_host offers data as another program would or reads what this program serves.
 * Contents are compared as byte vectors, and a GlobalSize of 0 on a block that had bytes means it
 * has been freed. The open state outlives a test that stops at a failed ASSERT, so TearDown closes
 * the clipboard. A second fixture adds two windows for the rules on opening and owning.
 */
#include "platform/user/clipboard.h"

// platform
#include "platform/driver/headless/headless_driver.h"
#include "platform/kernel/global_memory.h"
#include "platform/kernel/strings.h"
#include "platform/user/detail/clipboard_formats.h"
#include "platform/user/user.h"

// std
#include <cctype>
#include <cstring>
#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Takes the string's whole length, zeros included. A literal with a zero inside must therefore
// come as std::string(text, n); given as a plain literal it would end at its first zero.
Bytes bytesOf(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// The caller owns the block until SetClipboardData takes it. An empty vector skips the lock and
// the copy, since its data() may be null and memcpy must not be given that.
HGLOBAL blockOf(const Bytes& bytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(bytes.size()));
    if (h && !bytes.empty()) {
        std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
        GlobalUnlock(h);
    }
    return h;
}

// A block that cannot be locked gives an empty vector, just like a block of no bytes, so a test
// that must tell them apart also checks the handle. The bytes are copied out, so they stay good
// after the block is freed.
Bytes contentsOf(HGLOBAL h) {
    auto* p = static_cast<const uint8_t*>(GlobalLock(h));
    if (!p)
        return {};
    Bytes bytes(p, p + GlobalSize(h));
    GlobalUnlock(h);
    return bytes;
}

// The private block the program copies: a 4-byte count and the bytes.
Bytes privateBlock(const Bytes& data) {
    // The count is written in the machine's own byte order: on a little-endian one {9} becomes 01
    // 00 00 00 09, five bytes in all.
    uint32_t n = uint32_t(data.size());
    Bytes block(4);
    std::memcpy(block.data(), &n, 4);
    block.insert(block.end(), data.begin(), data.end());
    return block;
}

// The two belong together: the program asks by the number registered for the name, the host by the
// MIME type made from it (lower case, hyphens for spaces, a fixed start). Changing one without the
// other breaks the tests that cross between them.
const char* const kBinaryName = "Byteloom binary data";
const char* const kBinaryMime = "application/x-byteloom-binary-data";

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto driver = std::make_unique<platform::HeadlessDriver>();
        // The raw pointer is taken before the move, which leaves driver empty. m_host owns nothing
        // and is good only while this driver is the installed one.
        m_host = driver.get();
        platform::setDriver(std::move(driver));
        m_cfBinary = RegisterClipboardFormat(kBinaryName);
    }
    void TearDown() override {
        // CloseClipboard answers FALSE once the clipboard is not open, which ends the loop.
        // Without this, a test that stopped half way would leave the next one a clipboard that is
        // already held.
        while (CloseClipboard()) {
        }
    }

    // The program's copy: open, empty, set, close.
    HGLOBAL copy(UINT format, const Bytes& bytes, HWND hwnd = nullptr) {
        // EmptyClipboard drops the older formats and makes hwnd the owner, so exactly one format
        // is there afterwards. The returned handle is the clipboard's: a test may look at its size
        // later but must not free it.
        EXPECT_TRUE(OpenClipboard(hwnd));
        EXPECT_TRUE(EmptyClipboard());
        HGLOBAL h = SetClipboardData(format, blockOf(bytes));
        EXPECT_TRUE(CloseClipboard());
        return h;
    }

    // The program's paste of one format: the block's bytes, or nothing.
    std::optional<Bytes> paste(UINT format) {
        // The bytes are taken before CloseClipboard, because a block read from another program is
        // freed there. No value means the format was not available; an empty vector means a block
        // without bytes.
        EXPECT_TRUE(OpenClipboard(nullptr));
        HGLOBAL h = GetClipboardData(format);
        std::optional<Bytes> bytes;
        if (h)
            bytes = contentsOf(h);
        EXPECT_TRUE(CloseClipboard());
        return bytes;
    }

    std::optional<Bytes> readByOtherProgram(const std::string& mime) {
        // No value means that nothing is offered under this type, which keeps a missing type apart
        // from one offered with no bytes.
        return m_host->clipboardRead(mime);
    }

    platform::HeadlessDriver* m_host = nullptr;
    UINT m_cfBinary = 0;
};

TEST(ClipboardFormats, RegisteredNamesAndNumbers) {
    UINT binary = RegisterClipboardFormat("Byteloom binary data");
    EXPECT_GE(binary, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("BYTELOOM BINARY DATA"), binary);
    EXPECT_EQ(RegisterClipboardFormat("byteloom binary data"), binary);
    UINT other = RegisterClipboardFormat("Byteloom binary data 2");
    EXPECT_GE(other, 0xC000u);
    EXPECT_NE(other, binary);
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
    EXPECT_EQ(RegisterClipboardFormat(nullptr), 0u);

    char name[64];
    // The answer leaves out the terminating zero: 8 + 1 + 6 + 1 + 4 = 20 characters.
    EXPECT_EQ(GetClipboardFormatName(binary, name, sizeof name), 20);
    EXPECT_STREQ(name, "Byteloom binary data");  // as first registered, not as asked later
    char cut[5] = "####";
    // Five bytes hold four characters and the zero, so the name is cut to "Byte" and the answer is
    // 4, the length copied and not the full 20.
    EXPECT_EQ(GetClipboardFormatName(binary, cut, sizeof cut), 4);
    EXPECT_STREQ(cut, "Byte");
    EXPECT_EQ(GetClipboardFormatName(binary, cut, 0), 0);
    EXPECT_EQ(GetClipboardFormatName(CF_TEXT, name, sizeof name), 0);
    // 0xFFFF lies in the range of registered formats, but no name has been given that number, so
    // it has no name to copy.
    EXPECT_EQ(GetClipboardFormatName(0xFFFF, name, sizeof name), 0);
}

TEST(ClipboardFormats, HostTypeMadeFromName) {
    // Replacement goes by bytes, not characters: é and à take two bytes each in UTF-8, so each
    // leaves two hyphens. Capitals become lower case, while the underscore, dot and plus stay.
    struct Row {
        const char* label;
        const char* name;
        const char* mime;
    } rows[] = {
        {"program's format", "Byteloom binary data", "application/x-byteloom-binary-data"},
        {"punctuation kept where MIME allows", "My_Format.v2+raw",
         "application/x-my_format.v2+raw"},
        {"slash and semicolon replaced", "a/b;c", "application/x-a-b-c"},
        {"non-ASCII replaced", "d\xC3\xA9j\xC3\xA0", "application/x-d--j--"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(platform::user::mimeTypeForFormatName(r.name), r.mime) << r.label;
}

TEST_F(ClipboardTest, OpenAndCloseRulesWithoutWindow) {
    EXPECT_FALSE(CloseClipboard());
    EXPECT_FALSE(EmptyClipboard());
    // This block is offered while the clipboard is closed, so it is refused and the test has to
    // free it at the end. GlobalFree answers NULL when it succeeds.
    HGLOBAL h = blockOf(bytesOf("x"));
    EXPECT_EQ(SetClipboardData(CF_TEXT, h), nullptr);
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);

    EXPECT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(OpenClipboard(nullptr));  // the same "window" again
    EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
    // Openings are not counted: after two by the same holder one CloseClipboard closes it, and the
    // next finds nothing open.
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
    EXPECT_EQ(GlobalFree(h), nullptr);  // refused blocks stay the caller's
}

TEST_F(ClipboardTest, PrivateDataRoundTripInsideAndToAnotherProgram) {
    // A zero, a high byte and a CR LF pair are what handling as text would cut or change, so the
    // comparisons below show that a registered format passes byte for byte.
    Bytes block = privateBlock({0x00, 0xFF, 0x0D, 0x0A});
    HGLOBAL h = copy(m_cfBinary, block);
    ASSERT_NE(h, nullptr);

    EXPECT_TRUE(IsClipboardFormatAvailable(m_cfBinary));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(GetClipboardOwner(), nullptr);  // emptied with no window
    EXPECT_EQ(m_host->clipboardTypes(), std::vector<std::string>{kBinaryMime});
    EXPECT_EQ(readByOtherProgram(kBinaryMime), block);
    EXPECT_EQ(readByOtherProgram("UTF8_STRING"), std::nullopt);

    ASSERT_TRUE(OpenClipboard(nullptr));
    // While this program owns the clipboard it gets its own block back, the very handle it set,
    // and not a copy fetched through the host.
    EXPECT_EQ(GetClipboardData(m_cfBinary), h);
    EXPECT_EQ(contentsOf(h), block);
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, TextServedAsItIsUpToItsZero) {
    // The 13 bytes are four for "a", CR, LF and "b", two for é, three for the euro sign, the zero,
    // and then "tai". Other programs must get the nine before the zero.
    copy(CF_TEXT, bytesOf(std::string("a\r\nb\xC3\xA9\xE2\x82\xAC\0tail", 13)));
    EXPECT_EQ(
        m_host->clipboardTypes(),
        (std::vector<std::string>{"UTF8_STRING", "text/plain;charset=utf-8", "STRING", "TEXT"}));
    Bytes utf8 = bytesOf("a\r\nb\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(readByOtherProgram("UTF8_STRING"), utf8);
    EXPECT_EQ(readByOtherProgram("text/plain;charset=utf-8"), utf8);
    EXPECT_EQ(readByOtherProgram("TEXT"), utf8);
    // Latin-1: é fits, the euro sign does not.
    EXPECT_EQ(readByOtherProgram("STRING"), bytesOf("a\r\nb\xE9?"));

    std::optional<Bytes> back = paste(CF_TEXT);
    ASSERT_TRUE(back);
    // The program's own paste does not stop at the zero as the host's reads do: all 13 bytes of
    // the block are there, with the three after it.
    EXPECT_EQ(back->size(), 13u);  // our own block, untouched
}

TEST_F(ClipboardTest, ProviderServesTheBlockThereAtTheTimeOfTheRequest) {
    HGLOBAL first = copy(m_cfBinary, privateBlock({1, 2, 3}));
    EXPECT_EQ(readByOtherProgram(kBinaryMime), privateBlock({1, 2, 3}));

    ASSERT_TRUE(OpenClipboard(nullptr));
    // There is no EmptyClipboard in this opening, so the new private block replaces only the one
    // under its own format, and the text set next joins it.
    HGLOBAL second = SetClipboardData(m_cfBinary, blockOf(privateBlock({9})));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GlobalSize(first), 0u);  // the block it replaced is freed
    HGLOBAL text = SetClipboardData(CF_TEXT, blockOf(bytesOf("hi")));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(CloseClipboard());

    EXPECT_EQ(readByOtherProgram(kBinaryMime), privateBlock({9}));
    EXPECT_EQ(readByOtherProgram("UTF8_STRING"), bytesOf("hi"));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(CountClipboardFormats(), 2);
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Own formats are listed in the order they were first set: replacing the private block did not
    // move it behind the text. A 0 starts the walk and a 0 ends it.
    EXPECT_EQ(EnumClipboardFormats(0), m_cfBinary);
    EXPECT_EQ(EnumClipboardFormats(m_cfBinary), UINT(CF_TEXT));
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), 0u);
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, TextRenderedFromAnotherFormatEachTimeItIsAsked) {
    // Counts the renderer's calls: 0 after setting it, 2 after two text reads by the host, 3 after
    // the program's own paste. It stays at 3, because a real text block and then the emptying take
    // the renderer out of use.
    int nRenders = 0;
    auto upper = [&](const uint8_t* p, size_t n) {
        ++nRenders;
        std::vector<uint8_t> text(p, p + n);
        // c is unsigned, so toupper gets 0xE9 as 233, a value it accepts; a negative char would
        // not be. In the default C locale it comes back unchanged, hence "AB\xE9".
        for (uint8_t& c : text) c = uint8_t(std::toupper(c));
        return text;
    };
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_FALSE(SetClipboardTextRenderer(m_cfBinary, upper));  // no block of it yet
    ASSERT_NE(SetClipboardData(m_cfBinary, blockOf(bytesOf("ab\xE9"))), nullptr);
    EXPECT_FALSE(SetClipboardTextRenderer(CF_TEXT, upper));
    EXPECT_TRUE(SetClipboardTextRenderer(m_cfBinary, upper));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(nRenders, 0);  // nothing is made before it is asked for

    EXPECT_EQ(m_host->clipboardTypes(),
              (std::vector<std::string>{kBinaryMime, "UTF8_STRING", "text/plain;charset=utf-8",
                                        "STRING", "TEXT"}));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(readByOtherProgram("UTF8_STRING"), bytesOf("AB\xE9"));
    EXPECT_EQ(readByOtherProgram("text/plain;charset=utf-8"), bytesOf("AB\xE9"));
    EXPECT_EQ(nRenders, 2);
    EXPECT_EQ(readByOtherProgram(kBinaryMime), bytesOf("ab\xE9"));
    // Our own paste reads it as a text block with its zero, made for that opening.
    std::optional<Bytes> own = paste(CF_TEXT);
    ASSERT_TRUE(own);
    EXPECT_EQ(*own, bytesOf(std::string("AB\xE9\0", 4)));

    // A text block of its own wins; emptying drops the renderer.
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_NE(SetClipboardData(CF_TEXT, blockOf(bytesOf("mine"))), nullptr);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(readByOtherProgram("UTF8_STRING"), bytesOf("mine"));
    copy(m_cfBinary, bytesOf("xy"));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(readByOtherProgram("UTF8_STRING"), std::nullopt);
    EXPECT_EQ(nRenders, 3);
}

TEST_F(ClipboardTest, RefusedBlocksStayTheCallers) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    // One block is offered under three refused formats in turn. It must come through all of them
    // unharmed, which its contents and the GlobalFree at the end show.
    HGLOBAL h = blockOf(bytesOf("data"));
    EXPECT_EQ(SetClipboardData(CF_BITMAP, h), nullptr);
    // 0xBFFF is the last number below the registered range, which starts at 0xC000; 0xFFFE further
    // down is inside the range, but no name has been registered for it.
    EXPECT_EQ(SetClipboardData(0xBFFF, h), nullptr);
    EXPECT_EQ(SetClipboardData(0xFFFE, h), nullptr);  // never registered
    // The test still holds the handle after freeing it, so SetClipboardData has to find out that
    // it no longer names a live block.
    HGLOBAL stale = blockOf(bytesOf("gone"));
    GlobalFree(stale);
    EXPECT_EQ(SetClipboardData(CF_TEXT, stale), nullptr);
    EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(contentsOf(h), bytesOf("data"));
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST_F(ClipboardTest, BlockOverTheBoundIsRefused) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    // One byte over the bound of 1 << 30, so 1073741825 bytes: the smallest size that is refused.
    // The block stays the test's to free.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, kMaxClipboardDataSize + 1);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(SetClipboardData(m_cfBinary, h), nullptr);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(m_cfBinary));
    EXPECT_EQ(GlobalFree(h), nullptr);
}

// At exit a running clipboard manager takes every type and owns the clipboard from then on;
// without one, or when another program owns the clipboard, nothing is handed over.
TEST_F(ClipboardTest, HandOffToAClipboardManager) {
    copy(m_cfBinary, privateBlock({7, 8}));
    // Without a manager the answer is FALSE and the data stays where it was, so the same copy can
    // still be handed over below.
    EXPECT_FALSE(HandClipboardToManager(100));
    EXPECT_TRUE(IsClipboardFormatAvailable(m_cfBinary));

    m_host->hostClipboardManager(true);
    EXPECT_TRUE(HandClipboardToManager(100));
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    // The manager serves the bytes from here on, and both another program's read and the program's
    // own paste must still find them whole.
    EXPECT_EQ(readByOtherProgram(kBinaryMime), privateBlock({7, 8}));
    EXPECT_EQ(paste(m_cfBinary), privateBlock({7, 8}));
    // The manager owns it now: there is nothing of ours left to give.
    EXPECT_FALSE(HandClipboardToManager(100));
}

TEST_F(ClipboardTest, TextFromAnotherProgramAlwaysEndsInAZeroInsideItsBlock) {
    // offered maps type names to the bytes another program gives under them; block is what
    // GetClipboardData must then hold, its added zero included.
    struct Row {
        const char* label;
        std::map<std::string, Bytes> offered;
        Bytes block;
    } rows[] = {
        {"UTF-8 without terminator",
         {{"UTF8_STRING", bytesOf("hello")}},
         bytesOf(std::string("hello\0", 6))},
        {"MIME text with charset",
         {{"text/plain;charset=utf-8", bytesOf("a\nb")}},
         bytesOf(std::string("a\nb\0", 4))},
        {"MIME name in other case and spacing",
         {{"text/plain; charset=UTF-8", bytesOf("x")}},
         bytesOf(std::string("x\0", 2))},
        {"plain MIME text", {{"text/plain", bytesOf("y")}}, bytesOf(std::string("y\0", 2))},
        {"Latin-1 converted", {{"STRING", Bytes{'a', 0xE9}}}, Bytes{'a', 0xC3, 0xA9, 0}},
        {"UTF-8 preferred over Latin-1",
         {{"STRING", Bytes{0xE9}}, {"UTF8_STRING", Bytes{0xC3, 0xA9}}},
         Bytes{0xC3, 0xA9, 0}},
        {"zero inside kept, terminator added",
         {{"UTF8_STRING", bytesOf(std::string("ab\0cd", 5))}},
         bytesOf(std::string("ab\0cd\0", 6))},
        {"empty text", {{"UTF8_STRING", {}}}, Bytes{0}},
        {"malformed UTF-8 passed on", {{"UTF8_STRING", Bytes{0xFF, 0xC3}}}, Bytes{0xFF, 0xC3, 0}},
    };
    for (const Row& r : rows) {
        // Each call puts a new offer in place of the last, so no row sees the types of the one
        // before.
        m_host->hostClipboard(r.offered);
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT)) << r.label;
        EXPECT_FALSE(IsClipboardFormatAvailable(m_cfBinary)) << r.label;
        ASSERT_TRUE(OpenClipboard(nullptr));
        HGLOBAL h = GetClipboardData(CF_TEXT);
        ASSERT_NE(h, nullptr) << r.label;
        EXPECT_EQ(contentsOf(h), r.block) << r.label;
        EXPECT_EQ(GetClipboardData(CF_TEXT), h) << r.label;  // one block per opening
        // lstrlen reads up to the first zero, so there must be one inside the block. For "ab\0cd"
        // both sides are 2 although the block has 6 bytes; for the empty text they are 0 from a
        // block of 1.
        EXPECT_EQ(lstrlen(static_cast<LPCSTR>(GlobalLock(h))),
                  int(std::strlen(reinterpret_cast<const char*>(r.block.data()))))
            << r.label;
        GlobalUnlock(h);
        EXPECT_TRUE(CloseClipboard());
        EXPECT_EQ(GlobalSize(h), 0u) << r.label << ": freed when the clipboard closes";
    }
}

TEST_F(ClipboardTest, NoTextWhenAnotherProgramOffersNone) {
    // A type that merely starts with "text/" is not text for CF_TEXT, and neither type here
    // belongs to a registered format, so the count is 0 too.
    m_host->hostClipboard({{"image/png", Bytes{1, 2}}, {"text/uri-list", bytesOf("file:///x")}});
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(CountClipboardFormats(), 0);
    EXPECT_EQ(paste(CF_TEXT), std::nullopt);
}

TEST_F(ClipboardTest, PrivateDataFromAnotherProgramIsExactlyWhatArrived) {
    std::mt19937 random(20240611);  // fixed seed
    // 9437187 bytes: large, and not a round size, so a block rounded up to some alignment would
    // fail the GlobalSize check below.
    Bytes huge(9 * 1024 * 1024 + 3);
    for (uint8_t& b : huge) b = uint8_t(random());
    Bytes lying = privateBlock({1, 2, 3});
    lying[0] = 0xE8;  // a count of 1000 over three bytes: the block must not grow to fit it
    lying[1] = 0x03;
    struct Row {
        const char* label;
        Bytes data;
    } rows[] = {
        {"small", privateBlock({0, 10, 13, 255})},
        {"count that does not match", lying},
        {"shorter than a count", Bytes{7, 0}},
        {"empty", {}},
        {"several megabytes", huge},
    };
    for (const Row& r : rows) {
        m_host->hostClipboard({{kBinaryMime, r.data}, {"UTF8_STRING", bytesOf("also text")}});
        EXPECT_TRUE(IsClipboardFormatAvailable(m_cfBinary)) << r.label;
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT)) << r.label;
        ASSERT_TRUE(OpenClipboard(nullptr));
        HGLOBAL h = GetClipboardData(m_cfBinary);
        // This matters for the empty row: its GlobalSize is 0, as it would be for a freed block,
        // and only the handle shows that a block was made.
        ASSERT_NE(h, nullptr) << r.label;
        EXPECT_EQ(GlobalSize(h), r.data.size()) << r.label;
        EXPECT_TRUE(contentsOf(h) == r.data) << r.label;
        EXPECT_EQ(CountClipboardFormats(), 2);
        // No SetClipboardData call gives an order here. Text comes first and the private format
        // second, the other way round from the program's own blocks in the test above.
        EXPECT_EQ(EnumClipboardFormats(0), UINT(CF_TEXT));
        EXPECT_EQ(EnumClipboardFormats(CF_TEXT), m_cfBinary);
        EXPECT_TRUE(CloseClipboard());
    }
}

TEST_F(ClipboardTest, OwnershipLostWhenAnotherProgramTakesTheClipboard) {
    HGLOBAL h = copy(m_cfBinary, privateBlock({5}));
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(IsClipboardFormatAvailable(m_cfBinary));

    // The program makes no clipboard call of its own here; the change comes from the host's side.
    // Its formats, its block and its pastes must all reflect it afterwards.
    m_host->hostClipboard({{"UTF8_STRING", bytesOf("theirs")}});
    EXPECT_FALSE(IsClipboardFormatAvailable(m_cfBinary));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(GlobalSize(h), 0u);  // our data is gone with the ownership
    EXPECT_EQ(paste(m_cfBinary), std::nullopt);
    EXPECT_EQ(paste(CF_TEXT), bytesOf(std::string("theirs\0", 7)));
}

TEST_F(ClipboardTest, EmptyingTakesTheClipboardFromAnotherProgram) {
    m_host->hostClipboard({{"UTF8_STRING", bytesOf("theirs")}});
    // Nothing is set after the emptying, so the program now owns an empty clipboard: the other
    // program's text is gone for this program and for the host alike.
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_TRUE(m_host->clipboardTypes().empty());
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(readByOtherProgram("UTF8_STRING"), std::nullopt);
}

TEST_F(ClipboardTest, SettingWithoutEmptyingStillReplacesAnotherProgramsData) {
    m_host->hostClipboard({{"UTF8_STRING", bytesOf("theirs")}, {kBinaryMime, privateBlock({1})}});
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The first block set takes the whole clipboard, not just its own format. The private data the
    // other program offered beside its text must not remain next to "ours".
    ASSERT_NE(SetClipboardData(CF_TEXT, blockOf(bytesOf("ours"))), nullptr);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(m_cfBinary));
    EXPECT_EQ(readByOtherProgram("UTF8_STRING"), bytesOf("ours"));
    EXPECT_EQ(readByOtherProgram(kBinaryMime), std::nullopt);
}

TEST_F(ClipboardTest, BlockLeftLockedAtCloseIsFreedOnceUnlocked) {
    m_host->hostClipboard({{"UTF8_STRING", bytesOf("held")}});
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL h = GetClipboardData(CF_TEXT);
    // This lock is held on purpose across CloseClipboard, which would otherwise free the block at
    // once.
    const char* text = static_cast<const char*>(GlobalLock(h));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_STREQ(text, "held");  // still readable: freeing it would leave the pointer dangling
    GlobalUnlock(h);
    // The test looks after the next opening, so the unlocked block has to be gone by then at the
    // latest.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_TRUE(CloseClipboard());
}

// The number changes with every new content, this program's or another's, and with nothing
// else: opening, reading and closing leave it.
TEST_F(ClipboardTest, SequenceNumberChangesWithEveryNewContentOnly) {
    std::vector<DWORD> seen{GetClipboardSequenceNumber()};
    // Compares with every number seen so far and not just the last, so falling back to an old
    // number would fail as well. It also records the number, which is why the call after a paste
    // must find it in the list.
    auto changed = [&] {
        const DWORD n = GetClipboardSequenceNumber();
        const bool bNew = std::find(seen.begin(), seen.end(), n) == seen.end();
        seen.push_back(n);
        return bNew;
    };
    copy(m_cfBinary, {4, 0, 0, 0, 1, 2, 3, 4});
    EXPECT_TRUE(changed()) << "a copy";
    EXPECT_EQ(paste(m_cfBinary), (Bytes{4, 0, 0, 0, 1, 2, 3, 4}));
    EXPECT_FALSE(changed()) << "a paste";
    // What counts is that contents were placed, not that they differ, so the same eight bytes
    // copied again need a new number.
    copy(m_cfBinary, {4, 0, 0, 0, 1, 2, 3, 4});
    EXPECT_TRUE(changed()) << "the same bytes copied again";
    m_host->hostClipboard({{"UTF8_STRING", bytesOf("theirs")}});
    EXPECT_TRUE(changed()) << "another program's copy";
    EXPECT_TRUE(paste(CF_TEXT).has_value());
    EXPECT_FALSE(changed()) << "reading another program's data";
    m_host->hostClipboard({{"UTF8_STRING", bytesOf("theirs")}});
    EXPECT_TRUE(changed()) << "another program's second copy";
}

// A private block is served where it lies: what another program is being sent stays whole
// while this program copies something else, and the old block goes once the host lets go.
TEST_F(ClipboardTest, ALentBlockOutlivesTheNextCopy) {
    const std::string mime = "application/x-byteloom-binary-data";
    const Bytes first = {3, 0, 0, 0, 7, 8, 9};
    HGLOBAL hFirst = copy(m_cfBinary, first);
    // As long as lent has a value, the host is in the middle of sending the first block, and that
    // block must not be freed or changed by the copy below.
    std::optional<platform::ClipboardBytes> lent = m_host->hostTakeClipboard(mime);
    ASSERT_TRUE(lent.has_value());
    copy(m_cfBinary, {1, 0, 0, 0, 5});
    EXPECT_EQ(Bytes(lent->data(), lent->data() + lent->size()), first);
    EXPECT_EQ(GlobalSize(hFirst), first.size()) << "freed while lent";
    EXPECT_EQ(readByOtherProgram(mime), (Bytes{1, 0, 0, 0, 5}));
    // Ends the loan. The old block is no longer on the clipboard, so nothing holds it now and it
    // must be gone by the next opening.
    lent.reset();
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(GlobalSize(hFirst), 0u) << "kept after the host let go";
    EXPECT_TRUE(CloseClipboard());
}

// With windows of the program: who may open the clipboard, and who owns it.
class ClipboardWindowTest : public ClipboardTest {
protected:
    void SetUp() override {
        // The base goes first, so the windows are made with the headless driver already installed.
        ClipboardTest::SetUp();
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "ClipboardTestWindow";
        // This runs again for each test with the same class name, and its result is not looked at;
        // the IsWindow checks below show whether the windows could be made.
        RegisterClass(&wc);
        m_a = CreateWindow("ClipboardTestWindow", "A", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                           nullptr, nullptr, nullptr);
        m_b = CreateWindow("ClipboardTestWindow", "B", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                           nullptr, nullptr, nullptr);
        ASSERT_TRUE(IsWindow(m_a));
        ASSERT_TRUE(IsWindow(m_b));
    }
    void TearDown() override {
        // Closes the clipboard while the windows that may hold it still exist, and then destroys
        // them.
        ClipboardTest::TearDown();
        DestroyWindow(m_a);
        DestroyWindow(m_b);
    }
    HWND m_a;
    HWND m_b;
};

TEST_F(ClipboardWindowTest, OnlyTheWindowThatOpenedItMayOpenItAgain) {
    ASSERT_TRUE(OpenClipboard(m_a));
    EXPECT_FALSE(OpenClipboard(m_b));
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_TRUE(OpenClipboard(m_a));
    EXPECT_EQ(GetOpenClipboardWindow(), m_a);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(OpenClipboard(m_b));
    EXPECT_TRUE(CloseClipboard());

    // NULL holds the clipboard like a window does: m_a is kept out until it is closed.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(m_a));
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardWindowTest, DestroyedWindowNoLongerHoldsOrOwnsTheClipboard) {
    ASSERT_TRUE(OpenClipboard(m_a));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_NE(SetClipboardData(m_cfBinary, blockOf(privateBlock({1}))), nullptr);
    EXPECT_EQ(GetClipboardOwner(), m_a);
    // The window goes without CloseClipboard. Its hold ends with it, so m_b can open at once,
    // while the dead handle itself is refused although it was the holder.
    DestroyWindow(m_a);
    EXPECT_FALSE(OpenClipboard(m_a));
    EXPECT_TRUE(OpenClipboard(m_b));
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    // The data outlives its owner window, as it does in Win16.
    EXPECT_NE(GetClipboardData(m_cfBinary), nullptr);
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardWindowTest, OwnerIsTheWindowThatEmptiedItUntilAnotherProgramTakesIt) {
    // copy() empties the clipboard on behalf of m_b, which is what makes it the owner; setting the
    // data alone does not name one.
    copy(CF_TEXT, bytesOf("mine"), m_b);
    EXPECT_EQ(GetClipboardOwner(), m_b);
    m_host->hostClipboard({{"UTF8_STRING", bytesOf("theirs")}});
    EXPECT_EQ(GetClipboardOwner(), nullptr);
}

}  // namespace
