#pragma once
// A small program for the harness's own tests: a frame with a child that shows numbered text
// lines in a fixed-pitch font and scrolls them with ScrollWindow (scroll bar codes or the
// Up and Down keys), with a caret on the top line while it has the focus.

#include "platform/user/user.h"

namespace platform::testing {

struct SampleApp {
    HWND frame;
    HWND text;
    HFONT font;
    int cxChar = 0;
    int cyChar = 0;
    int topLine = 0;
    int lineCount = 100;
    RECT lastPaint{0, 0, 0, 0};  // rcPaint of the text window's last WM_PAINT
    int paints = 0;
};

// Registers the classes and creates the windows; false when that fails.
bool startSample(SampleApp& app, int cx = 400, int cy = 300);
void stopSample(SampleApp& app);

}  // namespace platform::testing
