/*
 * Checks exports against real files in a temporary folder: the bytes written, the errors raised
 * and what is left in the folder afterwards. The helpers read the results back through the
 * filesystem, independently of CByteFile. The last test covers the identity check on its own.
 */
#include "store/span_export.h"

// std
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

// test
#include <gtest/gtest.h>
#include "store/byte_file_test_util.h"

#include <sys/stat.h>

namespace {

std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted to compare with a literal
    // list. Dot files are listed too, so a leftover temporary file would show up.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<BYTE> ReadAll(const std::string& path) {
    std::vector<BYTE> bytes(std::filesystem::file_size(path));
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(::read(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(fd);
    return bytes;
}

TEST(SpanExport, WritesTheSpanWithItsChangesAndReplacesATarget) {
    TempDir dir;
    const long lLength = 3 * (1L << 20) + 17;  // pieces and a short last one
    const std::string path = dir.MakePatternFile("src", lLength);
    CByteFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    // The source is open read-only; these edits exist only as pending changes, so finding them in
    // the target shows that the export read through them.
    file.SetByte(10, 0xEE);
    file.SetByte(lLength - 1, 0xDD);
    const std::string target = dir.MakeFile("out", {1, 2, 3});
    ::chmod(target.c_str(), 0600);

    // The span is 3145735 bytes: three full pieces of 1048576 and a last one of 7. It starts and
    // ends on the two changed bytes, so both edges are checked.
    ExportSpan(file, 10, lLength - 10, target.c_str());
    std::vector<BYTE> expected(size_t(lLength - 10));
    for (long o = 10; o < lLength; ++o) expected[size_t(o - 10)] = PatternByte(o);
    expected.front() = 0xEE;
    expected.back() = 0xDD;
    EXPECT_EQ(ReadAll(target), expected);
    EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"out", "src"}));
    EXPECT_EQ(file.GetChangeCount(), 2);  // the changes stay pending in the open file

    // Here the target does not exist beforehand, and the span is far smaller than one piece.
    ExportSpan(file, 0, 1, (dir.Path() + "/one").c_str());
    EXPECT_EQ(ReadAll(dir.Path() + "/one"), std::vector<BYTE>{PatternByte(0)});
}

TEST(SpanExport, AFailureRaisesItsCauseAndLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir.MakePatternFile("src", 100);
    CByteFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    // The two cases fail at opposite ends of the export. A missing folder stops the creation of
    // the temporary file; a folder as target is refused only by the rename, when the temporary
    // file is already complete and has to be deleted.
    const struct {
        const char* name;
        std::string target;
        int nErrno;
    } cases[] = {
        {"no-such-folder", dir.Path() + "/missing/out", ENOENT},
        {"target-is-a-folder", dir.Path() + "/sub", EISDIR},
    };
    std::filesystem::create_directory(dir.Path() + "/sub");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ExportSpan(file, 0, 100, c.target.c_str());
            ADD_FAILURE() << "no exception";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_lOsError, c.nErrno);
            EXPECT_EQ(e.m_cause, CFileException::ErrnoToException(c.nErrno));
        }
        // The temporary file for "sub" is made beside it, not inside it, so this listing is the
        // one that would reveal it.
        EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"src", "sub"}));
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path() + "/sub"));
    }
}

TEST(SpanExport, SameFileByIdentity) {
    TempDir dir;
    const std::string path = dir.MakePatternFile("src", 10);
    const std::string other = dir.MakePatternFile("other", 10);
    std::filesystem::create_symlink(path, dir.Path() + "/link");
    // Links and "/./" give different path strings for one inode, so comparing the text would miss
    // them.
    EXPECT_TRUE(IsSameFile(path.c_str(), (dir.Path() + "/link").c_str()));
    EXPECT_TRUE(IsSameFile(path.c_str(), (dir.Path() + "/./src").c_str()));
    EXPECT_FALSE(IsSameFile(path.c_str(), other.c_str()));
    EXPECT_FALSE(IsSameFile(path.c_str(), (dir.Path() + "/new").c_str()));
}

}  // namespace
