/*
 * Checks the arithmetic of a scroll bar's layout without creating a window. The tests run it in
 * both directions: a position gives the thumb's rectangle, and a point or a dragged thumb edge
 * gives back a part or a position. Many expected numbers follow from kBar, so a change to its size
 * or to the arrow and thumb lengths moves them together.
 */
#include "platform/user/detail/scrollbar_layout.h"

// std
#include <climits>
#include <gtest/gtest.h>

namespace platform::user {
namespace {

constexpr RECT kBar{0, 0, 17, 200};  // arrows 17, track 16..184, thumb 17: 151 px of travel

int thumbTop(int minPos, int maxPos, int pos) {
    return computeScrollBarLayout(kBar, true, minPos, maxPos, pos).thumb.top;
}

TEST(ScrollBarLayout, ThumbIsProportionalToThePosition) {
    EXPECT_EQ(thumbTop(0, 100, 0), 16) << "overlapping the up arrow's bottom line";
    EXPECT_EQ(thumbTop(0, 100, 100), 184 - 17) << "touching the down arrow's top line";
    EXPECT_EQ(thumbTop(0, 100, 50), 16 + 76) << "75.5 pixels down, rounded";
    EXPECT_EQ(thumbTop(-50, 50, 0), 16 + 76) << "a range that does not start at zero";
    EXPECT_EQ(thumbTop(0, 100, 500), 184 - 17) << "a position past the range is drawn at its end";
    // A huge range does not overflow.
    EXPECT_EQ(thumbTop(0, INT_MAX, INT_MAX), 184 - 17);
    // INT_MAX is odd, so INT_MAX / 2 drops a half: the thumb's offset comes out a hair below 75.5
    // and rounds to 75, where an exact half gives 76.
    EXPECT_EQ(thumbTop(0, INT_MAX, INT_MAX / 2), 16 + 75);  // just under halfway
}

TEST(ScrollBarLayout, PartsUnderThePointer) {
    const ScrollBarLayout l = computeScrollBarLayout(kBar, true, 0, 100, 50);  // thumb 92..109
    // Rectangles exclude their right and bottom edges, and an arrow wins the line it shares with
    // the track: row 16 is LineUp though the track starts at 16, and row 183 is LineDown though
    // the track ends at 184.
    struct Case {
        const char* name;
        POINT pt;
        ScrollPart part;
    } cases[] = {
        {"up arrow", {8, 0}, ScrollPart::LineUp},
        {"up arrow's last row", {8, 16}, ScrollPart::LineUp},
        {"page up", {8, 17}, ScrollPart::PageUp},
        {"page up next to the thumb", {8, 91}, ScrollPart::PageUp},
        {"thumb", {8, 92}, ScrollPart::Thumb},
        {"thumb's last row", {8, 108}, ScrollPart::Thumb},
        {"page down", {8, 109}, ScrollPart::PageDown},
        {"down arrow", {8, 183}, ScrollPart::LineDown},
        {"beside the bar", {17, 100}, ScrollPart::None},
        {"below the bar", {8, 200}, ScrollPart::None},
    };
    for (const Case& c : cases) EXPECT_EQ(scrollPartAt(l, c.pt), c.part) << c.name;
}

TEST(ScrollBarLayout, NoThumbWithoutARangeOrRoom) {
    const ScrollBarLayout empty = computeScrollBarLayout(kBar, true, 0, 0, 0);
    EXPECT_EQ(empty.thumbLength, 0);
    EXPECT_EQ(scrollPartAt(empty, {8, 100}), ScrollPart::None);
    EXPECT_EQ(scrollPartAt(empty, {8, 5}), ScrollPart::LineUp) << "the arrows still answer";

    // Too short for two arrows: they split the length and no thumb fits.
    const ScrollBarLayout shortBar = computeScrollBarLayout(RECT{0, 0, 17, 20}, true, 0, 100, 0);
    EXPECT_EQ(shortBar.lineUp.bottom, 10);
    EXPECT_EQ(shortBar.lineDown.top, 10);
    EXPECT_EQ(shortBar.thumbLength, 0);
}

TEST(ScrollBarLayout, DraggedThumbGivesThePositionUnderIt) {
    const ScrollBarLayout l = computeScrollBarLayout(kBar, true, 0, 100, 0);
    // With 151 pixels for 100 steps, neighbouring positions lie at least one pixel apart, so the
    // trip to an edge and back loses nothing.
    for (int pos = 0; pos <= 100; ++pos)
        EXPECT_EQ(scrollPosForThumbEdge(l, 0, 100, thumbTop(0, 100, pos)), pos) << pos;
    EXPECT_EQ(scrollPosForThumbEdge(l, 0, 100, -1000), 0);
    EXPECT_EQ(scrollPosForThumbEdge(l, 0, 100, 1000), 100);
    // A range finer than the pixels: every edge maps near its position and the ends are exact.
    const ScrollBarLayout fine = computeScrollBarLayout(kBar, true, 0, 1024, 0);
    EXPECT_EQ(scrollPosForThumbEdge(fine, 0, 1024, fine.trackStart), 0);
    EXPECT_EQ(scrollPosForThumbEdge(fine, 0, 1024, fine.trackEnd - fine.thumbLength), 1024);
    // Here 152 edges share 1025 positions, about 6.8 per pixel, so each edge must give a larger
    // position than the last; -1 lets the first edge give 0.
    int previous = -1;
    for (int edge = fine.trackStart; edge <= fine.trackEnd - fine.thumbLength; ++edge) {
        const int pos = scrollPosForThumbEdge(fine, 0, 1024, edge);
        EXPECT_GT(pos, previous) << edge;
        previous = pos;
    }
}

TEST(ScrollBarLayout, HorizontalRunsAlongX) {
    // The bar starts at x 10 and the results include that offset: the first arrow ends at 10 + 17,
    // and at the last position the thumb ends where the track does, at 194.
    const ScrollBarLayout l = computeScrollBarLayout(RECT{10, 0, 210, 17}, false, 0, 100, 100);
    EXPECT_EQ(l.lineUp.right, 27);
    EXPECT_EQ(l.lineDown.left, 193);
    EXPECT_EQ(l.thumb.right, 194);
    EXPECT_EQ(scrollPartAt(l, {100, 8}), ScrollPart::PageUp);
}

}  // namespace
}  // namespace platform::user
