#include "platform/shellapi/shellapi.h"

// platform
#include "platform/shellapi/detail/drop.h"

// std
#include <cstring>
#include <string>

// gtest
#include <gtest/gtest.h>

namespace {

using platform::shell::Drop;
using platform::shell::makeDrop;

HDROP dropOf(std::vector<std::string> paths, POINT point = {10, 20}, bool inClient = true) {
    Drop d;
    d.point = point;
    d.inClient = inClient;
    d.paths = std::move(paths);
    return makeDrop(std::move(d));
}

TEST(DragQueryFile, CountNamesAndBoundedCopies) {
    const std::string longName = "/tmp/" + std::string(300, 'n') + ".bin";
    HDROP drop = dropOf({"/home/u/a.bin", longName, "/home/u/d\xC3\xA9j\xC3\xA0 vu.img"});
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 3u);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0), 3u);

    char buffer[256];
    EXPECT_EQ(DragQueryFile(drop, 0, buffer, sizeof buffer), 13u);
    EXPECT_STREQ(buffer, "/home/u/a.bin");
    EXPECT_EQ(DragQueryFile(drop, 2, buffer, sizeof buffer), 21u);
    EXPECT_STREQ(buffer, "/home/u/d\xC3\xA9j\xC3\xA0 vu.img");  // UTF-8, unchanged

    // A name longer than the buffer is cut to fit with its terminator; nothing is written past it.
    char small[260];
    std::memset(small, '#', sizeof small);
    EXPECT_EQ(DragQueryFile(drop, 1, small, 256), 255u);
    EXPECT_EQ(std::string(small), longName.substr(0, 255));
    EXPECT_EQ(small[256], '#');
    EXPECT_EQ(DragQueryFile(drop, 1, nullptr, 0), UINT(longName.size()));
    EXPECT_EQ(DragQueryFile(drop, 1, small, 0), 0u);
    EXPECT_EQ(small[0], longName[0]);  // size 0: untouched

    EXPECT_EQ(DragQueryFile(drop, 3, buffer, sizeof buffer), 0u);
    DragFinish(drop);
}

TEST(DragQueryFile, StaleAndNullHandlesFailCleanly) {
    HDROP drop = dropOf({"/a"}, {-4, 7}, false);
    POINT pt{99, 99};
    EXPECT_FALSE(DragQueryPoint(drop, &pt));  // let go outside the client area
    EXPECT_EQ(pt.x, -4);
    EXPECT_EQ(pt.y, 7);
    DragFinish(drop);

    char buffer[16] = "untouched";
    pt = {99, 99};
    for (HDROP h : {drop, HDROP(nullptr), HDROP(WORD(0xFFFF))}) {
        EXPECT_EQ(DragQueryFile(h, 0xFFFF, nullptr, 0), 0u);
        EXPECT_EQ(DragQueryFile(h, 0, buffer, sizeof buffer), 0u);
        EXPECT_FALSE(DragQueryPoint(h, &pt));
        DragFinish(h);  // a second finish does nothing
    }
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(pt.x, 99);

    // The freed number is not handed out again at once.
    HDROP next = dropOf({"/b"});
    EXPECT_NE(next, drop);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 0u);
    DragFinish(next);
}

}  // namespace
