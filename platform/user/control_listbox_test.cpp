// A list box without data (LBS_NODATA): millions of rows whose text the parent gives only for
// the rows painted or asked for; selection, keys, clicks and the scroll bar over all of them.

// platform
#include "platform/user/detail/control.h"
#include "platform/user/dialog.h"
#include "platform/user/resource_constants.h"
#include "platform/user/test_windows.h"

// std
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace platform::user::test {
namespace {

// Drives a list box of five million rows through window messages, keys, mouse input and the scroll
// bar, and checks what it answers. The NoDataList fixture plays the parent: it makes up row text
// on request and counts the requests, so a test can tell how many rows the list really needed.
// Each test builds its own fixture, whose constructor ends with the list filled and painted. Input
// is queued through the session and run until idle before the selection or the recorded
// notifications are read.
constexpr int kRows = 5'000'000;

struct NoDataList : Fixture {
    HWND parent = HWND();
    HWND list = HWND();
    int nAsked = 0;

    NoDataList() {
        ensureControlClasses();
        // Installed before the list exists, because the first paint already asks for text. The
        // lambda captures this, so the fixture must stay where it was built.
        recorder().handler = [this](HWND, UINT message, WPARAM,
                                    LPARAM lParam) -> std::optional<LRESULT> {
            if (message != WM_GETLISTROWTEXT)
                return std::nullopt;
            auto* row = reinterpret_cast<LISTROWTEXT*>(lParam);
            ++nAsked;
            std::string text = "row " + std::to_string(row->nRow);
            // cchTextMax counts the terminator: with 8, "row 4999999" is cut to the 7 characters
            // "row 499", and the copy below adds the zero byte.
            text.resize(std::min(text.size(), size_t(row->cchTextMax - 1)));
            std::memcpy(row->lpszText, text.c_str(), text.size() + 1);
            return 0;
        };
        parent = frame(50, 50, 300, 300);
        // The id 7 is what Notes() filters on, and LBS_NOTIFY is needed for the selection and
        // double-click notifications to be sent.
        list = CreateWindow("LISTBOX", "",
                            WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_NOTIFY |
                                LBS_NODATA | LBS_NOINTEGRALHEIGHT,
                            10, 10, 200, 160, parent, HMENU(7), HINSTANCE(), nullptr);
        EXPECT_EQ(SendMessage(list, LB_SETCOUNT, kRows, 0), LB_OKAY);
        EXPECT_TRUE(session.runUntilIdle());
    }
    std::string Text(int nRow) {
        char sz[64] = "";
        if (SendMessage(list, LB_GETTEXT, WPARAM(nRow), reinterpret_cast<LPARAM>(sz)) == LB_ERR)
            return "error";
        return sz;
    }
    int Selected() { return int(SendMessage(list, LB_GETCURSEL, 0, 0)); }
    std::vector<WORD> Notes() {
        std::vector<WORD> out;
        // The control id is in wParam and the notification code in the high word of lParam.
        // LBN_SETFOCUS is left out, since a click also brings the focus and would add an entry.
        for (const Logged& l : recorder().of(WM_COMMAND, parent))
            if (LOWORD(l.wParam) == 7 && HIWORD(l.lParam) != LBN_SETFOCUS)
                out.push_back(HIWORD(l.lParam));
        return out;
    }
};

TEST(ListBoxNoData, AsksOnlyForTheRowsItShows) {
    NoDataList f;
    EXPECT_EQ(SendMessage(f.list, LB_GETCOUNT, 0, 0), kRows);
    // One paint asks for the visible rows, not for five million.
    EXPECT_GT(f.nAsked, 0);
    EXPECT_LT(f.nAsked, 40);
    EXPECT_EQ(f.Text(4'999'999), "row 4999999");
    EXPECT_EQ(f.Text(kRows), "error");
    EXPECT_EQ(SendMessage(f.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x")), LB_ERR);
}

TEST(ListBoxNoData, SelectsAndScrollsPastSixteenBits) {
    NoDataList f;
    // Cut to 16 bits, 4,000,000 would become 2,304, so getting the same number back shows that the
    // full index survives.
    EXPECT_EQ(SendMessage(f.list, LB_SETCURSEL, 4'000'000, 0), 4'000'000);
    EXPECT_EQ(f.Selected(), 4'000'000);
    // The selected row must have been scrolled into view: the top row is at most 19 rows above it.
    const int nTop = int(SendMessage(f.list, LB_GETTOPINDEX, 0, 0));
    EXPECT_LE(nTop, 4'000'000);
    EXPECT_GT(nTop, 4'000'000 - 20);
    // The thumb's 16-bit position stands for its share of the rows.
    const int nPos = GetScrollPos(f.list, SB_VERT);
    // 4,000,000 of 5,000,000 rows is 0.8, a position near 26,214. The tolerance of 0.001 is about
    // 33 positions.
    EXPECT_NEAR(double(nPos) / 32767, 0.8, 0.001);

    // Key presses go to the window with the focus, so the list needs it before the first one.
    SetFocus(f.list);
    f.session.press("End");
    ASSERT_TRUE(f.session.runUntilIdle());
    EXPECT_EQ(f.Selected(), kRows - 1);
    f.session.press("Up");
    ASSERT_TRUE(f.session.runUntilIdle());
    EXPECT_EQ(f.Selected(), kRows - 2);
    f.session.press("Home");
    ASSERT_TRUE(f.session.runUntilIdle());
    EXPECT_EQ(f.Selected(), 0);

    // The thumb dragged to the middle shows the middle rows.
    SendMessage(f.list, WM_VSCROLL, WPARAM(SB_THUMBPOSITION), MAKELPARAM(16384, 0));
    const int nMiddle = int(SendMessage(f.list, LB_GETTOPINDEX, 0, 0));
    // 16384 / 32767 of the rows is about row 2,500,076. One thumb step covers some 153 rows, so an
    // exact row cannot be expected.
    EXPECT_NEAR(double(nMiddle) / kRows, 0.5, 0.001);
    SendMessage(f.list, WM_VSCROLL, WPARAM(SB_BOTTOM), 0);
    // At the bottom the last page is shown, so the top row is a little short of the last row.
    EXPECT_GT(SendMessage(f.list, LB_GETTOPINDEX, 0, 0), kRows - 20);
}

TEST(ListBoxNoData, ClickAndDoubleClickNotifyTheRow) {
    NoDataList f;
    SendMessage(f.list, LB_SETTOPINDEX, 1'234'560, 0);
    RECT rc;
    // Asserted, because the click below is aimed with rc.
    ASSERT_EQ(SendMessage(f.list, LB_GETITEMRECT, 1'234'562, reinterpret_cast<LPARAM>(&rc)), 0);
    f.session.doubleClick(f.session.onScreen(f.list, POINT{20, (rc.top + rc.bottom) / 2}));
    ASSERT_TRUE(f.session.runUntilIdle());
    EXPECT_EQ(f.Selected(), 1'234'562);
    // The first press changes the selection and the second finds the row already selected, so
    // LBN_SELCHANGE comes once, before LBN_DBLCLK.
    EXPECT_EQ(f.Notes(), (std::vector<WORD>{LBN_SELCHANGE, LBN_DBLCLK}));
    // Fewer rows keep the selection that still exists and drop one that does not.
    EXPECT_EQ(SendMessage(f.list, LB_SETCOUNT, 2'000'000, 0), LB_OKAY);
    EXPECT_EQ(f.Selected(), 1'234'562);
    EXPECT_EQ(SendMessage(f.list, LB_SETCOUNT, 10, 0), LB_OKAY);
    EXPECT_EQ(f.Selected(), LB_ERR);
    EXPECT_LT(SendMessage(f.list, LB_GETTOPINDEX, 0, 0), 10);
}

}  // namespace
}  // namespace platform::user::test
