/*
 * Drives windows through the public API and checks both the messages their procedures receive and
 * the state the API reports afterwards. Windows made by frame() and child() log their messages in
 * recorder(), which the tests filter by message and handle. A test may install recorder().handler
 * to answer chosen messages itself, returning std::nullopt for the rest. Posted messages wait
 * until session.runUntilIdle() is called, while sent ones return their result directly. The
 * sibling and handle reuse tests exercise the remembered places and the delayed slot reuse of the
 * window table.
 */
#include "platform/user/test_windows.h"

// std
#include <functional>
#include <set>
#include <stdexcept>

namespace platform::user::test {
namespace {

using ::testing::ElementsAre;

class WindowTest : public ::testing::Test, public Fixture {};

// The filter keeps just the listed messages for this window, so others sent in between don't break
// the comparison.
TEST_F(WindowTest, CreationSendsItsMessagesInOrder) {
    HWND h = frame();
    ASSERT_TRUE(h);
    EXPECT_THAT(recorder().only({WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE,
                                 WM_MOVE, WM_SHOWWINDOW},
                                h),
                ElementsAre(WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE,
                            WM_MOVE, WM_SHOWWINDOW));
    // WM_SIZE carries the client area's size in the lParam halves.
    RECT rc;
    // A client rectangle starts at 0,0, so right and bottom are the width and height that WM_SIZE
    // must carry.
    GetClientRect(h, &rc);
    Logged size = recorder().of(WM_SIZE, h).front();
    EXPECT_EQ(size.wParam, WPARAM(SIZE_RESTORED));
    EXPECT_EQ(LOWORD(size.lParam), rc.right);
    EXPECT_EQ(HIWORD(size.lParam), rc.bottom);
    EXPECT_LT(rc.right, 400);  // the standard frame takes its border and caption
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(GetActiveWindow(), h);
}

// A refused creation still gets WM_DESTROY and WM_NCDESTROY, so the procedure can release what it
// set up, but it never reaches WM_SIZE. The handle is caught inside the handler because frame()
// returns null.
TEST_F(WindowTest, CreateRefusedByMinusOneDestroysTheWindow) {
    HWND seen;
    recorder().handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_CREATE) {
            seen = h;
            return -1;
        }
        return std::nullopt;
    };
    EXPECT_FALSE(frame());
    ASSERT_TRUE(seen);
    EXPECT_FALSE(IsWindow(seen));
    EXPECT_THAT(recorder().only({WM_CREATE, WM_DESTROY, WM_NCDESTROY, WM_SIZE}, seen),
                ElementsAre(WM_CREATE, WM_DESTROY, WM_NCDESTROY));
}

TEST_F(WindowTest, ThrowingHandlerEndsOnlyItsMessage) {
    recorder().handler = [](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER)
            throw std::runtime_error("handler failed");
        if (m == WM_USER + 1)
            return LRESULT(w * 2);
        return std::nullopt;
    };
    HWND h = frame();
    // The exception ends in callWindowProc, so the sender sees 0 and the next message works as
    // usual: 21 * 2 = 42.
    EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0);
    EXPECT_EQ(SendMessage(h, WM_USER + 1, 21, 0), 42);
    PostMessage(h, WM_USER, 0, 0);
    PostMessage(h, WM_USER + 1, 1, 0);
    EXPECT_TRUE(session.runUntilIdle());
    // Two in all: the one sent with 21 and the one posted with 1.
    EXPECT_EQ(recorder().of(WM_USER + 1, h).size(), 2u);  // the one after the throw was dispatched
    EXPECT_TRUE(IsWindow(h));

    // Throwing from WM_CREATE refuses the creation, as -1 does.
    recorder().handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_CREATE)
            throw std::bad_alloc();
        return std::nullopt;
    };
    EXPECT_FALSE(frame());
}

// WM_DESTROY runs from the parent down and WM_NCDESTROY from the innermost window up, so a parent
// gets its last message after its children have had theirs.
TEST_F(WindowTest, DestructionOrderAndStaleHandles) {
    HWND top = frame();
    // The local variable hides the helper of the same name, hence the qualified calls.
    HWND child = Fixture::child(top, {0, 0, 100, 100});
    HWND grandchild = Fixture::child(child, {0, 0, 50, 50});
    SetFocus(grandchild);
    SetCapture(grandchild);
    // Cleared after the focus is set, so the WM_KILLFOCUS found below can only come from the
    // destruction.
    recorder().log.clear();
    EXPECT_TRUE(DestroyWindow(top));

    std::vector<std::pair<HWND, UINT>> order;
    for (const Logged& l : recorder().log)
        if (l.message == WM_DESTROY || l.message == WM_NCDESTROY)
            order.emplace_back(l.hwnd, l.message);
    std::vector<std::pair<HWND, UINT>> expected = {
        {top, WM_DESTROY},          {child, WM_DESTROY},   {grandchild, WM_DESTROY},
        {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    // The focus was taken away before the window went.
    ASSERT_FALSE(recorder().of(WM_KILLFOCUS, grandchild).empty());

    // No window is created in between, so these handles still name emptied slots, and each call
    // must report failure or zero.
    for (HWND h : {top, child, grandchild}) {
        EXPECT_FALSE(IsWindow(h));
        EXPECT_EQ(SendMessage(h, WM_USER, 1, 2), 0);
        EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0));
        EXPECT_EQ(GetWindowLong(h, GWL_STYLE), 0);
        EXPECT_FALSE(GetParent(h));
        EXPECT_FALSE(DestroyWindow(h));
    }
    EXPECT_FALSE(GetFocus());
    EXPECT_FALSE(GetCapture());
    EXPECT_FALSE(GetActiveWindow());
}

// callWindowProc holds a shared reference during the call, so the handler can finish and its 7
// still reaches the sender although the table has already dropped the window.
TEST_F(WindowTest, WindowDestroyedInsideItsOwnHandler) {
    HWND top = frame();
    HWND button = child(top, {10, 10, 60, 30});
    recorder().handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (h == button && m == WM_COMMAND) {
            DestroyWindow(top);  // takes the window handling this message with it
            return 7;
        }
        return std::nullopt;
    };
    EXPECT_EQ(SendMessage(button, WM_COMMAND, 1, 0), 7);
    EXPECT_FALSE(IsWindow(button));
    EXPECT_FALSE(IsWindow(top));
    // Posted messages for windows that have gone are dropped quietly.
    HWND again = frame();
    // The message is still queued when its window is destroyed, so the loop meets a handle that no
    // longer resolves.
    PostMessage(again, WM_COMMAND, 0, 0);
    DestroyWindow(again);
    EXPECT_TRUE(session.runUntilIdle());
}

TEST_F(WindowTest, TreeRelations) {
    HWND top = frame();
    HWND a = child(top, {0, 0, 10, 10}, WS_CHILD | WS_VISIBLE, "Rec", 1);
    HWND b = child(top, {0, 0, 10, 10}, WS_CHILD | WS_VISIBLE, "Rec", 2);
    HWND c = child(top, {0, 0, 10, 10}, WS_CHILD | WS_VISIBLE, "Rec", 3);
    HWND inner = child(b, {0, 0, 5, 5});
    // With WS_POPUP the window passed as parent becomes the owner, so the popup isn't among top's
    // children and IsChild denies it.
    HWND popup = CreateWindow("Rec", "Popup", WS_POPUP | WS_CAPTION, 0, 0, 50, 50, top, HMENU(),
                              HINSTANCE(), nullptr);

    // Children keep the order they were created in (a dialog's tab order).
    EXPECT_EQ(GetWindow(top, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetNextWindow(b, GW_HWNDNEXT), c);
    EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), HWND());
    EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDFIRST), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDLAST), c);
    EXPECT_EQ(GetDlgCtrlID(b), 2);
    EXPECT_EQ(GetParent(inner), b);
    EXPECT_TRUE(IsChild(top, inner));
    EXPECT_FALSE(IsChild(a, inner));
    EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
    EXPECT_EQ(GetParent(popup), top);  // a popup answers with its owner
    EXPECT_FALSE(IsChild(top, popup));

    // Destroying the owner takes its owned windows with it.
    DestroyWindow(top);
    EXPECT_FALSE(IsWindow(popup));
}

// Walking siblings with GW_HWNDNEXT and GW_HWNDPREV follows the Z order however windows
// have moved in it since the last walk: against a list kept by hand.
TEST_F(WindowTest, SiblingWalksFollowEveryChangeOfZOrder) {
    HWND top = frame();
    HWND other = frame(600, 100, 100, 100);
    // Index 0 is the top of the Z order, the order in which GW_HWNDNEXT walks.
    std::vector<HWND> model;
    auto make = [&] {
        model.push_back(child(top, {0, 0, 10, 10}));  // new children go to the bottom
        return model.back();
    };
    for (int i = 0; i < 8; ++i) make();
    // The position is counted after the window has been taken out, and clamped to the end: with
    // eight windows, 99 becomes 7, the last place.
    auto place = [&](HWND h, size_t at) {
        model.erase(std::find(model.begin(), model.end(), h));
        model.insert(model.begin() + long(std::min(at, model.size())), h);
    };
    auto indexOf = [&](HWND h) {
        return size_t(std::find(model.begin(), model.end(), h) - model.begin());
    };
    // Leaves position, size and activation alone, so the steps change nothing but the Z order.
    constexpr UINT kKeep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    // The steps run in order on the list the previous one left, so their fixed indexes depend on
    // it: model[7] needs all eight windows, before any is destroyed. Each changes the real windows
    // first, then makes the same change in the model.
    const Step steps[] = {
        {"to the top",
         [&] {
             SetWindowPos(model[5], HWND_TOP, 0, 0, 0, 0, kKeep);
             place(model[5], 0);
         }},
        {"to the bottom",
         [&] {
             SetWindowPos(model[0], HWND_BOTTOM, 0, 0, 0, 0, kKeep);
             place(model[0], 99);
         }},
        {"after another",
         [&] {
             // Both handles are copied before the erase shifts the indexes. The window at 6 moves
             // to 5, so the moved one goes back in at 6.
             HWND h = model[1];
             HWND after = model[6];
             SetWindowPos(h, after, 0, 0, 0, 0, kKeep);
             model.erase(model.begin() + 1);
             model.insert(model.begin() + long(indexOf(after)) + 1, h);
         }},
        {"brought to the top",
         [&] {
             BringWindowToTop(model[7]);
             place(model[7], 0);
         }},
        {"one above goes",
         [&] {
             HWND h = model[2];
             DestroyWindow(h);
             model.erase(model.begin() + 2);
         }},
        {"one leaves for another parent and comes back on top",
         [&] {
             HWND h = model[3];
             SetParent(h, other);
             // Coming back through SetParent puts the window at the top, not at its old place, so
             // the model inserts it at the front.
             model.erase(model.begin() + 3);
             SetParent(h, top);
             model.insert(model.begin(), h);
         }},
        {"a new one at the bottom", [&] { make(); }},
        {"the first goes",
         [&] {
             DestroyWindow(model[0]);
             model.erase(model.begin());
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // A walk part of the way first, so that each window remembers a place.
        HWND h = GetWindow(top, GW_CHILD);
        // With eight windows this takes four steps and stops at the fifth, so some places are
        // remembered before the change and others aren't. A stale place must be noticed, not
        // believed.
        for (size_t i = 0; h && i < model.size() / 2; ++i) h = GetWindow(h, GW_HWNDNEXT);
        step.act();
        std::vector<HWND> forward;
        for (HWND h = GetWindow(top, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
            forward.push_back(h);
        EXPECT_EQ(forward, model);
        std::vector<HWND> backward;
        // Walks up from the bottom and inserts at the front, so the result reads top to bottom and
        // compares directly with the model.
        for (HWND h = GetWindow(model.front(), GW_HWNDLAST); h; h = GetWindow(h, GW_HWNDPREV))
            backward.insert(backward.begin(), h);
        EXPECT_EQ(backward, model);
    }
}

// Each round frees one slot, and the last round starts with at least 199 freed, so the test needs
// kReuseDelay to be 199 or more.
TEST_F(WindowTest, HandlesAreNotReusedSoon) {
    std::set<WORD> seen;
    for (int i = 0; i < 200; ++i) {
        HWND h = frame(0, 0, 50, 50, WS_OVERLAPPED);
        ASSERT_TRUE(h);
        EXPECT_TRUE(seen.insert(WORD(h)).second) << "handle " << WORD(h) << " came back";
        DestroyWindow(h);
    }
}

TEST_F(WindowTest, WindowTextIsBoundedAndReachesTheHost) {
    HWND h = frame();
    SetWindowText(h, "Hello");
    // Room for three characters and the terminator, so the copy is cut to Hel, while the length
    // call still reports all five. A one-byte buffer takes just the terminator and counts 0.
    char buf[4];
    EXPECT_EQ(GetWindowText(h, buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "Hel");
    EXPECT_EQ(GetWindowTextLength(h), 5);
    EXPECT_EQ(session.surfaceTitle(h), "Hello");
    char one[1] = {'x'};
    EXPECT_EQ(GetWindowText(h, one, 1), 0);
    EXPECT_EQ(one[0], 0);
}

TEST_F(WindowTest, PropsAndExtraBytes) {
    WNDCLASS wc{};
    wc.lpfnWndProc = recordingProc;
    // Eight bytes hold two 32-bit values, at offsets 0 and 4, so offset 8 is the first one
    // outside.
    wc.cbWndExtra = 8;
    wc.lpszClassName = "Extra";
    ASSERT_TRUE(RegisterClass(&wc));
    EXPECT_FALSE(RegisterClass(&wc));  // once per name
    HWND h = CreateWindow("extra", "", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(),
                          nullptr);
    ASSERT_TRUE(h);  // class names compare without case
    SetWindowLong(h, 4, 0x12345678);
    EXPECT_EQ(GetWindowLong(h, 4), 0x12345678);
    EXPECT_EQ(GetWindowLong(h, 8), 0);  // past the end: nothing
    SetProp(h, "Key", 99);
    // Property names also compare without case, and the properties go with the window.
    EXPECT_EQ(GetProp(h, "KEY"), 99);
    DestroyWindow(h);
    EXPECT_EQ(GetProp(h, "Key"), 0);
}

}  // namespace
}  // namespace platform::user::test
