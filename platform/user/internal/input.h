#pragma once
// Turning driver events into messages, and moving focus, activation and capture.

#include "platform/user/internal/queue.h"

// std
#include <functional>

namespace platform::user {

// Converts one driver event (for keys and mouse: into the input queue).
void handleDriverEvent(const Event& event);
// Sends the hit test and cursor messages for a mouse message as it is taken from the queue,
// and turns it into its final form; false when it is dropped.
bool resolveMouseMessage(QueuedMessage& m);
// Addresses a queued key message to the focus window (or the active one) at retrieval.
bool resolveKeyMessage(QueuedMessage& m);

// Focus, activation and capture leave a window that is going away.
void releaseInputFrom(Window& w);
void activateWindow(HWND hwnd, int how);
// Raises a top-level window's surface and then those of its visible owned windows, which stay
// above their owner.
void raiseWithOwnedWindows(Window& w);
// When w is the active window and leaves the screen: its owner, or the topmost other visible
// top-level, becomes active.
void activateNext(Window& w);  // how: WA_ACTIVE or WA_CLICKACTIVE
// Where dropped files go (the shell's drag-and-drop support installs it).
using DropHandler =
    std::function<void(HWND target, POINT client, const std::vector<std::string>& paths)>;
void setDropHandler(DropHandler handler);

// The synchronous key state as events are turned into messages.
KeyStateTable& eventKeyState();

}  // namespace platform::user
