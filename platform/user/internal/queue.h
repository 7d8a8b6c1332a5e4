#pragma once
// The message queue: posted messages, input messages with their key state, timers.

#include "platform/user/internal/window.h"

// std
#include <array>

namespace platform::user {

using KeyStateTable = std::array<BYTE, 256>;  // 0x80 down, 0x01 toggled

struct QueuedMessage {
    MSG msg{};
    bool input = false;
    KeyStateTable keys{};   // input: the key state after this event
    std::string text;       // key-down: what the key types
    SurfaceId surface = 0;  // mouse: the surface the host reported it on
};

void postInput(QueuedMessage message);
// The queued mouse move not yet taken, to merge the next one into; null when there is none.
QueuedMessage* lastPendingMouseMove();
// A message that must be the next one retrieved (TranslateMessage's characters).
void postNext(const MSG& msg);
// What a retrieved key-down types, found by the number it carries; null for none.
const std::string* retrievedKeyText(const MSG& msg);
uint32_t tickNow();
// The key state of the message being processed.
KeyStateTable& currentKeyState();
void setCurrentMessage(const MSG& msg);

// Timers
bool takeDueTimer(HWND filter, UINT filterMin, UINT filterMax, MSG* out, bool remove);
int msUntilNextTimer();  // -1 for none
void killTimersOf(HWND hwnd);

// Nothing posted, no input, no painting due (timers do not count).
bool queueIdle();
// Forgets every queued message and timer (a test session's end).
void resetQueue();

// Moves what the driver has delivered into the input queue as messages; true when any
// arrived. drainHost first reads the host connection.
bool takeDriverEvents(bool drainHost);

}  // namespace platform::user
