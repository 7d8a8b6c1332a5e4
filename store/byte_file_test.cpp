#include "store/byte_file.h"

// platform
#include "platform/kernel/file_faults.h"

// std
#include <cerrno>
#include <filesystem>
#include <map>
#include <set>

// test
#include <gtest/gtest.h>
#include "store/byte_file_test_util.h"

namespace {

class ByteFileTest : public testing::Test {
protected:
    // Faults are armed for file calls in general, not for m_file, so one left over would strike
    // whatever test comes next.
    void SetUp() override { ClearFileFaults(); }
    void TearDown() override { ClearFileFaults(); }

    // Opens a pattern file of lLength bytes read-write and zeroes the counters.
    void OpenPattern(long lLength) {
        m_path = m_dir.MakePatternFile("data", lLength);
        CFileException record;
        ASSERT_TRUE(m_file.Open(m_path.c_str(), CFile::modeReadWrite, &record)) << record.m_cause;
        ResetFileCounts();
    }
    // Every byte the window covers reads as the pattern or its change, without any I/O.
    void ExpectWindowTrue(const std::map<long, BYTE>& changes = {}) {
        long nReads = GetFileCounts().nReads;
        long lEnd = std::min(ByteFileProbe::WindowStart(m_file) + kWindowSize, m_file.m_lLength);
        for (long o = ByteFileProbe::WindowStart(m_file); o < lEnd; ++o) {
            auto it = changes.find(o);
            BYTE want = it != changes.end() ? it->second : PatternByte(o);
            ASSERT_EQ(m_file.GetByte(o), want) << "offset " << o;
        }
        EXPECT_EQ(GetFileCounts().nReads, nReads) << "the window was not where it claimed";
    }

    // Members are destroyed in reverse order, so m_file goes before the directory that holds its
    // file.
    TempDir m_dir;
    std::string m_path;
    CByteFile m_file;
};

TEST_F(ByteFileTest, ReadWindowIsPageAligned) {
    CByteFile file;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(ByteFileProbe::Window(file)) % 4096, 0u);
}

TEST_F(ByteFileTest, OpenFailureReportsThroughTheRecord) {
    // Preset to values that a failed open has to overwrite.
    CFileException record(CFileException::none, -1);
    EXPECT_FALSE(m_file.Open((m_dir.Path() + "/missing").c_str(), CFile::modeRead, &record));
    EXPECT_EQ(record.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(record.m_lOsError, ENOENT);
}

// Only the first read inside open raises; the window is then not trusted.
TEST_F(ByteFileTest, OpenReadFailureRaises) {
    std::string path = m_dir.MakePatternFile("data", 20000);
    FailFileCall(kFileRead, EIO);
    try {
        m_file.Open(path.c_str(), CFile::modeRead);
        FAIL() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::hardIO);
    }
    EXPECT_NE(ByteFileProbe::WindowStart(m_file), 0);
}

// Files up to one window are read whole at open and the window never moves.
TEST_F(ByteFileTest, ShortFilesStayAtZero) {
    for (long lLength : {1L, 100L, 8191L, 8192L}) {
        SCOPED_TRACE(lLength);
        CByteFile file;
        std::string path = m_dir.MakePatternFile("short" + std::to_string(lLength), lLength);
        ResetFileCounts();
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
        EXPECT_EQ(file.m_lLength, lLength);
        EXPECT_EQ(GetFileCounts().lBytesRead, lLength);
        long nReads = GetFileCounts().nReads;
        for (long o = lLength - 1; o >= 0; --o) ASSERT_EQ(file.GetByte(o), PatternByte(o)) << o;
        for (long o = 0; o < lLength; o += 97) ASSERT_EQ(file.GetByte(o), PatternByte(o)) << o;
        EXPECT_EQ(ByteFileProbe::WindowStart(file), 0);
        EXPECT_EQ(GetFileCounts().nReads, nReads);
    }
}

TEST_F(ByteFileTest, WindowMovesReadOnlyWhatIsNew) {
    OpenPattern(100000);
    struct Step {
        long lOffset, lStart, lReadFrom, lBytesRead;
    } steps[] = {
        {9000, 4904, 8192, 4904},     // forward, overlapping: 3288 bytes kept
        {100, 0, 0, 4904},            // back, overlapping
        {99999, 91808, 91808, 8192},  // a jump to the end: the whole window
        {91807, 87711, 87711, 4097},  // the byte just before the window
        {50000, 45904, 45904, 8192},
        {45904 + 8192, 50000, 54096, 4096},  // one past the end of the window
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.lOffset);
        ResetFileCounts();
        EXPECT_EQ(m_file.GetByte(s.lOffset), PatternByte(s.lOffset));
        EXPECT_EQ(ByteFileProbe::WindowStart(m_file), s.lStart);
        EXPECT_EQ(GetFileCounts().nSeeks, 1);
        EXPECT_EQ(GetFileCounts().lLastSeek, s.lReadFrom);
        EXPECT_EQ(GetFileCounts().lBytesRead, s.lBytesRead);
        ExpectWindowTrue();
    }
}

TEST_F(ByteFileTest, ChangesSurviveMovesAndAppearWhenTheWindowArrives) {
    OpenPattern(100000);
    std::map<long, BYTE> changes = {
        {10, 0xA1}, {8000, 0xA2}, {9000, 0xA3}, {99999, 0xA4}, {4904, PatternByte(4904)}};
    for (auto [o, b] : changes) m_file.SetByte(o, b);
    EXPECT_EQ(m_file.GetChangeCount(), 5);
    EXPECT_EQ(m_file.GetByte(10), 0xA1) << "in the window at once";
    for (long o : {9000L, 100L, 99999L, 8000L, 50000L, 0L, 99999L, 9000L}) {
        SCOPED_TRACE(o);
        m_file.GetByte(o);
        ExpectWindowTrue(changes);
    }
    EXPECT_EQ(ReadDisk(m_path, 9000, 1)[0], PatternByte(9000)) << "nothing is written yet";
}

TEST_F(ByteFileTest, WalkYieldsEveryChangeOnceAcrossWindowMoves) {
    OpenPattern(100000);
    std::map<long, BYTE> changes;
    // 31 changes, from 0 to 99930, spread over many windows.
    for (long o = 0; o < 100000; o += 3331) changes[o] = BYTE(o);
    for (auto [o, b] : changes) m_file.SetByte(o, b);

    std::map<long, BYTE> seen;
    long lOffset;
    BYTE b;
    for (BOOL more = m_file.GetFirstChange(lOffset, b); more;
         more = m_file.GetNextChange(lOffset, b)) {
        EXPECT_TRUE(seen.emplace(lOffset, b).second) << lOffset;
        // The mirrored offset drags the window away from the change just given. The walk's
        // position must not be shared with the walk that a window move makes to apply changes.
        m_file.GetByte(99999 - lOffset);  // window moves walk the table themselves
    }
    EXPECT_EQ(seen, changes);
    // Past the end the walk stays ended and does not begin again.
    EXPECT_FALSE(m_file.GetNextChange(lOffset, b));
}

// The journal first (one write, committed with its folder), then one write per run of
// neighbouring changes in offset order, one data commit, the journal removed, and one reload
// of the window in place.
TEST_F(ByteFileTest, SaveWritesRunsInOffsetOrderAfterTheJournal) {
    OpenPattern(100000);
    m_file.GetByte(9000);
    ASSERT_EQ(ByteFileProbe::WindowStart(m_file), 4904);
    std::map<long, BYTE> changes = {
        {70000, 0x33}, {10, 0x11}, {11, 0x12}, {12, 0x13}, {5000, PatternByte(5000)}};
    for (auto [o, b] : changes) m_file.SetByte(o, b);
    ResetFileCounts();
    EXPECT_TRUE(m_file.SaveChanges());
    const FILECOUNTS& c = GetFileCounts();
    EXPECT_EQ(c.nWrites, 1 + 3) << "the journal, then three runs";
    EXPECT_EQ(c.nCreates, 1);
    EXPECT_EQ(c.nRemoves, 1);
    EXPECT_EQ(c.nFlushes, 4) << "journal, its folder, the file's data, the folder again";
    EXPECT_EQ(c.lLastSeek, 4904);
    EXPECT_EQ(c.nReads, 3 + 1) << "the old bytes of each run, then the window";
    EXPECT_EQ(ByteFileProbe::WindowStart(m_file), 4904);
    EXPECT_EQ(m_file.GetChangeCount(), 0);
    for (auto [o, b] : changes) EXPECT_EQ(ReadDisk(m_path, o, 1)[0], b) << o;
    EXPECT_EQ(ReadDisk(m_path, 13, 1)[0], PatternByte(13));
    ExpectWindowTrue(changes);
    EXPECT_TRUE(std::filesystem::is_empty(JournalDirectory())) << "the journal stayed";

    // Nothing pending: nothing written, still a commit and a reload.
    ResetFileCounts();
    EXPECT_TRUE(m_file.SaveChanges());
    EXPECT_EQ(c.nWrites, 0);
    EXPECT_EQ(c.nFlushes, 1);
    EXPECT_EQ(c.nReads, 1);
}

// A failure at any step stops the save and keeps every entry. Once the file's bytes began to
// change, the old ones are put back from the journal; a journal that cannot be written says
// so by its own exception, before the file is touched. Saving again then writes them all.
TEST_F(ByteFileTest, FailedSaveKeepsEveryChange) {
    enum Disk { kOld, kNew };
    struct Case {
        const char* name;
        FileCall call;
        int nSkip;
        int error;
        int cause;
        bool bJournal;  // raised as the journal's failure
        Disk disk;
    } cases[] = {
        {"journal_create", kFileOpen, 0, EACCES, CFileException::accessDenied, true, kOld},
        {"journal_write", kFileWrite, 0, ENOSPC, CFileException::diskFull, true, kOld},
        {"journal_commit", kFileFlush, 0, EIO, CFileException::hardIO, true, kOld},
        {"old_bytes_read", kFileRead, 0, EIO, CFileException::hardIO, false, kOld},
        {"first_run", kFileWrite, 1, ENOSPC, CFileException::diskFull, false, kOld},
        {"third_run", kFileWrite, 3, EIO, CFileException::hardIO, false, kOld},
        {"data_commit", kFileFlush, 2, ENOSPC, CFileException::diskFull, false, kOld},
        {"journal_removal", kFileRemove, 0, EIO, CFileException::hardIO, false, kNew},
        {"reload_read", kFileRead, 3, EIO, CFileException::hardIO, false, kNew},
    };
    std::map<long, BYTE> changes = {{10, 0x11}, {5000, 0x22}, {70000, 0x33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CByteFile file;
        std::string path = m_dir.MakePatternFile(c.name, 100000);
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeReadWrite));
        for (auto [o, b] : changes) file.SetByte(o, b);
        ResetFileCounts();
        FailFileCall(c.call, c.error, c.nSkip);
        try {
            file.SaveChanges();
            ADD_FAILURE() << "no exception";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
            EXPECT_EQ(e.m_lOsError, c.error);
            EXPECT_EQ(dynamic_cast<const CJournalException*>(&e) != nullptr, c.bJournal);
        }
        ClearFileFaults();
        EXPECT_EQ(file.GetChangeCount(), 3);
        for (auto [o, b] : changes)
            EXPECT_EQ(ReadDisk(path, o, 1)[0], c.disk == kNew ? b : PatternByte(o)) << o;
        for (long o = 0; o < 100000; o += 7) {
            auto it = changes.find(o);
            ASSERT_EQ(file.GetByte(o), it != changes.end() ? it->second : PatternByte(o)) << o;
        }
        for (auto [o, b] : changes) ASSERT_EQ(file.GetByte(o), b) << o;

        ResetFileCounts();
        EXPECT_TRUE(file.SaveChanges());
        EXPECT_EQ(GetFileCounts().nWrites, 1 + 3);
        EXPECT_EQ(file.GetChangeCount(), 0);
        for (auto [o, b] : changes) EXPECT_EQ(ReadDisk(path, o, 1)[0], b) << o;
        EXPECT_TRUE(std::filesystem::is_empty(JournalDirectory()));
    }
}

// Without protection (the user agreed to save so) no journal is written at all.
TEST_F(ByteFileTest, UnprotectedSaveWritesNoJournal) {
    OpenPattern(100000);
    m_file.SetByte(10, 0x11);
    m_file.SetByte(90000, 0x22);
    ResetFileCounts();
    EXPECT_TRUE(m_file.SaveChanges(FALSE));
    EXPECT_EQ(GetFileCounts().nWrites, 2);
    EXPECT_EQ(GetFileCounts().nCreates, 0);
    EXPECT_EQ(ReadDisk(m_path, 90000, 1)[0], 0x22);
}

TEST_F(ByteFileTest, WriteBlockRaisesOnAnyShortCount) {
    OpenPattern(1000);
    std::vector<BYTE> block(300, 0x5A);
    m_file.Seek(100, CFile::begin);
    errno = 0;
    ShortenNextWrite(200);
    try {
        m_file.WriteBlock(block.data(), 300);
        FAIL() << "a short write passed";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::generic);
        EXPECT_EQ(e.m_lOsError, 0);
    }
    EXPECT_EQ(ReadDisk(m_path, 299, 2), (std::vector<BYTE>{0x5A, PatternByte(300)}));

    // A write that takes no byte at all and gives no error is the disk being full.
    ShortenNextWrite(0);
    try {
        m_file.WriteBlock(block.data(), 300);
        FAIL() << "a write of nothing passed";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::diskFull);
    }

    struct Case {
        int error, cause;
    } cases[] = {{ENOSPC, CFileException::diskFull},
                 {EIO, CFileException::hardIO},
                 {EACCES, CFileException::accessDenied},
                 {EROFS, CFileException::generic}};
    for (const Case& c : cases) {
        FailFileCall(kFileWrite, c.error);
        try {
            m_file.WriteBlock(block.data(), 300);
            ADD_FAILURE() << "no exception for " << c.error;
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << c.error;
            EXPECT_EQ(e.m_lOsError, c.error);
        }
    }

    // A whole block goes through, and the flush shows it in the window.
    m_file.Seek(600, CFile::begin);
    m_file.WriteBlock(block.data(), 300);
    m_file.Flush();
    EXPECT_EQ(m_file.GetByte(600), 0x5A);
    EXPECT_EQ(m_file.GetByte(899), 0x5A);
    EXPECT_EQ(m_file.GetByte(900), PatternByte(900));
}

// A flush while changes are pending (a save flushes before it empties the table) reloads the
// disk's bytes under them: GetByte still gives every change, in the window and outside it.
TEST_F(ByteFileTest, FlushKeepsPendingChangesVisible) {
    OpenPattern(100000);
    m_file.GetByte(9000);
    // 4904 is the window's first byte, 9000 lies inside it and 70000 outside. The XOR makes sure
    // that the change differs from the disk.
    std::map<long, BYTE> changes = {{4904, 0x01}, {9000, PatternByte(9000) ^ 0xFF}, {70000, 0x03}};
    for (auto [o, b] : changes) m_file.SetByte(o, b);
    m_file.Flush();
    ExpectWindowTrue(changes);
    EXPECT_EQ(m_file.GetByte(70000), 0x03);
    EXPECT_EQ(ReadDisk(m_path, 9000, 1)[0], PatternByte(9000)) << "a flush writes nothing";
}

// A failed move leaves the window where and what it was.
TEST_F(ByteFileTest, FailedMoveKeepsTheTrueBytes) {
    struct Case {
        const char* name;
        FileCall call;
        long lOffset;
    } cases[] = {
        {"forward_read", kFileRead, 14000}, {"forward_seek", kFileSeek, 14000},
        {"back_read", kFileRead, 2000},     {"jump_read", kFileRead, 60000},
        {"jump_seek", kFileSeek, 60000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPattern(100000);
        m_file.GetByte(9000);
        std::map<long, BYTE> changes = {{9000, 0xEE}, {60000, 0xDD}};
        for (auto [o, b] : changes) m_file.SetByte(o, b);
        FailFileCall(c.call, EIO);
        EXPECT_THROW(m_file.GetByte(c.lOffset), CFileException);
        EXPECT_EQ(ByteFileProbe::WindowStart(m_file), 4904);
        ExpectWindowTrue(changes);
        EXPECT_EQ(m_file.GetByte(c.lOffset), c.lOffset == 60000 ? 0xDD : PatternByte(c.lOffset));
        ExpectWindowTrue(changes);
    }
}

// Discarding empties the table before the reload; if the reload fails, the dropped bytes must
// not come back from the window.
TEST_F(ByteFileTest, FailedReloadAfterDiscardShowsTheDisk) {
    for (FileCall call : {kFileFlush, kFileSeek, kFileRead}) {
        SCOPED_TRACE(call);
        OpenPattern(100000);
        m_file.GetByte(50000);
        m_file.SetByte(50000, 0x99);
        m_file.SetByte(100, 0x98);
        FailFileCall(call, EIO);
        EXPECT_THROW(m_file.DiscardChanges(), CFileException);
        EXPECT_EQ(m_file.GetByte(50000), PatternByte(50000));
        EXPECT_EQ(m_file.GetByte(100), PatternByte(100));
        ExpectWindowTrue();
    }
}

// Bytes past 4 GiB are reachable and saved in place; the file costs no disk.
TEST_F(ByteFileTest, SparseFileOfSeveralGigabytes) {
    const long lLength = 6L << 30;
    std::string path = m_dir.Path() + "/sparse";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, lLength), 0);
    const BYTE tail[] = {1, 2, 3, 4};
    ASSERT_EQ(::pwrite(fd, tail, 4, lLength - 4), 4);
    ::close(fd);

    ASSERT_TRUE(m_file.Open(path.c_str(), CFile::modeReadWrite));
    EXPECT_EQ(m_file.m_lLength, lLength);
    EXPECT_EQ(m_file.GetByte(lLength - 1), 4);
    EXPECT_EQ(ByteFileProbe::WindowStart(m_file), lLength - kWindowSize);
    EXPECT_EQ(m_file.GetByte(lLength - 4), 1);
    EXPECT_EQ(m_file.GetByte((5L << 30) + 123), 0);
    m_file.SetByte(lLength - 2, 0xC3);
    m_file.SetByte((4L << 30) + 1, 0xC4);
    m_file.SetByte(1, 0xC5);
    EXPECT_TRUE(m_file.SaveChanges());
    EXPECT_EQ(ReadDisk(path, lLength - 4, 4), (std::vector<BYTE>{1, 2, 0xC3, 4}));
    EXPECT_EQ(ReadDisk(path, (4L << 30), 3), (std::vector<BYTE>{0, 0xC4, 0}));
    EXPECT_EQ(ReadDisk(path, 0, 2), (std::vector<BYTE>{0, 0xC5}));
    EXPECT_EQ(m_file.GetByte((4L << 30) + 1), 0xC4);
}

TEST_F(ByteFileTest, OffsetOutsideTheFileIsAnErrorNotARead) {
    OpenPattern(100000);
    m_file.GetByte(50000);
    for (long o : {100000L, 1L << 40, -1L}) {
        try {
            m_file.GetByte(o);
            ADD_FAILURE() << "offset " << o << " was read";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, o < 0 ? CFileException::badSeek : CFileException::endOfFile);
        }
    }
    EXPECT_EQ(ByteFileProbe::WindowStart(m_file), 45904);
}

}  // namespace
