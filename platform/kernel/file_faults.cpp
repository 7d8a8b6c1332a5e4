/*
 * Holds the armed faults, actions, short write, crash and delay, and answers the question whether
 * one of them is due. The arming functions at the end fill this state, and the take functions
 * count it down and disarm what fires. After each arming or firing, rearm derives
 * g_fileFaultsArmed anew. Counts are kept apart from the faults, so clearing one leaves the other.
 */
#include "platform/kernel/file_faults.h"

// platform
#include "platform/kernel/detail/file_seam.h"

// std
#include <cstdlib>
#include <utility>

// host
#include <time.h>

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
struct PendingAction {
    long skip = -1;  // -1: none
    std::function<void()> action;
};
PendingAction g_actions[kFileCallCount];
long g_shortWrite = -1;
long g_crashSkip = -1;
long g_crashCounted = 0;
long g_writeDelayUs = 0;

// Derived from the whole state, because one fault firing must not lower the flag while another is
// still pending.
void rearm() {
    bool any = g_shortWrite >= 0 || g_crashSkip >= 0 || g_writeDelayUs > 0;
    for (const PendingFault& f : g_faults) any = any || f.armed;
    for (const PendingAction& a : g_actions) any = any || a.skip >= 0;
    g_fileFaultsArmed = any;
}

}  // namespace

int takeFileFault(FileCall call, bool* pTouchTime) {
    // With skip 2, two calls bring it to 1 and 0, and the third finds 0 and runs the action. The
    // first test keeps an idle -1 from being counted down.
    if (PendingAction& a = g_actions[call]; a.skip >= 0 && a.skip-- == 0) {
        // Emptied before it runs, so the action may make calls of this kind, or arm a new action,
        // without firing twice or having the new one wiped.
        std::function<void()> action = std::move(a.action);
        a = {};
        rearm();
        action();
    }
    // Looked up after the action, which may have armed a fault for this very call.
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
    // A limit of 200 cuts 300 to 200 but leaves 100 as it is; it is used up either way.
    return limit < lCount ? limit : lCount;
}

bool takeCrash() {
    if (g_crashSkip < 0)
        return false;
    ++g_crashCounted;
    if (g_crashSkip > 0) {
        --g_crashSkip;
        return false;
    }
    g_crashSkip = -1;
    rearm();
    return true;
}

void crashNow() {
    // The crashing change is already counted, so nSkip 2 counts three and reports 2.
    throw FileCrash{g_crashCounted - 1};
}

void delayWrite() {
    if (g_writeDelayUs <= 0)
        return;
    timespec ts{g_writeDelayUs / 1000000, (g_writeDelayUs % 1000000) * 1000};
    // An interrupted sleep stores the time left in ts, so the loop waits only for the rest.
    while (::nanosleep(&ts, &ts) != 0) {
    }
}

namespace {

// Read once at start: the end-to-end tests slow a real program down from outside.
const bool g_delayFromEnvironment = [] {
    // Must stay below the state above: initializers of one source file run in order, and rearm
    // walks g_actions.
    if (const char* s = std::getenv("BYTELOOM_FAULT_WRITE_DELAY_US"))
        SetFileWriteDelay(std::atol(s));
    return true;
}();

}  // namespace

}  // namespace platform

void CrashAtFileChange(long nSkip) {
    platform::g_crashSkip = nSkip < 0 ? 0 : nSkip;
    platform::g_crashCounted = 0;
    platform::rearm();
}

void SetFileWriteDelay(long lMicroseconds) {
    platform::g_writeDelayUs = lMicroseconds < 0 ? 0 : lMicroseconds;
    platform::rearm();
}

void FailFileCall(FileCall call, int nError, int nSkip, bool bTouchTime) {
    if (call < 0 || call >= kFileCallCount)
        return;
    platform::g_faults[call] = {true, nSkip < 0 ? 0 : nSkip, nError, bTouchTime};
    platform::rearm();
}

void RunBeforeFileCall(FileCall call, long nSkip, std::function<void()> action) {
    if (call < 0 || call >= kFileCallCount)
        return;
    platform::g_actions[call] = {nSkip < 0 ? 0 : nSkip, std::move(action)};
    platform::rearm();
}

void ShortenNextWrite(long lCount) {
    platform::g_shortWrite = lCount < 0 ? 0 : lCount;
    platform::rearm();
}

void ClearFileFaults() {
    for (auto& f : platform::g_faults) f = {};
    for (auto& a : platform::g_actions) a = {};
    platform::g_shortWrite = -1;
    platform::g_crashSkip = -1;
    platform::g_writeDelayUs = 0;
    platform::rearm();
}

const FILECOUNTS& GetFileCounts() {
    return platform::g_fileCounts;
}

void ResetFileCounts() {
    platform::g_fileCounts = {};
}
