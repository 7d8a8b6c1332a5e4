// The class library's dialogs: CModalDialog with a message map, and CFileDialog.

#include "platform/afx/dialog.h"
#include "platform/afx/file_dialog.h"

// platform
#include "platform/testing/session.h"
#include "platform/user/internal/dialog_state.h"
#include "platform/user/resource.h"

// std
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <string>

// host
#include <unistd.h>

namespace {

// Runs two class-library dialogs under simulated keys and checks what their objects hold
// afterwards. The fixture registers the script below so that dialog 100 can be found, and answer()
// loads the chords that the idle handler presses one by one while DoModal runs its loop.
// CFindDialog copies its controls' contents into members in OnOK, since the window is gone by the
// time DoModal returns. answer() has to come before DoModal, which does not return until the
// dialog ends.
const char* const kScript = R"(
100 DIALOG 50, 82, 221, 106
STYLE DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU
CAPTION "Find"
FONT 8, "MS Sans Serif"
BEGIN
    EDITTEXT 101, 32, 4, 184, 12, ES_AUTOHSCROLL
    AUTORADIOBUTTON "&Arriba", 104, 107, 57, 29, 10, WS_GROUP
    AUTORADIOBUTTON "a&bajo", 105, 142, 57, 38, 10, NOT WS_TABSTOP
    DEFPUSHBUTTON "Aceptar", IDOK, 62, 86, 40, 14, WS_GROUP
    PUSHBUTTON "Cancelar", IDCANCEL, 118, 86, 40, 14
END
)";

class CFindDialog : public CModalDialog {
public:
    CFindDialog() : CModalDialog(100) {}

    BOOL OnInitDialog() override {
        m_bInited = true;
        // Starts on the second button, so the 105 the first test reads back comes from this call
        // and not from a key.
        CheckRadioButton(104, 105, 105);
        return TRUE;
    }
    // The base class is not called, so the EndDialog here is what closes the dialog. The controls
    // are read first, while they still exist.
    void OnOK() override {
        GetDlgItemText(101, m_szText, sizeof m_szText);
        m_nChecked = GetCheckedRadioButton(104, 105);
        EndDialog(IDOK);
    }
    void OnTextChange() { ++m_nChanges; }

    bool m_bInited = false;
    int m_nChanges = 0;
    int m_nChecked = 0;
    char m_szText[64] = "";

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFindDialog, CModalDialog)
ON_EN_CHANGE(101, OnTextChange)
END_MESSAGE_MAP()

class DialogClassTest : public ::testing::Test {
protected:
    DialogClassTest() {
        char error[256] = "";
        EXPECT_TRUE(RegisterResourceScript(kScript, DWORD(std::strlen(kScript)), nullptr, 0, error,
                                           sizeof error))
            << error;
    }
    // The handler holds this, so it is removed before the members it uses are destroyed.
    ~DialogClassTest() override { platform::user::setModalIdleHandler(nullptr); }

    // Presses one chord each time the dialog's loop is idle.
    void answer(std::vector<std::string> keys) {
        m_keys = std::move(keys);
        m_next = 0;
        // Once the chords run out the dialog is ended with -3, neither IDOK nor IDCANCEL, so one
        // that failed to close fails its test instead of waiting for ever.
        platform::user::setModalIdleHandler([this](HWND dialog) {
            if (m_next < m_keys.size())
                session.press(m_keys[m_next++]);
            else
                EndDialog(dialog, -3);
        });
    }

    platform::testing::Session session;
    std::vector<std::string> m_keys;
    size_t m_next = 0;
};

TEST_F(DialogClassTest, AModalDialogRoutesNotificationsAndCommandsToTheObject) {
    CFindDialog dialog;
    answer({"a", "b", "Enter"});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.m_bInited);
    // One EN_CHANGE for each of the two letters typed.
    EXPECT_EQ(dialog.m_nChanges, 2);
    EXPECT_STREQ(dialog.m_szText, "ab");
    EXPECT_EQ(dialog.m_nChecked, 105);
    EXPECT_FALSE(dialog.GetSafeHwnd());  // detached when its window went
}

TEST_F(DialogClassTest, EscapeEndsWithCancelThroughTheBaseClass) {
    CFindDialog dialog;
    answer({"a", "Escape"});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_STREQ(dialog.m_szText, "");
}

TEST_F(DialogClassTest, TheFileDialogGivesThePathAndTheReadOnlyChoice) {
    std::string pattern = (std::filesystem::temp_directory_path() / "byteloom-cfd-XXXXXX").string();
    std::string dir = mkdtemp(pattern.data());
    std::ofstream(dir + "/data.bin") << "x";
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    // The dialog is given no directory and the typed name has none, so the test's own directory is
    // made the current one.
    ASSERT_EQ(chdir(dir.c_str()), 0);

    CFileDialog open(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "All Files (*.*)|*.*||");
    answer({"Alt+R", "Alt+N", "d", "a", "t", "a", ".", "b", "i", "n", "Enter"});
    int result = open.DoModal();
    // Goes back before the results are checked and before the directory is removed.
    EXPECT_EQ(chdir(cwd), 0);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(std::string(open.GetPathName()), dir + "/data.bin");
    EXPECT_STREQ(open.GetFileName(), "data.bin");
    EXPECT_STREQ(open.GetFileExt(), "bin");
    EXPECT_TRUE(open.GetReadOnlyPref());
    EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
}

}  // namespace
