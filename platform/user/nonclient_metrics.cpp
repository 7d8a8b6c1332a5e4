// GetSystemMetrics: the frame's fixed sizes and the screen's.

#include "platform/user/user.h"

// platform
#include "platform/user/detail/nonclient_metrics.h"

// Answers from the same constants that the frame's layout and painting use, so a program that
// measures with these values agrees with what is drawn. An index without a case gives 0.
int GetSystemMetrics(int index) {
    using namespace platform::user::metrics;
    // Starts empty and is filled just for the four screen indexes. The other metrics are constants
    // and are answered without asking for the desktop window.
    RECT screen{0, 0, 0, 0};
    if (index == SM_CXSCREEN || index == SM_CYSCREEN || index == SM_CXFULLSCREEN ||
        index == SM_CYFULLSCREEN)
        GetWindowRect(GetDesktopWindow(), &screen);
    switch (index) {
        case SM_CXSCREEN:
            return screen.right - screen.left;
        case SM_CYSCREEN:
            return screen.bottom - screen.top;
        // The width is the same as SM_CXSCREEN, because a caption takes rows and no columns.
        case SM_CXFULLSCREEN:
            return screen.right - screen.left;
        case SM_CYFULLSCREEN:
            // A full-screen window still has its caption, so its height is left out: a desktop 768
            // high gives 768 - kCyCaption.
            return screen.bottom - screen.top - kCyCaption;
        case SM_CXVSCROLL:
            return kCxVScroll;
        case SM_CYHSCROLL:
            return kCyHScroll;
        case SM_CYCAPTION:
            return kCyCaption;
        case SM_CXBORDER:
            return kCxBorder;
        case SM_CYBORDER:
            return kCyBorder;
        case SM_CXDLGFRAME:
            return kCxDlgFrame;
        case SM_CYDLGFRAME:
            return kCyDlgFrame;
        case SM_CYVTHUMB:
            return kCyVThumb;
        case SM_CXHTHUMB:
            return kCxHThumb;
        case SM_CXICON:
            return kCxIcon;
        case SM_CYICON:
            return kCyIcon;
        case SM_CXCURSOR:
            return kCxCursor;
        case SM_CYCURSOR:
            return kCyCursor;
        case SM_CYMENU:
            return kCyMenu;
        case SM_CYVSCROLL:
            return kCyVScroll;
        case SM_CXHSCROLL:
            return kCxHScroll;
        // SM_CXMIN and SM_CYMIN share their values with the minimum tracking sizes, so changing
        // one constant changes both answers.
        case SM_CXMIN:
            return kCxMinTrack;
        case SM_CYMIN:
            return kCyMinTrack;
        case SM_CXSIZE:
            return kCxSize;
        case SM_CYSIZE:
            return kCySize;
        case SM_CXFRAME:
            return kCxFrame;
        case SM_CYFRAME:
            return kCyFrame;
        case SM_CXMINTRACK:
            return kCxMinTrack;
        case SM_CYMINTRACK:
            return kCyMinTrack;
        case SM_CXDOUBLECLK:
            return kCxDoubleClk;
        case SM_CYDOUBLECLK:
            return kCyDoubleClk;
        default:
            return 0;
    }
}
