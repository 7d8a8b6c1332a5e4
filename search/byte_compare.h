#pragma once
// Two files compared offset by offset, pending changes included: the bytes and runs that
// differ in a range, and the next or previous run. Where one file is shorter, every byte of
// the longer one past its end differs. Both files are read in large aligned blocks, many
// offsets compared at once; memory is the two blocks, whatever the number of differences.

// program
#include "search/byte_scan.h"
#include "store/byte_file.h"

// std
#include <memory>
#include <vector>

struct COMPARECHANGE {
    long lOffset;
    BYTE byte;
};

// One side of a comparison as of one moment: a descriptor of its own on the open file, the
// length taken at open and a copy of the pending changes in offset order. It never touches
// the byte file again, so a worker thread may read through it while the user edits.
class CCompareSource {
public:
    // Raises CFileException when no descriptor could be had.
    static std::shared_ptr<const CCompareSource> Snapshot(const CByteFile& file);
    // Takes nFd over; changes in offset order, each offset once.
    CCompareSource(int nFd, long lLength, std::vector<COMPARECHANGE> changes);
    ~CCompareSource();
    CCompareSource(const CCompareSource&) = delete;
    CCompareSource& operator=(const CCompareSource&) = delete;

    long Length() const { return m_lLength; }
    // nCount bytes at lPos (inside the file) with the pending changes applied; what the disk
    // no longer has reads as zeros. A failed read raises CFileException.
    void Read(long lPos, BYTE* pDest, long nCount) const;

private:
    int m_nFd;
    long m_lLength;
    std::vector<COMPARECHANGE> m_changes;
};

// The differences in a range. Runs are counted as if the byte before the range were equal;
// bFirst and bLast say whether its first and last bytes differ, so that neighbouring ranges
// join: a run that crosses from one to the next was counted in both.
struct COMPARECOUNT {
    long lBytes = 0;
    long lRuns = 0;
    bool bFirst = false;
    bool bLast = false;
};

class CByteComparer {
public:
    static constexpr long kBlockSize = 1L << 20;

    // lBlockSize (a multiple of 4096) is for the tests, which cross block boundaries in
    // small files. Exhausted memory raises CMemoryException.
    CByteComparer(const CCompareSource& a, const CCompareSource& b, long lBlockSize = kBlockSize);
    ~CByteComparer();
    CByteComparer(const CByteComparer&) = delete;
    CByteComparer& operator=(const CByteComparer&) = delete;

    // The longer length: the offsets that are compared.
    long Length() const { return m_lLength; }

    // Counts [lFrom, lTo). pfnPoll, when given, is called before every block with its first
    // offset and stops the count by returning TRUE: then FALSE and rCount is not complete.
    BOOL Count(long lFrom, long lTo, COMPARECOUNT& rCount, SCANPOLLPROC pfnPoll = nullptr,
               void* pContext = nullptr);

    // The first byte of the first run that starts after lFrom, or of the last run that starts
    // before it (the run lFrom lies in, when that starts before it). Polls as Count does; an
    // interruption gives the offset about to be read.
    SCANRESULT FindNext(long lFrom, SCANPOLLPROC pfnPoll = nullptr, void* pContext = nullptr);
    SCANRESULT FindPrevious(long lFrom, SCANPOLLPROC pfnPoll = nullptr, void* pContext = nullptr);

private:
    // The first offset in [lFrom, Length()) whose byte differs (bDiffer) or is equal (!bDiffer);
    // -1 when there is none. Interruptions set m_bInterrupted and m_lStopPos.
    long ScanForward(long lFrom, bool bDiffer);
    // The last such offset in [0, lTo).
    long ScanBackward(long lTo, bool bDiffer);
    // Reads both files' bytes of [lPos, lPos + n), which lies before the shorter one's end.
    void ReadBoth(long lPos, long n);
    bool Poll(long lPos);

    const CCompareSource& m_a;
    const CCompareSource& m_b;
    long m_lBlockSize;
    long m_lCommon;  // the shorter length
    long m_lLength;  // the longer
    BYTE* m_pA;
    BYTE* m_pB;
    SCANPOLLPROC m_pfnPoll = nullptr;
    void* m_pContext = nullptr;
    bool m_bInterrupted = false;
    long m_lStopPos = 0;
};
