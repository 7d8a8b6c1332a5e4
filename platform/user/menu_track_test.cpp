// Menus in use on the headless screen: the bar in the frame, popups as surfaces of their own,
// tracking by mouse and by keys, WM_INITMENU and item states, accelerators, icons.

// platform
#include "platform/testing/session.h"
#include "platform/user/detail/menu_layout.h"
#include "platform/user/detail/menu_model.h"
#include "platform/user/detail/menu_paint.h"
#include "platform/user/detail/menu_popup.h"
#include "platform/user/detail/menu_window.h"
#include "platform/user/detail/menu_hooks.h"
#include "platform/user/detail/nonclient_menu.h"
#include "platform/user/menu.h"
#include "platform/user/resource.h"
// gtest
#include <gtest/gtest.h>
// std
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace platform::user;

struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Seen> g_seen;
std::function<void(HWND, UINT, WPARAM, LPARAM)> g_onMessage;

LRESULT ownerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITMENU:
        case WM_INITMENUPOPUP:
        case WM_MENUSELECT:
        case WM_COMMAND:
        case WM_SYSCOMMAND:
        case WM_CHAR:
            g_seen.push_back(Seen{message, wParam, lParam});
            if (g_onMessage)
                g_onMessage(hwnd, message, wParam, lParam);
            break;
        default:
            break;
    }
    if (message == WM_SYSCOMMAND && menuSysCommand(hwnd, wParam, lParam))
        return 0;
    if (message == WM_COMMAND)
        return 0;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

const char kScript[] = R"(
Bar MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&Open", 100
        MENUITEM SEPARATOR
        POPUP "&More"
        BEGIN
            MENUITEM "&Deep", 110
        END
        MENUITEM "E&xit", 105
    END
    POPUP "&Edit"
    BEGIN
        MENUITEM "&Undo\tCtrl+Z", 200
        MENUITEM "&Copy\tCtrl+C", 201
    END
    MENUITEM "&Help", 900
END
Keys ACCELERATORS
BEGIN
    "^Z", 200, NOINVERT
    "^C", 201, NOINVERT
    VK_F3, 301, VIRTKEY
END
)";

class MenuTrackTest : public ::testing::Test {
protected:
    platform::testing::Session session;
    HWND frame;
    HMENU bar;

    void SetUp() override {
        g_seen.clear();
        g_onMessage = nullptr;
        ASSERT_TRUE(RegisterResourceScript(kScript, sizeof kScript - 1, nullptr, 0, nullptr, 0));
        WNDCLASS wc{};
        wc.lpfnWndProc = ownerProc;
        wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
        wc.hbrBackground = HBRUSH(WORD(COLOR_WINDOW + 1));
        wc.lpszClassName = "MenuOwner";
        RegisterClass(&wc);
        bar = LoadMenu(HINSTANCE(), "Bar");
        ASSERT_TRUE(bar);
        frame = CreateWindow("MenuOwner", "Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 480,
                             320, HWND(), bar, HINSTANCE(), nullptr);
        ASSERT_TRUE(frame);
        SetFocus(frame);
        ASSERT_TRUE(session.runUntilIdle());
        ASSERT_GT(menuBarHeight(frame), 0) << "the frame shows no menu bar";
        g_seen.clear();
    }
    void TearDown() override { g_onMessage = nullptr; }

    std::vector<Seen> seen(UINT message) const {
        std::vector<Seen> out;
        for (const Seen& s : g_seen)
            if (s.message == message)
                out.push_back(s);
        return out;
    }
    std::vector<WPARAM> commands() const {
        std::vector<WPARAM> out;
        for (const Seen& s : seen(WM_COMMAND)) out.push_back(s.wParam);
        return out;
    }

    // The middle of bar item i, on the screen.
    POINT barItem(int i) const {
        RECT barRect = menuBarScreenRect(frame);
        ScreenMenuFont font;
        BarLayout l =
            layoutBar(*findMenu(bar), barRect.right - barRect.left, font.font().measure());
        RECT r = l.items[size_t(i)];
        return POINT{barRect.left + (r.left + r.right) / 2, barRect.top + (r.top + r.bottom) / 2};
    }
    // The middle of item i of the popup opened from bar item `from`, where it will appear.
    POINT popupItem(int from, int i) const {
        RECT barRect = menuBarScreenRect(frame);
        ScreenMenuFont font;
        BarLayout bl =
            layoutBar(*findMenu(bar), barRect.right - barRect.left, font.font().measure());
        PopupLayout pl = layoutPopup(*findMenu(GetSubMenu(bar, from)), font.font().height(),
                                     font.font().measure());
        RECT r = pl.items[size_t(i)];
        return POINT{barRect.left + bl.items[size_t(from)].left + (r.left + r.right) / 2,
                     barRect.top + bl.items[size_t(from)].bottom + (r.top + r.bottom) / 2};
    }
    static HWND openPopup() { return FindWindow(kPopupMenuClass, nullptr); }
};

TEST_F(MenuTrackTest, MouseOpensATitleAndChoosesAnItem) {
    std::vector<platform::SurfaceKind> kinds;
    RECT popupRect{};
    g_onMessage = [&](HWND, UINT m, WPARAM, LPARAM) {
        if (m == WM_MENUSELECT && openPopup()) {
            for (auto id : session.host().surfacesInZOrder())
                kinds.push_back(session.host().surface(id)->desc.kind);
            GetWindowRect(openPopup(), &popupRect);
        }
    };
    // Press and release on the title leave its popup open; a click on an item chooses it.
    session.click(barItem(0));
    session.moveTo(popupItem(0, 3));
    session.click(popupItem(0, 3));
    ASSERT_TRUE(session.runUntilIdle());

    EXPECT_EQ(commands(), std::vector<WPARAM>{105});
    EXPECT_EQ(seen(WM_COMMAND)[0].lParam, 0);
    ASSERT_EQ(seen(WM_INITMENU).size(), 1u);
    EXPECT_EQ(seen(WM_INITMENU)[0].wParam, WPARAM(WORD(bar)));
    ASSERT_FALSE(seen(WM_INITMENUPOPUP).empty());
    EXPECT_EQ(seen(WM_INITMENUPOPUP)[0].wParam, WPARAM(WORD(GetSubMenu(bar, 0))));
    EXPECT_EQ(seen(WM_INITMENUPOPUP)[0].lParam, MAKELPARAM(0, 0));
    // The popup was a surface of its own, of the popup-menu kind, just under the title.
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), platform::SurfaceKind::PopupMenu), kinds.end());
    EXPECT_EQ(popupRect.top, menuBarScreenRect(frame).top + menu_metrics::kBarItemHeight);
    // Menu mode is over: no popup, no capture, and the end was announced.
    EXPECT_FALSE(openPopup());
    EXPECT_EQ(GetCapture(), HWND());
    EXPECT_EQ(seen(WM_MENUSELECT).back().lParam, MAKELPARAM(0xFFFF, 0));
}

TEST_F(MenuTrackTest, DragFromTitleToItemAndReleaseElsewhere) {
    // Press on "Edit", drag onto "Copy", release: chosen.
    session.mouseDown(barItem(1));
    session.moveTo(popupItem(1, 0));
    session.moveTo(popupItem(1, 1));
    session.mouseUp(popupItem(1, 1));
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(commands(), std::vector<WPARAM>{201});

    // Moving along the bar with the button down switches popups; a release far away cancels.
    g_seen.clear();
    // Pointer moves that wait together are merged into one: a key in between keeps them apart.
    session.mouseDown(barItem(0));
    session.moveTo(barItem(1));
    session.press("Shift");
    session.moveTo(POINT{5, 700});
    session.mouseUp(POINT{5, 700});
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(seen(WM_INITMENU).size(), 1u);
    ASSERT_EQ(seen(WM_INITMENUPOPUP).size(), 2u);
    EXPECT_EQ(seen(WM_INITMENUPOPUP)[1].wParam, WPARAM(WORD(GetSubMenu(bar, 1))));
    EXPECT_FALSE(openPopup());

    // A click outside an open menu closes it.
    g_seen.clear();
    session.click(barItem(0));
    session.click(POINT{5, 700});
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_TRUE(commands().empty());
    EXPECT_FALSE(openPopup());
    EXPECT_EQ(GetCapture(), HWND());
}

TEST_F(MenuTrackTest, KeyboardWalksTheBarAndItsPopups) {
    struct Case {
        const char* name;
        std::vector<const char*> keys;
        std::vector<WPARAM> commands;
    };
    const Case cases[] = {
        {"alt-right-down-down-enter", {"Alt", "Right", "Down", "Down", "Enter"}, {201}},
        {"f10-enter-opens-then-enter-chooses", {"F10", "Enter", "Enter"}, {100}},
        {"alt-mnemonic-then-item-mnemonic", {"Alt+e", "c"}, {201}},
        {"alt-mnemonic-uppercase-works", {"Alt+E", "u"}, {200}},
        {"up-wraps-to-the-last-item", {"Alt+f", "Up", "Enter"}, {105}},
        {"end-goes-to-the-last-item", {"Alt+f", "End", "Enter"}, {105}},
        {"home-goes-to-the-first-item", {"Alt+f", "Down", "Down", "Home", "Enter"}, {100}},
        {"escape-closes-one-level", {"Alt+f", "Escape", "Right", "Down", "Enter"}, {200}},
        {"escape-twice-leaves", {"Alt+f", "Escape", "Escape"}, {}},
        {"left-passes-the-system-menu-to-the-end", {"Alt", "Left", "Left", "Enter"}, {900}},
        {"right-opens-the-submenu", {"Alt+f", "Down", "Right", "Enter"}, {110}},
        {"left-closes-the-submenu", {"Alt+f", "m", "Left", "Up", "Enter"}, {100}},
        {"alt-again-leaves", {"Alt", "Alt"}, {}},
    };
    for (const Case& c : cases) {
        g_seen.clear();
        for (const char* k : c.keys) session.press(k);
        ASSERT_TRUE(session.runUntilIdle()) << c.name;
        EXPECT_EQ(commands(), c.commands) << c.name;
        EXPECT_EQ(seen(WM_INITMENU).size(), 1u) << c.name;
        EXPECT_FALSE(openPopup()) << c.name;
        EXPECT_EQ(GetCapture(), HWND()) << c.name;
        // Keys used by the menu never reach the window as characters.
        EXPECT_TRUE(seen(WM_CHAR).empty()) << c.name;
    }
}

// Escape closes the popup and leaves the title selected; Alt+F4 there closes the window.
TEST_F(MenuTrackTest, AltF4WhileTheBarIsSelectedClosesTheWindow) {
    session.press("Alt+f");
    session.press("Escape");
    session.press("Alt+F4");
    // Were the menu still tracking, these would end it rather than leave it waiting.
    session.press("Escape");
    session.press("Escape");
    ASSERT_TRUE(session.runUntilIdle());
    std::vector<WPARAM> commands;
    for (const Seen& s : seen(WM_SYSCOMMAND)) commands.push_back(s.wParam & 0xFFF0);
    EXPECT_NE(std::find(commands.begin(), commands.end(), WPARAM(SC_CLOSE)), commands.end());
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_FALSE(openPopup());
    EXPECT_EQ(GetCapture(), HWND());
}

// A frame too narrow for its titles wraps them to more rows, and the client area starts under
// the last row: every title can be reached, and widening the frame brings one row back.
TEST_F(MenuTrackTest, ANarrowFrameWrapsItsBarAndKeepsTheClientBelowIt) {
    auto clientTop = [this] {
        POINT origin{0, 0};
        ClientToScreen(frame, &origin);
        return origin.y;
    };
    const int oneRowTop = clientTop();
    const int oneRow = menuBarScreenRect(frame).bottom - menuBarScreenRect(frame).top;
    MoveWindow(frame, 100, 100, 60, 200, TRUE);
    ASSERT_TRUE(session.runUntilIdle());
    const RECT bar = menuBarScreenRect(frame);
    EXPECT_GE(bar.bottom - bar.top, oneRow + 2 * menu_metrics::kBarItemHeight - 1);
    EXPECT_GE(clientTop(), bar.bottom) << "the client area lies under the bar";
    EXPECT_GT(clientTop(), oneRowTop);
    RECT client;
    GetClientRect(frame, &client);
    EXPECT_EQ(clientTop() + client.bottom, 300 - GetSystemMetrics(SM_CYFRAME));

    // The last title, on a row of its own, answers a click.
    const POINT help = barItem(2);
    EXPECT_GE(help.y, bar.top + 2 * menu_metrics::kBarItemHeight);
    EXPECT_LT(help.y, bar.bottom);
    session.click(help);
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(commands(), std::vector<WPARAM>{900});

    MoveWindow(frame, 100, 100, 480, 320, TRUE);
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(clientTop(), oneRowTop);
}

TEST_F(MenuTrackTest, StatesSetInInitMenuHoldBeforeThePopupShows) {
    const COLORREF gray = GetSysColor(COLOR_GRAYTEXT);
    bool grayShown = false;
    g_onMessage = [&](HWND, UINT m, WPARAM wParam, LPARAM) {
        if (m == WM_INITMENU)
            EnableMenuItem(HMENU(WORD(wParam)), 200, MF_BYCOMMAND | MF_GRAYED);
        if (m == WM_MENUSELECT && openPopup()) {
            // Undo's row as painted on the popup's surface.
            HWND p = openPopup();
            ScreenMenuFont font;
            PopupLayout l = layoutPopup(*findMenu(GetSubMenu(bar, 1)), font.font().height(),
                                        font.font().measure());
            for (int x = l.labelX; x < l.labelX + 30; ++x)
                for (int y = l.items[0].top; y < l.items[0].bottom; ++y)
                    grayShown |= session.backingPixel(p, POINT{x, y}) == gray;
        }
    };
    // Undo is selected first but cannot be chosen; Copy can.
    for (const char* k : {"Alt+e", "Enter", "u", "Down", "Enter"}) session.press(k);
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(commands(), std::vector<WPARAM>{201});
    EXPECT_TRUE(grayShown);
}

TEST_F(MenuTrackTest, PopupDrawsShortcutsRightAlignedAndCheckMarks) {
    CheckMenuItem(bar, 201, MF_BYCOMMAND | MF_CHECKED);
    int rightmost[2] = {-1, -1};
    int checkPixels[2] = {0, 0};
    PopupLayout l;
    g_onMessage = [&](HWND, UINT m, WPARAM, LPARAM) {
        HWND p = openPopup();
        if (m != WM_MENUSELECT || !p || rightmost[0] >= 0)
            return;
        ScreenMenuFont font;
        l = layoutPopup(*findMenu(GetSubMenu(bar, 1)), font.font().height(), font.font().measure());
        for (int row = 0; row < 2; ++row) {
            // Row 0 is selected: drawn on the highlight. Anything else there is ink.
            const COLORREF paper = GetSysColor(row == 0 ? COLOR_HIGHLIGHT : COLOR_MENU);
            for (int y = l.items[size_t(row)].top; y < l.items[size_t(row)].bottom; ++y) {
                for (int x = menu_metrics::kBorder; x < l.size.cx - menu_metrics::kBorder; ++x) {
                    if (session.backingPixel(p, POINT{x, y}) == paper)
                        continue;
                    if (x < l.labelX)
                        ++checkPixels[row];
                    else
                        rightmost[row] = std::max(rightmost[row], x);
                }
            }
        }
    };
    session.press("Alt+e");
    session.press("Escape");
    session.press("Escape");
    ASSERT_TRUE(session.runUntilIdle());
    // "Ctrl+Z" and "Ctrl+C" end on the same column, the shortcut column's right edge.
    EXPECT_GE(rightmost[0], l.shortcutRight - 3);
    EXPECT_LT(rightmost[0], l.shortcutRight);
    EXPECT_NEAR(rightmost[1], rightmost[0], 2);
    // Only Copy is checked.
    EXPECT_EQ(checkPixels[0], 0);
    EXPECT_GT(checkPixels[1], 5);
}

TEST_F(MenuTrackTest, BarIsDrawnInTheFrameWithTheSelectionInverted) {
    RECT barRect = menuBarScreenRect(frame);
    ASSERT_FALSE(IsRectEmpty(&barRect));
    EXPECT_EQ(barRect.bottom - barRect.top, GetSystemMetrics(SM_CYMENU));
    // The client area starts under the bar.
    POINT origin{0, 0};
    ClientToScreen(frame, &origin);
    EXPECT_EQ(origin.y, barRect.bottom);
    EXPECT_EQ(session.screenPixel(POINT{barRect.right - 3, barRect.top + 3}),
              GetSysColor(COLOR_MENU));
    EXPECT_EQ(session.screenPixel(POINT{barRect.right - 3, barRect.bottom - 1}),
              GetSysColor(COLOR_WINDOWFRAME));
    // The mnemonic's underline under the "F" of "File".
    ScreenMenuFont font;
    POINT title = barItem(0);
    const int underlineY = barRect.top + (menu_metrics::kBarItemHeight - font.font().height()) / 2 +
                           font.font().ascent() + 1;
    const int x = barRect.left + menu_metrics::kBarPad + 1;
    EXPECT_EQ(session.screenPixel(POINT{x, underlineY}), GetSysColor(COLOR_MENUTEXT));

    COLORREF selected = 0;
    g_onMessage = [&](HWND, UINT m, WPARAM, LPARAM) {
        if (m == WM_MENUSELECT && openPopup())
            selected =
                session.backingPixel(frame, POINT{title.x - origin.x, barRect.top + 2 - origin.y});
    };
    session.press("Alt+f");
    session.press("Escape");
    session.press("Escape");
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(selected, GetSysColor(COLOR_HIGHLIGHT));
    // Back to normal once menu mode ends.
    EXPECT_EQ(session.backingPixel(frame, POINT{title.x - origin.x, barRect.top + 2 - origin.y}),
              GetSysColor(COLOR_MENU));
}

TEST_F(MenuTrackTest, SetMenuChangesTheFrameAndWindowsTakeTheirMenusAlong) {
    RECT before;
    GetClientRect(frame, &before);
    ASSERT_TRUE(SetMenu(frame, HMENU()));
    EXPECT_EQ(GetMenu(frame), HMENU());
    RECT without;
    GetClientRect(frame, &without);
    EXPECT_EQ(without.bottom - before.bottom, GetSystemMetrics(SM_CYMENU));
    ASSERT_TRUE(SetMenu(frame, bar));
    EXPECT_EQ(GetMenu(frame), bar);
    EXPECT_FALSE(SetMenu(frame, HMENU(WORD(0xFFF0))));  // not a menu
    DrawMenuBar(frame);

    HMENU popup = GetSubMenu(bar, 0);
    HMENU sys = GetSystemMenu(frame, FALSE);
    ASSERT_TRUE(IsMenu(sys));
    EXPECT_EQ(GetMenuItemID(sys, 0), UINT(SC_RESTORE));
    EXPECT_EQ(GetMenuItemID(sys, GetMenuItemCount(sys) - 1), UINT(SC_CLOSE));
    EXPECT_EQ(GetSystemMenu(frame, FALSE), sys);  // the same copy until reverted
    DestroyWindow(frame);
    EXPECT_FALSE(IsMenu(bar));
    EXPECT_FALSE(IsMenu(popup));
    EXPECT_FALSE(IsMenu(sys));
    EXPECT_EQ(GetMenu(frame), HMENU());
}

TEST_F(MenuTrackTest, SystemMenuFromTheKeyboardSendsSystemCommands) {
    ShowWindow(frame, SW_SHOWMAXIMIZED);
    ASSERT_TRUE(session.runUntilIdle());
    g_seen.clear();
    // Maximised: Maximize is grayed and its mnemonic does nothing; Restore works.
    session.press("Alt+Space");
    session.press("x");
    session.press("r");
    ASSERT_TRUE(session.runUntilIdle());
    ASSERT_EQ(seen(WM_SYSCOMMAND).size(), 2u);  // SC_KEYMENU, then the command
    EXPECT_EQ(seen(WM_SYSCOMMAND)[1].wParam, WPARAM(SC_RESTORE));
    EXPECT_FALSE(IsZoomed(frame));
    ASSERT_FALSE(seen(WM_INITMENUPOPUP).empty());
    EXPECT_EQ(HIWORD(seen(WM_INITMENUPOPUP)[0].lParam), 1);
}

TEST_F(MenuTrackTest, SystemMenuMoveAndSizeWorkFromTheKeyboard) {
    struct Case {
        const char* name;
        std::vector<const char*> keys;  // after Alt+Space
        RECT change;                    // added to the window's edges
    };
    const Case cases[] = {
        {"move", {"m", "Right", "Right", "Right", "Down", "Enter"}, {24, 8, 24, 8}},
        {"move cancelled", {"m", "Right", "Up", "Escape"}, {0, 0, 0, 0}},
        // Size: the first arrow picks the edge it moves; one across it makes a corner.
        {"size right edge", {"s", "Right", "Right", "Enter"}, {0, 0, 16, 0}},
        {"size bottom-left corner", {"s", "Down", "Left", "Left", "Enter"}, {-16, 0, 0, 8}},
        {"size cancelled", {"s", "Left", "Escape"}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT before;
        GetWindowRect(frame, &before);
        session.press("Alt+Space");
        for (const char* key : c.keys) session.press(key);
        ASSERT_TRUE(session.runUntilIdle());
        RECT after;
        GetWindowRect(frame, &after);
        EXPECT_EQ(after.left - before.left, c.change.left);
        EXPECT_EQ(after.top - before.top, c.change.top);
        EXPECT_EQ(after.right - before.right, c.change.right);
        EXPECT_EQ(after.bottom - before.bottom, c.change.bottom);
        EXPECT_EQ(GetCapture(), HWND()) << "the drag ended";
    }
}

TEST_F(MenuTrackTest, TrackPopupMenuChoosesOrCancels) {
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 700, "&Seven");
    AppendMenu(popup, MF_STRING | MF_GRAYED, 701, "&Grayed");
    ScreenMenuFont font;
    PopupLayout l = layoutPopup(*findMenu(popup), font.font().height(), font.font().measure());
    const POINT at{200, 200};
    auto item = [&](int i) {
        const RECT& r = l.items[size_t(i)];
        return POINT{at.x + (r.left + r.right) / 2, at.y + (r.top + r.bottom) / 2};
    };
    // A click on a grayed item does nothing; then one on "Seven" chooses it.
    session.click(item(1));
    session.click(item(0));
    ASSERT_TRUE(TrackPopupMenu(popup, 0, at.x, at.y, 0, frame, nullptr));
    EXPECT_EQ(commands(), std::vector<WPARAM>{700});
    g_seen.clear();
    session.press("Escape");
    ASSERT_TRUE(TrackPopupMenu(popup, 0, at.x, at.y, 0, frame, nullptr));
    EXPECT_TRUE(commands().empty());
    EXPECT_FALSE(openPopup());
    DestroyMenu(popup);
    EXPECT_FALSE(TrackPopupMenu(popup, 0, at.x, at.y, 0, frame, nullptr));
}

// A loop that translates the accelerators of one table before dispatching, as a frame's does.
struct AccelApp {
    HWND frame;
    HACCEL accel;
    bool InitInstance() { return true; }
    BOOL PreTranslateMessage(MSG* msg) { return TranslateAccelerator(frame, accel, msg); }
};

TEST_F(MenuTrackTest, AcceleratorsSendCommandsOnlyForEnabledItems) {
    HACCEL accel = LoadAccelerators(HINSTANCE(), "Keys");
    ASSERT_TRUE(accel);
    AccelApp app{frame, accel};
    ASSERT_TRUE(session.startApp(app));
    g_onMessage = [&](HWND, UINT m, WPARAM wParam, LPARAM) {
        if (m == WM_INITMENU)
            EnableMenuItem(HMENU(WORD(wParam)), 200, MF_BYCOMMAND | MF_GRAYED);
    };
    struct Case {
        const char* name;
        const char* chord;
        std::vector<WPARAM> commands;
        size_t initMenus;
    };
    const Case cases[] = {
        {"grayed-undo-sends-nothing", "Ctrl+z", {}, 1},
        {"copy-is-sent", "Ctrl+c", {201}, 1},
        {"command-without-item-is-sent-directly", "F3", {301}, 0},
        {"shift-f3-is-no-accelerator", "Shift+F3", {}, 0},
    };
    for (const Case& c : cases) {
        g_seen.clear();
        session.press(c.chord);
        ASSERT_TRUE(session.runUntilIdle()) << c.name;
        EXPECT_EQ(commands(), c.commands) << c.name;
        for (const Seen& s : seen(WM_COMMAND)) EXPECT_EQ(s.lParam, MAKELPARAM(0, 1)) << c.name;
        EXPECT_EQ(seen(WM_INITMENU).size(), c.initMenus) << c.name;
        // A matched key is consumed: its character never arrives.
        for (const Seen& s : seen(WM_CHAR)) EXPECT_TRUE(s.wParam != 26 && s.wParam != 3) << c.name;
    }
}

TEST(MenuIcons, SystemAndProgramIconsDraw) {
    platform::testing::Session session;
    HICON hand = LoadIcon(HINSTANCE(), IDI_HAND);
    ASSERT_TRUE(hand);
    EXPECT_EQ(LoadIcon(HINSTANCE(), IDI_HAND), hand);
    EXPECT_NE(LoadIcon(HINSTANCE(), IDI_ASTERISK), hand);
    EXPECT_EQ(LoadIcon(HINSTANCE(), "NoSuchIcon"), HICON());

    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = HBRUSH(WORD(COLOR_WINDOW + 1));
    wc.lpszClassName = "IconCanvas";
    RegisterClass(&wc);
    HWND w = CreateWindow("IconCanvas", "", WS_POPUP | WS_VISIBLE, 10, 10, 100, 60, HWND(), HMENU(),
                          HINSTANCE(), nullptr);
    ASSERT_TRUE(session.runUntilIdle());
    HDC dc = GetDC(w);
    ASSERT_TRUE(DrawIcon(dc, 4, 4, hand));
    EXPECT_FALSE(DrawIcon(dc, 40, 4, HICON(WORD(0xFFF0))));
    ReleaseDC(w, dc);
    // The stop sign's red disc fills the middle of its 32x32 square; outside it stays white.
    COLORREF middle = session.backingPixel(w, POINT{4 + 8, 4 + 16});
    EXPECT_GT(GetRValue(middle), 150);
    EXPECT_LT(GetGValue(middle), 80);
    EXPECT_EQ(session.backingPixel(w, POINT{4 + 40, 4 + 16}), RGB(255, 255, 255));
}

}  // namespace
