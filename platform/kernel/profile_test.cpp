/*
 * Checks the profile calls against real files, comparing the exact bytes on disk and the strings
 * read back. The Profile fixture points HOME and XDG_CONFIG_HOME into a fresh temporary directory,
 * so the bare name BYTELOOM.INI resolves there and not to the user's own settings. Rule-like
 * behaviour is laid out in tables of rows run through one loop, with the row's name shown on
 * failure. Tests that need a resource limit or competing writers fork children, which report
 * through their exit codes, because a gtest failure recorded in a child would not reach the
 * parent.
 */
#include "platform/kernel/profile.h"

// std
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// host
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// test
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kIni = "BYTELOOM.INI";

// Holds an environment variable at a chosen value for its lifetime, then restores the former value
// or the former absence. A copy would restore the variable a second time, at another moment, so
// copying is deleted.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // getenv points into the environment itself, which the set below may change, so the old
        // text is copied first.
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        set(value);
    }
    ~ScopedEnv() { set(m_old ? m_old->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    // Null removes the variable, which is not the same as setting it to an empty string;
    // SettingsDirectory tests both.
    void set(const char* value) {
        if (value) {
            setenv(m_name.c_str(), value, 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }

private:
    std::string m_name;
    // Empty when the variable was not set before.
    std::optional<std::string> m_old;
};

// Every test gets its own home and configuration directory.
class Profile : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, which
        // afterwards holds the real name.
        std::string pattern = (fs::temp_directory_path() / "profile_test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        // The home and config directories are named but not made, so a test can see whether the
        // profile code creates them.
        m_home.emplace("HOME", (m_root / "home").c_str());
        m_xdg.emplace("XDG_CONFIG_HOME", (m_root / "config").c_str());
    }
    void TearDown() override {
        m_xdg.reset();
        m_home.reset();
        std::error_code ignored;
        // A directory without write permission does not let its files be removed, so the rights
        // come back first, in case a test stopped before restoring them. The error is ignored
        // because many tests have no such directory.
        fs::permissions(m_root / "config" / "byteloom", fs::perms::owner_all, ignored);
        fs::remove_all(m_root, ignored);
    }

    fs::path settingsFile() const { return m_root / "config" / "byteloom" / kIni; }

    // Puts a file in place without going through the profile calls, parent directories included,
    // and replaces what was there. The temporary stream closes at the end of its statement, so the
    // bytes are written before the next call reads them.
    static void writeFile(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A file that does not exist reads as an empty string, so comparing with non-empty text also
    // proves existence.
    static std::string readFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static std::string get(const char* section, const char* key, const char* dflt = "<default>",
                           const char* file = kIni) {
        char buf[256];
        // Comparing the returned count with the text's length makes each use of this helper a
        // check of the count as well. The values used in these tests must stay below 256 bytes.
        int n = GetPrivateProfileString(section, key, dflt, buf, sizeof buf, file);
        EXPECT_EQ(n, static_cast<int>(std::strlen(buf)));
        return buf;
    }
    // Files other than the profile itself in its directory: temporaries left behind.
    std::vector<std::string> strayFiles() const {
        std::vector<std::string> names;
        // Throws when the directory does not exist, so this may be called only once the settings
        // directory has been made.
        for (const auto& entry : fs::directory_iterator(settingsFile().parent_path())) {
            if (entry.path().filename() != kIni) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

    fs::path m_root;
    // Optional because they can be built only when SetUp knows the root, and because TearDown ends
    // them before it removes the directory.
    std::optional<ScopedEnv> m_home;
    std::optional<ScopedEnv> m_xdg;
};

TEST_F(Profile, ReadingRules) {
    // One file gathers the odd cases: a repeated key, a CR LF line, a line without an equals sign,
    // blanks around names and values, a key before the first section and a second copy of a
    // section in other letter case.
    writeFile(settingsFile(),
              "; Save=5 is only a comment\n"
              "Orphan=before any section\n"
              "[Byteloom]\n"
              "Save=1\n"
              "  Window =  10 20 30 40 0  \t\n"
              "save=9\n"
              "Font=Fixedsys\r\n"
              "Empty=\n"
              "Odd line without equals\n"
              "Path=a=b\n"
              "[ Other ]\n"
              "Save=2\n"
              "[BYTELOOM]\n"
              "Size=99\n");
    struct Row {
        const char* name;
        const char* section;
        const char* key;
        const char* expected;
    };
    // "<default>" is what get passes as the default, so it means not found, while "" means found
    // and empty. Size stands only in the second copy of the section; finding it would mean that
    // the copies had been merged.
    const Row rows[] = {
        {"exact", "Byteloom", "Save", "1"},
        {"names-ignore-case", "BYTELOOM", "sAVE", "1"},
        {"blanks-around-names-and-values-dropped", "Byteloom", "window", "10 20 30 40 0"},
        {"first-occurrence-wins", "Byteloom", "save", "1"},
        {"crlf-line", "Byteloom", "Font", "Fixedsys"},
        {"empty-value-is-not-missing", "Byteloom", "Empty", ""},
        {"value-keeps-later-equals", "Byteloom", "Path", "a=b"},
        {"blanks-inside-brackets-dropped", "Other", "Save", "2"},
        {"only-the-first-section-counts", "Byteloom", "Size", "<default>"},
        {"key-before-any-section", "", "Orphan", "<default>"},
        {"missing-key", "Byteloom", "Decimal", "<default>"},
        {"missing-section", "Nowhere", "Save", "<default>"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(get(row.section, row.key), row.expected) << row.name;
    }
}

// A sign is taken ("-5" is -5) because values the program writes with "%d" may be negative.
TEST_F(Profile, IntegerValues) {
    struct Row {
        const char* name;
        const char* value;
        int expected;
    };
    // "0x10" gives 0 because the digits end at the x, and a lone sign has no digits at all. The
    // last two lie beyond int in either direction and must be held at its ends, not wrapped.
    const Row rows[] = {
        {"plain", "12", 12},
        {"leading-digits", "12abc", 12},
        {"negative", "-5", -5},
        {"plus", "+3", 3},
        {"blanks-dropped", " 7 ", 7},
        {"empty", "", 0},
        {"no-digits", "abc", 0},
        {"sign-only", "-", 0},
        {"hex-is-not-read", "0x10", 0},
        {"too-large", "99999999999", INT_MAX},
        {"too-small", "-99999999999", INT_MIN},
    };
    // Each row becomes a key named after it, so one file serves them all.
    std::string file = "[S]\n";
    for (const Row& row : rows) {
        file += std::string(row.name) + "=" + row.value + "\n";
    }
    writeFile(settingsFile(), file);
    for (const Row& row : rows) {
        // No row expects 42, so a key that was not found cannot pass unnoticed.
        EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("S", row.name, 42, kIni)), row.expected)
            << row.name;
    }
    EXPECT_EQ(GetPrivateProfileInt("S", "missing", 42, kIni), 42u);
    // A negative default travels through the unsigned result and must read back as -1.
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("S", "missing", -1, kIni)), -1);
    EXPECT_EQ(GetPrivateProfileInt("S", "plain", 42, "NOSUCH.INI"), 42u);
}

TEST_F(Profile, StringResultIsBoundedAndTerminated) {
    writeFile(settingsFile(), "[Byteloom]\nFont=Fixedsys\n");
    struct Row {
        const char* name;
        const char* key;
        int size;
        const char* expected;
    };
    // The size includes the terminator: Fixedsys has 8 characters, so 9 is the smallest size that
    // holds it, 5 leaves room for 4, and 1 for none.
    const Row rows[] = {
        {"fits", "Font", 9, "Fixedsys"},
        {"cut", "Font", 5, "Fixe"},
        {"only-terminator", "Font", 1, ""},
        {"default-cut-too", "Missing", 4, "0 0"},
    };
    for (const Row& row : rows) {
        char buf[16];
        // The filler makes any write past row.size visible; with the largest size, 9, seven bytes
        // are still watched.
        std::memset(buf, 'Z', sizeof buf);
        int n = GetPrivateProfileString("Byteloom", row.key, "0 0 0 0 0", buf, row.size, kIni);
        EXPECT_STREQ(buf, row.expected) << row.name;
        EXPECT_EQ(n, static_cast<int>(std::strlen(row.expected))) << row.name;
        for (int i = row.size; i < static_cast<int>(sizeof buf); ++i) {
            EXPECT_EQ(buf[i], 'Z') << row.name << " wrote past the size at " << i;
        }
    }
    // A size of 0 has no room even for the terminator, so the buffer must keep its old text.
    char buf[4] = "abc";
    EXPECT_EQ(GetPrivateProfileString("Byteloom", "Font", "", buf, 0, kIni), 0);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(get("Byteloom", "Missing", nullptr), "");
}

TEST_F(Profile, ListsKeysAndSections) {
    // X repeats x and [a] repeats [A] in other letter case, so each list must name the first copy
    // alone, and w from the later section must not appear.
    writeFile(settingsFile(), "[A]\nx=1\nY=2\nX=3\n[B]\nz=1\n[a]\nw=1\n");
    char buf[64];
    int n = GetPrivateProfileString("a", nullptr, "", buf, sizeof buf, kIni);
    // The count takes in the zero byte after each name but not the closing one: x and Y give 4,
    // and the fifth byte compared is the closing zero.
    EXPECT_EQ(std::string(buf, static_cast<size_t>(n) + 1), std::string("x\0Y\0\0", 5));
    n = GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, kIni);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(n) + 1), std::string("A\0B\0\0", 5));

    std::memset(buf, 'Z', sizeof buf);
    // The full list needs 5 bytes, so with 4 the name Y is dropped whole; the byte at index 4 must
    // keep its filler.
    n = GetPrivateProfileString("A", nullptr, "", buf, 4, kIni);
    EXPECT_EQ(n, 2) << "a list that does not fit gives the size less two";
    EXPECT_EQ(std::string(buf, 5), std::string("x\0\0\0Z", 5)) << "the cut name is ended twice";
    std::memset(buf, 'Z', sizeof buf);
    // x with its two zero bytes would fill the 3 bytes exactly, but Y is still to come, so the
    // list counts as cut and the result is 3 - 2 = 1.
    n = GetPrivateProfileString("A", nullptr, "", buf, 3, kIni);
    EXPECT_EQ(n, 1) << "the names so far fill all but the last byte";
    EXPECT_EQ(std::string(buf, 4), std::string("x\0\0Z", 4));
}

TEST_F(Profile, ReadingCreatesNothing) {
    EXPECT_EQ(get("Byteloom", "Save"), "<default>");
    EXPECT_FALSE(fs::exists(m_root / "config"));
    // Removing what is not there counts as success, both for a key and for a whole section.
    EXPECT_TRUE(WritePrivateProfileString("Byteloom", "Save", nullptr, kIni));
    EXPECT_TRUE(WritePrivateProfileString("Byteloom", nullptr, nullptr, kIni));
    EXPECT_FALSE(fs::exists(m_root / "config")) << "removing from no file makes no file";
}

TEST_F(Profile, SettingsDirectory) {
    struct Row {
        const char* name;
        std::optional<std::string> xdg;
        fs::path expected;
    };
    const std::string absoluteXdg = (m_root / "xdg").string();
    // No value unsets the variable, while an empty string sets it to nothing. Both, and a relative
    // path too, must fall back to .config under HOME.
    const Row rows[] = {
        {"absolute", absoluteXdg, m_root / "xdg" / "byteloom"},
        {"unset", std::nullopt, m_root / "home" / ".config" / "byteloom"},
        {"empty-is-ignored", std::string(), m_root / "home" / ".config" / "byteloom"},
        {"relative-is-ignored", std::string("rel"), m_root / "home" / ".config" / "byteloom"},
    };
    for (const Row& row : rows) {
        // Three rows expect the same path under home; a file left by the row before would hide a
        // write that went elsewhere.
        fs::remove_all(m_root / "home");
        m_xdg->set(row.xdg ? row.xdg->c_str() : nullptr);
        ASSERT_TRUE(WritePrivateProfileString("Byteloom", "Save", "1", kIni)) << row.name;
        EXPECT_EQ(readFile(row.expected / kIni), "[Byteloom]\nSave=1\n") << row.name;
        // Exactly 0700: the new directory gives the owner every right and nobody else any.
        EXPECT_EQ(fs::status(row.expected).permissions() & fs::perms::all, fs::perms::owner_all)
            << row.name;
        EXPECT_EQ(get("Byteloom", "Save"), "1") << row.name;
    }
    // The row with the relative value ran with the variable set to "rel", so a directory of that
    // name would appear here if it had been used.
    EXPECT_FALSE(fs::exists("rel")) << "nothing is made relative to the working directory";
}

TEST_F(Profile, EditsKeepEverythingElse) {
    struct Row {
        const char* name;
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    };
    // Each after is the whole file, byte for byte. An update keeps what stands before the equals
    // sign, blanks included, so " Decimal = 0" becomes " Decimal =7". A new key goes after the
    // section's last key, ahead of the blank line and comment that lead to the next section. A new
    // section is set off by a blank line and takes the file's own line ending, and a last line
    // without a break stays without one.
    const Row rows[] = {
        {"new-file", "", "Byteloom", "Save", "1", "[Byteloom]\nSave=1\n"},
        {"update-in-place", "; top\n[Byteloom]\n Decimal = 0\nSave=1\n\n; next\n[Other]\nSave=3\n",
         "byteloom", "DECIMAL", "7",
         "; top\n[Byteloom]\n Decimal =7\nSave=1\n\n; next\n[Other]\nSave=3\n"},
        {"add-after-last-key", "[Byteloom]\nSave=1\n\n; about Other\n[Other]\n", "Byteloom", "Font",
         "Fixedsys", "[Byteloom]\nSave=1\nFont=Fixedsys\n\n; about Other\n[Other]\n"},
        {"add-to-last-line-without-break", "[Byteloom]", "Byteloom", "Save", "1",
         "[Byteloom]\nSave=1"},
        {"new-section-keeps-crlf", "[A]\r\nx=1\r\n", "Byteloom", "Save", "1",
         "[A]\r\nx=1\r\n\r\n[Byteloom]\r\nSave=1\r\n"},
        {"new-section-after-missing-break", "[A]\nx=1", "Byteloom", "Save", "1",
         "[A]\nx=1\n\n[Byteloom]\nSave=1\n"},
        {"update-crlf-line", "[A]\r\nx=1\r\ny=2\r\n", "A", "x", "10", "[A]\r\nx=10\r\ny=2\r\n"},
        {"remove-key-and-its-duplicates", "[B]\nk=1\n; c\nK=2\nother=3\n[C]\nk=4\n", "B", "k",
         nullptr, "[B]\n; c\nother=3\n[C]\nk=4\n"},
        {"remove-every-copy-of-section", "[A]\nx=1\n[B]\n; c\ny=2\n[a]\nz=3\n", "A", nullptr,
         nullptr, "[B]\n; c\ny=2\n"},
        {"remove-missing-key", "[A]\nx=1\n", "A", "y", nullptr, "[A]\nx=1\n"},
        {"value-blanks-written-as-given", "[A]\n", "A", "k", "  spaced  ", "[A]\nk=  spaced  \n"},
    };
    for (const Row& row : rows) {
        fs::remove(settingsFile());
        // An empty before means no file at all, not a file of no bytes.
        if (!row.before.empty()) {
            writeFile(settingsFile(), row.before);
        }
        EXPECT_TRUE(WritePrivateProfileString(row.section, row.key, row.value, kIni)) << row.name;
        EXPECT_EQ(readFile(settingsFile()), row.after) << row.name;
        // Checks that no second copy comes to light: with k=1 and K=2 in one section, removing
        // just the first would let 2 be read.
        if (row.key && !row.value) {
            EXPECT_EQ(get(row.section, row.key), "<default>") << row.name;
        }
        EXPECT_TRUE(strayFiles().empty()) << row.name;
    }
    // Reads the file that the last row left in place, where the value was written with its blanks.
    EXPECT_EQ(get("A", "k"), "spaced") << "read back without its blanks";
    // The second pass starts without a file and never removes it between rows, so each write meets
    // what the earlier ones left.
    fs::remove(settingsFile());
    for (const Row& row : rows) {
        if (row.key && row.value) {
            ASSERT_TRUE(WritePrivateProfileString(row.section, row.key, row.value, kIni));
            std::string expected = row.value;
            // Trims the value as the reader does, so "  spaced  " is expected as "spaced". Each
            // value in the table needs at least one character that is not a blank, or substr would
            // throw here.
            expected = expected.substr(expected.find_first_not_of(' '));
            expected = expected.substr(0, expected.find_last_not_of(' ') + 1);
            EXPECT_EQ(get(row.section, row.key), expected) << row.name << " read back";
        }
    }
}

TEST_F(Profile, RefusesWhatWouldNotReadBack) {
    const std::string before = "[A]\nx=1\n";
    writeFile(settingsFile(), before);
    struct Row {
        const char* name;
        const char* section;
        const char* key;
        const char* value;
    };
    // Each row would change its meaning on the way back. The first value would open a section of
    // its own, the key a=b would read as key a with the value b=1, "[B]" would read as a section
    // line and ";k" as a comment, and a key of blanks has no name left.
    const Row rows[] = {
        {"line-break-in-value", "A", "x", "1\n[Evil]\ny=2"},
        {"carriage-return-in-value", "A", "x", "1\r2"},
        {"equals-in-key", "A", "a=b", "1"},
        {"empty-key", "A", "  ", "1"},
        {"key-reads-as-section", "A", "[B]", "1"},
        {"key-reads-as-comment", "A", ";k", "1"},
        {"bracket-in-section", "A]x", "k", "1"},
        {"null-section", nullptr, "k", "1"},
    };
    for (const Row& row : rows) {
        EXPECT_FALSE(WritePrivateProfileString(row.section, row.key, row.value, kIni)) << row.name;
        // A refusal must come before anything is written, so the file is compared after each row.
        EXPECT_EQ(readFile(settingsFile()), before) << row.name;
    }
}

TEST_F(Profile, FollowsSymbolicLinkAndKeepsMode) {
    // The real file lies outside the settings directory, which holds just a link to it.
    fs::path real = m_root / "elsewhere.ini";
    writeFile(real, "[A]\nx=1\n");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_directories(settingsFile().parent_path());
    fs::create_symlink(real, settingsFile());
    // Putting a new file in the link's place would pass a plain read-back, so the checks below
    // look at the link, the target's bytes and the target's mode separately.
    ASSERT_TRUE(WritePrivateProfileString("A", "x", "2", kIni));
    EXPECT_TRUE(fs::is_symlink(settingsFile()));
    EXPECT_EQ(readFile(real), "[A]\nx=2\n");
    // Mode 0640 must survive, even if the new content arrives by way of a new file with a mode of
    // its own.
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(Profile, ExplicitPathIsUsedAsGiven) {
    // The name holds a slash, so it is a path and not a name in the settings directory. Its parent
    // does not exist yet, which the first write must report as a failure.
    fs::path path = m_root / "sub" / "my.ini";
    const std::string name = path.string();
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "1", name.c_str()))
        << "a directory that is not the settings directory is not made";
    fs::create_directories(path.parent_path());
    EXPECT_TRUE(WritePrivateProfileString("A", "x", "1", name.c_str()));
    EXPECT_EQ(readFile(path), "[A]\nx=1\n");
    EXPECT_EQ(get("A", "x", "", name.c_str()), "1");
    // Nothing may have been written to the usual place as well.
    EXPECT_FALSE(fs::exists(settingsFile()));
}

TEST_F(Profile, FailedWritesLoseNothing) {
    // The settings directory cannot be made under a plain file.
    writeFile(m_root / "plain", "x");
    // The path now runs through a plain file, so making the directory fails whoever runs the test,
    // root included.
    m_xdg->set((m_root / "plain").c_str());
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "1", kIni));
    m_xdg->set((m_root / "config").c_str());

    const std::string before = "[A]\nx=1\n; keep me\n";
    writeFile(settingsFile(), before);
    // The new file cannot be written whole: the old one must stay and no part file remain.
    pid_t pid = fork();
    // The limit goes into a child because a lowered hard limit cannot be raised again without
    // privilege.
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Going past the file size limit raises SIGXFSZ, which ends the process by default; when
        // it is ignored, the write fails with an error that the code can handle.
        signal(SIGXFSZ, SIG_IGN);
        // 8 bytes is less than the 18 already in the file and the 22 that the edited text would
        // take, so no complete new file can be written.
        rlimit limit{8, 8};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The sense is turned round: the write is expected to fail, so success gives exit code 1.
        _exit(WritePrivateProfileString("A", "y", "2", kIni) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a write that could not finish reported success";
    EXPECT_EQ(readFile(settingsFile()), before);
    EXPECT_TRUE(strayFiles().empty());

    // Permission bits do not hold root back, so this part runs for other users alone.
    if (geteuid() != 0) {
        // The profile itself stays writable, but nothing can be created or renamed in its
        // directory. The write must then fail, not fall back on overwriting the file where it
        // lies.
        fs::permissions(settingsFile().parent_path(),
                        fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(WritePrivateProfileString("A", "x", "2", kIni));
        fs::permissions(settingsFile().parent_path(), fs::perms::owner_all);
        EXPECT_EQ(readFile(settingsFile()), before);
    }
}

// A settings file is small; a giant in its place must cost nothing and stay as it is.
TEST_F(Profile, FilesPastOneMebibyteReadAsEmptyAndAreNeverRewritten) {
    constexpr off_t kLimit = off_t(1) << 20;
    // Ends inside a comment, with no line break, so that whatever follows belongs to the comment.
    const std::string head = "[A]\nx=1\n;";
    struct Row {
        const char* name;
        off_t size;
        bool readable;
    };
    const Row rows[] = {
        {"exactly-the-limit", kLimit, true},
        {"one-byte-more", kLimit + 1, false},
        {"sparse-3-gib", off_t(3) << 30, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeFile(settingsFile(), head);
        // The rest is a comment line of zero bytes, sparse on disk.
        fs::resize_file(settingsFile(), std::uintmax_t(row.size));
        // Taken before any call, to be compared with the state after two reads of each kind or so
        // and two attempted writes.
        struct stat before;
        ASSERT_EQ(stat(settingsFile().c_str(), &before), 0);

        EXPECT_EQ(get("A", "x"), row.readable ? "1" : "<default>");
        // The default 7 differs from the stored 1, so the result tells whether the file was read.
        EXPECT_EQ(GetPrivateProfileInt("A", "x", 7, kIni), row.readable ? 1u : 7u);
        // A key more would take even the readable one past the limit.
        EXPECT_FALSE(WritePrivateProfileString("A", "y", "2", kIni));
        EXPECT_EQ(get("A", "x"), row.readable ? "1" : "<default>");
        // A removal makes the file shorter, so it is allowed at exactly the limit; the larger
        // files are refused even though the result might be small.
        EXPECT_EQ(WritePrivateProfileString("A", nullptr, nullptr, kIni),
                  row.readable ? TRUE : FALSE);

        struct stat after;
        ASSERT_EQ(stat(settingsFile().c_str(), &after), 0);
        // Together these show that a file past the limit was neither replaced nor rewritten.
        // Writing the same bytes again would keep the size but could fill the sparse part, which
        // the block count shows. The readable file is left out because the removal above did
        // change it.
        if (!row.readable) {
            EXPECT_EQ(after.st_ino, before.st_ino) << "replaced";
            EXPECT_EQ(after.st_size, before.st_size);
            EXPECT_EQ(after.st_blocks, before.st_blocks) << "written dense";
            EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
            EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        }
        EXPECT_TRUE(strayFiles().empty());
        fs::remove(settingsFile());
    }
}

// Running copies of the program write at the same time; each write must land whole, and a
// reader must always see a complete file.
TEST_F(Profile, ConcurrentWritersLoseNoKey) {
    // Written before any child starts, so a read that misses it has met an incomplete file and has
    // not merely come too early.
    ASSERT_TRUE(WritePrivateProfileString("Byteloom", "Sentinel", "here", kIni));
    constexpr int kWriters = 4;
    constexpr int kKeys = 40;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            for (int k = 0; k < kKeys; ++k) {
                // Keys are distinct across writers: writer 2 stores k2_7 with the value 2007. A
                // key that is gone at the end means that one writer saved over another's edit from
                // an older copy of the file.
                std::string key = "k" + std::to_string(w) + "_" + std::to_string(k);
                std::string value = std::to_string(w * 1000 + k);
                // The call stands before ok in the expression, so the writer goes on with its
                // remaining keys after a failure while the failure is still remembered.
                ok = WritePrivateProfileString("Byteloom", key.c_str(), value.c_str(), kIni) && ok;
            }
            // Leaves at once, so the child does not run on into the parent's loop or the tests
            // that follow.
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    int incompleteReads = 0;
    int reads = 0;
    // Counted afresh each round and ended when all four children have been reaped. The read comes
    // first in the round, so at least one takes place.
    for (size_t finished = 0; finished < children.size();) {
        if (get("Byteloom", "Sentinel") != "here") {
            ++incompleteReads;
        }
        ++reads;
        finished = 0;
        for (pid_t& pid : children) {
            int status = 0;
            // A child already reaped has a negative number here, and waitpid would take that for a
            // process group. WNOHANG keeps the reads going while the writers work.
            if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                    << "a writer reported a failed write";
                // The sign marks the child as reaped, which the sum below counts as 1.
                pid = -pid;
            }
            finished += pid < 0;
        }
    }
    EXPECT_EQ(incompleteReads, 0) << "of " << reads << " reads";
    // All writers have ended by now, so each of the 160 keys must be present with its own value.
    for (int w = 0; w < kWriters; ++w) {
        for (int k = 0; k < kKeys; ++k) {
            std::string key = "k" + std::to_string(w) + "_" + std::to_string(k);
            EXPECT_EQ(get("Byteloom", key.c_str()), std::to_string(w * 1000 + k)) << key;
        }
    }
    EXPECT_EQ(get("Byteloom", "Sentinel"), "here");
    // Temporary or helper files used during the writes must be gone once the last writer is done.
    EXPECT_TRUE(strayFiles().empty());
}

}  // namespace
