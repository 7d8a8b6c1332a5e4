// Every resource script in the source tree loads, with the pictures beside it, and what its
// dialogs refer to exists; then every resource of it is loaded as a program loads it, on the
// headless screen: a broken script fails the build's tests, not a user.

// platform
#include "platform/testing/session.h"
#include "platform/user/internal/resource_registry.h"
#include "platform/user/internal/resource_sources.h"
#include "platform/user/dialog.h"
#include "platform/user/menu.h"
#include "platform/user/resource.h"
#include "res/program_resources.h"
// std
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <strings.h>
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
                // The iterator would enter this folder on its next step; this makes it go past
                // instead. A build tree is known by its CMakeCache.txt, so its name does not
                // matter. The root itself is not among the entries, so neither rule applies to it.
                it.disable_recursion_pending();
            }
        } else if (it->is_regular_file() && path.extension() == ".rc") {
            scripts.push_back(path);
        }
    }
    return scripts;
}

// The loaders take a number or a name through one pointer type: a numbered key is packed into the
// pointer, a named one passes its characters.
LPCSTR win16Name(const platform::ResourceKey& key) {
    return key.isNumber() ? MAKEINTRESOURCE(key.numberValue()) : key.nameValue().c_str();
}

// The loaded menu against its resource, popups included; "" when they agree.
std::string menuMismatch(HMENU menu, const std::vector<platform::MenuItem>& items) {
    // Equal counts come first, so that each position in the loop exists on both sides. Texts and
    // checked or greyed states are not compared, only the structure and the command numbers.
    if (GetMenuItemCount(menu) != int(items.size()))
        return "has " + std::to_string(GetMenuItemCount(menu)) + " items, not " +
               std::to_string(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const platform::MenuItem& item = items[i];
        const std::string where = "item " + std::to_string(i) + " ";
        if (item.flags & MF_POPUP) {
            HMENU sub = GetSubMenu(menu, int(i));
            if (!sub)
                return where + "is not a popup";
            // A mismatch inside a popup carries the path to it: a wrong command 7 at position 2 of
            // the popup at position 1 gives "item 1 item 2 has command 7".
            if (std::string inner = menuMismatch(sub, item.children); !inner.empty())
                return where + inner;
        } else if (!(item.flags & MF_SEPARATOR) && GetMenuItemID(menu, int(i)) != item.id) {
            return where + "has command " + std::to_string(GetMenuItemID(menu, int(i)));
        }
    }
    return "";
}

// FALSE leaves every message to the default dialog handling, so a dialog shows just what its
// template gives it.
BOOL quietDialogProc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

// Loads every resource of set, which must be the registered one, through the loaders a program
// calls: one line for each that fails to load or loads other than its script says.
std::vector<std::string> loadProblems(const platform::ResourceSet& set) {
    platform::testing::Session session;
    std::vector<std::string> problems;
    for (const platform::MenuResource& res : set.menus) {
        const std::string what = "menu " + res.key.describe();
        HMENU menu = LoadMenu(HINSTANCE(), win16Name(res.key));
        if (!menu) {
            problems.push_back(what + " does not load");
            continue;
        }
        if (std::string wrong = menuMismatch(menu, res.items); !wrong.empty())
            problems.push_back(what + " " + wrong);
        // Runs after a mismatch too, so that a wrong menu is released like a right one.
        if (!DestroyMenu(menu))
            problems.push_back(what + " cannot be destroyed");
    }
    for (const platform::AccelTableResource& res : set.accelTables)
        if (!LoadAccelerators(HINSTANCE(), win16Name(res.key)))
            problems.push_back("accelerators " + res.key.describe() + " do not load");
    for (const platform::IconResource& res : set.icons)
        if (!LoadIcon(HINSTANCE(), win16Name(res.key)))
            problems.push_back("icon " + res.key.describe() + " does not load");
    for (const platform::DialogTemplate& res : set.dialogs) {
        const std::string what = "dialog " + res.key.describe();
        // A modeless dialog without an owner. A control of an unknown class fails the whole
        // creation, so one line then stands for the dialog and its controls are skipped.
        HWND dialog = CreateDialog(HINSTANCE(), win16Name(res.key), HWND(), quietDialogProc);
        if (!dialog) {
            problems.push_back(what + " cannot be created");
            continue;
        }
        // The controls are the dialog's children in the order the script gives them.
        HWND child = GetWindow(dialog, GW_CHILD);
        // The window and the control advance together, so after a full pass child is the window
        // past the last control. When the windows run out first, the loop stops with child null,
        // and the check after it adds no second report.
        for (size_t i = 0; i < res.controls.size(); ++i, child = GetWindow(child, GW_HWNDNEXT)) {
            const platform::DialogControl& c = res.controls[i];
            const std::string control = what + " control " + std::to_string(i) + " ";
            if (!child) {
                problems.push_back(control + "has no window");
                break;
            }
            char className[64] = "";
            GetClassName(child, className, int(sizeof className));
            // Window class names do not depend on case, so BUTTON in a script matches Button in a
            // window.
            if (strcasecmp(className, c.className.c_str()) != 0)
                problems.push_back(control + "is of class " + className + ", not " + c.className);
            // Ids are compared as 16 bits: a script's -1 is held as 65535, and the int from
            // GetDlgCtrlID is cut the same way.
            if (WORD(GetDlgCtrlID(child)) != c.id)
                problems.push_back(control + "has id " + std::to_string(WORD(GetDlgCtrlID(child))));
            // The low four bits of a static control's style are its type. An icon control can
            // exist as a window and still have found no picture, so it is asked for its icon.
            if (c.className == "STATIC" && (c.style & 0x0F) == SS_ICON &&
                !SendMessage(child, STM_GETICON, 0, 0))
                problems.push_back(control + "shows no icon");
        }
        if (child)
            problems.push_back(what + " has more windows than controls");
        DestroyWindow(dialog);
        // Lets messages left by this dialog run before the next one is created.
        session.runUntilIdle();
    }
    return problems;
}

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
// with no error here.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files a script's #include lines name, read from beside it.
std::vector<std::pair<std::string, std::string>> includedFiles(const fs::path& script) {
    std::vector<std::pair<std::string, std::string>> included;
    std::istringstream lines(readFile(script));
    const std::string directive = "#include \"";
    for (std::string line; std::getline(lines, line);) {
        // Only a directive at the very start of a line counts, and includes within the included
        // files are not followed.
        if (line.rfind(directive, 0) != 0)
            continue;
        // In #include "ids.h" the directive takes 10 characters and the closing quote is at index
        // 15, so the name is the 5 characters from index 10.
        std::string name =
            line.substr(directive.size(), line.find('"', directive.size()) - directive.size());
        included.emplace_back(name, readFile(script.parent_path() / name));
    }
    return included;
}

// Registers a script as the program would, with the pictures its icons name and the files it
// includes.
bool registerScript(const std::string& text, const platform::ResourceSet& parsed,
                    std::string& error,
                    const std::vector<std::pair<std::string, std::string>>& included = {}) {
    std::vector<RESOURCEFILE> files;
    // Each entry borrows its name and bytes from included or parsed, so both have to stay alive
    // until the registering call below has returned.
    for (const auto& [name, bytes] : included)
        files.push_back(RESOURCEFILE{name.c_str(), reinterpret_cast<const BYTE*>(bytes.data()),
                                     DWORD(bytes.size())});
    for (const platform::IconResource& icon : parsed.icons)
        for (const platform::IconImage& image : icon.images)
            files.push_back(
                RESOURCEFILE{image.file.c_str(), image.png.data(), DWORD(image.png.size())});
    char message[256] = "";
    const BOOL ok = RegisterResourceScript(text.data(), DWORD(text.size()), files.data(),
                                           UINT(files.size()), message, int(sizeof message));
    error = message;
    return ok != FALSE;
}

// One string of all the lines, so that a single comparison with "" prints every problem at once.
std::string joined(const std::vector<std::string>& lines) {
    std::ostringstream out;
    for (const std::string& line : lines) out << line << "\n";
    return out.str();
}

// Each test registers scripts of its own; the program's goes back afterwards for the tests that
// read it.
class AllScripts : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(RegisterProgramResources(nullptr, 0)); }
};

TEST_F(AllScripts, EveryScriptInTheTreeLoads) {
    const fs::path root = BYTELOOM_SOURCE_DIR;
    std::vector<fs::path> scripts = scriptsInTree(root);
    // Without this flag a wrong root with no scripts under it would pass, as the loop would check
    // nothing.
    bool sawProgramScript = false;
    for (const fs::path& script : scripts) {
        SCOPED_TRACE(script.string());
        sawProgramScript = sawProgramScript || script == root / "res" / "byteloom.rc";
        platform::ResourceScriptParse parse = platform::parseResourceScriptFile(script.string());
        ASSERT_TRUE(parse.resources) << script.string() << ": " << parse.error.text();
        const platform::ResourceSet& set = *parse.resources;
        for (const platform::IconResource& icon : set.icons) {
            for (const platform::IconImage& image : icon.images) {
                // One value for each pixel: a picture of 32 by 32 must hold 1024.
                EXPECT_EQ(image.pixels.size(), size_t(image.width) * size_t(image.height))
                    << image.file;
            }
        }
        for (const platform::DialogTemplate& dialog : set.dialogs) {
            for (const platform::DialogControl& c : dialog.controls) {
                if (c.className == "STATIC" && (c.style & 0x0F) == SS_ICON) {
                    // An icon control's text is not a caption but the key of an icon, by name or
                    // by number, which this same script must define.
                    auto key = platform::ResourceKey::fromWin16(c.text.c_str());
                    ASSERT_TRUE(key);
                    EXPECT_NE(set.findIcon(*key), nullptr)
                        << "dialog " << dialog.key.describe() << " shows a missing icon " << c.text;
                }
            }
        }
        std::string error;
        // Registering has to come before loadProblems: the loaders look in the registered
        // resources, while set is only what the results are compared with.
        ASSERT_TRUE(registerScript(readFile(script), set, error, includedFiles(script))) << error;
        EXPECT_EQ(joined(loadProblems(set)), "");
    }
    EXPECT_TRUE(sawProgramScript) << "res/byteloom.rc was not found under " << root.string();
}

TEST_F(AllScripts, TheEmbeddedProgramScriptLoadsWhole) {
    char error[256] = "";
    ASSERT_TRUE(RegisterProgramResources(error, int(sizeof error))) << error;
    const platform::ResourceSet set = platform::registeredResources();
    // An empty set would give no problems either, so these two make sure that there is something
    // to load.
    ASSERT_FALSE(set.menus.empty());
    ASSERT_FALSE(set.dialogs.empty());
    EXPECT_EQ(joined(loadProblems(set)), "");
}

// Scripts that parse but could not be used: the loading pass must say so.
TEST_F(AllScripts, AResourceThatDoesNotLoadIsReported) {
    // The report is compared whole, so a case also fails if a second problem turns up. The first
    // dialog stops at its creation; the second is created, and only asking its control for the
    // icon shows that none was found.
    const struct {
        const char* name;
        const char* script;
        const char* problem;
    } cases[] = {
        {"control-of-an-unknown-class",
         "1 DIALOG 0, 0, 100, 50\nBEGIN\n  CONTROL \"x\", 5, \"NoSuchClass\", 0, 1, 1, 20, "
         "8\nEND\n",
         "dialog 1 cannot be created\n"},
        {"icon-control-naming-no-icon",
         "2 DIALOG 0, 0, 100, 50\nBEGIN\n  ICON \"Missing\", -1, 4, 4\nEND\n",
         "dialog 2 control 0 shows no icon\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The scripts name no other files, so an empty file source is enough.
        platform::ResourceScriptParse parse =
            platform::parseResourceScript(c.script, platform::embeddedFileSource(nullptr, 0));
        ASSERT_TRUE(parse.resources) << parse.error.text();
        std::string error;
        ASSERT_TRUE(registerScript(c.script, *parse.resources, error)) << error;
        EXPECT_EQ(joined(loadProblems(*parse.resources)), c.problem);
    }
}

}  // namespace
