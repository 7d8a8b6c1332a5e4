#pragma once
// Every Xlib header this driver uses, included in one place. X.h defines Expose, FocusIn,
// FocusOut and CursorShape as macros, which are also names of the driver interface; they
// are kept here as constants under other names and undefined.

// platform
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>

namespace platform::x11 {
constexpr int kExposeEvent = Expose;
constexpr int kFocusInEvent = FocusIn;
constexpr int kFocusOutEvent = FocusOut;
}  // namespace platform::x11

#undef Expose
#undef FocusIn
#undef FocusOut
#undef CursorShape
