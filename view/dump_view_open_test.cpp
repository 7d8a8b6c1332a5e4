// Opening the view's file: read-write, read-only on request or when writing is refused, and
// the files that are refused with the reason shown.
#include "view/dump_view.h"

#include "view/dump_view_test_fixture.h"

// std
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace view_test {
namespace {

// Checks CDumpView::OpenFile by its return value, the state it leaves in the view and the message
// boxes gathered in m_boxes. Failures that real files cannot easily produce are injected with
// FailFileCall before the open. Cases that share a test build a new view each time, so that no
// mode, path or open file carries over.
class DumpViewOpenTest : public ViewFixture {};

TEST_F(DumpViewOpenTest, OpensReadWriteOrReadOnlyAsAskedWithoutAWord) {
    std::string path = m_dir.MakePatternFile("f", 20000);
    for (BOOL bReadOnly : {FALSE, TRUE}) {
        SCOPED_TRACE(bReadOnly);
        m_view = std::make_unique<CDumpView>();
        // Zeroed after the file is made and the view built, so that the count below covers this
        // OpenFile alone.
        ResetFileCounts();
        ASSERT_TRUE(m_view->OpenFile(path.c_str(), bReadOnly));
        EXPECT_EQ(m_view->m_readOnly, bReadOnly);
        EXPECT_STREQ(m_view->m_path, path.c_str());
        EXPECT_EQ(m_view->m_file.m_lLength, 20000);
        EXPECT_EQ(m_view->m_file.GetByte(19999), PatternByte(19999));
        // One open in either mode: a read-only request does not try read-write first, and a
        // read-write open that succeeds is not repeated.
        EXPECT_EQ(GetFileCounts().nOpens, 1);
    }
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(DumpViewOpenTest, AWriteProtectedFileOpensReadOnlyWithTheMessage) {
    std::string path = m_dir.MakePatternFile("f", 100);
    // The tests run as root, for whom no mode bit refuses writing: the refusal is injected.
    FailFileCall(kFileOpen, EACCES);
    ASSERT_TRUE(m_view->OpenFile(path.c_str(), FALSE));
    // Set although FALSE was passed: the fallback changes the mode before it opens the file again.
    EXPECT_TRUE(m_view->m_readOnly);
    EXPECT_EQ(m_boxes,
              (std::vector<std::string>{"Read-only file " + path + " is open in read-only mode"}));
    EXPECT_STREQ(m_view->m_path, path.c_str());
    EXPECT_EQ(m_view->m_file.GetByte(99), PatternByte(99));
}

TEST_F(DumpViewOpenTest, EmptyMissingAndUnreadableFilesAreRefusedWithTheReason) {
    std::string empty = m_dir.MakeFile("empty", {});
    std::string missing = m_dir.Path() + "/missing";
    std::string unreadable = m_dir.MakePatternFile("unreadable", 100);
    std::string readOnly = "Read-only file " + empty + " is open in read-only mode";
    std::string zero = "File " + empty + " is zero bytes long";
    // A failing value of kFileCallCount means that no fault is injected. The write-protected empty
    // file expects two boxes in this order, because the read-only fallback succeeds and announces
    // itself before the length is checked.
    struct Case {
        const char* name;
        std::string path;
        FileCall failing;
        int nError;
        BOOL bReadOnly;
        std::vector<std::string> boxes;
    } cases[] = {
        {"empty file", empty, kFileCallCount, 0, FALSE, {zero}},
        {"empty and write-protected", empty, kFileOpen, EACCES, FALSE, {readOnly, zero}},
        {"missing, read-only asked",
         missing,
         kFileCallCount,
         0,
         TRUE,
         {"File error:\n" + missing + "\nThe file not found"}},
        {"missing",
         missing,
         kFileCallCount,
         0,
         FALSE,
         {"File error:\n" + missing + "\nThe file not found"}},
        // The first read happens inside the open: its failure is a failed open too.
        {"first read fails",
         unreadable,
         kFileRead,
         EIO,
         FALSE,
         {"File error:\n" + unreadable + "\nThere was a hardware error"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_view = std::make_unique<CDumpView>();
        m_boxes.clear();
        if (c.failing != kFileCallCount)
            FailFileCall(c.failing, c.nError);
        EXPECT_FALSE(m_view->OpenFile(c.path.c_str(), c.bReadOnly));
        EXPECT_EQ(m_boxes, c.boxes);
        // The path is copied only after every check has passed, so a refused file leaves the new
        // view's path empty.
        EXPECT_STREQ(m_view->m_path, "");
        ClearFileFaults();
    }
}

TEST_F(DumpViewOpenTest, ALongPathIsKeptCutTo255Characters) {
    // Each round adds 61 characters, so the path passes 255 while each directory name stays at 60,
    // within the file system's limit for one name.
    std::string dir = m_dir.Path();
    while (dir.size() < 300) dir += "/" + std::string(60, 'd');
    std::filesystem::create_directories(dir);
    std::string path = dir + "/file";
    // The file needs some content, since an empty one would be refused before its path is stored.
    std::vector<BYTE> bytes(10, 0x41);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), 10);
    ::close(fd);

    ASSERT_TRUE(m_view->OpenFile(path.c_str(), FALSE));
    EXPECT_EQ(std::string(m_view->m_path), path.substr(0, 255));
}

}  // namespace
}  // namespace view_test
