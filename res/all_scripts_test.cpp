// Every resource script in the source tree loads, with the pictures beside it, and what its
// dialogs refer to exists: a broken script fails the build's tests, not a user.

// platform
#include "platform/user/detail/resource_sources.h"
// std
#include <filesystem>
#include <string>
#include <vector>
// gtest
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Scripts under the source directory, leaving out hidden folders and build trees.
std::vector<fs::path> scriptsInTree(const fs::path& root) {
    std::vector<fs::path> scripts;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::path& path = it->path();
        if (it->is_directory()) {
            std::string name = path.filename().string();
            if (name.starts_with(".") || fs::exists(path / "CMakeCache.txt")) {
                it.disable_recursion_pending();
            }
        } else if (it->is_regular_file() && path.extension() == ".rc") {
            scripts.push_back(path);
        }
    }
    return scripts;
}

TEST(AllScripts, EveryScriptInTheTreeLoads) {
    const fs::path root = BYTELOOM_SOURCE_DIR;
    std::vector<fs::path> scripts = scriptsInTree(root);
    bool sawProgramScript = false;
    for (const fs::path& script : scripts) {
        SCOPED_TRACE(script.string());
        sawProgramScript = sawProgramScript || script == root / "res" / "byteloom.rc";
        platform::ResourceScriptParse parse = platform::parseResourceScriptFile(script.string());
        ASSERT_TRUE(parse.resources) << script.string() << ": " << parse.error.text();
        const platform::ResourceSet& set = *parse.resources;
        for (const platform::IconResource& icon : set.icons) {
            for (const platform::IconImage& image : icon.images) {
                EXPECT_EQ(image.pixels.size(), size_t(image.width) * size_t(image.height))
                    << image.file;
            }
        }
        for (const platform::DialogTemplate& dialog : set.dialogs) {
            for (const platform::DialogControl& c : dialog.controls) {
                if (c.className == "STATIC" && (c.style & 0x0F) == SS_ICON) {
                    auto key = platform::ResourceKey::fromWin16(c.text.c_str());
                    ASSERT_TRUE(key);
                    EXPECT_NE(set.findIcon(*key), nullptr)
                        << "dialog " << dialog.key.describe() << " shows a missing icon "
                        << c.text;
                }
            }
        }
    }
    EXPECT_TRUE(sawProgramScript) << "res/byteloom.rc was not found under " << root.string();
}

}  // namespace
