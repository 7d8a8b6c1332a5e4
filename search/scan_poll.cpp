#include "search/scan_poll.h"

// platform
#include "platform/user/user.h"

CScanPoll::CScanPoll(PROGRESSPROC pfnProgress, void* pContext)
    : m_pfnProgress(pfnProgress), m_pContext(pContext) {}

void CScanPoll::Start() {
    GetAsyncKeyState(VK_ESCAPE);
    m_dwLastProgress = GetTickCount();
    m_nPolls = 0;
}

BOOL CScanPoll::Poll(void* pContext, long lPos) {
    auto* self = static_cast<CScanPoll*>(pContext);
    if (GetAsyncKeyState(VK_ESCAPE) & 0x8001)
        return TRUE;
    // The clock is read every 64 polls (16 KiB of scan), far more often than a tenth of a
    // second passes at any speed a disk gives.
    if (self->m_pfnProgress && (++self->m_nPolls & 63) == 0) {
        DWORD dwNow = GetTickCount();
        if (dwNow - self->m_dwLastProgress >= kProgressInterval) {
            self->m_dwLastProgress = dwNow;
            self->m_pfnProgress(self->m_pContext, lPos);
        }
    }
    return FALSE;
}
