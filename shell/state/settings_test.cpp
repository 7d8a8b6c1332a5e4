/*
 * Checks how settings are read, fitted to a screen and written, using real files in a temporary
 * directory. The Settings fixture redirects XDG_CONFIG_HOME there, so the user's own settings are
 * neither read nor changed. Most tests walk a table: a row's text becomes the settings file, the
 * function runs, and the outcome is compared, with the row's name traced for failures. The file is
 * removed before each such row, so no keys carry over. FitFrameRect is pure arithmetic and needs
 * no fixture.
 */
#include "shell/state/settings.h"

// platform
#include "platform/kernel/profile.h"
#include "platform/user/user.h"

// std
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

// gtest
#include <gtest/gtest.h>

namespace {

// Points the settings directory at a fresh temporary directory for the test's duration.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string at once, because the later setenv may invalidate the pointer that
        // getenv returned.
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            m_oldConfig = old;
        const char* tmp = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset. mkdtemp replaces the six X characters in place, so the
        // pattern has to be a writable string.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/byteloom-settings-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_dir = pattern;
        ::setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
    }
    void TearDown() override {
        // The optional tells a variable that was unset from one that was set but empty, and each
        // is restored as it was.
        if (m_oldConfig)
            ::setenv("XDG_CONFIG_HOME", m_oldConfig->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(m_dir);
    }

    // Has to name the same place where the profile functions look under the settings directory;
    // otherwise rows with a file would read as defaults.
    std::string IniPath() const { return m_dir + "/byteloom/BYTELOOM.INI"; }
    void WriteIni(const std::string& text) const {
        // The stream does not create directories, and the fresh temporary one is empty.
        std::filesystem::create_directories(m_dir + "/byteloom");
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before the tested code opens it.
        std::ofstream(IniPath()) << text;
    }
    // Gives the whole file as one string; a missing file gives an empty one.
    std::string ReadIni() const {
        std::ifstream in(IniPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string m_dir;
    std::optional<std::string> m_oldConfig;
};

// One settings file and what ReadFrameSettings must make of it: the fields after szIni are
// expected results.
struct FrameCase {
    const char* szName;
    const char* szIni;  // null: no settings file at all
    BOOL bSaveSettings;
    RECT rcWindow;
    BOOL bZoomed;
    DWORD dwStyle;
    BOOL bDecimal;
};

constexpr int kDef = CW_USEDEFAULT;
constexpr DWORD kPlain = 0x00CF0000;
// Differs from kPlain by the one bit of WS_MAXIMIZE, which a nonzero fifth number in "Window"
// adds.
constexpr DWORD kMaximised = 0x01CF0000;

// clang-format off
const FrameCase kFrameCases[] = {
    {"no-file", nullptr, 1, {kDef, kDef, 0, 0}, FALSE, kPlain, 0},
    {"empty-section", "[Byteloom]\n", 1, {kDef, kDef, 0, 0}, FALSE, kPlain, 0},
    {"stored-default", "[Byteloom]\nWindow=0 0 0 0 0\n", 1, {kDef, kDef, 0, 0}, FALSE, kPlain, 0},
    {"empty-window", "[Byteloom]\nWindow=\n", 1, {kDef, kDef, 0, 0}, FALSE, kPlain, 0},
    {"zeros-then-zoomed", "[Byteloom]\nWindow=0 0 0 0 1\n",
     1, {kDef, kDef, 0, 0}, TRUE, kMaximised, 0},
    {"only-left-and-top", "[Byteloom]\nWindow=10 20\n", 1, {10, 20, 0, 0}, FALSE, kPlain, 0},
    {"full-rectangle", "[Byteloom]\nWindow=-4 -4 1284 1028 1\n",
     1, {-4, -4, 1284, 1028}, TRUE, kMaximised, 0},
    {"scan-stops-at-non-number", "[Byteloom]\nWindow=10 20x 30 40 1\n",
     1, {10, 20, 0, 0}, FALSE, kPlain, 0},
    {"blanks-and-signs", "[Byteloom]\nWindow=  +5\t-6  7   8 2\n",
     1, {5, -6, 7, 8}, TRUE, kMaximised, 0},
    {"sixteen-bit-wrap", "[Byteloom]\nWindow=70000 -32768 65535 40 65536\n",
     1, {4464, -32768, -1, 40}, FALSE, kPlain, 0},
    {"save-five-decimal-seven", "[Byteloom]\nSave=5\nDecimal=7\n",
     5, {kDef, kDef, 0, 0}, FALSE, kPlain, 7},
    {"save-off", "[Byteloom]\nSave=0\nDecimal=1\n", 0, {kDef, kDef, 0, 0}, FALSE, kPlain, 1},
    {"other-section-ignored", "[Other]\nSave=0\nWindow=1 2 3 4 1\n",
     1, {kDef, kDef, 0, 0}, FALSE, kPlain, 0},
};
// clang-format on

TEST_F(Settings, ReadsTheFrameSettings) {
    for (const FrameCase& c : kFrameCases) {
        SCOPED_TRACE(c.szName);
        // A file that does not exist is no error here, as in the first row.
        std::filesystem::remove(IniPath());
        if (c.szIni)
            WriteIni(c.szIni);
        // In the wrapping row, 70000 less 65536 gives 4464, 65535 becomes -1, and 65536 becomes 0,
        // so the frame is not zoomed. With 10 20x the scan stores two numbers and stops at the x,
        // leaving right and bottom 0.
        FrameSettings s = ReadFrameSettings();
        // Compared exactly, not as true or false: a stored 5 has to stay 5.
        EXPECT_EQ(s.bSaveSettings, c.bSaveSettings);
        EXPECT_EQ(s.rcWindow.left, c.rcWindow.left);
        EXPECT_EQ(s.rcWindow.top, c.rcWindow.top);
        EXPECT_EQ(s.rcWindow.right, c.rcWindow.right);
        EXPECT_EQ(s.rcWindow.bottom, c.rcWindow.bottom);
        // Only the truth of the zoom flag counts, so both sides are reduced to 0 or 1.
        EXPECT_EQ(!!s.bZoomed, !!c.bZoomed);
        EXPECT_EQ(s.dwStyle, c.dwStyle);
        EXPECT_EQ(s.bDecimal, c.bDecimal);
    }
}

TEST(FitFrameRect, StoredRectanglesBecomeUsableOnTheScreen) {
    struct Case {
        const char* szName;
        RECT rcStored;
        SIZE screen;
        RECT rcFitted;
    };
    const SIZE kScreen{1024, 768};
    // clang-format off
    const Case kCases[] = {
        {"fits-as-stored", {100, 50, 700, 450}, kScreen, {100, 50, 700, 450}},
        {"default-kept", {kDef, kDef, 0, 0}, kScreen, {kDef, kDef, 0, 0}},
        {"inverted-grows-to-the-minimum", {500, 500, 100, 100}, kScreen, {500, 468, 900, 768}},
        {"missing-corner-grows-to-the-minimum", {10, 20, 0, 0}, kScreen, {10, 20, 410, 320}},
        {"off-screen-comes-back", {-5000, -5000, -4000, -4000}, kScreen, {0, 0, 1000, 768}},
        {"past-the-right-and-bottom", {1000, 700, 1600, 1100}, kScreen, {424, 368, 1024, 768}},
        {"huge-held-to-the-screen", {0, 0, 30000, 30000}, kScreen, {0, 0, 1024, 768}},
        {"old-maximised-rectangle", {-4, -4, 1028, 772}, kScreen, {0, 0, 1024, 768}},
        {"screen-smaller-than-the-minimum", {0, 0, 50, 50}, SIZE{320, 200}, {0, 0, 320, 200}},
    };
    // clang-format on
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.szName);
        // The inverted row has width and height -400, raised to 400 and 300. Its left of 500 fits,
        // but its top may be at most 768 - 300 = 468, giving 500 468 900 768. On the 320 by 200
        // screen the minimum itself shrinks to the screen.
        RECT rc = FitFrameRect(c.rcStored, c.screen);
        EXPECT_EQ(rc.left, c.rcFitted.left);
        EXPECT_EQ(rc.top, c.rcFitted.top);
        EXPECT_EQ(rc.right, c.rcFitted.right);
        EXPECT_EQ(rc.bottom, c.rcFitted.bottom);
    }
}

TEST_F(Settings, FontRequest) {
    struct Case {
        const char* szName;
        const char* szIni;
        int nHeight;
        const char* szFace;
    };
    const Case kCases[] = {
        {"no-file", nullptr, 9, "Fixedsys"},
        {"stored", "[Byteloom]\nFont=DejaVu Sans Mono\nSize=15\n", 15, "DejaVu Sans Mono"},
        {"long-face-cut-to-31", "[Byteloom]\nFont=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\n", 9,
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
        {"negative-size-asks-for-character-height", "[Byteloom]\nSize=-12\n", -12, "Fixedsys"},
        {"empty-face-is-the-default", "[Byteloom]\nFont=\nSize=16\n", 16, "Fixedsys"},
        {"huge-size-held-at-the-limit", "[Byteloom]\nSize=100000\n", kMaxFontHeight, "Fixedsys"},
        {"huge-negative-size-held-at-the-limit", "[Byteloom]\nSize=-100000\n", -kMaxFontHeight,
         "Fixedsys"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.szName);
        std::filesystem::remove(IniPath());
        if (c.szIni)
            WriteIni(c.szIni);
        // The long face name is cut to 31 characters, since the 32-byte field also holds the
        // terminator. Sizes of 100000 and -100000 stop at the limit with their sign kept.
        LOGFONT lf = ReadFontRequest();
        EXPECT_EQ(lf.lfHeight, c.nHeight);
        EXPECT_STREQ(lf.lfFaceName, c.szFace);
        EXPECT_EQ(lf.lfCharSet, 1);
        EXPECT_EQ(lf.lfPitchAndFamily, 1);
        // The fields already checked are cleared in a copy, so that comparing it with an all-zero
        // LOGFONT tests every remaining field at once. The name is cleared over its full length
        // because memcmp looks at each byte.
        LOGFONT rest = lf;
        rest.lfHeight = 0;
        rest.lfCharSet = 0;
        rest.lfPitchAndFamily = 0;
        std::memset(rest.lfFaceName, 0, sizeof rest.lfFaceName);
        const LOGFONT zero{};
        EXPECT_EQ(std::memcmp(&rest, &zero, sizeof rest), 0) << "other fields must be 0";
    }
}

TEST_F(Settings, WritesTheRightKeysInOrder) {
    const RECT rc = {10, 20, 650, 500};
    struct Case {
        const char* szName;
        // The file's text before the call, and szAfter its full text afterwards; the fields
        // between are arguments.
        const char* szBefore;  // null: no file
        BOOL bSave;
        BOOL bAll;
        BOOL bZoomed;
        BOOL bDecimal;
        const char* szFace;
        const char* szAfter;
    };
    const Case kCases[] = {
        {"flag-off-writes-save-only", nullptr, 0, FALSE, FALSE, TRUE, "Terminus",
         "[Byteloom]\nSave=0\n"},
        {"flag-off-keeps-the-rest", "[Byteloom]\nSave=1\nWindow=1 2 3 4 0\nFont=X\n", 0, FALSE,
         TRUE, TRUE, "Terminus", "[Byteloom]\nSave=0\nWindow=1 2 3 4 0\nFont=X\n"},
        {"all-with-font", nullptr, 5, TRUE, TRUE, 7, "Terminus",
         "[Byteloom]\nSave=5\nWindow=10 20 650 500 1\nDecimal=7\nFont=Terminus\nSize=16\n"},
        {"all-without-font-keeps-font-and-size", "[Byteloom]\nFont=Courier\nSize=13\n", 1, TRUE,
         FALSE, 0, nullptr,
         "[Byteloom]\nFont=Courier\nSize=13\nSave=1\nWindow=10 20 650 500 0\nDecimal=0\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.szName);
        std::filesystem::remove(IniPath());
        if (c.szBefore)
            WriteIni(c.szBefore);
        // The height of 16 is passed in every row but shows up as "Size" only when bAll is set and
        // there is a face name.
        WriteSettingsFile(c.bSave, c.bAll, rc, c.bZoomed, c.bDecimal, c.szFace, 16);
        // Comparing the whole text also checks the keys' order and that unwritten keys survive.
        // Where "Font" and "Size" existed before, they keep their places and the new keys follow
        // them.
        EXPECT_EQ(ReadIni(), c.szAfter);
    }
}

TEST_F(Settings, WrittenSettingsReadBack) {
    // The 5 and 7 would come back as 1 if a flag were normalised on the way, and the negative
    // corner checks that signs survive both the writing and the scan.
    WriteSettingsFile(5, TRUE, RECT{-4, -4, 1284, 1028}, TRUE, 7, "DejaVu Sans Mono", 15);
    FrameSettings s = ReadFrameSettings();
    EXPECT_EQ(s.bSaveSettings, 5);
    EXPECT_EQ(s.rcWindow.left, -4);
    EXPECT_EQ(s.rcWindow.bottom, 1028);
    EXPECT_EQ(s.dwStyle, kMaximised);
    EXPECT_EQ(s.bDecimal, 7);
    LOGFONT lf = ReadFontRequest();
    EXPECT_STREQ(lf.lfFaceName, "DejaVu Sans Mono");
    EXPECT_EQ(lf.lfHeight, 15);
}

TEST_F(Settings, FaceNameIsReadWithinItsThirtyTwoBytes) {
    // A LOGFONT's face name with no terminator inside the array.
    struct {
        char szFace[LF_FACESIZE];
        char szAfter[8];
    } font;
    // Fills all 32 bytes, so the name has no terminator of its own.
    std::memset(font.szFace, 'F', sizeof font.szFace);
    // Five bytes, to include the terminator after TAIL; the text directly follows the name in
    // memory.
    std::memcpy(font.szAfter, "TAIL", 5);
    WriteSettingsFile(1, TRUE, RECT{0, 0, 0, 0}, FALSE, 0, font.szFace, 16);
    // The writer takes at most 31 bytes and adds its own terminator, hence 31 letters and not 32.
    EXPECT_STREQ(ReadFontRequest().lfFaceName, std::string(31, 'F').c_str());
}

}  // namespace
