#include "search/scan_poll.h"

// platform
#include "platform/user/user.h"

CScanPoll::CScanPoll(PROGRESSPROC pfnProgress, void* pContext)
    : m_pfnProgress(pfnProgress), m_pContext(pContext) {}

void CScanPoll::Start() {
    GetAsyncKeyState(VK_ESCAPE);
    m_dwLastKeys = m_dwLastProgress = GetTickCount();
    m_nPolls = 0;
}

BOOL CScanPoll::Poll(void* pContext, long lPos) {
    auto* self = static_cast<CScanPoll*>(pContext);
    // A clock read costs as much as comparing a few hundred bytes: at memory speed, reading it
    // at every poll would take a third of the search's time.
    if (++self->m_nPolls % kPollsPerLook != 0) [[likely]]
        return FALSE;
    return self->Look(lPos);
}

BOOL CScanPoll::Look(long lPos) {
    const DWORD dwNow = GetTickCount();
    if (dwNow - m_dwLastKeys >= kKeyInterval) {
        m_dwLastKeys = dwNow;
        if (GetAsyncKeyState(VK_ESCAPE) & 0x8001)
            return TRUE;
    }
    if (m_pfnProgress && dwNow - m_dwLastProgress >= kProgressInterval) {
        m_dwLastProgress = dwNow;
        m_pfnProgress(m_pContext, lPos);
    }
    return FALSE;
}
