#pragma once
// What a search does at each poll of its scan: Escape, held or pressed since the last look,
// interrupts it; and every tenth of a second or so the scan position is handed on, so that
// the user of a long scan sees where it is.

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

    static constexpr DWORD kProgressInterval = 100;  // milliseconds

private:
    PROGRESSPROC m_pfnProgress;
    void* m_pContext;
    DWORD m_dwLastProgress = 0;
    unsigned m_nPolls = 0;
};
