/*
 * Writes, checks and replays journals of the bytes a file write replaces. The writing side goes
 * Begin, AddRun for each run, Commit, Keep, Remove, through one buffer and one running CRC. The
 * reading side is WalkJournal: FindJournal uses it to prove a journal whole, RollBackJournal to
 * put the bytes back. On disk come the magic, the file's identity and path, then runs of offset,
 * count and bytes, then an end record of -1, run count, byte total and CRC. Numbers are stored in
 * the machine's own byte order, so writer and reader must agree on each field's width and place.
 */
#include "store/journal.h"

// std
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>

// host
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr char kMagic[8] = {'B', 'L', 'J', 'R', 'N', 'L', '1', '\n'};
constexpr size_t kBufferSize = 1 << 20;
// Stands where a run's offset would. WalkJournal refuses other negative offsets, so it cannot be
// mistaken for a run.
constexpr long kEndMark = -1;
constexpr char kSuffix[] = ".journal";
constexpr long kStaleSeconds = 30L * 24 * 60 * 60;

unsigned long Crc(unsigned long crc, const BYTE* p, size_t n) {
    while (n > 0) {
        const uInt piece = n > (1u << 30) ? (1u << 30) : uInt(n);
        crc = ::crc32(crc, p, piece);
        p += piece;
        n -= piece;
    }
    return crc;
}

bool EndsWith(const std::string& s, const char* szSuffix) {
    const size_t n = std::strlen(szSuffix);
    return s.size() >= n && s.compare(s.size() - n, n, szSuffix) == 0;
}

// "BOOT-PID" of a journal's name, BOOT-PID-DEV-INO.journal.
std::string TagOf(const std::string& strName) {
    // Cuts at the second dash: "ab-12-801-5.journal" gives "ab-12". A name with fewer than two
    // dashes gives an empty tag.
    const size_t first = strName.find('-');
    const size_t second = first == std::string::npos ? first : strName.find('-', first + 1);
    return second == std::string::npos ? std::string() : strName.substr(0, second);
}

[[noreturn]] void ThrowLastError() {
    CFileException::ThrowOsError(errno);
}

// Reads a journal from its start, keeping the checksum of what it read.
class CJournalReader {
public:
    // O_NOFOLLOW makes the open fail when the journal's name is a symbolic link; IsOpen then says
    // false.
    explicit CJournalReader(const std::string& strPath)
        : m_fd(::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)) {}
    ~CJournalReader() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CJournalReader(const CJournalReader&) = delete;
    CJournalReader& operator=(const CJournalReader&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // Exactly n bytes, or false (the journal ends or cannot be read).
    bool Read(void* p, size_t n, bool bSum = true) {
        BYTE* pDest = static_cast<BYTE*>(p);
        while (n > 0) {
            // Refills only once the buffer is used up, so a read may span several fills. When it
            // returns false, part of the destination may already be written.
            if (m_nAt == m_nHave && !Fill())
                return false;
            const size_t piece = std::min(n, m_nHave - m_nAt);
            std::memcpy(pDest, m_buffer.data() + m_nAt, piece);
            if (bSum)
                m_crc = Crc(m_crc, m_buffer.data() + m_nAt, piece);
            m_nAt += piece;
            pDest += piece;
            n -= piece;
        }
        return true;
    }
    template <class T>
    bool Get(T& value, bool bSum = true) {
        return Read(&value, sizeof value, bSum);
    }
    bool AtEnd() { return m_nAt == m_nHave && !Fill(); }
    unsigned long Sum() const { return m_crc; }

private:
    // End of file and a read error both give false and an empty buffer, so callers treat an
    // unreadable journal as one that ends there.
    bool Fill() {
        ssize_t got;
        do {
            got = ::read(m_fd, m_buffer.data(), m_buffer.size());
        } while (got < 0 && errno == EINTR);
        m_nAt = 0;
        m_nHave = got > 0 ? size_t(got) : 0;
        return m_nHave > 0;
    }

    int m_fd;
    std::vector<BYTE> m_buffer = std::vector<BYTE>(kBufferSize);
    size_t m_nAt = 0, m_nHave = 0;
    unsigned long m_crc = ::crc32(0, nullptr, 0);
};

bool ReadHeader(CJournalReader& reader, JOURNALFILE& file) {
    char magic[sizeof kMagic];
    uint64_t dev, ino;
    int64_t lLength;
    uint32_t nPath;
    // The path length is checked before the resize, so a damaged header cannot ask for more than
    // 65536 bytes.
    if (!reader.Read(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 ||
        !reader.Get(dev) || !reader.Get(ino) || !reader.Get(lLength) || !reader.Get(nPath) ||
        nPath > 65536)
        return false;
    file.dev = dev;
    file.ino = ino;
    file.lLength = lLength;
    file.strPath.resize(nPath);
    return reader.Read(file.strPath.data(), nPath);
}

// Walks a whole journal: f(offset, bytes, count) for its runs, a piece at a time, when f is
// given. True only when the journal is complete and its checksum holds.
bool WalkJournal(const std::string& strPath, JOURNALFILE* pFile,
                 const std::function<void(long, const BYTE*, long)>& f) {
    // Pieces go to f as they are read, before the checksum at the end is known, so false can
    // follow calls of f. A caller that must know first walks once without f, as FindJournal does.
    CJournalReader reader(strPath);
    JOURNALFILE file;
    if (!reader.IsOpen() || !ReadHeader(reader, file))
        return false;
    std::vector<BYTE> piece;
    long nRuns = 0, lBytes = 0;
    for (;;) {
        int64_t lOffset, lCount;
        if (!reader.Get(lOffset) || !reader.Get(lCount))
            return false;
        if (lOffset == kEndMark) {
            const long nWantRuns = long(lCount);
            int64_t lWantBytes;
            uint32_t nCrc;
            if (!reader.Get(lWantBytes))
                return false;
            // Taken before the stored CRC is read, and that read is left out of the sum, since the
            // CRC covers only what precedes it. Bytes after it make the journal incomplete.
            const unsigned long crc = reader.Sum();
            if (!reader.Get(nCrc, false) || !reader.AtEnd())
                return false;
            if (nWantRuns != nRuns || lWantBytes != lBytes || nCrc != uint32_t(crc))
                return false;
            break;
        }
        if (lOffset < 0 || lCount <= 0)
            return false;
        ++nRuns;
        lBytes += long(lCount);
        for (long lDone = 0; lDone < lCount;) {
            // A run of 2.5 MiB reaches f as pieces of 1, 1 and 0.5 MiB, each with its own offset.
            const long n = std::min(long(kBufferSize), long(lCount) - lDone);
            piece.resize(size_t(n));
            if (!reader.Read(piece.data(), size_t(n)))
                return false;
            if (f)
                f(long(lOffset) + lDone, piece.data(), n);
            lDone += n;
        }
    }
    if (pFile)
        *pFile = std::move(file);
    return true;
}

}  // namespace

CJournal::CJournal(const JOURNALFILE& file) : m_file(file), m_strDir(JournalDirectory()) {
    char szName[96];
    // TagOf reads the owner back from this name, so the tag must stay first and hold exactly one
    // dash.
    std::snprintf(szName, sizeof szName, "%s-%lx-%lx", OwnerTag().c_str(), file.dev, file.ino);
    m_strPath = m_strDir + "/" + szName + kSuffix;
}

CJournal::~CJournal() {
    if (m_hFile != HFILE_ERROR)
        _lclose(m_hFile);
    if (m_bKeep)
        return;
    // Set only once FileCreate has succeeded, so a Begin that failed earlier removes nothing.
    if (m_bBegun)
        ::unlink(m_strPath.c_str());
}

void CJournal::Fail(const CFileException& e) {
    throw CJournalException(e, m_strPath);
}

void CJournal::Begin() {
    if (!MakeDirectories(m_strDir))
        Fail(CFileException(CFileException::OsErrorToException(errno), errno));
    m_hFile = FileCreate(m_strPath.c_str());
    if (m_hFile == HFILE_ERROR)
        Fail(CFileException(CFileException::OsErrorToException(errno), errno));
    m_bBegun = true;
    m_buffer.reserve(kBufferSize);
    // The sum starts before the magic, as the reader's does; the header is covered too.
    m_crc = ::crc32(0, nullptr, 0);
    Put(kMagic, sizeof kMagic);
    const uint64_t dev = m_file.dev, ino = m_file.ino;
    const int64_t lLength = m_file.lLength;
    const uint32_t nPath = uint32_t(m_file.strPath.size());
    Put(&dev, sizeof dev);
    Put(&ino, sizeof ino);
    Put(&lLength, sizeof lLength);
    Put(&nPath, sizeof nPath);
    Put(m_file.strPath.data(), nPath);
}

void CJournal::Put(const void* p, size_t n) {
    const BYTE* pFrom = static_cast<const BYTE*>(p);
    while (n > 0) {
        const size_t piece = std::min(n, kBufferSize - m_buffer.size());
        m_buffer.insert(m_buffer.end(), pFrom, pFrom + piece);
        pFrom += piece;
        n -= piece;
        // A full buffer is written at once, so it has room again whenever Put returns.
        if (m_buffer.size() == kBufferSize)
            WriteBuffer();
    }
}

void CJournal::WriteBuffer() {
    if (m_buffer.empty())
        return;
    // Bytes enter the sum only as they leave the buffer; what still waits there is not yet in
    // m_crc.
    m_crc = Crc(m_crc, m_buffer.data(), m_buffer.size());
    const LONG lWritten = _hwrite(m_hFile, m_buffer.data(), LONG(m_buffer.size()));
    if (lWritten != LONG(m_buffer.size()))
        Fail(CFileException(CFileException::ErrnoToException(errno), errno));
    m_buffer.clear();
}

// Takes 16 bytes besides the data, but m_lBytes counts the data alone. lCount must be above 0:
// WalkJournal refuses an empty run, and with it the whole journal.
void CJournal::AddRun(long lOffset, const BYTE* pOld, long lCount) {
    const int64_t o = lOffset, n = lCount;
    Put(&o, sizeof o);
    Put(&n, sizeof n);
    Put(pOld, size_t(lCount));
    ++m_nRuns;
    m_lBytes += lCount;
}

void CJournal::Commit() {
    const int64_t lEnd = kEndMark, nRuns = m_nRuns, lBytes = m_lBytes;
    Put(&lEnd, sizeof lEnd);
    Put(&nRuns, sizeof nRuns);
    Put(&lBytes, sizeof lBytes);
    // The checksum covers everything before it, so it is summed before it is put.
    m_crc = Crc(m_crc, m_buffer.data(), m_buffer.size());
    const uint32_t nCrc = uint32_t(m_crc);
    // Goes round Put, so the buffer may end up to three bytes over kBufferSize.
    m_buffer.insert(m_buffer.end(), reinterpret_cast<const BYTE*>(&nCrc),
                    reinterpret_cast<const BYTE*>(&nCrc) + sizeof nCrc);
    const LONG lWritten = _hwrite(m_hFile, m_buffer.data(), LONG(m_buffer.size()));
    if (lWritten != LONG(m_buffer.size()))
        Fail(CFileException(CFileException::ErrnoToException(errno), errno));
    m_buffer.clear();
    // The folder is committed as well because it holds the new file's name; without that a crash
    // could leave the bytes with no name to find them by.
    if (FileCommit(m_hFile) != 0 || DirectoryCommit(m_strDir.c_str()) != 0)
        Fail(CFileException(CFileException::OsErrorToException(errno), errno));
}

// Reads the journal again by its path, so it works only after Commit has written the end record.
void CJournal::RollBack(HFILE hFile) const {
    RollBackJournal(m_strPath, hFile, m_file.lLength);
}

void CJournal::Remove() {
    RemoveJournal(m_strPath);
    // Reached only if the removal did not throw; after a failure m_bKeep still holds and the
    // destructor leaves the journal in place.
    m_bKeep = false;
    m_bBegun = false;
}

bool FindJournal(const JOURNALFILE& file, JOURNALRECORD& record) {
    const std::string strDir = JournalDirectory();
    DIR* pDir = ::opendir(strDir.c_str());
    if (!pDir)
        return false;
    // Names are gathered first, so the folder is not changed by the removals below while it is
    // being read.
    std::vector<std::string> names;
    while (const dirent* pEntry = ::readdir(pDir)) {
        const std::string name = pEntry->d_name;
        if (EndsWith(name, kSuffix) && !OwnerRunning(TagOf(name)))
            names.push_back(name);
    }
    ::closedir(pDir);
    for (const std::string& name : names) {
        const std::string strPath = strDir + "/" + name;
        JOURNALFILE header;
        {
            CJournalReader reader(strPath);
            // A readable header of another file skips that journal untouched. An unreadable one
            // falls through to WalkJournal, which fails and has it removed.
            if (reader.IsOpen() && ReadHeader(reader, header)) {
                // Device and inode still match after a rename; path and length still match when
                // the inode has changed.
                const bool bSame =
                    (header.dev == file.dev && header.ino == file.ino) ||
                    (header.strPath == file.strPath && header.lLength == file.lLength);
                if (!bSame)
                    continue;
            }
        }
        if (!WalkJournal(strPath, &header, nullptr)) {
            // Torn or spoilt: the write it was for never began.
            ::unlink(strPath.c_str());
            continue;
        }
        record.strJournal = strPath;
        record.file = std::move(header);
        return true;
    }
    return false;
}

void RollBackJournal(const std::string& strJournal, HFILE hFile, long lLength) {
    const bool bComplete =
        WalkJournal(strJournal, nullptr, [&](long lOffset, const BYTE* p, long n) {
            if (lOffset >= lLength)
                return;
            // With a length of 100, a piece of 20 bytes at 90 is cut to 10.
            n = std::min(n, lLength - lOffset);
            if (_llseek(hFile, lOffset, FILE_BEGIN) < 0)
                ThrowLastError();
            // Cleared so that a short write that sets no error is not reported with a value left
            // by an earlier call.
            errno = 0;
            if (_hwrite(hFile, p, LONG(n)) != LONG(n))
                CFileException::ThrowErrno(errno);
        });
    if (!bComplete)
        AfxThrowFileException(CFileException::invalidFile);
    if (FileDataCommit(hFile) != 0)
        ThrowLastError();
}

void RemoveJournal(const std::string& strJournal) {
    // A journal already gone counts as removed, so the call can be repeated; the folder is
    // committed either way.
    if (FileRemove(strJournal.c_str()) != 0 && errno != ENOENT)
        ThrowLastError();
    const size_t slash = strJournal.find_last_of('/');
    if (DirectoryCommit(strJournal.substr(0, slash).c_str()) != 0)
        ThrowLastError();
}

void CleanJournals() {
    const std::string strDir = JournalDirectory();
    DIR* pDir = ::opendir(strDir.c_str());
    if (!pDir)
        return;
    std::vector<std::string> names;
    while (const dirent* pEntry = ::readdir(pDir)) names.push_back(pEntry->d_name);
    ::closedir(pDir);
    const time_t now = std::time(nullptr);
    for (const std::string& name : names) {
        const std::string strPath = strDir + "/" + name;
        if (!EndsWith(name, kSuffix) || OwnerRunning(TagOf(name)))
            continue;
        struct stat st {};
        // Age is counted from the journal's last modification; a younger one stays whatever its
        // state.
        if (::stat(strPath.c_str(), &st) != 0 || now - st.st_mtime < kStaleSeconds)
            continue;
        CJournalReader reader(strPath);
        JOURNALFILE header;
        struct stat target {};
        // Only the header is read here, not the checksum. An old journal whose file can still be
        // found stays, for FindJournal to judge when asked about that file.
        if (!reader.IsOpen() || !ReadHeader(reader, header) ||
            ::stat(header.strPath.c_str(), &target) != 0)
            ::unlink(strPath.c_str());
    }
}
