#include "platform/afx/detail/app_lifetime.h"

namespace platform::afx {

namespace {

bool g_exiting = false;

// Statics are destroyed in the reverse order of their construction: this guard is built after
// the platform's tables (they exist once a handle has come out of them), so it goes first.
struct ExitGuard {
    ~ExitGuard() { g_exiting = true; }
};

}  // namespace

void notePlatformInUse() {
    static ExitGuard guard;
}

bool platformAlive() {
    return !g_exiting;
}

}  // namespace platform::afx
