#pragma once
// Starting over: what a test harness needs between two sessions in one process.

#include "platform/user/internal/caret.h"

namespace platform::user {

// Destroys every window, forgets classes, queued messages, timers, focus, capture, caret,
// key state and changed system colours.
void resetWindowSystem();

}  // namespace platform::user
