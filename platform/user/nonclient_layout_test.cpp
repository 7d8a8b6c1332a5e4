/*
 * Checks the frame geometry as plain arithmetic, with no window created. Each test describes a
 * window through input, adjusts the description where the style alone does not decide, and passes
 * it to computeNcLayout. The rectangles that come back are compared with literal numbers, or
 * handed to hitTestLayout to see which hit code a point gets. Unless a test says otherwise the
 * window is 200 by 150 with its top left at 0,0, so the numbers can be added up by hand. Right and
 * bottom edges are exclusive.
 */
#include "platform/user/detail/nonclient_layout.h"

// platform
#include "platform/user/detail/nonclient_metrics.h"

// std
#include <gtest/gtest.h>

namespace platform::user {
namespace {

using namespace metrics;

// The bar flags are copied from the style here, but they are separate fields that the layout
// reads. A test can therefore clear one afterwards to describe a window that has the style while
// its bar is hidden.
NcInput input(DWORD style, int w = 200, int h = 150) {
    NcInput in;
    in.style = style;
    in.width = w;
    in.height = h;
    in.vScroll = (style & WS_VSCROLL) != 0;
    in.hScroll = (style & WS_HSCROLL) != 0;
    return in;
}

// Compares edge by edge with EXPECT, so one run reports every edge that is off, and the case name
// tells which row of a table it came from.
void expectRect(const RECT& actual, RECT expected, const char* what) {
    EXPECT_EQ(actual.left, expected.left) << what;
    EXPECT_EQ(actual.top, expected.top) << what;
    EXPECT_EQ(actual.right, expected.right) << what;
    EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

struct ClientCase {
    const char* name;
    NcInput in;
    RECT client;
};

TEST(NonClientLayout, ClientRectForEachStyle) {
    NcInput modal = input(WS_POPUP | WS_CAPTION | WS_SYSMENU);
    modal.exStyle = WS_EX_DLGMODALFRAME;
    NcInput menu = input(WS_OVERLAPPEDWINDOW);
    menu.menuHeight = kCyMenu;
    NcInput hiddenBar = input(WS_CHILD | WS_VSCROLL);
    // The style still holds WS_VSCROLL, so this case shows that the flag and not the style
    // decides: the client keeps the full width of 200.
    hiddenBar.vScroll = false;  // a range of 0..0 took the bar away
    NcInput iconic = input(WS_OVERLAPPEDWINDOW);
    iconic.iconic = true;
    // The insets add up from the outside in. A sizing frame takes 4 and the caption 19, so the
    // client starts at 23, and a menu 18 high pushes it to 41. A 17 wide bar beside a frame
    // overlaps one frame line, so the client ends at 197 - 17 = 180 and not at 179.
    const ClientCase cases[] = {
        {"no-frame", input(WS_CHILD), {0, 0, 200, 150}},
        {"border", input(WS_CHILD | WS_BORDER), {1, 1, 199, 149}},
        {"caption", input(WS_POPUP | WS_CAPTION), {1, 20, 199, 149}},
        {"overlapped-window", input(WS_OVERLAPPEDWINDOW), {4, 23, 196, 146}},
        {"dialog-frame", input(WS_POPUP | WS_DLGFRAME), {4, 4, 196, 146}},
        {"modal-dialog", modal, {4, 23, 196, 146}},
        {"view-with-bar", input(WS_CHILD | WS_VISIBLE | WS_VSCROLL), {0, 0, 183, 150}},
        {"view-bar-hidden", hiddenBar, {0, 0, 200, 150}},
        {"overlapped-with-bar", input(WS_OVERLAPPEDWINDOW | WS_VSCROLL), {4, 23, 180, 146}},
        {"border-both-bars",
         input(WS_CHILD | WS_BORDER | WS_VSCROLL | WS_HSCROLL),
         {1, 1, 183, 133}},
        {"menu-bar", menu, {4, 41, 196, 146}},
        {"iconic", iconic, {0, 0, 200, 150}},
    };
    for (const ClientCase& c : cases) expectRect(computeNcLayout(c.in).client, c.client, c.name);
}

TEST(NonClientLayout, ClientNeverTurnsInsideOutInATinyWindow) {
    // Two frame edges of 4 leave 2 columns and 4 rows here, less than a bar or the caption needs.
    // Plain subtraction would put right before left, so the layout has to limit its edges.
    const NcLayout l =
        computeNcLayout(input(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL, 10, 12));
    EXPECT_LE(l.client.left, l.client.right);
    EXPECT_LE(l.client.top, l.client.bottom);
    EXPECT_LE(l.vScroll.top, l.vScroll.bottom);
}

TEST(NonClientLayout, BarOutlinesLieOnTheFrameLinesBesideThem) {
    // Overlapped window with a bar: its outline shares the caption's bottom row, the frame's
    // inner right column and its inner bottom row.
    const NcLayout framed = computeNcLayout(input(WS_OVERLAPPEDWINDOW | WS_VSCROLL));
    // Column 196 and row 146 belong to the frame's inner outline and row 22 to the caption's
    // bottom line. The bar covers all three, so one line is drawn where two would otherwise lie
    // side by side.
    expectRect(framed.vScroll, {180, 22, 197, 147}, "framed bar");
    EXPECT_EQ(framed.captionLineY, 22);
    // A frameless child's bar is its own, full height at the right edge.
    const NcLayout view = computeNcLayout(input(WS_CHILD | WS_VSCROLL));
    expectRect(view.vScroll, {183, 0, 200, 150}, "view bar");
    const NcLayout both = computeNcLayout(input(WS_CHILD | WS_VSCROLL | WS_HSCROLL));
    // With both bars the horizontal one stops at 183, where the vertical one begins, and the 17 by
    // 17 corner left over becomes the size box.
    expectRect(both.hScroll, {0, 133, 183, 150}, "horizontal bar");
    expectRect(both.sizeBox, {183, 133, 200, 150}, "size box");
}

TEST(NonClientLayout, CaptionBoxesFromBothEnds) {
    // Boxes are 18 square with one column between neighbours for a separator: 22 after the system
    // box, 158 before the minimise box and 177 before the maximise box. The title fills what is
    // left, 23 to 158.
    const NcLayout l = computeNcLayout(input(WS_OVERLAPPEDWINDOW));
    expectRect(l.captionBar, {4, 4, 196, 22}, "caption bar");
    expectRect(l.sysBox, {4, 4, 22, 22}, "system box");
    expectRect(l.maxBox, {178, 4, 196, 22}, "maximise box");
    expectRect(l.minBox, {159, 4, 177, 22}, "minimise box");
    expectRect(l.title, {23, 4, 158, 22}, "title");
    // Without the box styles the title takes the whole bar.
    const NcLayout bare = computeNcLayout(input(WS_POPUP | WS_CAPTION));
    expectRect(bare.title, bare.captionBar, "bare title");
    EXPECT_EQ(bare.sysBox.right - bare.sysBox.left, 0);
}

struct HitCase {
    const char* name;
    POINT pt;
    int code;
};

TEST(NonClientLayout, HitCodesOnASizableCaptionedWindow) {
    const NcLayout l = computeNcLayout(input(WS_OVERLAPPEDWINDOW));
    // Points come in pairs on both sides of a boundary, such as kCornerZone - 1 and kCornerZone,
    // or rows 22 and 23, so an edge that is off by one fails here.
    const HitCase cases[] = {
        {"top-left corner", {0, 0}, HTTOPLEFT},
        {"top edge", {100, 0}, HTTOP},
        {"top-right corner", {199, 0}, HTTOPRIGHT},
        {"left edge", {0, 75}, HTLEFT},
        {"right edge inner line", {196, 75}, HTRIGHT},
        {"bottom-left corner", {0, 149}, HTBOTTOMLEFT},
        {"bottom edge", {100, 149}, HTBOTTOM},
        {"bottom-right corner", {199, 149}, HTBOTTOMRIGHT},
        {"corner zone ends down the left", {0, kCornerZone - 1}, HTTOPLEFT},
        {"left edge after the zone", {0, kCornerZone}, HTLEFT},
        {"corner zone ends along the top", {kCornerZone - 1, 2}, HTTOPLEFT},
        {"top edge after the zone", {kCornerZone, 2}, HTTOP},
        {"system box", {10, 10}, HTSYSMENU},
        {"minimise box", {165, 10}, HTMINBUTTON},
        {"maximise box", {190, 10}, HTMAXBUTTON},
        {"line between the boxes", {177, 10}, HTCAPTION},
        {"title", {100, 10}, HTCAPTION},
        {"caption's bottom line", {100, 22}, HTCAPTION},
        {"client", {100, 23}, HTCLIENT},
        {"outside left", {-1, 75}, HTNOWHERE},
        {"outside right", {200, 75}, HTNOWHERE},
    };
    for (const HitCase& c : cases) EXPECT_EQ(hitTestLayout(l, c.pt), c.code) << c.name;
}

TEST(NonClientLayout, HitCodesOfOtherFrames) {
    NcInput zoomedIn = input(WS_OVERLAPPEDWINDOW);
    // The style is still sizable; the zoomed flag alone turns the corner from a sizing code into
    // HTBORDER.
    zoomedIn.zoomed = true;
    const NcLayout zoomed = computeNcLayout(zoomedIn);
    EXPECT_EQ(hitTestLayout(zoomed, {0, 0}), HTBORDER) << "a maximised window does not size";
    EXPECT_EQ(hitTestLayout(zoomed, {100, 10}), HTCAPTION);

    const NcLayout border = computeNcLayout(input(WS_CHILD | WS_BORDER));
    EXPECT_EQ(hitTestLayout(border, {0, 5}), HTBORDER);
    EXPECT_EQ(hitTestLayout(border, {1, 5}), HTCLIENT);

    const NcLayout view = computeNcLayout(input(WS_CHILD | WS_VSCROLL));
    EXPECT_EQ(hitTestLayout(view, {182, 50}), HTCLIENT);
    EXPECT_EQ(hitTestLayout(view, {183, 50}), HTVSCROLL);
    EXPECT_EQ(hitTestLayout(view, {199, 149}), HTVSCROLL);

    const NcLayout bars = computeNcLayout(input(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL));
    EXPECT_EQ(hitTestLayout(bars, {100, 140}), HTHSCROLL);
    EXPECT_EQ(hitTestLayout(bars, {190, 140}), HTGROWBOX);
    const NcLayout fixedBars = computeNcLayout(input(WS_CHILD | WS_VSCROLL | WS_HSCROLL));
    // The point lies in the size box, 183 to 200 by 133 to 150, just as in the framed case above,
    // but there is no sizing border for it to act for.
    EXPECT_EQ(hitTestLayout(fixedBars, {190, 140}), HTNOWHERE) << "no sizing without a thick frame";

    NcInput menuIn = input(WS_OVERLAPPEDWINDOW);
    menuIn.menuHeight = kCyMenu;
    EXPECT_EQ(hitTestLayout(computeNcLayout(menuIn), {100, 30}), HTMENU);

    // A child with a caption (a document window inside its MDI client) works the same way.
    const NcLayout child = computeNcLayout(input(WS_CHILD | WS_OVERLAPPEDWINDOW));
    EXPECT_EQ(hitTestLayout(child, {100, 10}), HTCAPTION);
    EXPECT_EQ(hitTestLayout(child, {199, 149}), HTBOTTOMRIGHT);
}

}  // namespace
}  // namespace platform::user
