#pragma once
// The bytes and runs that differ between two files, counted by a worker thread in chunks, so
// that an edit counts only its own chunk again. The worker only reads files and compares,
// through snapshots taken on the program's thread; it never calls the platform. Its results
// are taken in on the program's thread by Poll, which a timer calls. Memory grows with the
// length (one small record a chunk), never with the number of differences.

// program
#include "search/byte_compare.h"

// std
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

class CDifferenceCount {
public:
    static constexpr long kChunkSize = 16L << 20;

    // lChunkSize and lBlockSize are for the tests.
    explicit CDifferenceCount(long lChunkSize = kChunkSize,
                              long lBlockSize = CByteComparer::kBlockSize);
    // Stops the worker and waits for it.
    ~CDifferenceCount();
    CDifferenceCount(const CDifferenceCount&) = delete;
    CDifferenceCount& operator=(const CDifferenceCount&) = delete;

    // Counts the two files afresh. A snapshot that cannot be had raises CFileException.
    void Start(const CByteFile& a, const CByteFile& b);
    // Bytes in [lFrom, lTo) of either file may have changed: their chunks are not known until
    // a Resume has counted them again.
    void Invalidate(long lFrom, long lTo);
    // Sets the worker on every chunk not known, from snapshots of the files as they are now;
    // a worker that was running is stopped first, what it finished taken in.
    void Resume(const CByteFile& a, const CByteFile& b);
    // Stops the worker and waits for it; what is known stays.
    void Stop();

    // Takes in what the worker finished. TRUE when the totals or the state changed.
    BOOL Poll();

    // Some chunk is invalid since the last Resume, or the worker is still at work.
    BOOL IsPending() const { return m_bStale || m_pJob != nullptr; }
    // A worker is running, or has finished and not been taken in.
    BOOL IsWorking() const { return m_pJob != nullptr; }
    // Every chunk is known: the totals are exact.
    BOOL IsExact() const { return m_nKnown == long(m_chunks.size()); }
    long Bytes() const { return m_lBytes; }
    long Runs() const { return m_lRuns; }
    // The share of the offsets counted, 0 to 100, rounded down.
    int Percent() const;
    // A read of the worker's failed: the count stopped there, and FALSE until a Start.
    BOOL GetError(CFileException* pError) const;

private:
    struct Job;
    struct Chunk {
        COMPARECOUNT count;
        bool bKnown = false;
        uint32_t nGeneration = 0;  // the invalidation that made it not known
    };

    void Take(Job& job);
    void Total();
    static void Work(Job* pJob, long lChunkSize, long lBlockSize);

    long m_lChunkSize;
    long m_lBlockSize;
    long m_lLength = 0;
    std::vector<Chunk> m_chunks;
    long m_nKnown = 0;
    long m_lBytes = 0;
    long m_lRuns = 0;
    uint32_t m_nGeneration = 0;
    bool m_bStale = false;
    bool m_bFailed = false;
    int m_nErrorCause = 0;
    long m_lErrorOs = -1;
    std::unique_ptr<Job> m_pJob;
};
