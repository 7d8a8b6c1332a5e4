#include "store/byte_file.h"

// program
#include "store/file_changed_exception.h"

// platform
#include "platform/kernel/file_faults.h"
#include "platform/testing/session.h"

// std
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// test
#include <gtest/gtest.h>
#include "store/byte_file_test_util.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The user at the screen: reads each message box and closes it with Enter.
platform::testing::Session* g_pSession = nullptr;
std::vector<std::string>* g_pBoxes = nullptr;
HWND g_hLastBox;
std::string g_answer = "Enter";  // the key that closes the next boxes

void ReadBox(HWND, UINT, UINT, DWORD) {
    HWND hBox = GetActiveWindow();
    if (!hBox || hBox == g_hLastBox)
        return;
    g_hLastBox = hBox;
    std::string text;
    for (HWND h = GetWindow(hBox, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        char szClass[32] = "", szText[512] = "";
        GetClassName(h, szClass, sizeof szClass);
        GetWindowText(h, szText, sizeof szText);
        if (std::string(szClass) == "STATIC")
            text += szText;
    }
    g_pBoxes->push_back(text);
    g_pSession->press(g_answer);
}

class ByteFileDiskTest : public testing::Test {
protected:
    void SetUp() override {
        g_pSession = &m_session;
        g_pBoxes = &m_boxes;
        m_nTimer = SetTimer(HWND(), 0, 5, &ReadBox);
        OpenWithChanges("data");
    }
    void TearDown() override {
        KillTimer(HWND(), m_nTimer);
        g_answer = "Enter";
    }

    // A fresh 100000-byte file, open with changes at 10 and 90000; beforeOpen runs first.
    void OpenWithChanges(const std::string& name, const std::function<void()>& beforeOpen = {}) {
        m_path = m_dir.MakePatternFile(name, 100000);
        if (beforeOpen)
            beforeOpen();
        m_pFile = std::make_unique<CByteFile>();
        ASSERT_TRUE(m_pFile->Open(m_path.c_str(), CFile::modeReadWrite));
        m_pFile->SetByte(10, 0xAA);
        m_pFile->SetByte(90000, 0xBB);
        m_boxes.clear();
    }

    static long DiskLength(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
    }
    // A copy of the pattern file (another program's version of it) renamed over the path.
    void ReplaceByCopy() {
        std::string other = m_dir.MakePatternFile("other", 100000);
        ASSERT_EQ(std::rename(other.c_str(), m_path.c_str()), 0);
    }

    platform::testing::Session m_session;
    UINT m_nTimer = 0;
    std::vector<std::string> m_boxes;
    TempDir m_dir;
    std::string m_path;
    std::unique_ptr<CByteFile> m_pFile;
};

// Whatever another program did, the save writes nothing, keeps both changes pending and says
// what happened; the same holds for a block written through.
TEST_F(ByteFileDiskTest, NothingIsWrittenIntoAFileThatChangedUnderUs) {
    struct Case {
        const char* name;
        std::function<void()> apply;
        long lDiskLength;  // at the path afterwards (-1: gone)
        long lKeptLength;  // of the inode we opened
        std::string message;
    } cases[] = {
        {"truncated", [&] { ASSERT_EQ(::truncate(m_path.c_str(), 50000), 0); }, 50000, 50000,
         "has been changed by another program.\nIts length is now 50000 bytes; nothing was "
         "saved."},
        {"extended", [&] { ASSERT_EQ(::truncate(m_path.c_str(), 100001), 0); }, 100001, 100001,
         "Its length is now 100001 bytes; nothing was saved."},
        {"renamed_over", [&] { ReplaceByCopy(); }, 100000, 100000,
         "has been replaced or deleted by another program.\nNothing was saved."},
        {"deleted", [&] { ASSERT_EQ(std::remove(m_path.c_str()), 0); }, -1, 100000,
         "has been replaced or deleted by another program."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenWithChanges(c.name);
        // The inode we opened, wherever the path goes.
        const std::string kept = m_path + ".kept";
        ASSERT_EQ(::link(m_path.c_str(), kept.c_str()), 0);
        c.apply();
        EXPECT_THROW(m_pFile->SaveChanges(), CFileChangedException);
        BYTE block[4] = {1, 2, 3, 4};
        m_pFile->Seek(20, CFile::begin);
        EXPECT_THROW(m_pFile->WriteBlock(block, 4), CFileChangedException);
        EXPECT_EQ(m_pFile->GetChangeCount(), 2);
        EXPECT_EQ(m_pFile->GetByte(10), 0xAA);
        EXPECT_EQ(DiskLength(m_path), c.lDiskLength);
        const long lKept = DiskLength(kept);
        EXPECT_EQ(lKept, c.lKeptLength);
        for (long o : {10L, 20L, 90000L}) {
            if (o < lKept) {
                EXPECT_EQ(ReadDisk(kept, o, 1)[0], PatternByte(o)) << o;
            }
        }
        if (c.lDiskLength > 0) {
            EXPECT_EQ(ReadDisk(m_path, 10, 1)[0], PatternByte(10));
        }
        ASSERT_EQ(m_boxes.size(), 2u);
        EXPECT_NE(m_boxes[0].find(c.message), std::string::npos) << m_boxes[0];
        EXPECT_NE(m_boxes[0].find(m_path), std::string::npos) << m_boxes[0];
    }
}

// Bytes rewritten in place by someone else leave identity and length alone: that is no
// reason to refuse, and our own writes do not count as someone else's.
TEST_F(ByteFileDiskTest, SavesWhenOnlyTheBytesChanged) {
    int fd = ::open(m_path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "x", 1, 500), 1);
    ::close(fd);
    EXPECT_TRUE(m_pFile->SaveChanges());
    EXPECT_EQ(ReadDisk(m_path, 10, 1)[0], 0xAA);
    EXPECT_EQ(ReadDisk(m_path, 90000, 1)[0], 0xBB);
    EXPECT_TRUE(m_boxes.empty());
    BYTE block[2] = {7, 8};
    m_pFile->Seek(30, CFile::begin);
    m_pFile->WriteBlock(block, 2);
    EXPECT_EQ(ReadDisk(m_path, 30, 2), (std::vector<BYTE>{7, 8}));
    EXPECT_FALSE(m_pFile->NoticeOutsideChange());
    EXPECT_TRUE(m_boxes.empty());
}

// A file opened by a relative name is still recognised after the working directory moves.
TEST_F(ByteFileDiskTest, RelativeNameStaysTheSameFile) {
    char szOld[4096];
    ASSERT_NE(::getcwd(szOld, sizeof szOld), nullptr);
    ASSERT_EQ(::chdir(m_dir.Path().c_str()), 0);
    CByteFile file;
    bool bOpened = file.Open("data", CFile::modeReadWrite);
    ASSERT_EQ(::chdir("/"), 0);
    file.SetByte(3, 0x33);
    bool bSaved = false;
    try {
        bSaved = bOpened && file.SaveChanges();
    } catch (const CFileException&) {
    }
    ASSERT_EQ(::chdir(szOld), 0);
    ASSERT_TRUE(bOpened);
    EXPECT_TRUE(bSaved);
    EXPECT_EQ(ReadDisk(m_path, 3, 1)[0], 0x33);
    EXPECT_TRUE(m_boxes.empty());
}

// Bytes another program cut off are not invented: a span read past the new end stops with
// the notice, and the window, which the screen still shows as zeros, says it holds them.
TEST_F(ByteFileDiskTest, ReadsPastANewEndAreNotInvented) {
    ASSERT_EQ(::truncate(m_path.c_str(), 60000), 0);
    std::vector<BYTE> span(1000);
    m_pFile->ReadSpan(1000, 1000, span.data());  // before the new end: fine
    EXPECT_EQ(span[0], PatternByte(1000));
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(m_pFile->WindowHasMissingBytes());

    std::vector<BYTE> across(20000);
    EXPECT_THROW(m_pFile->ReadSpan(50000, 20000, across.data()), CFileChangedException);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find("Its length is now 60000 bytes"), std::string::npos) << m_boxes[0];
    // Told again for every read that needed the bytes, not only the first.
    EXPECT_THROW(m_pFile->ReadSpan(99000, 8, across.data()), CFileChangedException);
    EXPECT_EQ(m_boxes.size(), 2u);

    EXPECT_EQ(m_pFile->GetByte(90000), 0xBB);  // a pending change stays what it is
    EXPECT_EQ(m_pFile->GetByte(95000), 0);
    EXPECT_TRUE(m_pFile->WindowHasMissingBytes());
    // Even the part of the window that overlaps a span is read again rather than trusted.
    EXPECT_THROW(m_pFile->ReadSpan(95000, 16, across.data()), CFileChangedException);
    EXPECT_EQ(m_pFile->GetByte(1000), PatternByte(1000));
    EXPECT_FALSE(m_pFile->WindowHasMissingBytes());
}

// Another program holding a lock on the file until the object goes: a child process, so
// that every kind of lock (classic record locks too) is truly someone else's.
class OtherProgramLock {
public:
    enum Kind { kFlockExclusive, kFlockShared, kPosixWrite, kPosixRead };
    OtherProgramLock(const std::string& path, Kind kind) {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(m_release) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(m_release[1]);  // else the parent's close never reaches us
            int fd = ::open(path.c_str(), O_RDWR);
            bool ok = fd >= 0;
            if (ok && (kind == kFlockExclusive || kind == kFlockShared)) {
                ok = ::flock(fd, (kind == kFlockExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
            } else if (ok) {
                struct flock lock {};
                lock.l_type = kind == kPosixWrite ? F_WRLCK : F_RDLCK;
                lock.l_whence = SEEK_SET;
                lock.l_start = 100;  // a few bytes are enough to count
                lock.l_len = 10;
                ok = ::fcntl(fd, F_SETLK, &lock) == 0;
            }
            char c = ok ? 'y' : 'n';
            (void)!::write(ready[1], &c, 1);
            (void)!::read(m_release[0], &c, 1);
            ::_exit(0);
        }
        char c = 0;
        m_bHeld = ::read(ready[0], &c, 1) == 1 && c == 'y';
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~OtherProgramLock() {
        ::close(m_release[1]);
        ::close(m_release[0]);
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
    }
    bool m_bHeld = false;

private:
    int m_release[2] = {-1, -1};
    pid_t m_pid = -1;
};

// Another program's exclusive lock asks before the first write, once per open file; No keeps
// everything pending and the file untouched. Readers' shared locks ask nothing.
TEST_F(ByteFileDiskTest, AnotherProgramsLockAsksBeforeSaving) {
    struct Case {
        const char* name;
        OtherProgramLock::Kind kind;
        bool bAsks;
    } cases[] = {
        {"flock exclusive", OtherProgramLock::kFlockExclusive, true},
        {"POSIX write lock", OtherProgramLock::kPosixWrite, true},
        {"flock shared", OtherProgramLock::kFlockShared, false},
        {"POSIX read lock", OtherProgramLock::kPosixRead, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<OtherProgramLock> other;
        OpenWithChanges(c.name, [&] { other.emplace(m_path, c.kind); });
        ASSERT_TRUE(other->m_bHeld);
        if (c.bAsks) {
            g_answer = "n";
            EXPECT_THROW(m_pFile->SaveChanges(), CFileChangedException);
            ASSERT_EQ(m_boxes.size(), 1u);
            EXPECT_EQ(m_boxes[0], "File " + m_path +
                                      " is locked by another program; saving may disturb it. "
                                      "Save anyway?");
            EXPECT_EQ(m_pFile->GetChangeCount(), 2);
            EXPECT_EQ(ReadDisk(m_path, 10, 1)[0], PatternByte(10));
            g_answer = "y";
        }
        EXPECT_TRUE(m_pFile->SaveChanges());
        EXPECT_EQ(ReadDisk(m_path, 10, 1)[0], 0xAA);
        m_pFile->SetByte(11, 0xCC);
        EXPECT_TRUE(m_pFile->SaveChanges());  // asked once only
        EXPECT_EQ(ReadDisk(m_path, 11, 1)[0], 0xCC);
        EXPECT_EQ(m_boxes.size(), c.bAsks ? 2u : 0u);
        g_answer = "Enter";
    }
}

// While the file is open for writing we hold a shared lock that other editors see, also
// after a save; a second window on the same file shares it and saves without a question.
TEST_F(ByteFileDiskTest, OurLockIsSharedWithReadersAndOurOtherWindows) {
    auto tryLock = [&](int operation) {
        int fd = ::open(m_path.c_str(), O_RDONLY);
        bool ok = ::flock(fd, operation | LOCK_NB) == 0;
        ::close(fd);
        return ok;
    };
    EXPECT_FALSE(tryLock(LOCK_EX));
    EXPECT_TRUE(tryLock(LOCK_SH));
    CByteFile second;
    ASSERT_TRUE(second.Open(m_path.c_str(), CFile::modeReadWrite));
    EXPECT_TRUE(m_pFile->SaveChanges());
    second.SetByte(5, 0x55);
    EXPECT_TRUE(second.SaveChanges());
    EXPECT_EQ(ReadDisk(m_path, 5, 1)[0], 0x55);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(tryLock(LOCK_EX)) << "back to the shared lock after the save";
    EXPECT_TRUE(tryLock(LOCK_SH));

    // Opened for reading only, the file is not ours to lock.
    second.Close();
    m_pFile.reset();
    CByteFile reader;
    ASSERT_TRUE(reader.Open(m_path.c_str(), CFile::modeRead));
    EXPECT_TRUE(tryLock(LOCK_EX));
}

}  // namespace

namespace {

// A write that a full disk stops may still set the file's time: that is our own write, so
// neither the next look nor coming back to the window tells of another program. Saving and
// a block written through.
TEST_F(ByteFileDiskTest, AFailedWriteThatTouchedTheTimeIsNoOutsideChange) {
    struct Row {
        const char* name;
        FileCall call;
        bool bBlock;
    };
    for (const Row& r : {Row{"save", kFileWrite, false}, Row{"block", kFileWrite, true}}) {
        SCOPED_TRACE(r.name);
        OpenWithChanges(std::string("full-") + r.name);
        FailFileCall(r.call, ENOSPC, 0, true);
        int nCause = -1;
        try {
            if (r.bBlock) {
                BYTE block[2] = {7, 8};
                m_pFile->Seek(30, CFile::begin);
                m_pFile->WriteBlock(block, 2);
            } else {
                m_pFile->SaveChanges();
            }
        } catch (const CFileException& e) {
            nCause = e.m_cause;
        }
        ClearFileFaults();
        EXPECT_EQ(nCause, CFileException::diskFull);
        EXPECT_EQ(m_pFile->GetChangeCount(), 2);
        EXPECT_EQ(m_pFile->CompareWithDisk(TRUE), CByteFile::DiskChange::None);
        EXPECT_FALSE(m_pFile->NoticeOutsideChange());
        EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
    }
}

// The file is named as it was opened in every message about it.
TEST_F(ByteFileDiskTest, MessagesNameTheFileAsItWasOpened) {
    char szOld[4096];
    ASSERT_NE(::getcwd(szOld, sizeof szOld), nullptr);
    ASSERT_EQ(::chdir(m_dir.Path().c_str()), 0);
    CByteFile file;
    const bool bOpened = file.Open("data", CFile::modeReadWrite);
    ASSERT_EQ(::chdir(szOld), 0);
    ASSERT_TRUE(bOpened);
    ASSERT_EQ(::truncate(m_path.c_str(), 50000), 0);
    EXPECT_TRUE(file.NoticeOutsideChange());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].rfind("File data has been changed by another program.", 0), 0u)
        << m_boxes[0];
}

}  // namespace
