/*
 * Checks CFile on real host files: what Open records on failure, seeking and short reads, the
 * causes that failures throw, and the closing of the handle on destruction. The fixture gives each
 * test a fresh directory with a ten-byte file and clears injected faults before and after it.
 * Errors that are hard to provoke on the host are armed with FailFileCall just before the call
 * that should fail.
 */
#include "platform/afx/file.h"

// platform
#include "platform/kernel/file_faults.h"

// std
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

// host
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// test
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class CFileTest : public testing::Test {
protected:
    void SetUp() override {
        const char* tmp = getenv("TMPDIR");
        // mkdtemp replaces the X's in place, so the pattern must be a writable string; afterwards
        // it holds the real directory name. An unset or empty TMPDIR falls back to /tmp.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/byteloom-cfile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_path = m_dir + "/data";
        std::ofstream(m_path, std::ios::binary) << "abcdefghij";
        ClearFileFaults();
    }
    void TearDown() override {
        ClearFileFaults();
        fs::remove_all(m_dir);
    }
    std::string m_dir;
    std::string m_path;
};

TEST_F(CFileTest, OpenFailureFillsTheRecordAndThrowsNothing) {
    std::string loop = m_dir + "/loop";
    // The link points at itself, so resolving it can never finish and the host reports ELOOP.
    fs::create_symlink(loop, loop);
    std::string fifo = m_dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string path;
        int cause;
        int error;
    } cases[] = {
        {"missing", m_dir + "/missing", CFileException::fileNotFound, ENOENT},
        {"file_as_directory", m_path + "/x", CFileException::badPath, ENOTDIR},
        {"name_too_long", m_dir + "/" + std::string(300, 'n'), CFileException::badPath,
         ENAMETOOLONG},
        {"symlink_loop", loop, CFileException::badPath, ELOOP},
        {"directory", m_dir, CFileException::accessDenied, EISDIR},
        {"fifo", fifo, CFileException::accessDenied, ENXIO},
        {"character_device", "/dev/null", CFileException::accessDenied, ENXIO},
    };
    for (const Case& c : cases) {
        CFile file;
        // Starts with values that no case expects, so the checks below show that Open filled in
        // both fields.
        CFileException record(CFileException::none, -1);
        EXPECT_FALSE(file.Open(c.path.c_str(), CFile::modeReadWrite, &record)) << c.name;
        EXPECT_EQ(record.m_cause, c.cause) << c.name;
        EXPECT_EQ(record.m_lOsError, c.error) << c.name;
        EXPECT_EQ(file.m_hFile, CFile::hFileNull) << c.name;
    }
    // The read-write open of a missing path must not have created the file.
    EXPECT_FALSE(fs::exists(m_dir + "/missing"));

    // What root never meets on its own: a permission refusal.
    FailFileCall(kFileOpen, EACCES);
    CFile file;
    CFileException record;
    EXPECT_FALSE(file.Open(m_path.c_str(), CFile::modeReadWrite, &record));
    EXPECT_EQ(record.m_cause, CFileException::accessDenied);
    // The injected refusal was used up by the open before, so this one succeeds; it also passes no
    // record.
    EXPECT_TRUE(file.Open(m_path.c_str(), CFile::modeRead, NULL));
}

TEST_F(CFileTest, SeekReadAndLength) {
    CFile file;
    ASSERT_TRUE(file.Open(m_path.c_str(), CFile::modeRead));
    EXPECT_TRUE(file.m_bCloseOnDelete);
    EXPECT_EQ(file.Seek(7, CFile::begin), 7);
    EXPECT_EQ(file.GetLength(), 10);
    char buf[8] = {};
    // From position 7 of 10 only three bytes remain. GetLength ran between the seek and this read,
    // so getting "hij" also shows that it left the position alone.
    EXPECT_EQ(file.Read(buf, 8), 3u) << "a short count at the end";
    EXPECT_STREQ(buf, "hij");
    file.Close();
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
}

// Seek, read and flush failures throw with the cause translated from errno.
TEST_F(CFileTest, FailuresThrowFileExceptions) {
    // One open file serves all the cases, since a failed seek, read or flush throws without giving
    // up the handle.
    CFile file;
    ASSERT_TRUE(file.Open(m_path.c_str(), CFile::modeReadWrite));
    char buf[4];
    struct Case {
        FileCall call;
        int error;
        int cause;
    } cases[] = {
        {kFileSeek, ESPIPE, CFileException::badSeek},
        {kFileRead, EIO, CFileException::hardIO},
        {kFileFlush, ENOSPC, CFileException::diskFull},
    };
    for (const Case& c : cases) {
        FailFileCall(c.call, c.error);
        try {
            if (c.call == kFileSeek)
                file.Seek(0, CFile::begin);
            if (c.call == kFileRead)
                file.Read(buf, 4);
            if (c.call == kFileFlush)
                file.Flush();
            ADD_FAILURE() << "no exception for call " << c.call;
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
            EXPECT_EQ(e.m_lOsError, c.error);
        }
    }
    // A seek before the start is the host's EINVAL.
    EXPECT_THROW(file.Seek(-1, CFile::begin), CFileException);

    // Never opened, so Read passes hFileNull to the host call, whose error must translate to
    // invalidFile.
    CFile closed;
    try {
        closed.Read(buf, 4);
        ADD_FAILURE() << "read of a closed file succeeded";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::invalidFile);
    }
}

TEST_F(CFileTest, DestructionClosesTheHandle) {
    HFILE h;
    {
        CFile file;
        ASSERT_TRUE(file.Open(m_path.c_str(), CFile::modeRead));
        // Keeps the descriptor number beyond the object's life, so that fcntl can probe it after
        // destruction. Nothing may open a file in between, or the number could be in use again.
        h = file.m_hFile;
        EXPECT_NE(fcntl(h, F_GETFD), -1);
    }
    EXPECT_EQ(fcntl(h, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
}

}  // namespace
