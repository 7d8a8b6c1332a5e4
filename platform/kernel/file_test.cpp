/*
 * Tests the host file services against real files, sockets and devices, with the fault seam used
 * for failures the host would not give on demand. Each test gets a fresh directory and starts with
 * no faults armed and all counts at zero. The tests then open a handle, drive it through the
 * calls, and compare return values, errno and the file's bytes read back through a separate
 * stream. The last group models a crash at each change of a small save and looks at what is left
 * on the disk.
 */
#include "platform/kernel/file.h"

// platform
#include "platform/kernel/file_faults.h"

// std
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// host
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// test
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class HostFileTest : public testing::Test {
protected:
    void SetUp() override {
        const char* tmp = getenv("TMPDIR");
        // An empty TMPDIR counts as unset; otherwise the pattern would point at the root
        // directory.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/byteloom-file-XXXXXX";
        // mkdtemp replaces the X characters inside pattern itself, so afterwards the string is the
        // directory's real name.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        // Faults and counts are global to the process, so leftovers of an earlier test, or a write
        // delay from the environment, would otherwise reach this one.
        ClearFileFaults();
        ResetFileCounts();
    }
    void TearDown() override {
        ClearFileFaults();
        fs::remove_all(m_dir);
    }
    std::string Make(const std::string& name, const std::string& bytes) {
        std::string path = m_dir + "/" + name;
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before its path is handed out.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string m_dir;
};

TEST_F(HostFileTest, ReadsSeeksAndWritesInPlace) {
    std::string path = Make("f", "0123456789");
    HFILE h = _lopen(path.c_str(), OF_READWRITE);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(_llseek(h, 4, FILE_BEGIN), 4);
    char buf[16] = {};
    EXPECT_EQ(_lread(h, buf, 3), 3u);
    EXPECT_STREQ(buf, "456");
    EXPECT_EQ(FileLength(h), 10);
    EXPECT_EQ(_llseek(h, 0, FILE_CURRENT), 7) << "length must not move the position";
    EXPECT_EQ(_hwrite(h, "AB", 2), 2);
    EXPECT_EQ(FileCommit(h), 0);
    // Reading took the position from 4 to 7 and writing took it to 9, so of the 16 bytes asked for
    // only the last one, 9, is left.
    EXPECT_EQ(_lread(h, buf, 16), 1u) << "a short read at the end is normal";
    EXPECT_EQ(_lclose(h), 0);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "0123456AB9");

    const FILECOUNTS& c = GetFileCounts();
    EXPECT_EQ(c.nOpens, 1);
    // Two _llseek calls; measuring the length must not count as a seek.
    EXPECT_EQ(c.nSeeks, 2);
    EXPECT_EQ(c.nReads, 2);
    EXPECT_EQ(c.nWrites, 1);
    EXPECT_EQ(c.nFlushes, 1);
    // Three bytes from the first read and one from the second.
    EXPECT_EQ(c.lBytesRead, 4);
    EXPECT_EQ(c.lBytesWritten, 2);
}

TEST_F(HostFileTest, PositionIsKeptHereAndSeeksAnswerAsTheHostWould) {
    std::string path = Make("f", "0123456789");
    HFILE h = _lopen(path.c_str(), OF_READWRITE);
    ASSERT_NE(h, HFILE_ERROR);
    struct Row {
        const char* name;
        long lOffset;
        int nOrigin;
        long lExpected;  // -1: fails
        int nErrno;
    };
    // The rows run in order on one handle, and FILE_CURRENT starts where the row before ended: 3,
    // then 3 + 2 = 5. From the end of 10 bytes, -4 gives 6 and 5 gives 15. LONG_MAX added to 10
    // does not fit in a long.
    const Row rows[] = {
        {"from the start", 3, FILE_BEGIN, 3, 0},
        {"forward", 2, FILE_CURRENT, 5, 0},
        {"back from the end", -4, FILE_END, 6, 0},
        {"past the end", 5, FILE_END, 15, 0},
        {"before the start", -1, FILE_BEGIN, -1, EINVAL},
        {"back past the start", -100, FILE_CURRENT, -1, EINVAL},
        {"overflowing", LONG_MAX, FILE_END, -1, EOVERFLOW},
        {"bad origin", 0, 7, -1, EINVAL},
    };
    for (const Row& r : rows) {
        // Cleared so that the errno of an earlier row cannot satisfy this one.
        errno = 0;
        EXPECT_EQ(_llseek(h, r.lOffset, r.nOrigin), r.lExpected) << r.name;
        if (r.lExpected < 0) {
            EXPECT_EQ(errno, r.nErrno) << r.name;
        }
    }
    // A failed seek keeps the position (15); reading there finds the end.
    char buf[4] = {};
    EXPECT_EQ(_lread(h, buf, 4), 0u);
    ASSERT_EQ(_llseek(h, 8, FILE_BEGIN), 8);
    // From position 8 of 10 only two bytes are left, though four are asked for.
    EXPECT_EQ(_lread(h, buf, 4), 2u);
    EXPECT_EQ(std::string(buf, 2), "89");
    ASSERT_EQ(_llseek(h, 1, FILE_BEGIN), 1);
    EXPECT_EQ(_hwrite(h, "x", 1), 1);
    EXPECT_EQ(_llseek(h, 0, FILE_CURRENT), 2);
    // Reads and writes went to their positions without moving the descriptor's own offset.
    EXPECT_EQ(::lseek(h, 0, SEEK_CUR), 0);
    EXPECT_EQ(_lclose(h), 0);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "0x23456789");
}

TEST_F(HostFileTest, NeverCreatesAndKeepsModes) {
    std::string missing = m_dir + "/missing";
    EXPECT_EQ(_lopen(missing.c_str(), OF_READWRITE), HFILE_ERROR);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(fs::exists(missing));

    std::string path = Make("ro", "abc");
    HFILE h = _lopen(path.c_str(), OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(_hwrite(h, "x", 1), -1);
    EXPECT_EQ(errno, EBADF);
    // The handle must not leak into programs started later, and must not stay in non-blocking mode
    // once it is open.
    EXPECT_EQ(fcntl(h, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    EXPECT_EQ(fcntl(h, F_GETFL) & O_NONBLOCK, 0);
    _lclose(h);

    // 3 is none of the three access modes, so it must be refused even though the file exists.
    EXPECT_EQ(_lopen(path.c_str(), 3), HFILE_ERROR);
    EXPECT_EQ(errno, EINVAL);
}

// Kinds that are not files are refused without waiting, whatever the mode.
TEST_F(HostFileTest, RefusesWhatIsNotAFile) {
    std::string fifo = m_dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string sock = m_dir + "/sock";
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, sock.c_str(), sizeof addr.sun_path - 1);
    // Binding is what creates the socket's entry in the directory; s stays open until the cases
    // have run.
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    struct Case {
        std::string path;
        int error;
    } cases[] = {{m_dir, EISDIR}, {fifo, ENXIO}, {sock, ENXIO}, {"/dev/null", ENXIO}};
    alarm(10);  // a FIFO without a writer must not hang the open: fail loudly if it does
    for (const Case& c : cases) {
        for (int mode : {OF_READ, OF_READWRITE}) {
            errno = 0;
            EXPECT_EQ(_lopen(c.path.c_str(), mode), HFILE_ERROR) << c.path << " mode " << mode;
            EXPECT_EQ(errno, c.error) << c.path << " mode " << mode;
        }
    }
    // A pending alarm would go off during a later test and, by default, end the whole process.
    alarm(0);
    close(s);
}

// The kernel's own files are settings of the running system: never opened for writing, even
// where their modes would allow it (a process may write its own /proc/self/comm).
TEST_F(HostFileTest, KernelFilesOpenOnlyForReading) {
    for (const char* path : {"/proc/self/comm", "/sys/kernel/mm/transparent_hugepage/enabled"}) {
        struct stat st;
        if (::stat(path, &st) != 0)
            continue;  // not every kernel has the second
        errno = 0;
        EXPECT_EQ(_lopen(path, OF_READWRITE), HFILE_ERROR) << path;
        EXPECT_EQ(errno, EACCES) << path;
        HFILE h = _lopen(path, OF_READ);
        EXPECT_NE(h, HFILE_ERROR) << path;
        if (h != HFILE_ERROR)
            _lclose(h);
    }
}

TEST_F(HostFileTest, BlockDeviceOpensWithItsLength) {
    // Read-only, on whatever block device this machine lets us open.
    for (const auto& entry : fs::directory_iterator("/dev")) {
        struct stat st;
        if (stat(entry.path().c_str(), &st) != 0 || !S_ISBLK(st.st_mode))
            continue;
        HFILE h = _lopen(entry.path().c_str(), OF_READ);
        // Many devices need rights the test may lack, so a refused open only moves on to the next
        // one.
        if (h == HFILE_ERROR)
            continue;
        uint64_t size = 0;
        // Passes over empty devices and those too small for the 8-byte read below.
        if (ioctl(h, BLKGETSIZE64, &size) != 0 || size < 16) {
            _lclose(h);
            continue;
        }
        char head[8];
        ASSERT_EQ(_lread(h, head, 8), 8u);
        EXPECT_EQ(FileLength(h), (long)size) << entry.path();
        EXPECT_EQ(_llseek(h, 0, FILE_CURRENT), 8) << "length must not move the position";
        _lclose(h);
        return;
    }
    GTEST_SKIP() << "no readable block device";
}

TEST_F(HostFileTest, SeamFailsTheChosenCallOnce) {
    std::string path = Make("f", std::string(100, 'x'));
    // The fault is used up by the first open, so the same path opens normally right after.
    FailFileCall(kFileOpen, EMFILE);
    EXPECT_EQ(_lopen(path.c_str(), OF_READ), HFILE_ERROR);
    EXPECT_EQ(errno, EMFILE);
    HFILE h = _lopen(path.c_str(), OF_READWRITE);
    ASSERT_NE(h, HFILE_ERROR);

    char buf[10];
    // A skip of 1 lets one read through: that read counts it down to 0, the next one fails, and
    // the third works again.
    FailFileCall(kFileRead, EIO, 1);  // the second read fails
    EXPECT_EQ(_lread(h, buf, 10), 10u);
    // _lread returns an unsigned count, so its failure value is -1 converted to UINT.
    EXPECT_EQ(_lread(h, buf, 10), (UINT)HFILE_ERROR);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(_lread(h, buf, 10), 10u);

    FailFileCall(kFileSeek, ESPIPE);
    EXPECT_EQ(_llseek(h, 0, FILE_BEGIN), -1);
    EXPECT_EQ(errno, ESPIPE);
    FailFileCall(kFileWrite, ENOSPC);
    EXPECT_EQ(_hwrite(h, buf, 10), -1);
    EXPECT_EQ(errno, ENOSPC);
    FailFileCall(kFileFlush, EIO);
    EXPECT_EQ(FileCommit(h), HFILE_ERROR);
    EXPECT_EQ(errno, EIO);

    // Armed and cleared with no read between, so the read below shows that clearing really
    // disarms.
    FailFileCall(kFileRead, EIO);
    ClearFileFaults();
    EXPECT_EQ(_lread(h, buf, 10), 10u);
    _lclose(h);
}

// A short write is a real write of fewer bytes, and reports no host error.
TEST_F(HostFileTest, ShortWriteWritesThatManyAndLeavesErrnoZero) {
    std::string path = Make("f", std::string(300, '.'));
    HFILE h = _lopen(path.c_str(), OF_READWRITE);
    ASSERT_NE(h, HFILE_ERROR);
    std::vector<char> block(300, 'w');
    // A stale error is planted so that the 0 found afterwards can only come from the write itself.
    errno = ENOSPC;
    ShortenNextWrite(200);
    EXPECT_EQ(_hwrite(h, block.data(), 300), 200);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(_llseek(h, 0, FILE_CURRENT), 200);
    // Goes on from position 200, so both writes together cover all 300 bytes, as the comparison
    // below expects.
    EXPECT_EQ(_hwrite(h, block.data(), 100), 100) << "only the next write is short";
    _lclose(h);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(300, 'w'));
}

}  // namespace

namespace {

// Creating, writing, committing and removing are changes of the disk, counted in order; the
// armed crash comes at the chosen one, a write putting down only the first half of its bytes.
TEST_F(HostFileTest, ACrashIsModelledAtTheChosenChange) {
    const std::string path = m_dir + "/made";
    // Changes count from 0: create, two writes, data commit, folder commit, removal. A crash at
    // change 1 leaves half of the first 8 bytes, 0123; at change 2 the first 8 are whole and half
    // of the second block, 89ab, follows. A crashed commit or removal does nothing, so all 16
    // bytes stay. Number 6 lies beyond the last change, so nothing is thrown.
    struct Case {
        const char* name;
        long nCrashAt;
        const char* disk;  // what the file holds afterwards; null: it does not exist
    } cases[] = {
        {"at_the_create", 0, nullptr},
        {"at_the_write", 1, "0123"},
        {"at_the_second_write", 2, "0123456789ab"},
        {"at_the_commit", 3, "0123456789abcdef"},
        {"at_the_folder_commit", 4, "0123456789abcdef"},
        {"at_the_removal", 5, "0123456789abcdef"},
        {"none", 6, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFileCounts();
        CrashAtFileChange(c.nCrashAt);
        // Stays -1 when no crash is thrown, which the last row expects.
        long nCrash = -1;
        // Declared outside the try block so that a handle left open by a crash can still be
        // closed. A crash at the create throws before the assignment and leaves HFILE_ERROR.
        HFILE h = HFILE_ERROR;
        try {
            h = FileCreate(path.c_str());
            ASSERT_NE(h, HFILE_ERROR);
            ASSERT_EQ(_hwrite(h, "01234567", 8), 8);
            ASSERT_EQ(_hwrite(h, "89abcdef", 8), 8);
            ASSERT_EQ(FileDataCommit(h), 0);
            ASSERT_EQ(DirectoryCommit(m_dir.c_str()), 0);
            ASSERT_EQ(FileRemove(path.c_str()), 0);
        } catch (const FileCrash& crash) {
            nCrash = crash.nChange;
        }
        if (h != HFILE_ERROR)
            _lclose(h);
        // In the last row the six changes have only counted the skip down to 0, so the crash is
        // still armed and would hit the next change. The counts survive this call and are checked
        // below.
        ClearFileFaults();
        EXPECT_EQ(nCrash, c.nCrashAt < 6 ? c.nCrashAt : -1);
        // The crashing change is counted too: a crash at 2 gives 3. Without a crash the total
        // stops at 6.
        EXPECT_EQ(GetFileCounts().nChanges, std::min(c.nCrashAt + 1, 6L));
        if (c.disk) {
            std::ifstream in(path, std::ios::binary);
            std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(got, c.disk);
        } else {
            EXPECT_FALSE(fs::exists(path));
        }
        // The next row must start without the file, or a crash at its create could not be told
        // from a successful one. This removal goes past the file services and is not counted.
        fs::remove(path);
    }
}

}  // namespace
