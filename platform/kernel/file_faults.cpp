#include "platform/kernel/file_faults.h"

// platform
#include "platform/kernel/detail/file_seam.h"

namespace platform {

bool g_fileFaultsArmed = false;
FILECOUNTS g_fileCounts = {};

namespace {

struct PendingFault {
    bool armed = false;
    int skip = 0;
    int error = 0;
    bool touchTime = false;
};

PendingFault g_faults[kFileCallCount];
long g_shortWrite = -1;

void rearm() {
    bool any = g_shortWrite >= 0;
    for (const PendingFault& f : g_faults) any = any || f.armed;
    g_fileFaultsArmed = any;
}

}  // namespace

int takeFileFault(FileCall call, bool* pTouchTime) {
    PendingFault& f = g_faults[call];
    if (!f.armed)
        return 0;
    if (f.skip > 0) {
        --f.skip;
        return 0;
    }
    f.armed = false;
    rearm();
    if (pTouchTime)
        *pTouchTime = f.touchTime;
    return f.error;
}

long takeShortWrite(long lCount) {
    if (g_shortWrite < 0)
        return lCount;
    long limit = g_shortWrite;
    g_shortWrite = -1;
    rearm();
    return limit < lCount ? limit : lCount;
}

}  // namespace platform

void FailFileCall(FileCall call, int nError, int nSkip, bool bTouchTime) {
    if (call < 0 || call >= kFileCallCount)
        return;
    platform::g_faults[call] = {true, nSkip < 0 ? 0 : nSkip, nError, bTouchTime};
    platform::rearm();
}

void ShortenNextWrite(long lCount) {
    platform::g_shortWrite = lCount < 0 ? 0 : lCount;
    platform::rearm();
}

void ClearFileFaults() {
    for (auto& f : platform::g_faults) f = {};
    platform::g_shortWrite = -1;
    platform::rearm();
}

const FILECOUNTS& GetFileCounts() {
    return platform::g_fileCounts;
}

void ResetFileCounts() {
    platform::g_fileCounts = {};
}
