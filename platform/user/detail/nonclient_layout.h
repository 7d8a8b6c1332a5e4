#pragma once
// Where each part of a standard frame lies, computed from a window's style and size alone, in
// window coordinates (origin at the window's top-left corner). Pure arithmetic, so painting,
// hit testing and WM_NCCALCSIZE agree by construction.

#include "platform/user/user.h"

namespace platform::user {

#ifndef WS_EX_DLGMODALFRAME
#define WS_EX_DLGMODALFRAME 0x00000001L
#endif

enum class FrameKind { None, Border, Dialog, Sizing };

struct NcInput {
    DWORD style = 0;
    DWORD exStyle = 0;
    int width = 0;
    int height = 0;
    int menuHeight = 0;    // 0 when the window has no menu bar
    bool vScroll = false;  // the bars actually shown
    bool hScroll = false;
    bool zoomed = false;
    bool iconic = false;
};

struct NcLayout {
    int width = 0;
    int height = 0;
    FrameKind frame = FrameKind::None;
    int edge = 0;          // thickness of the frame on every side
    bool sizable = false;  // the sizing border answers with sizing codes
    bool caption = false;
    RECT captionBar{};     // inside the caption's outline rows; the boxes and title lie here
    int captionLineY = 0;  // the outline row under the caption
    RECT sysBox{};         // empty when absent
    RECT minBox{};
    RECT maxBox{};
    RECT title{};
    RECT menu{};     // the menu bar with its bottom line; empty when there is none
    RECT vScroll{};  // the bar with its outline; empty when not shown
    RECT hScroll{};
    RECT sizeBox{};  // the corner between two shown bars
    RECT client{};
};

NcLayout computeNcLayout(const NcInput& input);

// The hit code for a point in window coordinates by the layout alone.
int hitTestLayout(const NcLayout& layout, POINT pt);

}  // namespace platform::user
