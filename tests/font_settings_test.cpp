// The display font through the settings file: what one run writes, the next reads back and
// gets the same cell from, start after start, whatever the file held first.

#include "tests/app_fixture.h"

// std
#include <filesystem>
#include <fstream>
#include <sstream>

namespace app_test {
namespace {

class FontSettingsTest : public AppFixture {
protected:
    struct Run {
        int cx = 0;
        int cy = 0;
        std::string ini;
    };

    // One run as a user makes it: start with a file, look at it, choose "Salir".
    Run StartOpenAndExit(const std::string& path) {
        Run run;
        EXPECT_TRUE(Start({path}));
        EXPECT_EQ(Documents().size(), 1u);
        run.cx = g_cxChar;
        run.cy = g_cyChar;
        EXPECT_TRUE(Choose(IDM_FILE_EXIT));
        EXPECT_FALSE(IsWindow(m_hFrame));
        Stop();
        std::ifstream in(m_config + "/byteloom/BYTELOOM.INI");
        std::stringstream text;
        text << in.rdbuf();
        run.ini = text.str();
        return run;
    }
};

TEST_F(FontSettingsTest, TheCellComesBackStartAfterStart) {
    struct Row {
        const char* name;
        const char* szFont;  // null: no such key
        const char* szSize;
        int cx;  // 0: the cell is held at the limit
        int cy;
        const char* szStoredFont;  // the face the first run writes
    };
    const Row rows[] = {
        {"no-settings-raster-default", nullptr, nullptr, 8, 16, "Terminus"},
        {"empty-face-is-the-default", "", nullptr, 8, 16, "Terminus"},
        {"bitmap-face-stored-by-a-run", "Terminus", "16", 8, 16, "Terminus"},
        {"scalable-cell-between-whole-sizes", "DejaVu Sans Mono", "16", 8, 16, "DejaVu Sans Mono"},
        {"character-height", "DejaVu Sans Mono", "-10", 6, 13, "DejaVu Sans Mono"},
        {"proportional-face-gives-fixed-pitch", "DejaVu Sans", "13", 6, 13, "DejaVu Sans Mono"},
        {"missing-face-gives-fixed-pitch", "No Such Face", "13", 6, 13, "DejaVu Sans Mono"},
        {"huge-size", "DejaVu Sans Mono", "100000", 0, 0, "DejaVu Sans Mono"},
        {"huge-negative-size", "DejaVu Sans Mono", "-100000", 0, 0, "DejaVu Sans Mono"},
    };
    const std::string path = m_dir.MakePatternFile("f", 300);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::filesystem::remove_all(m_config);
        if (r.szFont)
            PutSetting("Font", r.szFont);
        if (r.szSize)
            PutSetting("Size", r.szSize);

        Run first = StartOpenAndExit(path);
        if (r.cx != 0) {
            EXPECT_EQ(first.cx, r.cx);
            EXPECT_EQ(first.cy, r.cy);
        } else {
            // Held at the limit: a cell no taller than what may be asked for.
            EXPECT_GT(first.cy, 100);
            EXPECT_LE(first.cy, kMaxFontHeight);
        }
        Run second = StartOpenAndExit(path);
        Run third = StartOpenAndExit(path);
        EXPECT_EQ(second.cx, first.cx);
        EXPECT_EQ(second.cy, first.cy);
        EXPECT_EQ(second.ini, first.ini);
        EXPECT_EQ(third.cx, first.cx);
        EXPECT_EQ(third.cy, first.cy);
        EXPECT_EQ(third.ini, first.ini);
        EXPECT_NE(first.ini.find("\nSize=" + std::to_string(first.cy) + "\n"), std::string::npos)
            << first.ini;
        EXPECT_NE(first.ini.find(std::string("\nFont=") + r.szStoredFont + "\n"), std::string::npos)
            << first.ini;
    }
}

}  // namespace
}  // namespace app_test
