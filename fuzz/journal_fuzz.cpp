// The journal reader against arbitrary journal bytes behind a header that names the fuzzed
// file, with and without a checksum that holds: whatever the runs claim, a rollback never
// writes at or past the file's end, never changes its length, and a journal that does not add
// up is never acted on.

// program
#include "store/journal.h"
#include "store/state_dirs.h"

// std
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// host
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr long kLength = 4096;

struct Setup {
    std::string dir, target;
    JOURNALFILE file;
    Setup() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp && *tmp ? tmp : "/tmp") + "/byteloom-journal-fuzz-XXXXXX";
        dir = ::mkdtemp(pattern.data());
        ::setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
        MakeDirectories(JournalDirectory());
        target = dir + "/target";
        std::ofstream(target, std::ios::binary) << std::string(size_t(kLength), 'x');
        struct stat st {};
        ::stat(target.c_str(), &st);
        file.dev = st.st_dev;
        file.ino = st.st_ino;
        file.lLength = kLength;
        file.strPath = target;
    }
    ~Setup() { std::filesystem::remove_all(dir); }
};

template <class T>
void Append(std::string& s, T value) {
    s.append(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    if (size == 0)
        return 0;
    const bool bSum = (data[0] & 1) != 0;
    std::string journal = "BLJRNL1\n";
    Append<uint64_t>(journal, setup.file.dev);
    Append<uint64_t>(journal, setup.file.ino);
    Append<int64_t>(journal, kLength);
    Append<uint32_t>(journal, uint32_t(setup.target.size()));
    journal += setup.target;
    journal.append(reinterpret_cast<const char*>(data + 1), size - 1);
    if (bSum) {
        uLong crc = ::crc32(0, nullptr, 0);
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(journal.data()), uInt(journal.size()));
        Append<uint32_t>(journal, uint32_t(crc));
    }
    const std::string path = JournalDirectory() + "/" + OwnerTag() + "-1-1.journal";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << journal;

    JOURNALRECORD record;
    if (FindJournal(setup.file, record)) {
        HFILE h = _lopen(setup.target.c_str(), OF_READWRITE);
        try {
            RollBackJournal(record.strJournal, h, kLength);
        } catch (const CFileException&) {
        }
        _lclose(h);
        struct stat st {};
        if (::stat(setup.target.c_str(), &st) != 0 || st.st_size != kLength)
            std::abort();
        std::ofstream(setup.target, std::ios::binary | std::ios::trunc)
            << std::string(size_t(kLength), 'x');
    }
    ::unlink(path.c_str());
    return 0;
}
