// Bytes out as text on a real X server: a copy read by xclip as plain text, a C array from
// Copiar como, the checksum of a 1 GiB file against sha256sum, a selection saved to a file of
// its own, and a fill saved to the disk.

#include "e2e/e2e_fixture.h"

// std
#include <cstdio>
#include <fstream>
#include <regex>

// host
#include <fcntl.h>
#include <unistd.h>

namespace byteloom::e2e {
namespace {

std::string FramePattern(const std::string& file) {
    std::string escaped;
    for (char c : file) {
        if (c == '.')
            escaped += '\\';
        escaped += c;
    }
    return "Byteloom - \\[?" + escaped + "\\]?";
}

std::string Hex(const std::string& bytes, const char* szSeparator) {
    std::string s;
    char sz[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(sz, sizeof sz, "%02X", unsigned(uint8_t(bytes[i])));
        s += sz;
        if (i + 1 < bytes.size())
            s += szSeparator;
    }
    return s;
}

class CopyAsE2eTest : public E2eTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(std::string(BYTELOOM_E2E_PROGRAM).empty())
            << "the program (target byteloom) is not built";
        E2eTest::SetUp();
    }
    unsigned long Open(const std::string& path, const std::string& name) {
        start(BYTELOOM_E2E_PROGRAM, {path});
        unsigned long frame = visibleWindow(FramePattern(name));
        EXPECT_NE(frame, 0u);
        if (frame)
            focus(frame);
        return frame;
    }
    // The clipboard as plain `xclip -o` reads it, once it is what the predicate wants.
    std::string ClipboardText(const std::function<bool(const std::string&)>& want,
                              int timeoutMs = 10000) {
        std::string text;
        eventually(
            [&] {
                text = tool({"xclip", "-o", "-selection", "clipboard"}, {}, 10000).output;
                return want(text);
            },
            timeoutMs);
        return text;
    }
    // Home, then Shift+Down and Shift+Right until the selection covers nCount bytes from the
    // start; one key at a time, each handled before the next, as a person's keys are.
    void SelectFromStart(unsigned long frame, int nCount) {
        xdotool({"key", "ctrl+Home"});
        ASSERT_TRUE(m_peer->waitUntilIdle(frame));
        for (int i = 0; i < (nCount - 1) / 16; ++i) {
            xdotool({"key", "shift+Down"});
            ASSERT_TRUE(m_peer->waitUntilIdle(frame));
        }
        // In the hexadecimal pane Right moves a digit: two a byte.
        for (int i = 0; i < 2 * ((nCount - 1) % 16); ++i) {
            xdotool({"key", "shift+Right"});
            ASSERT_TRUE(m_peer->waitUntilIdle(frame));
        }
    }
    unsigned long Dialog(const std::string& caption) {
        unsigned long w = visibleWindow("^" + caption + "$");
        EXPECT_NE(w, 0u) << caption;
        if (w)
            focus(w);
        return w;
    }
};

TEST_F(CopyAsE2eTest, CopyIsPlainTextForXclipAndCopyAsGivesTheCArray) {
    REQUIRE_TOOLS("xdotool", "xclip");
    const std::string bytes = randomBytes(4096, 31);
    unsigned long frame = Open(m_xvfb->writeTemp("text.bin", bytes), "text.bin");
    ASSERT_NE(frame, 0u);
    SelectFromStart(frame, 8);
    xdotool({"key", "ctrl+c"});
    const std::string hex = Hex(bytes.substr(0, 8), " ") + "\n";
    EXPECT_EQ(ClipboardText([&](const std::string& t) { return t == hex; }), hex);

    SelectFromStart(frame, 8);
    xdotool({"key", "alt+e", "o", "c"});
    std::string array =
        "const unsigned char data[8] = {\n    0x" + Hex(bytes.substr(0, 8), ", 0x") + "\n};\n";
    EXPECT_EQ(ClipboardText([&](const std::string& t) { return t == array; }), array);
    // Only text: the private format is gone with the earlier copy.
    std::string targets = tool({"xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"}).output;
    EXPECT_EQ(targets.find("application/x-byteloom-binary-data"), std::string::npos) << targets;
}

// 2 MiB of bytes are 6 MiB of text: more than one property holds, so it goes in INCR pieces.
TEST_F(CopyAsE2eTest, ALargeCopyReachesXclipAsTextInPieces) {
    REQUIRE_TOOLS("xdotool", "xclip");
    const std::string bytes = randomBytes(2 << 20, 35);
    unsigned long frame = Open(m_xvfb->writeTemp("large.bin", bytes), "large.bin");
    ASSERT_NE(frame, 0u);
    xdotool({"key", "alt+e", "s"});
    xdotool({"key", "ctrl+c"});
    std::string hex;
    hex.reserve(3 * bytes.size());
    for (size_t i = 0; i < bytes.size(); i += 16) hex += Hex(bytes.substr(i, 16), " ") + "\n";
    const std::string text =
        ClipboardText([&](const std::string& t) { return t.size() == hex.size(); }, 30000);
    EXPECT_TRUE(text == hex) << "the text differs (" << text.size() << " characters)";
}

TEST_F(CopyAsE2eTest, ChecksumOfAGibibyteFileIsWhatSha256sumPrints) {
    REQUIRE_TOOLS("xdotool", "xclip", "sha256sum");
    const std::string path = m_xvfb->tempDir() + "/big.bin";
    {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 1L << 30), 0);
        const std::string piece = randomBytes(1 << 20, 32);
        for (long at : {0L, 300L << 20, (1L << 30) - (1L << 20)})
            ASSERT_EQ(::pwrite(fd, piece.data(), piece.size(), at), ssize_t(piece.size()));
        ::close(fd);
    }
    std::string expected = tool({"sha256sum", path}, {}, 60000).output.substr(0, 64);
    unsigned long frame = Open(path, "big.bin");
    ASSERT_NE(frame, 0u);
    xdotool({"key", "alt+e", "t"});
    unsigned long dialog = Dialog("Suma de control");
    ASSERT_NE(dialog, 0u);
    xdotool({"key", "alt+2", "Return"});
    // Copiar, until the result is there.
    std::string shown;
    eventually(
        [&] {
            xdotool({"key", "--window", std::to_string(dialog), "alt+c"});
            shown = tool({"xclip", "-o", "-selection", "clipboard"}, {}, 10000).output;
            return std::regex_match(shown, std::regex("[0-9a-f]{64}"));
        },
        90000);
    EXPECT_EQ(shown, expected);
    xdotool({"key", "Escape"});
}

TEST_F(CopyAsE2eTest, SaveSelectionAsWritesExactlyTheSelectedBytes) {
    REQUIRE_TOOLS("xdotool");
    const std::string bytes = randomBytes(10000, 33);
    unsigned long frame = Open(m_xvfb->writeTemp("whole.bin", bytes), "whole.bin");
    ASSERT_NE(frame, 0u);
    SelectFromStart(frame, 100);
    xdotool({"key", "alt+a", "o"});
    ASSERT_NE(Dialog("Save As"), 0u);
    const std::string out = m_xvfb->tempDir() + "/part.bin";
    xdotool({"type", out});
    xdotool({"key", "Return"});
    EXPECT_TRUE(eventually([&] { return readFile(out) == bytes.substr(0, 100); }))
        << "the saved selection differs";
}

TEST_F(CopyAsE2eTest, FillWithZerosThenSaveZeroesExactlyTheSelection) {
    REQUIRE_TOOLS("xdotool");
    const std::string bytes = randomBytes(4096, 34);
    const std::string path = m_xvfb->writeTemp("fill.bin", bytes);
    unsigned long frame = Open(path, "fill.bin");
    ASSERT_NE(frame, 0u);
    SelectFromStart(frame, 40);
    xdotool({"key", "alt+e", "l"});
    ASSERT_NE(Dialog("Rellenar"), 0u);
    xdotool({"type", "00"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(m_peer->waitUntilIdle(frame));
    focus(frame);
    xdotool({"key", "alt+a", "g"});
    const std::string expected = std::string(40, '\0') + bytes.substr(40);
    EXPECT_TRUE(eventually([&] { return readFile(path) == expected; })) << "the fill differs";
}

}  // namespace
}  // namespace byteloom::e2e
