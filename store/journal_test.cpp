#include "store/journal.h"

// program
#include "store/byte_file.h"

// platform
#include "platform/kernel/file_faults.h"
#include "platform/testing/session.h"

// std
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// test
#include <gtest/gtest.h>
#include "store/byte_file_test_util.h"

namespace {

namespace fs = std::filesystem;

// The user at the screen: reads each message box and answers it with the next planned key.
struct BoxReader {
    platform::testing::Session* pSession = nullptr;
    std::vector<std::string> boxes;
    std::deque<std::string> answers;
    HWND hLast;
};
BoxReader* g_pReader = nullptr;

void ReadBox(HWND, UINT, UINT, DWORD) {
    HWND hBox = GetActiveWindow();
    if (!g_pReader || !hBox || hBox == g_pReader->hLast)
        return;
    g_pReader->hLast = hBox;
    std::string text;
    for (HWND h = GetWindow(hBox, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        char szClass[32] = "", szText[512] = "";
        GetClassName(h, szClass, sizeof szClass);
        GetWindowText(h, szText, sizeof szText);
        if (std::string(szClass) == "STATIC")
            text += szText;
    }
    g_pReader->boxes.push_back(text);
    std::string key = "Enter";
    if (!g_pReader->answers.empty()) {
        key = g_pReader->answers.front();
        g_pReader->answers.pop_front();
    }
    g_pReader->pSession->press(key);
}

constexpr long kLength = 3L << 20;

class JournalTest : public testing::Test {
protected:
    void SetUp() override {
        m_state = m_dir.Path() + "/state";
        ::setenv("XDG_STATE_HOME", m_state.c_str(), 1);
        m_reader.pSession = &m_session;
        g_pReader = &m_reader;
        m_nTimer = SetTimer(HWND(), 0, 5, &ReadBox);
        ClearFileFaults();
        for (long o = 0; o < kLength; ++o) m_old.push_back(PatternByte(o));
    }
    void TearDown() override {
        ClearFileFaults();
        KillTimer(HWND(), m_nTimer);
        g_pReader = nullptr;
    }

    // A fresh file of the old bytes, open read-write.
    std::unique_ptr<CByteFile> OpenFresh() {
        m_path = m_dir.MakeFile("data", m_old);
        auto pFile = std::make_unique<CByteFile>();
        EXPECT_TRUE(pFile->Open(m_path.c_str(), CFile::modeReadWrite));
        return pFile;
    }
    // Opens the file again as the program does after a crash, answering the question (if one
    // comes) with sAnswer. The texts of the boxes shown.
    std::vector<std::string> Reopen(const std::string& sAnswer, BOOL bReadOnly = FALSE) {
        m_reader.boxes.clear();
        m_reader.answers = {sAnswer};
        CByteFile file;
        EXPECT_TRUE(file.Open(m_path.c_str(), bReadOnly ? CFile::modeRead : CFile::modeReadWrite));
        file.OfferRecovery(bReadOnly, m_path.c_str());
        return m_reader.boxes;
    }
    std::vector<BYTE> Disk() const { return ReadDisk(m_path, 0, kLength); }
    std::vector<std::string> Journals() const {
        std::vector<std::string> names;
        if (fs::exists(JournalDirectory()))
            for (const auto& entry : fs::directory_iterator(JournalDirectory()))
                names.push_back(entry.path().filename().string());
        return names;
    }
    std::string Question() const {
        return "The last save of " + m_path +
               " did not finish. Put back the bytes it had before that save?";
    }

    platform::testing::Session m_session;
    BoxReader m_reader;
    UINT m_nTimer = 0;
    TempDir m_dir;
    std::string m_state;
    std::string m_path;
    std::vector<BYTE> m_old;
};

// What a write does to the file, and the bytes the file holds once it is done.
struct Scenario {
    const char* name;
    std::function<void(CByteFile&)> write;
    std::function<void(std::vector<BYTE>&)> result;
};

const std::vector<BYTE> kBlock = [] {
    std::vector<BYTE> bytes(size_t(5L << 19));  // 2.5 MiB: a journal of three writes
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = BYTE(i * 7 + 1);
    return bytes;
}();

const Scenario kScenarios[] = {
    {"save_of_runs",
     [](CByteFile& f) {
         for (long o = 10; o < 20; ++o) f.SetByte(o, BYTE(o));
         f.SetByte(5000, 0xEE);
         for (long o = 700000; o < 700300; ++o) f.SetByte(o, BYTE(~o));
         f.SetByte(kLength - 1, 0x5A);
         f.SaveChanges();
     },
     [](std::vector<BYTE>& b) {
         for (long o = 10; o < 20; ++o) b[size_t(o)] = BYTE(o);
         b[5000] = 0xEE;
         for (long o = 700000; o < 700300; ++o) b[size_t(o)] = BYTE(~o);
         b[size_t(kLength - 1)] = 0x5A;
     }},
    {"write_through_of_a_large_block",
     [](CByteFile& f) { f.WriteThrough(100, kBlock.data(), long(kBlock.size())); },
     [](std::vector<BYTE>& b) { std::copy(kBlock.begin(), kBlock.end(), b.begin() + 100); }},
};

// A crash modelled at every change a write makes to the disk (each of the journal's writes,
// its commit and its folder's commit, each run into the file, the data commit,
// the journal's removal and its folder's commit), then the file opened again: a question
// means Yes gives exactly the old bytes; no question means the file is exactly the old bytes
// (the crash came before the first byte went in) or exactly the new ones (after the write was
// committed). Never a file that is neither.
TEST_F(JournalTest, ACrashAtEveryChangeLeavesTheOldOrTheNewFile) {
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.name);
        std::vector<BYTE> expected = m_old;
        s.result(expected);
        ResetFileCounts();
        s.write(*OpenFresh());
        const long nChanges = GetFileCounts().nChanges;
        ASSERT_EQ(Disk(), expected);
        ASSERT_GT(nChanges, 8);

        int nAsked = 0, nOld = 0, nNew = 0;
        for (long k = 0; k <= nChanges; ++k) {
            SCOPED_TRACE("crash at change " + std::to_string(k) + " of " +
                         std::to_string(nChanges));
            {
                auto pFile = OpenFresh();
                CrashAtFileChange(k);
                bool bCrashed = false;
                try {
                    s.write(*pFile);
                } catch (const FileCrash& crash) {
                    EXPECT_EQ(crash.nChange, k);
                    bCrashed = true;
                }
                EXPECT_EQ(bCrashed, k < nChanges);
                ClearFileFaults();
            }
            const std::vector<BYTE> before = Disk();
            const std::vector<std::string> boxes = Reopen("y");
            if (!boxes.empty()) {
                ++nAsked;
                EXPECT_EQ(boxes, std::vector<std::string>{Question()});
                EXPECT_EQ(Disk(), m_old) << "Yes did not give the old file back";
            } else if (before == m_old) {
                ++nOld;
            } else {
                ++nNew;
                EXPECT_EQ(before, expected) << "no question, and a file that is neither";
            }
            EXPECT_TRUE(Journals().empty()) << Journals().front();
        }
        EXPECT_GT(nAsked, 0);
        EXPECT_GT(nOld, 0);
        EXPECT_GT(nNew, 0);
    }
}

// The rollback is itself a write: a crash at any of its changes, and the next open asks again
// and finishes it.
TEST_F(JournalTest, AnInterruptedRollbackIsOfferedAgain) {
    const Scenario& s = kScenarios[0];
    // After the journal (4 changes: create, write, commit, folder) and two runs.
    const long kCrashAt = 4 + 2;
    {
        auto pFile = OpenFresh();
        CrashAtFileChange(kCrashAt);
        EXPECT_THROW(s.write(*pFile), FileCrash);
        ClearFileFaults();
    }
    const std::vector<BYTE> torn = Disk();
    ASSERT_NE(torn, m_old);
    for (long j = 0;; ++j) {
        SCOPED_TRACE("rollback crash at change " + std::to_string(j));
        // Gone only when the crash came after its removal, with the rollback done.
        const bool bJournal = !Journals().empty();
        CrashAtFileChange(j);
        m_reader.boxes.clear();
        m_reader.answers = {"y"};
        CByteFile file;
        ASSERT_TRUE(file.Open(m_path.c_str(), CFile::modeReadWrite));
        bool bCrashed = false;
        try {
            file.OfferRecovery(FALSE, m_path.c_str());
        } catch (const FileCrash&) {
            bCrashed = true;
        }
        ClearFileFaults();
        EXPECT_EQ(m_reader.boxes,
                  bJournal ? std::vector<std::string>{Question()} : std::vector<std::string>{});
        if (!bCrashed)
            break;
        ASSERT_LT(j, 100);
    }
    EXPECT_EQ(Disk(), m_old);
    EXPECT_TRUE(Journals().empty());
}

// No keeps the file as the crash left it and removes the journal; read-only, the journal is
// only told of, and kept for an open that can write.
TEST_F(JournalTest, NoKeepsTheFileAndReadOnlyOffersNothing) {
    {
        auto pFile = OpenFresh();
        CrashAtFileChange(4 + 2);
        EXPECT_THROW(kScenarios[0].write(*pFile), FileCrash);
        ClearFileFaults();
    }
    const std::vector<BYTE> torn = Disk();
    ASSERT_NE(torn, m_old);

    EXPECT_EQ(Reopen("Enter", TRUE),
              std::vector<std::string>{"The last save of " + m_path +
                                       " did not finish.\nThe file is open read-only: nothing "
                                       "can be put back now."});
    EXPECT_EQ(Disk(), torn);
    EXPECT_EQ(Journals().size(), 1u);

    EXPECT_EQ(Reopen("n"), std::vector<std::string>{Question()});
    EXPECT_EQ(Disk(), torn);
    EXPECT_TRUE(Journals().empty());
    EXPECT_TRUE(Reopen("y").empty());
}

// A journal is found by the file's device and inode, or by its path and length (a file put
// back from a copy); a journal whose bytes do not add up is removed without a word, and one
// that a running program is writing is left alone.
TEST_F(JournalTest, JournalsAreMatchedAndCheckedBeforeAnythingIsAsked) {
    auto MakeTorn = [&](const std::function<void(std::string&)>& spoil) {
        {
            auto pFile = OpenFresh();
            CrashAtFileChange(4 + 2);
            EXPECT_THROW(kScenarios[0].write(*pFile), FileCrash);
            ClearFileFaults();
        }
        ASSERT_EQ(Journals().size(), 1u);
        const std::string strJournal = JournalDirectory() + "/" + Journals()[0];
        std::ifstream in(strJournal, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        spoil(bytes);
        std::ofstream(strJournal, std::ios::binary | std::ios::trunc) << bytes;
    };
    struct Row {
        const char* name;
        std::function<void(std::string&)> spoil;
    } spoilt[] = {
        {"cut_short", [](std::string& b) { b.resize(b.size() / 2); }},
        {"last_byte_lost", [](std::string& b) { b.pop_back(); }},
        {"one_old_byte_flipped", [](std::string& b) { b[b.size() / 2] ^= 1; }},
        {"checksum_flipped", [](std::string& b) { b.back() ^= 0x80; }},
    };
    for (const Row& r : spoilt) {
        SCOPED_TRACE(r.name);
        MakeTorn(r.spoil);
        const std::vector<BYTE> torn = Disk();
        EXPECT_TRUE(Reopen("y").empty());
        EXPECT_EQ(Disk(), torn);
        EXPECT_TRUE(Journals().empty());
    }

    // The same path and length, another inode: a copy put back over the file.
    MakeTorn([](std::string&) {});
    const std::string copy = m_path + ".copy";
    fs::copy_file(m_path, copy);
    fs::rename(copy, m_path);
    EXPECT_EQ(Reopen("y"), std::vector<std::string>{Question()});
    EXPECT_EQ(Disk(), m_old);

    // Another file altogether is not asked about, and its journal stays for its own file.
    MakeTorn([](std::string&) {});
    const std::string other = m_dir.MakePatternFile("other", 4096);
    {
        m_reader.boxes.clear();
        CByteFile file;
        ASSERT_TRUE(file.Open(other.c_str(), CFile::modeReadWrite));
        file.OfferRecovery(FALSE, other.c_str());
        EXPECT_TRUE(m_reader.boxes.empty());
    }
    EXPECT_EQ(Journals().size(), 1u);

    // A journal of a program that still runs is its save in progress: never touched.
    const std::string strJournal = JournalDirectory() + "/" + Journals()[0];
    const std::string strLive = JournalDirectory() + "/" +
                                OwnerTag().substr(0, OwnerTag().find('-')) + "-1-" +
                                Journals()[0].substr(Journals()[0].find('-', 9) + 1);
    fs::rename(strJournal, strLive);  // process 1, in this boot: always running
    EXPECT_TRUE(Reopen("y").empty());
    EXPECT_TRUE(fs::exists(strLive));
    CleanJournals();
    EXPECT_TRUE(fs::exists(strLive));
}

// At start: journals of files gone for 30 days go; younger ones, and ones whose file exists,
// stay.
TEST_F(JournalTest, JournalsOfFilesGoneForAMonthAreCleanedAtStart) {
    {
        auto pFile = OpenFresh();
        CrashAtFileChange(4 + 2);
        EXPECT_THROW(kScenarios[0].write(*pFile), FileCrash);
        ClearFileFaults();
    }
    ASSERT_EQ(Journals().size(), 1u);
    const fs::path journal = fs::path(JournalDirectory()) / Journals()[0];
    const auto kMonth = std::chrono::hours(24 * 31);
    fs::last_write_time(journal, fs::file_time_type::clock::now() - kMonth);
    CleanJournals();
    EXPECT_EQ(Journals().size(), 1u) << "its file still exists";

    fs::remove(m_path);
    fs::last_write_time(journal, fs::file_time_type::clock::now() - std::chrono::hours(24 * 29));
    CleanJournals();
    EXPECT_EQ(Journals().size(), 1u) << "gone for less than 30 days";

    fs::last_write_time(journal, fs::file_time_type::clock::now() - kMonth);
    CleanJournals();
    EXPECT_TRUE(Journals().empty());
}

}  // namespace
