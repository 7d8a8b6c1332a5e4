/*
 * Checks the rectangle helpers and the region handles through the public calls alone, without a
 * device context. Both tests reuse one output object through a series of calls, so each
 * expectation also shows that the earlier result was fully replaced. The region test later moves,
 * resets and deletes its inputs, so the order of its last steps matters.
 */
#include "platform/gdi/gdi.h"

// gtest
#include <gtest/gtest.h>

namespace {

// The second rectangle comes by value so that a braced list can be passed and still have an
// address.
bool same(const RECT& a, RECT b) {
    return EqualRect(&a, &b);
}

TEST(Rects, Win16Arithmetic) {
    RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, far{30, 30, 40, 40}, empty{5, 5, 5, 9}, out;
    EXPECT_TRUE(IntersectRect(&out, &a, &b));
    EXPECT_TRUE(same(out, {5, 5, 10, 10}));
    EXPECT_FALSE(IntersectRect(&out, &a, &far));
    EXPECT_TRUE(same(out, {0, 0, 0, 0})) << "an empty result is zeroed";
    EXPECT_FALSE(IntersectRect(&out, &a, &empty));
    EXPECT_TRUE(UnionRect(&out, &a, &far));
    EXPECT_TRUE(same(out, {0, 0, 40, 40}));
    EXPECT_TRUE(UnionRect(&out, &empty, &b));
    EXPECT_TRUE(same(out, b)) << "an empty rectangle adds nothing";
    EXPECT_FALSE(UnionRect(&out, &empty, &empty));
    EXPECT_TRUE(same(out, {0, 0, 0, 0}));

    EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
    EXPECT_FALSE(PtInRect(&a, POINT{10, 5})) << "right edge exclusive";
    EXPECT_FALSE(PtInRect(&a, POINT{5, 10})) << "bottom edge exclusive";
    EXPECT_TRUE(IsRectEmpty(&empty));
    EXPECT_FALSE(IsRectEmpty(&a));

    RECT r;
    SetRect(&r, 1, 2, 3, 4);
    // The left edge goes 1 - 16 = -15 and the right 3 + 16 = 19: the width grows by twice the
    // amount.
    InflateRect(&r, 16, 3);
    EXPECT_TRUE(same(r, {-15, -1, 19, 7}));
    OffsetRect(&r, 15, 1);
    EXPECT_TRUE(same(r, {0, 0, 34, 8}));
    CopyRect(&out, &r);
    EXPECT_TRUE(EqualRect(&out, &r));
    SetRectEmpty(&out);
    EXPECT_TRUE(IsRectEmpty(&out));
}

TEST(Regions, CombineModes) {
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    // The two squares share columns 5 to 9 on the same rows. Their union is therefore one
    // rectangle, while xor leaves two separate strips and is the one complex result.
    HRGN b = CreateRectRgn(5, 0, 15, 10);
    HRGN d = CreateRectRgn(0, 0, 0, 0);
    struct Row {
        const char* name;
        int mode;
        int kind;
        RECT box;
        POINT inside, outside;
    } rows[] = {
        {"and", RGN_AND, SIMPLEREGION, {5, 0, 10, 10}, {7, 5}, {3, 5}},
        {"or", RGN_OR, SIMPLEREGION, {0, 0, 15, 10}, {12, 5}, {15, 5}},
        {"xor", RGN_XOR, COMPLEXREGION, {0, 0, 15, 10}, {12, 5}, {7, 5}},
        {"diff", RGN_DIFF, SIMPLEREGION, {0, 0, 5, 10}, {4, 5}, {5, 5}},
        {"copy", RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, {9, 9}, {10, 9}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(CombineRgn(d, a, b, r.mode), r.kind) << r.name;
        RECT box;
        EXPECT_EQ(GetRgnBox(d, &box), r.kind) << r.name;
        EXPECT_TRUE(same(box, r.box)) << r.name;
        EXPECT_TRUE(PtInRegion(d, r.inside.x, r.inside.y)) << r.name;
        EXPECT_FALSE(PtInRegion(d, r.outside.x, r.outside.y)) << r.name;
    }
    EXPECT_EQ(CombineRgn(d, a, a, RGN_DIFF), NULLREGION);
    // An unknown mode is an error even with three valid regions.
    EXPECT_EQ(CombineRgn(d, a, b, 99), ERROR);
    EXPECT_EQ(OffsetRgn(a, 3, 4), SIMPLEREGION);
    RECT box;
    GetRgnBox(a, &box);
    EXPECT_TRUE(same(box, {3, 4, 13, 14}));
    // Corners given in reverse are put in order, and the earlier offset is gone.
    SetRectRgn(a, 10, 10, 0, 0);
    GetRgnBox(a, &box);
    EXPECT_TRUE(same(box, {0, 0, 10, 10}));
    DeleteObject(b);
    // Deleting b leaves its old handle behind, and lookups through it must fail.
    EXPECT_EQ(CombineRgn(d, a, b, RGN_OR), ERROR) << "a deleted region";
    EXPECT_FALSE(PtInRegion(b, 5, 5));
    // A region has no description for GetObject to report.
    EXPECT_EQ(GetObject(ToGdiObj(a), 0, nullptr), 0);
    DeleteObject(a);
    DeleteObject(d);
}

}  // namespace
