// The open-file dialog as a user works it: typed names and paths, wildcards, the lists, the
// read-only box, refusals shown in message boxes, and what comes back in OPENFILENAME.

#include "platform/commdlg/commdlg.h"

// platform
#include "platform/commdlg/detail/file_dialog_state.h"
#include "platform/testing/session.h"
#include "platform/user/internal/dialog_state.h"

// std
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// host
#include <sys/stat.h>
#include <unistd.h>

namespace platform::commdlg {
namespace {

// Works the open-file dialog through simulated keys and clicks against a temporary directory, then
// checks the OPENFILENAME that comes back. The fixture makes the files and fills in m_ofn, whose
// buffers are the fixture's own. run() installs an idle handler and calls GetOpenFileName, which
// blocks, so a test acts on the window only from inside that handler, one step each time a loop
// goes idle. runKeys() is the same with a list of keys for steps. Lists and captions have to be
// copied out during a step, because the windows are gone when the call returns. The last tests
// call the windowless helpers directly.
std::string textOf(HWND hwnd) {
    char buffer[1024];
    GetWindowText(hwnd, buffer, sizeof buffer);
    return buffer;
}

// Copies a list box's strings in the list's own order, so an index in the result is also the
// item's index in the list.
std::vector<std::string> itemsOf(HWND list) {
    std::vector<std::string> out;
    LRESULT n = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes, hence one byte more:
        // "a.txt" takes 6 bytes and is cut back to 5 below.
        std::string s(size_t(SendMessage(list, LB_GETTEXTLEN, WPARAM(i), 0)) + 1, '\0');
        SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(s.data()));
        s.resize(s.size() - 1);
        out.push_back(s);
    }
    return out;
}

class FileOpenTest : public ::testing::Test {
protected:
    FileOpenTest() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "byteloom-open-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so it needs a buffer it can change.
        m_dir = mkdtemp(pattern.data());
        // The fourth name is split into pieces because the "a" after \xB1 would otherwise be read
        // as another hex digit. ".hidden" is there to be left out of the list.
        for (const char* name : {"a.txt", "b.bin", "name with blanks.bin",
                                 "\xC3\xB1"
                                 "and\xC3\xBA.bin",
                                 ".hidden"})
            std::ofstream(m_dir + "/" + name) << "x";
        mkdir((m_dir + "/sub").c_str(), 0755);
        std::ofstream(m_dir + "/sub/c.txt") << "x";
        m_ofn.lStructSize = sizeof m_ofn;
        m_ofn.lpstrFile = m_file;
        m_ofn.nMaxFile = sizeof m_file;
        m_ofn.lpstrFileTitle = m_title;
        m_ofn.nMaxFileTitle = sizeof m_title;
        // Points into m_dir itself, so m_dir must not change after this.
        m_ofn.lpstrInitialDir = m_dir.c_str();
        // The literal's own terminator is the second zero that ends the list of pairs.
        m_ofn.lpstrFilter = "All Files (*.*)\0*.*\0Binary (*.bin)\0*.bin\0";
        m_ofn.Flags = OFN_FILEMUSTEXIST;
    }
    ~FileOpenTest() override {
        user::setModalIdleHandler(nullptr);
        std::string cmd = "rm -rf '" + m_dir + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }

    // Runs the dialog; act(step, dialog) is called whenever a loop (the dialog's or a message
    // box's over it) is idle. Returns GetOpenFileName's result.
    BOOL run(const std::function<void(int, HWND)>& act) {
        int count = 0;
        user::setModalIdleHandler([&](HWND dialog) {
            // Stops a dialog that will not close: steps 1 to 40 reach act, later ones end
            // whichever dialog is idle. If that is a message box, the next idle turn ends the
            // dialog under it.
            if (++count > 40) {
                ADD_FAILURE() << "the dialog did not end";
                EndDialog(dialog, IDCANCEL);
                return;
            }
            act(count, dialog);
        });
        BOOL r = GetOpenFileName(&m_ofn);
        // The handler refers to count and act, which are gone once this returns.
        user::setModalIdleHandler(nullptr);
        return r;
    }

    // The keys, one chord (or typed text, in quotes) each time the loop is idle.
    BOOL runKeys(std::vector<std::string> keys, std::vector<std::string>* captions = nullptr) {
        // The caption is taken before the step's key is sent, so captions[n] shows what the first
        // n keys led to.
        return run([&](int step, HWND dialog) {
            if (captions)
                captions->push_back(textOf(dialog));
            // Steps count from 1, so step n sends keys[n - 1]. A step past the last key means the
            // dialog is still open, and it is ended with -3.
            if (size_t(step) > keys.size()) {
                EndDialog(dialog, -3);
                return;
            }
            const std::string& k = keys[size_t(step) - 1];
            // Typed text loses its quotes: "b.bin" in quotes is 7 characters, of which the middle
            // 5 are typed. A lone quote character is still a chord.
            if (k.size() > 1 && k.front() == '"')
                session.type(k.substr(1, k.size() - 2));
            else
                session.press(k);
        });
    }

    testing::Session session;
    std::string m_dir;
    OPENFILENAME m_ofn{};
    char m_file[512] = "";
    char m_title[64] = "";
};

TEST_F(FileOpenTest, ATypedNameIsChosenWithItsParts) {
    ASSERT_TRUE(runKeys({"\"b.bin\"", "Enter"}));
    EXPECT_EQ(std::string(m_file), m_dir + "/b.bin");
    EXPECT_STREQ(m_title, "b.bin");
    // The name starts just after the slash that follows the directory.
    EXPECT_EQ(m_ofn.nFileOffset, m_dir.size() + 1);
    EXPECT_STREQ(m_file + m_ofn.nFileExtension, "bin");
    EXPECT_FALSE(m_ofn.Flags & OFN_READONLY);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(FileOpenTest, TheReadOnlyBoxGoesInAndComesOutThroughTheFlags) {
    // Ticked by its mnemonic.
    ASSERT_TRUE(runKeys({"Alt+R", "Alt+N", "\"a.txt\"", "Enter"}));
    // m_ofn is not reset between the runs, so this flag is what the second one starts with.
    EXPECT_TRUE(m_ofn.Flags & OFN_READONLY);
    // Shown ticked when the flag comes in, and cleared when the user unticks it.
    ASSERT_TRUE(runKeys({"Alt+R", "Alt+N", "\"a.txt\"", "Enter"}));
    EXPECT_FALSE(m_ofn.Flags & OFN_READONLY);
}

TEST_F(FileOpenTest, ADoubleClickInTheFileListChoosesThatFile) {
    std::vector<std::string> files;
    // The double click belongs to step 1; reaching step 2 means that it did not close the dialog.
    BOOL ok = run([&](int step, HWND dialog) {
        HWND list = GetDlgItem(dialog, lst1);
        if (step > 1) {
            EndDialog(dialog, -3);
            return;
        }
        files = itemsOf(list);
        // Names with blanks and non-ASCII names come back as they are on disk.
        auto it = std::find(files.begin(), files.end(), "name with blanks.bin");
        // A failure here returns from the lambda only; the next step then ends the dialog.
        ASSERT_NE(it, files.end());
        RECT item;
        SendMessage(list, LB_GETITEMRECT, WPARAM(it - files.begin()),
                    reinterpret_cast<LPARAM>(&item));
        // Aims 4 pixels in from the item's left edge and halfway down it. The item's rectangle is
        // in the list's client coordinates, hence onScreen.
        session.doubleClick(
            session.onScreen(list, POINT{item.left + 4, (item.top + item.bottom) / 2}));
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(std::string(m_file), m_dir + "/name with blanks.bin");
    EXPECT_EQ(files, (std::vector<std::string>{"a.txt", "b.bin", "name with blanks.bin",
                                               "\xC3\xB1"
                                               "and\xC3\xBA.bin"}));
}

TEST_F(FileOpenTest, AWildcardFiltersTheListAndADirectoryChangesToIt) {
    std::vector<std::string> filtered, inSub, subDirs;
    std::string shownDir;
    // Text and Enter go in separate steps, so the text has been handled before Enter acts on it.
    // Nothing clears the field in between: "sub" has to replace the wildcard typed earlier.
    BOOL ok = run([&](int step, HWND dialog) {
        switch (step) {
            case 1:
                session.type("*.bin");
                break;
            case 2:
                session.press("Enter");
                break;
            case 3:
                filtered = itemsOf(GetDlgItem(dialog, lst1));
                session.type("sub");
                break;
            case 4:
                session.press("Enter");
                break;
            case 5:
                // CB_SETCURSEL sends no notification, so CBN_SELCHANGE is sent by hand, packed as
                // in Win16: the window in the low word of lParam, the code in the high one. Item 0
                // is "*.*"; under "*.bin" the list would not show c.txt.
                SendDlgItemMessage(dialog, cmb1, CB_SETCURSEL, 0, 0);
                SendMessage(dialog, WM_COMMAND, cmb1,
                            MAKELPARAM(WORD(GetDlgItem(dialog, cmb1)), CBN_SELCHANGE));
                inSub = itemsOf(GetDlgItem(dialog, lst1));
                subDirs = itemsOf(GetDlgItem(dialog, lst2));
                shownDir = textOf(GetDlgItem(dialog, stc1));
                session.type("c.txt");
                break;
            case 6:
                session.press("Enter");
                break;
            default:
                EndDialog(dialog, -3);
        }
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(filtered, (std::vector<std::string>{"b.bin", "name with blanks.bin",
                                                  "\xC3\xB1"
                                                  "and\xC3\xBA.bin"}));
    EXPECT_EQ(inSub, std::vector<std::string>{"c.txt"});
    // "sub" has no directories of its own, which leaves the way up.
    EXPECT_EQ(subDirs, std::vector<std::string>{"[..]"});
    EXPECT_EQ(std::string(m_file), m_dir + "/sub/c.txt");
}

// The file type box is its border, its text and its drop button: the scroll bar its template
// asks for belongs to the list that drops down, not beside the box.
TEST_F(FileOpenTest, TheFileTypeBoxHasNoScrollBarBesideIt) {
    RECT window{}, client{};
    run([&](int, HWND dialog) {
        HWND combo = GetDlgItem(dialog, cmb1);
        GetWindowRect(combo, &window);
        GetClientRect(combo, &client);
        EndDialog(dialog, IDCANCEL);
    });
    EXPECT_GT(client.right, 0);
    // The 2 is a border of one pixel at each side. A scroll bar in the window would make the
    // client area narrower still.
    EXPECT_EQ(client.right, window.right - window.left - 2) << "something stands beside the box";
}

TEST_F(FileOpenTest, ANameThatDoesNotExistIsRefusedInAMessageBox) {
    std::vector<std::string> captions;
    // The box comes up over the dialog; Enter answers it; Escape then cancels the dialog.
    BOOL ok = runKeys({"\"nope.txt\"", "Enter", "Enter", "Escape"}, &captions);
    EXPECT_FALSE(ok);
    // The refusal is no error of the dialog's: it stays open, and the Escape that ends it counts
    // as a cancel.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    ASSERT_GE(captions.size(), 3u);
    EXPECT_EQ(captions[2], "Open");  // the message box, captioned as the dialog
    EXPECT_STREQ(m_file, "");
}

TEST_F(FileOpenTest, APathThatDoesNotExistIsRefusedToo) {
    // The window whose loop was idle at each step. The third differs from the first when the Enter
    // of step 2 has brought up a message box.
    std::vector<HWND> boxes;
    BOOL ok = run([&](int step, HWND dialog) {
        boxes.push_back(dialog);
        switch (step) {
            case 1:
                session.type("missing/x.bin");
                break;
            case 2:
                session.press("Enter");
                break;
            case 3:
                session.press("Enter");
                break;  // answers the box
            default:
                EndDialog(dialog, IDCANCEL);
        }
    });
    EXPECT_FALSE(ok);
    ASSERT_GE(boxes.size(), 3u);
    EXPECT_NE(boxes[2], boxes[0]);
}

TEST_F(FileOpenTest, ANameTooLongForTheBufferFails) {
    // Only the stated size shrinks; m_file keeps its 512 bytes.
    m_ofn.nMaxFile = 8;
    EXPECT_FALSE(runKeys({"\"b.bin\"", "Enter"}));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
    WORD needed;
    std::memcpy(&needed, m_file, sizeof needed);
    // The directory, a slash, the 5 characters of "b.bin" and the terminator.
    EXPECT_EQ(needed, m_dir.size() + 1 + 5 + 1);
}

TEST_F(FileOpenTest, AbsoluteAndHomePathsAreTyped) {
    std::string absolute = m_dir + "/sub/c.txt";
    ASSERT_TRUE(runKeys({"\"" + absolute + "\"", "Enter"}));
    EXPECT_EQ(std::string(m_file), absolute);
    // Without HOME the expected directory is "/", which also keeps a null pointer out of
    // std::string.
    EXPECT_EQ(interpretTyped("~", "/x").path,
              std::string(std::getenv("HOME") ? std::getenv("HOME") : "/"));
}

TEST(FileTitleTest, GivesTheNameOrTheSizeNeeded) {
    char buffer[16];
    EXPECT_EQ(GetFileTitle("/home/u/file.bin", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "file.bin");
    // "file.bin" has 8 characters and needs 9 bytes with its terminator, so a buffer of 8 is one
    // short.
    EXPECT_EQ(GetFileTitle("/home/u/file.bin", buffer, 8), 9);  // the size needed
    EXPECT_EQ(GetFileTitle("/home/u/longer-name.bin", buffer, 8), 16);
    // Nothing follows the last slash, so there is no file name to give.
    EXPECT_LT(GetFileTitle("/home/u/", buffer, sizeof buffer), 0);
    EXPECT_EQ(GetFileTitle("plain", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "plain");
}

TEST(FileDialogPartsTest, OffsetsAndFilters) {
    // In "/a/b.txt" the name starts at 3, the dot is at 4 and the extension starts at 5.
    EXPECT_EQ(fileOffsetOf("/a/b.txt"), 3u);
    EXPECT_EQ(extensionOffsetOf("/a/b.txt"), 5u);
    // The dot belongs to the directory and does not count, so the result is the path's length, 6.
    EXPECT_EQ(extensionOffsetOf("/a.d/b"), 6u);        // no extension: the terminator
    EXPECT_EQ(extensionOffsetOf("/a/.profile"), 11u);  // a leading dot starts none
    std::vector<Filter> f = parseFilter("Text\0*.txt\0All\0*.*\0\0");
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[1].description, "All");
    EXPECT_EQ(f[1].pattern, "*.*");
}

}  // namespace
}  // namespace platform::commdlg
