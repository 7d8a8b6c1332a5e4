#pragma once
// What a search does at the polls of its scan. The scan calls Poll at every multiple of 256 it
// passes, far more often than anything needs looking at: only every kPollsPerLook-th call
// (64 KiB of scan) reads the clock, and only once kKeyInterval has passed since the last look
// are the keyboard and the host's queue read, where Escape, held or pressed since that look,
// interrupts. Every tenth of a second or so the scan position is handed on, so that the user
// of a long scan sees where it is.

// program
#include "search/byte_scan.h"

class CScanPoll {
public:
    typedef void (*PROGRESSPROC)(void* pContext, long lPos);

    // pfnProgress may be null: then only Escape is looked at.
    CScanPoll(PROGRESSPROC pfnProgress, void* pContext);

    // Discards a press of Escape made before the scan began.
    void Start();

    // A SCANPOLLPROC; its context is the CScanPoll.
    static BOOL Poll(void* pContext, long lPos);

    static constexpr unsigned kPollsPerLook = 256;  // 64 KiB of scan
    static constexpr DWORD kKeyInterval = 20;       // milliseconds
    static constexpr DWORD kProgressInterval = 100;

private:
    BOOL Look(long lPos);

    PROGRESSPROC m_pfnProgress;
    void* m_pContext;
    DWORD m_dwLastKeys = 0;
    DWORD m_dwLastProgress = 0;
    unsigned m_nPolls = 0;
};
