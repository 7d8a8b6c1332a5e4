// Opening files as a user does: the command line, the open dialog, dropped files; the menu bar
// switching with the first document and back after the last; files that fail to open.

#include "tests/app_fixture.h"

// platform
#include "platform/user/clipboard.h"

// std
#include <filesystem>

namespace app_test {
namespace {

class OpenTest : public AppFixture {};

TEST_F(OpenTest, StartsWithNoDocumentAndTheMenuForNone) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(ShowsInitMenu());
    EXPECT_TRUE(Documents().empty());
    EXPECT_EQ(Title(m_hFrame), "Byteloom");
    EXPECT_TRUE(IsWindowVisible(m_hFrame));
    EXPECT_NE(g_cfBinary, 0u);
    EXPECT_EQ(g_cfBinary, RegisterClipboardFormat("Byteloom binary data"));
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(OpenTest, CommandLineFileOpensMaximisedWithTheMainMenu) {
    std::string path = m_dir.MakePatternFile("Mixed Case.bin", 300);
    // The arguments are one name joined by a blank, in their own case.
    ASSERT_TRUE(Start({m_dir.Path() + "/Mixed", "Case.bin"}));
    ASSERT_EQ(Documents().size(), 1u) << m_session->windowTree();
    HWND hDoc = Documents()[0];
    EXPECT_EQ(Title(hDoc), "Mixed Case.bin");
    EXPECT_TRUE(IsZoomed(hDoc));
    EXPECT_EQ(g_pActiveDoc, Doc(hDoc));
    EXPECT_TRUE(ShowsMainMenu());
    EXPECT_EQ(Doc(hDoc)->m_view.m_file.m_lLength, 300);
    EXPECT_FALSE(Doc(hDoc)->m_view.m_readOnly);
    // The focus went through the document window to its view.
    EXPECT_EQ(GetFocus(), Doc(hDoc)->m_view.GetSafeHwnd());
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(OpenTest, CommandLineOfTwoNamesIsOneMissingFileReported) {
    m_dir.MakePatternFile("a", 10);
    m_dir.MakePatternFile("b", 10);
    ASSERT_TRUE(Start({m_dir.Path() + "/a", m_dir.Path() + "/b"}));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find(m_dir.Path() + "/a " + m_dir.Path() + "/b"), std::string::npos)
        << m_boxes[0];
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(ShowsInitMenu());
}

TEST_F(OpenTest, FilesThatFailLeaveNoWindowAndTheMenusAsTheyWere) {
    std::string empty = m_dir.MakeFile("empty", {});
    ASSERT_TRUE(Start({empty}));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find("zero bytes long"), std::string::npos) << m_boxes[0];
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(ShowsInitMenu());
    EXPECT_EQ(g_pActiveDoc, nullptr);

    // With a document open, a failure leaves it and the main menu alone.
    std::string good = m_dir.MakePatternFile("good", 64);
    g_pMainFrame->OpenDocument(good.c_str(), FALSE);
    ASSERT_TRUE(Idle());
    g_pMainFrame->OpenDocument((m_dir.Path() + "/missing").c_str(), FALSE);
    g_pMainFrame->OpenDocument(m_dir.Path().c_str(), FALSE);  // a directory
    ASSERT_TRUE(Idle());
    EXPECT_EQ(m_boxes.size(), 3u);
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_EQ(Title(Documents()[0]), "good");
    EXPECT_TRUE(ShowsMainMenu());
    EXPECT_EQ(g_pActiveDoc, Doc(Documents()[0]));
}

// The open dialog: the name typed into its name field, the read-only box ticked or not.
TEST_F(OpenTest, OpenDialogOpensTheChosenFileReadOnlyWhenTicked) {
    std::string first = m_dir.MakePatternFile("first", 100);
    std::string second = m_dir.MakePatternFile("second", 200);
    std::string third = m_dir.MakePatternFile("third", 300);
    ASSERT_TRUE(Start({first}));

    struct Row {
        const char* name;
        std::string path;
        bool bTick;
    };
    const Row rows[] = {{"ticked", second, true}, {"not ticked", third, false}};
    for (const Row& r : rows) {
        OnDialog("Open", [this, r](HWND) {
            m_session->type(r.path);
            if (r.bTick)
                m_session->press("Alt+R");
            m_session->press("Enter");
        });
        ASSERT_TRUE(Choose(IDM_FILE_OPEN)) << r.name;
        EXPECT_TRUE(m_unexpected.empty()) << m_unexpected.front();
        HWND hActive = ActiveDocument();
        ASSERT_TRUE(hActive) << r.name;
        CDumpFrame* pDoc = Doc(hActive);
        EXPECT_EQ(std::string(pDoc->m_view.m_path), r.path) << r.name;
        EXPECT_EQ(bool(pDoc->m_view.m_readOnly), r.bTick) << r.name;
        EXPECT_TRUE(IsZoomed(hActive)) << r.name;
    }
    EXPECT_EQ(Documents().size(), 3u);
    EXPECT_TRUE(ShowsMainMenu());
    EXPECT_TRUE(m_boxes.empty());

    // The window list of "&Ventanas" names all three.
    HMENU hWindowMenu = GetSubMenu(GetMenu(m_hFrame), 4);
    std::string items;
    for (int i = 0; i < GetMenuItemCount(hWindowMenu); ++i) {
        char sz[128] = "";
        GetMenuString(hWindowMenu, UINT(i), sz, sizeof sz, MF_BYPOSITION);
        items += std::string(sz) + "|";
    }
    for (const char* name : {"first", "second", "third"})
        EXPECT_NE(items.find(name), std::string::npos) << items;
}

TEST_F(OpenTest, CancelledOpenDialogOpensNothing) {
    ASSERT_TRUE(Start());
    OnDialog("Open", [this](HWND) { m_session->press("Escape"); });
    ASSERT_TRUE(Choose(IDM_FILE_OPEN));
    EXPECT_TRUE(m_dialogActions.empty());
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(ShowsInitMenu());
}

TEST_F(OpenTest, DroppedFilesOpenInOrderAndTheLastIsActive) {
    std::vector<std::string> paths = {m_dir.MakePatternFile("one", 16),
                                      m_dir.MakePatternFile("two", 32),
                                      m_dir.MakePatternFile("three", 48)};
    ASSERT_TRUE(Start());
    RECT rc;
    GetWindowRect(m_hFrame, &rc);
    m_session->host().hostDrop(POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}, paths);
    ASSERT_TRUE(Idle());

    ASSERT_EQ(Documents().size(), 3u);
    HWND hActive = ActiveDocument();
    EXPECT_EQ(Title(hActive), "three");
    EXPECT_EQ(g_pActiveDoc, Doc(hActive));
    EXPECT_EQ(Doc(hActive)->m_view.m_file.m_lLength, 48);
    // Opened in the drop's order: each new window went on top of the one before.
    std::vector<std::string> titles;
    for (HWND h : Documents()) titles.push_back(Title(h));
    EXPECT_EQ(titles, (std::vector<std::string>{"three", "two", "one"}));
    EXPECT_TRUE(ShowsMainMenu());
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(OpenTest, DroppedFileWithALongPathOpensThatFile) {
    // Longer than the 256 bytes a drop name was once cut to.
    std::string dir = m_dir.Path();
    while (dir.size() < 300) dir += "/directory-with-a-long-name";
    std::filesystem::create_directories(dir);
    std::string path = dir + "/deep.bin";
    {
        std::vector<BYTE> bytes(20, 0x41);
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), 20);
        ::close(fd);
    }
    ASSERT_TRUE(Start());
    RECT rc;
    GetWindowRect(m_hFrame, &rc);
    m_session->host().hostDrop(POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}, {path});
    ASSERT_TRUE(Idle());
    ASSERT_EQ(Documents().size(), 1u) << (m_boxes.empty() ? "" : m_boxes[0]);
    EXPECT_EQ(Doc(Documents()[0])->m_view.m_file.m_lLength, 20);
}

TEST_F(OpenTest, MenuGoesBackToTheOneForNoDocumentAfterTheLastCloses) {
    std::string a = m_dir.MakePatternFile("a", 16);
    std::string b = m_dir.MakePatternFile("b", 16);
    ASSERT_TRUE(Start({a}));
    g_pMainFrame->OpenDocument(b.c_str(), FALSE);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(Documents().size(), 2u);

    // Closing one of two keeps the main menu; the other becomes active.
    ASSERT_TRUE(Choose(IDM_FILE_CLOSE));
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_TRUE(ShowsMainMenu());
    EXPECT_EQ(Title(ActiveDocument()), "a");
    EXPECT_EQ(g_pActiveDoc, Doc(ActiveDocument()));

    ASSERT_TRUE(Choose(IDM_FILE_CLOSE));
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(ShowsInitMenu());
    EXPECT_EQ(g_pActiveDoc, nullptr);
    EXPECT_TRUE(m_boxes.empty());
}

}  // namespace
}  // namespace app_test
