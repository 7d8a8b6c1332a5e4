// A save that fails or meets another program's change part way leaves the file as it was:
// the old bytes go back from the journal, every change stays pending, and the user is told
// once.

#include "tests/app_fixture.h"

// program
#include "store/state_dirs.h"

// platform
#include "platform/kernel/file_faults.h"

// std
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>

// host
#include <sys/stat.h>
#include <unistd.h>

namespace app_test {
namespace {

constexpr long kLength = 100000;
// Runs of four bytes far apart: one read and one write each.
constexpr long kRuns[] = {10, 20000, 40000, 60000, 80000, 99990};
constexpr long kRunCount = long(sizeof kRuns / sizeof kRuns[0]);

class SaveFaultTest : public AppFixture {
protected:
    ~SaveFaultTest() override { ClearFileFaults(); }

    std::vector<BYTE> Pattern(long lLength) const {
        std::vector<BYTE> bytes(static_cast<size_t>(lLength));
        for (long o = 0; o < lLength; ++o) bytes[size_t(o)] = PatternByte(o);
        return bytes;
    }
    static std::vector<BYTE> Disk(const std::string& path) {
        std::vector<BYTE> bytes;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            BYTE buf[65536];
            for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
                bytes.insert(bytes.end(), buf, buf + n);
            std::fclose(f);
        }
        return bytes;
    }
    CByteFile& File() { return Doc(ActiveDocument())->m_view.m_file; }
    // The changes, set as the user's typing would.
    void Change() {
        for (long o : kRuns)
            for (long i = 0; i < 4; ++i) File().SetByte(o + i, BYTE(~PatternByte(o + i)));
    }
    static std::vector<std::string> Journals() {
        std::vector<std::string> paths;
        std::error_code error;
        for (const auto& e : std::filesystem::directory_iterator(JournalDirectory(), error))
            paths.push_back(e.path().string());
        return paths;
    }
};

// Writes are counted from the journal's (one), flushes from its commit and its folder's (two).
TEST_F(SaveFaultTest, AFailedOrRacedSaveLeavesTheFileAsItWas) {
    struct Row {
        const char* name;
        std::function<void(const std::string& path)> arm;
        long lLeft;             // what another program left of the file (kLength: all)
        bool bReplaced;         // another file now at the path; ours is kept as path.kept
        const char* szMessage;  // the start of the one box
    };
    auto truncateTo = [](long lLength) {
        return
            [lLength](const std::string& path) { EXPECT_EQ(::truncate(path.c_str(), lLength), 0); };
    };
    auto replace = [this](const std::string& path) {
        std::string other = m_dir.MakePatternFile("other", kLength);
        EXPECT_EQ(std::rename(other.c_str(), path.c_str()), 0);
    };
    const std::string kChanged = " has been changed by another program.\nIts length is now ";
    const std::string kReplaced = " has been replaced or deleted by another program.";
    const Row rows[] = {
        {"ENOSPC on the third run", [](auto&) { FailFileCall(kFileWrite, ENOSPC, 3); }, kLength,
         false, "File error:"},
        {"EIO on the fifth run", [](auto&) { FailFileCall(kFileWrite, EIO, 5); }, kLength, false,
         "File error:"},
        {"a short write",
         [](auto&) { RunBeforeFileCall(kFileWrite, 2, [] { ShortenNextWrite(2); }); }, kLength,
         false, "File error:"},
        {"a failing sync", [](auto&) { FailFileCall(kFileFlush, EIO, 2); }, kLength, false,
         "File error:"},
        {"truncated before the first run",
         [&](const std::string& p) {
             RunBeforeFileCall(kFileFlush, 1, [=] { truncateTo(50000)(p); });
         },
         50000, false, kChanged.c_str()},
        {"truncated between runs",
         [&](const std::string& p) {
             RunBeforeFileCall(kFileWrite, 3, [=] { truncateTo(50000)(p); });
         },
         50000, false, kChanged.c_str()},
        {"truncated before the sync",
         [&](const std::string& p) {
             RunBeforeFileCall(kFileFlush, 2, [=] { truncateTo(30000)(p); });
         },
         30000, false, kChanged.c_str()},
        {"replaced before the first run",
         [&](const std::string& p) { RunBeforeFileCall(kFileFlush, 1, [=] { replace(p); }); },
         kLength, true, kReplaced.c_str()},
        {"replaced between runs",
         [&](const std::string& p) { RunBeforeFileCall(kFileWrite, 3, [=] { replace(p); }); },
         kLength, true, kReplaced.c_str()},
        {"replaced before the sync",
         [&](const std::string& p) { RunBeforeFileCall(kFileFlush, 2, [=] { replace(p); }); },
         kLength, true, kReplaced.c_str()},
    };
    ASSERT_TRUE(Start());
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string path = m_dir.MakePatternFile("file" + std::to_string(n++), kLength);
        const std::string kept = path + ".kept";
        ASSERT_EQ(::link(path.c_str(), kept.c_str()), 0);
        g_pMainFrame->OpenDocument(path.c_str(), FALSE);
        ASSERT_TRUE(Idle());
        Change();
        m_boxes.clear();
        r.arm(path);
        ASSERT_TRUE(Choose(IDM_FILE_SAVE));
        ClearFileFaults();

        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(
            m_boxes[0].rfind(
                r.szMessage[0] == ' ' ? "File " + path + r.szMessage : std::string(r.szMessage), 0),
            0u)
            << m_boxes[0];
        EXPECT_EQ(File().GetChangeCount(), 4 * kRunCount);
        EXPECT_TRUE(Disk(kept) == Pattern(r.lLeft)) << "the file we opened is as before";
        if (r.bReplaced) {
            EXPECT_TRUE(Disk(path) == Pattern(kLength)) << "the other file is untouched";
        }
        EXPECT_TRUE(Journals().empty()) << "the journal was left";
        g_pMainFrame->DestroyAllDocuments();
        ASSERT_TRUE(Idle());
    }
}

// The old bytes cannot go back either: the box says so and names the journal that holds
// them, and opening the file again offers to put them back.
TEST_F(SaveFaultTest, ARollBackThatFailsNamesTheJournal) {
    const std::string path = m_dir.MakePatternFile("file", kLength);
    ASSERT_TRUE(Start({path}));
    Change();
    FailFileCall(kFileWrite, EIO, 3);
    // The first write of the rollback fails too.
    RunBeforeFileCall(kFileWrite, 4, [] { FailFileCall(kFileWrite, EIO); });
    ASSERT_TRUE(Choose(IDM_FILE_SAVE));
    ClearFileFaults();
    ASSERT_EQ(m_boxes.size(), 1u);
    const std::vector<std::string> journals = Journals();
    ASSERT_EQ(journals.size(), 1u);
    // A long path is broken across the box's lines where no blank is near: read it whole.
    std::string text = m_boxes[0];
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    EXPECT_NE(text.find("The old bytes could not all be put back; they are kept in " + journals[0]),
              std::string::npos)
        << m_boxes[0];
    EXPECT_EQ(File().GetChangeCount(), 4 * kRunCount);
    EXPECT_FALSE(Disk(path) == Pattern(kLength)) << "two runs went in";

    g_pMainFrame->DestroyAllDocuments();
    ASSERT_TRUE(Idle());
    m_boxes.clear();
    Answer("y");
    g_pMainFrame->OpenDocument(path.c_str(), FALSE);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find("did not finish"), std::string::npos) << m_boxes[0];
    EXPECT_TRUE(Disk(path) == Pattern(kLength));
}

}  // namespace
}  // namespace app_test
