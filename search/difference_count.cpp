/*
 * Divides the length of the longer of two files into fixed chunks and keeps the differing bytes
 * and runs of each, counted by a thread from snapshots. Start clears the chunk table and Resume
 * launches a worker for the chunks not known; finished results pass through atomics in a Job, and
 * Poll or Stop moves them into the table. The worker touches nothing but its Job, so the table and
 * the totals need no lock. Invalidate only marks chunks; counting them again takes a Resume.
 */
#include "search/difference_count.h"

// platform
#include "platform/afx/exception.h"

// std
#include <algorithm>

// The worker holds a bare pointer to this, so the thread is joined before the Job is destroyed.
struct CDifferenceCount::Job {
    std::shared_ptr<const CCompareSource> a, b;
    uint32_t nGeneration = 0;  // the state of the files the snapshots hold
    std::vector<long> chunks;
    std::vector<COMPARECOUNT> results;  // results[i] is the worker's until nDone passes i
    std::atomic<size_t> nDone{0};
    std::atomic<bool> bCancel{false};
    std::atomic<bool> bFinished{false};
    // Written by the worker before bFinished.
    bool bFailed = false;
    int nErrorCause = 0;
    long lErrorOs = -1;
    size_t nTaken = 0;  // the program's thread's own
    std::thread thread;
};

CDifferenceCount::CDifferenceCount(long lChunkSize, long lBlockSize)
    : m_lChunkSize(lChunkSize), m_lBlockSize(lBlockSize) {}

CDifferenceCount::~CDifferenceCount() {
    Stop();
}

void CDifferenceCount::Work(Job* pJob, long lChunkSize, long lBlockSize) {
    try {
        CByteComparer comparer(*pJob->a, *pJob->b, lBlockSize);
        const long lLength = comparer.Length();
        auto cancelled = [](void* p, long) -> BOOL {
            return static_cast<Job*>(p)->bCancel.load(std::memory_order_relaxed);
        };
        for (size_t i = 0; i < pJob->chunks.size(); ++i) {
            const long lFrom = pJob->chunks[i] * lChunkSize;
            // A count that returns false leaves nDone where it was, so its partial result is never
            // taken in.
            if (!comparer.Count(lFrom, std::min(lFrom + lChunkSize, lLength), pJob->results[i],
                                cancelled, pJob))
                break;
            // The release pairs with the acquire in Take: a thread that sees i + 1 also sees
            // results[i] complete.
            pJob->nDone.store(i + 1, std::memory_order_release);
        }
    } catch (const CFileException& e) {
        pJob->bFailed = true;
        pJob->nErrorCause = e.m_cause;
        pJob->lErrorOs = e.m_lOsError;
    } catch (...) {
        // Memory for the blocks: told as a generic failure rather than ending the program.
        pJob->bFailed = true;
        pJob->nErrorCause = CFileException::generic;
    }
    pJob->bFinished.store(true, std::memory_order_release);
}

void CDifferenceCount::Start(const CByteFile& a, const CByteFile& b) {
    Stop();
    m_lLength = std::max(a.m_lLength, b.m_lLength);
    // Rounds up so that a short tail gets its own chunk: 40 MiB in chunks of 16 MiB gives 3, and
    // two empty files give none.
    m_chunks.assign(size_t((m_lLength + m_lChunkSize - 1) / m_lChunkSize), Chunk{});
    m_nKnown = 0;
    m_bFailed = false;
    m_bStale = true;
    Total();
    Resume(a, b);
}

void CDifferenceCount::Invalidate(long lFrom, long lTo) {
    lFrom = std::max(lFrom, 0L);
    lTo = std::min(lTo, m_lLength);
    if (lFrom >= lTo)
        return;
    ++m_nGeneration;
    // lTo is exclusive: with chunks of 8192, [8191, 8192) touches chunk 0 alone, [8191, 8193)
    // chunks 0 and 1.
    for (long k = lFrom / m_lChunkSize; k <= (lTo - 1) / m_lChunkSize; ++k) {
        Chunk& chunk = m_chunks[size_t(k)];
        if (chunk.bKnown)
            --m_nKnown;
        chunk.bKnown = false;
        // Stamped even when the chunk was already not known, so that Take refuses a result from
        // snapshots older than this edit.
        chunk.nGeneration = m_nGeneration;
    }
    m_bStale = true;
    Total();
}

void CDifferenceCount::Resume(const CByteFile& a, const CByteFile& b) {
    Stop();
    m_bStale = false;
    if (m_bFailed || IsExact())
        return;
    auto job = std::make_unique<Job>();
    job->a = CCompareSource::Snapshot(a);
    job->b = CCompareSource::Snapshot(b);
    job->nGeneration = m_nGeneration;
    for (size_t k = 0; k < m_chunks.size(); ++k)
        if (!m_chunks[k].bKnown)
            job->chunks.push_back(long(k));
    job->results.resize(job->chunks.size());
    job->thread = std::thread(&CDifferenceCount::Work, job.get(), m_lChunkSize, m_lBlockSize);
    m_pJob = std::move(job);
}

void CDifferenceCount::Stop() {
    if (!m_pJob)
        return;
    m_pJob->bCancel.store(true, std::memory_order_relaxed);
    m_pJob->thread.join();
    Take(*m_pJob);
    m_pJob.reset();
    Total();
}

void CDifferenceCount::Take(Job& job) {
    const size_t nDone = job.nDone.load(std::memory_order_acquire);
    for (; job.nTaken < nDone; ++job.nTaken) {
        Chunk& chunk = m_chunks[size_t(job.chunks[job.nTaken])];
        // A chunk edited after the snapshots were taken waits for the next worker.
        if (chunk.bKnown || chunk.nGeneration > job.nGeneration)
            continue;
        chunk.count = job.results[job.nTaken];
        chunk.bKnown = true;
        ++m_nKnown;
    }
}

BOOL CDifferenceCount::Poll() {
    if (!m_pJob)
        return FALSE;
    // Read before Take: once it is seen true, nDone is final and Take gets every result. Read
    // afterwards, it could turn true in between, and the reset below would drop chunks finished
    // meanwhile.
    const bool bFinished = m_pJob->bFinished.load(std::memory_order_acquire);
    const long nKnown = m_nKnown;
    Take(*m_pJob);
    if (bFinished) {
        m_pJob->thread.join();
        if (m_pJob->bFailed) {
            m_bFailed = true;
            m_nErrorCause = m_pJob->nErrorCause;
            m_lErrorOs = m_pJob->lErrorOs;
        }
        m_pJob.reset();
    }
    if (nKnown == m_nKnown && !bFinished)
        return FALSE;
    Total();
    return TRUE;
}

// Adds up afresh, since a changed chunk also alters the joins with its neighbours. Chunks of 2 and
// 1 runs that meet in a difference at their boundary give 2 + 1 - 1 = 2. No join is made next to a
// chunk not known.
void CDifferenceCount::Total() {
    m_lBytes = 0;
    m_lRuns = 0;
    const Chunk* pPrevious = nullptr;
    for (const Chunk& chunk : m_chunks) {
        if (chunk.bKnown) {
            m_lBytes += chunk.count.lBytes;
            m_lRuns += chunk.count.lRuns;
            // A run across the boundary was counted on both sides of it.
            if (pPrevious && pPrevious->count.bLast && chunk.count.bFirst)
                --m_lRuns;
        }
        pPrevious = chunk.bKnown ? &chunk : nullptr;
    }
}

int CDifferenceCount::Percent() const {
    if (m_chunks.empty() || IsExact())
        return 100;
    long lCounted = 0;
    for (size_t k = 0; k < m_chunks.size(); ++k)
        if (m_chunks[k].bKnown)
            lCounted += std::min(m_lChunkSize, m_lLength - long(k) * m_lChunkSize);
    return int(__int128(lCounted) * 100 / m_lLength);
}

BOOL CDifferenceCount::GetError(CFileException* pError) const {
    if (!m_bFailed)
        return FALSE;
    if (pError)
        *pError = CFileException(m_nErrorCause, LONG(m_lErrorOs));
    return TRUE;
}
