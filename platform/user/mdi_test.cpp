// The MDI client and its document windows on the headless screen, worked through messages and
// through the keys and clicks a user gives.

#include "platform/user/mdi.h"

// platform
#include "platform/testing/session.h"
#include "platform/user/detail/mdi_client.h"
#include "platform/user/detail/mdi_menu_bar.h"
#include "platform/user/detail/menu_layout.h"
#include "platform/user/detail/menu_model.h"
#include "platform/user/detail/menu_paint.h"
#include "platform/user/detail/menu_popup.h"
#include "platform/user/detail/nonclient_state.h"
#include "platform/user/internal/window.h"
#include "platform/user/menu.h"

// std
#include <cstdlib>
#include <functional>
#include <random>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace platform::user {
namespace {

// Identifier of the first document window; the one created n places later gets kFirstChild + n,
// which is also its command in the window menu. frameProc uses the same number as a border:
// commands below it belong to the frame, those from it upwards are left for DefFrameProc to match
// with a window.
constexpr UINT kFirstChild = 0xFF00;

// One WM_MDIACTIVATE as a document window received it.
struct Activation {
    // The window whose procedure got the message, which is either `gaining` or `losing`.
    HWND to;
    bool activated;
    // A handover sends both windows the same pair, so two records that differ in `to` and
    // `activated` describe one switch. A null handle means that no window was on that side.
    HWND gaining;
    HWND losing;
    // Lets a whole vector of records be compared at once, order included.
    bool operator==(const Activation&) const = default;
};

// The test library prints records with this when a comparison fails. Handles are shown as plain
// words, so they can be matched by eye between the two lists.
std::ostream& operator<<(std::ostream& os, const Activation& a) {
    return os << "{to " << WORD(a.to) << (a.activated ? " TRUE" : " FALSE") << " gaining "
              << WORD(a.gaining) << " losing " << WORD(a.losing) << "}";
}

// A program whose message loop gives the MDI keys (Ctrl+F4, Ctrl+F6) to the client first.
struct MdiAcceleratorApp {
    HWND client;
    // There is nothing left to set up, as the fixture has made the frame and the client before a
    // test starts the app.
    BOOL InitInstance() { return TRUE; }
    BOOL PreTranslateMessage(MSG* msg) { return TranslateMDISysAccel(client, msg); }
};

// A frame with a menu bar, an MDI client inside it and documents made on demand, each holding one
// view. Tests drive them with messages or with the session's keys and clicks, then look at what
// the window procedures recorded in the vectors below. The window menu has two items of its own,
// so document entries begin at index 3, after the separator.
class Mdi : public ::testing::Test {
protected:
    // The window procedures are static and get no object, so they reach the running test through
    // this pointer. It has to be set before the frame is created, since frameProc stores the
    // client handle in the fixture during WM_CREATE.
    static Mdi* s_self;

    void SetUp() override {
        s_self = this;
        // One structure serves all three classes, so what is set for one carries over to the next:
        // the cursor reaches all of them, the background the document and the view but not the
        // frame.
        WNDCLASS wc{};
        wc.lpfnWndProc = frameProc;
        wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
        wc.lpszClassName = "MdiTestFrame";
        RegisterClass(&wc);
        wc.lpfnWndProc = docProc;
        wc.hbrBackground = HBRUSH(WORD(COLOR_WINDOW + 1));
        wc.lpszClassName = "MdiTestDoc";
        RegisterClass(&wc);
        // The view has no behaviour of its own. Whatever a click on it does to its document comes
        // from the default handling.
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "MdiTestView";
        RegisterClass(&wc);

        // The window menu has to exist before the frame does, because frameProc hands it to the
        // client while the frame is still being created.
        m_windowMenu = CreatePopupMenu();
        AppendMenu(m_windowMenu, MF_STRING, 800, "&Cascade");
        AppendMenu(m_windowMenu, MF_STRING, 801, "&Tile");
        m_bar = CreateMenu();
        HMENU file = CreatePopupMenu();
        AppendMenu(file, MF_STRING, 100, "&Open");
        AppendMenu(m_bar, MF_POPUP, UINT(WORD(file)), "&File");
        AppendMenu(m_bar, MF_POPUP, UINT(WORD(m_windowMenu)), "&Window");
        // WM_CREATE arrives inside this call, so m_client is filled in before m_frame has its
        // value. Code that runs during creation must use the handle it is passed and not m_frame.
        m_frame = CreateWindow("MdiTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                               640, 480, HWND(), m_bar, HINSTANCE(), nullptr);
        ASSERT_TRUE(IsWindow(m_client));
        idle();
    }

    // Cleared while the members still exist. A message that arrives later, as the session goes
    // away, then finds no fixture to record into and no spy to call.
    void TearDown() override { s_self = nullptr; }

    // The spy sees a message before it is handled, so it can look at the state the message finds.
    // WM_CREATE makes the client and ends here; the rest goes on to DefFrameProc, recorded
    // commands included.
    static LRESULT frameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        Mdi* self = s_self;
        if (self && self->m_spy)
            self->m_spy(hwnd, message, wParam, lParam);
        if (message == WM_CREATE && self) {
            CLIENTCREATESTRUCT ccs{self->m_windowMenu, kFirstChild};
            // The client starts with no size, and DefFrameProc fits it to the frame when the frame
            // gets its size. The menu and the first identifier in the creation data are what let
            // the client keep the window list.
            self->m_client = CreateWindow("MDICLIENT", "", WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE,
                                          0, 0, 0, 0, hwnd, HMENU(WORD(1)), HINSTANCE(), &ccs);
            // -1 makes the creation of the frame fail too, so a missing client is noticed in
            // SetUp.
            return self->m_client ? 0 : -1;
        }
        // Commands from kFirstChild upwards are not recorded, so m_frameCommands shows just what a
        // program would have to handle itself.
        if (message == WM_COMMAND && self && LOWORD(wParam) < kFirstChild)
            self->m_frameCommands.push_back(LOWORD(wParam));
        return DefFrameProc(hwnd, self ? self->m_client : HWND(), message, wParam, lParam);
    }

    // A document that records its activations and sizes and otherwise leaves the work to
    // DefMDIChildProc, which keeps the maximised state and the system menu going.
    static LRESULT docProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        Mdi* self = s_self;
        if (self && self->m_spy)
            self->m_spy(hwnd, message, wParam, lParam);
        switch (message) {
            case WM_CREATE: {
                // The title doubles as a switch: a document called "refuse" fails its own
                // creation. It does so before the view is made, so there is no child to take down.
                char title[32] = {};
                GetWindowText(hwnd, title, int(sizeof title));
                if (std::string(title) == "refuse")
                    return -1;
                // The view is larger than the documents these tests make, so it fills the client
                // area at whatever size the document has. It is the document's one child, which
                // viewOf() and the focus handling below count on.
                CreateWindow("MdiTestView", "", WS_CHILD | WS_VISIBLE, 0, 0, 2000, 2000, hwnd,
                             HMENU(WORD(1)), HINSTANCE(), nullptr);
                return 0;
            }
            case WM_MDIACTIVATE:
                // wParam tells whether this window is gaining, and the two windows are packed into
                // lParam: the gaining one in the low word, the losing one in the high word.
                if (self)
                    self->m_activations.push_back(
                        {hwnd, wParam != 0, HWND(LOWORD(lParam)), HWND(HIWORD(lParam))});
                return 0;
            case WM_SIZE:
                // Recorded and still passed on, because DefMDIChildProc needs WM_SIZE to follow a
                // document being maximised, restored or resized.
                if (self)
                    self->m_sizes.push_back({int(wParam), LOWORD(lParam), HIWORD(lParam)});
                return DefMDIChildProc(hwnd, message, wParam, lParam);
            case WM_SETFOCUS:
                // As a document window does: the keyboard goes on to its view.
                SetFocus(GetWindow(hwnd, GW_CHILD));
                return 0;
            default:
                return DefMDIChildProc(hwnd, message, wParam, lParam);
        }
    }

    // Lets pending input and painting finish. Tests call it before they look at pixels, at the
    // focus or at the outcome of a key or click.
    void idle() { m_session.runUntilIdle(); }

    // Creates a document through the client, as a program would. `rc` is not four edges: its right
    // and bottom are passed on as width and height, so {250, 0, 200, 150} gives a window from x
    // 250 to x 450. The result is null if the document refused to be created.
    HWND create(LPCSTR title, LONG style = 0,
                RECT rc = {CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT}) {
        MDICREATESTRUCT mcs{"MdiTestDoc", title,     HINSTANCE(), rc.left, rc.top,
                            rc.right,     rc.bottom, style,       0};
        HWND h(WORD(SendMessage(m_client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs))));
        idle();
        return h;
    }

    // Handle and maximised state come packed in one reply, the handle in the low word and the
    // state in the high word, so both describe the same moment. With no document active the handle
    // is null.
    HWND active(bool* maximized = nullptr) {
        LRESULT r = SendMessage(m_client, WM_MDIGETACTIVE, 0, 0);
        if (maximized)
            *maximized = HIWORD(r) != 0;
        return HWND(LOWORD(r));
    }

    HWND viewOf(HWND doc) { return GetWindow(doc, GW_CHILD); }

    // The frame's text as Windows reports it, with a maximised document's title merged in.
    std::string caption() {
        char text[256] = {};
        GetWindowText(m_frame, text, int(sizeof text));
        return text;
    }

    // The window menu's items after its own two, as shown.
    std::vector<std::string> windowList(HMENU menu = HMENU()) {
        // Null stands for the fixture's window menu, since a member cannot be a default argument.
        // A test that has destroyed that menu must pass another one.
        if (!menu)
            menu = m_windowMenu;
        // The result holds the items from position 0, the menu's own ones too. A separator becomes
        // "-" and a checked item gets a "*" in front, so the active second window reads "*&2 B".
        std::vector<std::string> out;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[64] = {};
            GetMenuString(menu, UINT(i), text, int(sizeof text), MF_BYPOSITION);
            const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
            if (state & MF_SEPARATOR)
                out.push_back("-");
            else
                out.push_back(std::string(state & MF_CHECKED ? "*" : "") + text);
        }
        return out;
    }

    // The client's children that have no owner, as a walk over document windows sees them.
    std::vector<HWND> documents() {
        // Topmost first, as the walk follows the Z order. Icon titles are children of the client
        // as well, but they are owned by their document and so fall out. The result is a copy, so
        // a caller may destroy windows while going through it.
        std::vector<HWND> out;
        for (HWND c = GetWindow(m_client, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (!ownerOf(c))
                out.push_back(c);
        return out;
    }

    // Reads the window's internal record. A handle that no longer names a window has no owner, the
    // same answer as for a window without one.
    static HWND ownerOf(HWND h) {
        Window* w = findWindow(h);
        return w ? w->owner : HWND();
    }

    // The outer rectangle of a child in the client's coordinates. Only the top left corner is
    // converted; width and height are added back, so the result can be compared with the numbers
    // given to create().
    RECT inClient(HWND child) {
        RECT rc;
        GetWindowRect(child, &rc);
        POINT tl{rc.left, rc.top};
        ScreenToClient(m_client, &tl);
        return RECT{tl.x, tl.y, tl.x + rc.right - rc.left, tl.y + rc.bottom - rc.top};
    }

    SIZE clientSize() {
        RECT rc;
        GetClientRect(m_client, &rc);
        return SIZE{rc.right, rc.bottom};
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    testing::Session m_session;
    HMENU m_bar;
    HMENU m_windowMenu;
    HWND m_frame;
    HWND m_client;
    std::vector<Activation> m_activations;
    std::vector<UINT> m_frameCommands;
    std::vector<std::tuple<int, int, int>> m_sizes;  // kind, width, height
    std::function<void(HWND, UINT, WPARAM, LPARAM)>
        m_spy;  // sees the frame's and documents' messages
};

Mdi* Mdi::s_self = nullptr;

// Compares the four edges exactly; str() prints them when a test fails.
bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string str(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

TEST_F(Mdi, ActivationSequenceThroughCreationSwitchingAndDestruction) {
    HWND a = create("A");
    HWND b = create("B");
    // b is active here, as the later of the two, so this is a real switch and leaves a pair of
    // records.
    SendMessage(m_client, WM_MDIACTIVATE, WPARAM(WORD(a)), 0);
    EXPECT_EQ(active(), a);
    EXPECT_EQ(GetFocus(), viewOf(a));
    // Destroying the active window hands over to the next one, with the same two messages as a
    // switch.
    SendMessage(m_client, WM_MDIDESTROY, WPARAM(WORD(a)), 0);
    EXPECT_FALSE(IsWindow(a));
    EXPECT_EQ(active(), b);
    EXPECT_EQ(GetFocus(), viewOf(b));
    SendMessage(m_client, WM_MDIDESTROY, WPARAM(WORD(b)), 0);
    EXPECT_EQ(active(), HWND());

    // In a handover the losing window hears first and the gaining one second. The first window has
    // no one to take over from and the last no one to give way to, so each of those steps leaves a
    // single record.
    const std::vector<Activation> expected = {
        {a, true, a, HWND()},                    // the first window
        {a, false, b, a},      {b, true, b, a},  // the second takes over
        {b, false, a, b},      {a, true, a, b},  // WM_MDIACTIVATE
        {a, false, b, a},      {b, true, b, a},  // the active one destroyed
        {b, false, HWND(), b},                   // the last one: nobody takes its place
    };
    EXPECT_EQ(m_activations, expected);
}

TEST_F(Mdi, ActiveWindowIsOnTopAndOnlyItsCaptionIsActive) {
    // Side by side, a from x 0 to 200 and b from 250 to 450, so neither caption covers the other
    // and both can be read from the screen.
    HWND a = create("A", 0, {0, 0, 200, 150});
    HWND b = create("B", 0, {250, 0, 200, 150});
    idle();
    EXPECT_EQ(GetWindow(m_client, GW_CHILD), b);
    // A point of each caption's title bar, clear of the boxes.
    EXPECT_TRUE(testing::screenPixelIs(m_session, m_session.onScreenWindow(b, {100, 10}),
                                       GetSysColor(COLOR_ACTIVECAPTION)));
    EXPECT_TRUE(testing::screenPixelIs(m_session, m_session.onScreenWindow(a, {100, 10}),
                                       GetSysColor(COLOR_INACTIVECAPTION)));
}

TEST_F(Mdi, ClickingAnInactiveWindowActivatesItAndGivesItsViewTheFocus) {
    MdiAcceleratorApp app{m_client};
    m_session.startApp(app);
    HWND a = create("A", 0, {0, 0, 200, 150});
    HWND b = create("B", 0, {250, 0, 200, 150});
    ASSERT_EQ(active(), b);
    // The press lands on the view, not on the document. Neither docProc nor the view's class deals
    // with it, so the default handling has to find the document above the view and activate it.
    m_session.click(viewOf(a), {50, 50});
    idle();
    EXPECT_EQ(active(), a);
    EXPECT_EQ(GetFocus(), viewOf(a));
    // The caption too, without the program's help.
    m_session.click(m_session.onScreenWindow(b, {100, 10}));
    idle();
    EXPECT_EQ(active(), b);
}

TEST_F(Mdi, MaximisedWindowMergesIntoTheFrameAndPassesItsStateOn) {
    HWND a = create("A");
    SendMessage(m_client, WM_MDIMAXIMIZE, WPARAM(WORD(a)), 0);
    idle();
    bool maximized = false;
    EXPECT_EQ(active(&maximized), a);
    EXPECT_TRUE(maximized);
    // Its frame and caption lie outside the client: its client area is the client's.
    RECT rc;
    // A maximised document is larger than the client by its own border and caption, so its client
    // area has to match the MDI client in size and in origin.
    GetClientRect(a, &rc);
    EXPECT_EQ(rc.right, clientSize().cx);
    EXPECT_EQ(rc.bottom, clientSize().cy);
    POINT origin{0, 0};
    ClientToScreen(a, &origin);
    POINT clientOrigin{0, 0};
    ClientToScreen(m_client, &clientOrigin);
    EXPECT_EQ(origin.x, clientOrigin.x);
    EXPECT_EQ(origin.y, clientOrigin.y);
    EXPECT_EQ(caption(), "Frame - [A]");
    // The title the host shows on the frame's surface has to follow the merged text as well.
    EXPECT_EQ(m_session.surfaceTitle(m_frame), "Frame - [A]");
    EXPECT_EQ(mdiMaximizedChild(m_frame), a);

    // A window created now comes up maximised and active, the other restored behind it.
    m_activations.clear();
    HWND b = create("B");
    EXPECT_EQ(active(&maximized), b);
    EXPECT_TRUE(maximized);
    EXPECT_TRUE(IsZoomed(b));
    // One document at a time is maximised. As b takes that state over, a goes back to its restored
    // size.
    EXPECT_FALSE(IsZoomed(a));
    EXPECT_EQ(caption(), "Frame - [B]");
    const std::vector<Activation> expected = {{a, false, b, a}, {b, true, b, a}};
    EXPECT_EQ(m_activations, expected);
    EXPECT_EQ(windowList(), (std::vector<std::string>{"&Cascade", "&Tile", "-", "&1 A", "*&2 B"}));

    // Renaming the maximised window shows in the caption and the list.
    SetWindowText(b, "Bee");
    EXPECT_EQ(caption(), "Frame - [Bee]");
    EXPECT_EQ(windowList().back(), "*&2 Bee");
    // The frame's own title changes under the merge and comes back whole.
    SetWindowText(m_frame, "Main");
    EXPECT_EQ(caption(), "Main - [Bee]");
    SendMessage(m_client, WM_MDIRESTORE, WPARAM(WORD(b)), 0);
    EXPECT_FALSE(IsZoomed(b));
    EXPECT_EQ(caption(), "Main");
    EXPECT_EQ(mdiMaximizedChild(m_frame), HWND());
}

TEST_F(Mdi, CreatedMaximisedAndDestroyedWhileMaximised) {
    HWND a = create("A", WS_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(a));
    EXPECT_TRUE(IsWindowVisible(a));
    EXPECT_EQ(caption(), "Frame - [A]");
    // Creating b restores a, so what is checked after b's destruction is that a is maximised anew
    // and not merely left so.
    HWND b = create("B");
    EXPECT_TRUE(IsZoomed(b));
    // The next window takes the maximised place of a destroyed one.
    SendMessage(m_client, WM_MDIDESTROY, WPARAM(WORD(b)), 0);
    EXPECT_EQ(active(), a);
    EXPECT_TRUE(IsZoomed(a));
    EXPECT_EQ(caption(), "Frame - [A]");
    SendMessage(m_client, WM_MDIDESTROY, WPARAM(WORD(a)), 0);
    EXPECT_EQ(caption(), "Frame");
    // With the last document the separator goes as well, and the menu is back to its own two
    // items.
    EXPECT_EQ(windowList(), (std::vector<std::string>{"&Cascade", "&Tile"}));
}

TEST_F(Mdi, MaximisedWindowsBoxesStandAtTheEndsOfTheMenuBar) {
    HWND a = create("A", WS_MAXIMIZE);
    // A band of the frame's window where nothing else paints meanwhile stands in for the bar.
    const RECT client = clientInWindow(m_frame);
    // A bar 400 wide and 18 high in window coordinates. Counted from its left edge, the system box
    // takes 0 to 18, the items 19 to 381 and the restore box 382 to 400, with one pixel free on
    // either side of the items.
    const RECT bar{client.left + 10, client.top + 100, client.left + 410, client.top + 118};
    const MdiBarBoxes boxes = mdiMenuBarBoxes(m_frame, bar);
    ASSERT_EQ(boxes.child, a);
    EXPECT_EQ(boxes.sysBox.left, bar.left);
    EXPECT_EQ(boxes.sysBox.right, bar.left + 18);
    EXPECT_EQ(boxes.sysBox.bottom, bar.bottom - 1);  // the bar's bottom line stays
    EXPECT_EQ(boxes.restoreBox.right, bar.right);
    EXPECT_EQ(boxes.restoreBox.left, bar.right - 18);
    EXPECT_EQ(boxes.items.left, boxes.sysBox.right + 1);
    EXPECT_EQ(boxes.items.right, boxes.restoreBox.left - 1);

    HDC dc = GetWindowDC(m_frame);
    mdiPaintMenuBarBoxes(m_frame, dc, boxes);
    ReleaseDC(m_frame, dc);
    // The boxes are in window coordinates, while backingPixel is given points relative to the
    // frame's client area, so the client's offset is taken off.
    auto at = [&](const RECT& box, int dx, int dy) {
        return POINT{box.left + dx - client.left, box.top + dy - client.top};
    };
    // Each row names one point that tells a part of the drawing from its surroundings. Moving or
    // resizing a glyph means choosing these offsets again.
    const struct {
        const char* name;
        POINT pt;
        int color;
    } rows[] = {
        {"system box background", at(boxes.sysBox, 1, 1), COLOR_MENU},
        {"system box glyph outline", at(boxes.sysBox, 4, 6), COLOR_WINDOWFRAME},
        {"system box glyph shadow", at(boxes.sysBox, 13, 9), COLOR_BTNSHADOW},
        {"restore box face", at(boxes.restoreBox, 3, 3), COLOR_BTNFACE},
        {"restore box up arrow", at(boxes.restoreBox, 8, 3), COLOR_BTNTEXT},
        {"restore box shadow", at(boxes.restoreBox, 17, 8), COLOR_BTNSHADOW},
    };
    for (const auto& row : rows)
        EXPECT_EQ(m_session.backingPixel(m_frame, row.pt), GetSysColor(row.color)) << row.name;

    // A press on the restore box, released on it as the tracking starts, restores the window.
    RECT window;
    GetWindowRect(m_frame, &window);
    // The bar is passed in window coordinates but the mouse point in screen coordinates, hence the
    // frame's origin here. 9 across and 8 down is about the middle of a box 18 wide and 17 high.
    const POINT pt{window.left + boxes.restoreBox.left + 9, window.top + boxes.restoreBox.top + 8};
    // The release goes in before the press is handled, because mdiMenuBarPress tracks the mouse
    // inside the call and the test has no chance to send one until it returns.
    m_session.mouseUp(pt);
    EXPECT_TRUE(mdiMenuBarPress(m_frame, bar, pt));
    idle();
    EXPECT_FALSE(IsZoomed(a));
    EXPECT_EQ(mdiMenuBarBoxes(m_frame, bar).child, HWND());
    // Without a maximised document there are no boxes, so the same press is not taken and the
    // caller may go on to handle it as one on the bar.
    EXPECT_FALSE(mdiMenuBarPress(m_frame, bar, pt));
}

TEST_F(Mdi, MinimisedWindowsBecomeIconsWithOwnedTitlesAlongTheBottom) {
    HWND a = create("A", 0, {0, 0, 200, 150});
    HWND b = create("B", 0, {250, 0, 200, 150});
    m_activations.clear();
    // b goes first although a is older, which shows that the order of minimising decides the cells
    // and not the order of creation.
    SendMessage(b, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    SendMessage(a, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    idle();
    const SIZE area = clientSize();
    ASSERT_TRUE(IsIconic(a) && IsIconic(b));
    // First free cell first: b took the one at the left, a the next.
    EXPECT_TRUE(sameRect(inClient(b), RECT{20, area.cy - 60, 52, area.cy - 28}))
        << str(inClient(b));
    EXPECT_TRUE(sameRect(inClient(a), RECT{92, area.cy - 60, 124, area.cy - 28}))
        << str(inClient(a));
    // Minimising keeps the active window; the keyboard leaves what cannot be seen.
    EXPECT_TRUE(m_activations.empty());
    EXPECT_EQ(active(), b);
    EXPECT_FALSE(IsChild(b, GetFocus()));

    // Each icon has a title under it, owned by its window; the walk that skips owned children
    // sees the two document windows only.
    int titles = 0;
    // This walk takes the owned children that documents() leaves out, and checks each title
    // against the icon of its owner.
    for (HWND c = GetWindow(m_client, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (HWND owner = ownerOf(c)) {
            ++titles;
            RECT icon = inClient(owner);
            RECT title = inClient(c);
            EXPECT_EQ(title.top, icon.bottom + 2);
            // left + right is twice the centre, so a difference of 1 is half a pixel. That much is
            // unavoidable when icon and title widths are not both even or both odd.
            EXPECT_LE(std::abs((title.left + title.right) - (icon.left + icon.right)), 1);
            EXPECT_TRUE(IsWindowVisible(c));
        }
    }
    EXPECT_EQ(titles, 2);
    EXPECT_EQ(documents().size(), 2u);
    // The active icon's title shows as active.
    for (HWND c = GetWindow(m_client, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (ownerOf(c) == b) {
            EXPECT_TRUE(testing::pixelIs(m_session, c, {1, 1}, GetSysColor(COLOR_ACTIVECAPTION)));
        }
    }

    // Restoring one takes its title away; arranging closes the gap it left.
    SendMessage(b, WM_SYSCOMMAND, SC_RESTORE, 0);
    idle();
    EXPECT_FALSE(IsIconic(b));
    // The place it had before it was minimised: x 250 plus a width of 200 gives 450.
    EXPECT_TRUE(sameRect(inClient(b), RECT{250, 0, 450, 150}));
    EXPECT_EQ(GetFocus(), viewOf(b));
    // Restoring b freed the first cell, but a stays in the second until the icons are arranged,
    // which then moves it from x 92 to x 20.
    SendMessage(m_client, WM_MDIICONARRANGE, 0, 0);
    EXPECT_TRUE(sameRect(inClient(a), RECT{20, area.cy - 60, 52, area.cy - 28}))
        << str(inClient(a));
    int left = 0;
    for (HWND c = GetWindow(m_client, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        left += ownerOf(c) ? 1 : 0;
    EXPECT_EQ(left, 1);
}

TEST_F(Mdi, AnIconOverADocumentWindowShowsItsTitleToo) {
    const SIZE area = clientSize();
    // a covers the whole client, the strip for icons included, so b's title can be seen only if it
    // lies above a in the Z order.
    HWND a = create("A", 0, {0, 0, area.cx, area.cy});
    HWND b = create("B", 0, {40, 40, 200, 150});
    // b stays active and on top as an icon, over a.
    SendMessage(b, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    idle();
    HWND title = HWND();
    for (HWND c = GetWindow(m_client, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (ownerOf(c) == b)
            title = c;
    ASSERT_TRUE(IsWindow(title));
    // The checks run twice with the same title window. At the end of the first round a is brought
    // over b and b back over a, so the second round shows that the title came up again together
    // with its icon.
    for (const char* step : {"minimised on top", "brought back over the other"}) {
        SCOPED_TRACE(step);
        // The title has to sit directly below its icon. With a between the two, a would paint over
        // it.
        EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), title);
        EXPECT_TRUE(testing::pixelIs(m_session, title, {1, 1}, GetSysColor(COLOR_ACTIVECAPTION)));
        SendMessage(m_client, WM_MDIACTIVATE, WPARAM(WORD(a)), 0);
        idle();
        SendMessage(m_client, WM_MDIACTIVATE, WPARAM(WORD(b)), 0);
        idle();
    }
}

TEST_F(Mdi, DestroyingDocumentsBySkippingOwnedChildrenEnds) {
    create("A");
    HWND b = create("B");
    create("C");
    SendMessage(b, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    idle();
    // Wherever a walk meets the icon title, destroying it stands for its window.
    for (HWND c = GetWindow(m_client, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (ownerOf(c) == b) {
            // Puts the title in front of all the others, so the loop below is sure to meet it
            // first and hand it to WM_MDIDESTROY in place of a document.
            SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            break;
        }
    ASSERT_EQ(ownerOf(GetWindow(m_client, GW_CHILD)), b);
    int rounds = 0;
    // The walk starts again from the first child after each destruction, since a document takes
    // its title with it and a remembered neighbour might be gone. The limit of 10 ends the loop if
    // a round should remove nothing.
    for (HWND first = GetWindow(m_client, GW_CHILD); first && rounds < 10;
         first = GetWindow(m_client, GW_CHILD)) {
        SendMessage(m_client, WM_MDIDESTROY, WPARAM(WORD(first)), 0);
        ++rounds;
    }
    // There are four children at the start, three documents and one title, but three rounds are
    // enough: the one that meets the title removes b as well.
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(GetWindow(m_client, GW_CHILD), HWND());
    EXPECT_EQ(active(), HWND());
}

TEST_F(Mdi, CascadeStaggersByCaptionAndFrameWithTheActiveOnTop) {
    HWND a = create("A");
    HWND b = create("B");
    HWND c = create("C");
    SendMessage(m_client, WM_MDICASCADE, 0, 0);
    const SIZE area = clientSize();
    // One step is the height of a caption and a frame edge, so the caption of the window behind
    // stays in view.
    const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    // All three get the same size, the area less two steps. The bottom window starts at 0, the
    // next at one step and the top one at two, so the last ends exactly at the area's corner.
    EXPECT_TRUE(sameRect(inClient(a), RECT{0, 0, area.cx - 2 * step, area.cy - 2 * step}))
        << str(inClient(a));
    EXPECT_TRUE(sameRect(inClient(b), RECT{step, step, area.cx - step, area.cy - step}))
        << str(inClient(b));
    EXPECT_TRUE(sameRect(inClient(c), RECT{2 * step, 2 * step, area.cx, area.cy}))
        << str(inClient(c));
    EXPECT_EQ(GetWindow(m_client, GW_CHILD), c);
    EXPECT_EQ(active(), c);
}

TEST_F(Mdi, TileSharesTheAreaAboveTheIcons) {
    const SIZE area = clientSize();
    const int w = area.cx;
    const int h = area.cy;
    struct Row {
        const char* name;
        int windows;
        UINT how;
        bool icon;                   // one more window, minimised
        std::vector<RECT> expected;  // topmost window first
    };
    // The horizontal rows fit a number of columns equal to the whole part of the square root of
    // the count, with the windows left over going to the last column: five give 2 columns, of 2
    // and 3 windows. Edges are multiplied before dividing, so for h = 401 the second of three ends
    // at 2 * 401 / 3 = 267, not at 2 * 133 = 266.
    const Row rows[] = {
        {"one", 1, MDITILE_HORIZONTAL, false, {{0, 0, w, h}}},
        {"two horizontal", 2, MDITILE_HORIZONTAL, false, {{0, 0, w, h / 2}, {0, h / 2, w, h}}},
        {"two vertical", 2, MDITILE_VERTICAL, false, {{0, 0, w / 2, h}, {w / 2, 0, w, h}}},
        {"three horizontal",
         3,
         MDITILE_HORIZONTAL,
         false,
         {{0, 0, w, h / 3}, {0, h / 3, w, 2 * h / 3}, {0, 2 * h / 3, w, h}}},
        {"four horizontal",
         4,
         MDITILE_HORIZONTAL,
         false,
         {{0, 0, w / 2, h / 2}, {0, h / 2, w / 2, h}, {w / 2, 0, w, h / 2}, {w / 2, h / 2, w, h}}},
        {"five horizontal: the second column one more",
         5,
         MDITILE_HORIZONTAL,
         false,
         {{0, 0, w / 2, h / 2},
          {0, h / 2, w / 2, h},
          {w / 2, 0, w, h / 3},
          {w / 2, h / 3, w, 2 * (h) / 3},
          {w / 2, 2 * h / 3, w, h}}},
        {"two horizontal over an icon",
         2,
         MDITILE_HORIZONTAL,
         true,
         {{0, 0, w, (h - 64) / 2}, {0, (h - 64) / 2, w, h - 64}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from an empty client. Documents left from the row before would count as
        // windows to be tiled.
        while (HWND first = GetWindow(m_client, GW_CHILD))
            SendMessage(m_client, WM_MDIDESTROY, WPARAM(WORD(first)), 0);
        if (row.icon)
            create("icon", WS_MINIMIZE);
        for (int i = 0; i < row.windows; ++i) create(("W" + std::to_string(i)).c_str());
        SendMessage(m_client, WM_MDITILE, row.how, 0);
        // The tiled windows from the top down, the order in which the expected rectangles are
        // listed. The icon and its title are left out, as they keep their own place.
        std::vector<HWND> order;
        for (HWND c = GetWindow(m_client, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (!ownerOf(c) && !IsIconic(c))
                order.push_back(c);
        ASSERT_EQ(order.size(), row.expected.size());
        for (size_t i = 0; i < order.size(); ++i)
            EXPECT_TRUE(sameRect(inClient(order[i]), row.expected[i]))
                << i << ": " << str(inClient(order[i]));
    }
}

TEST_F(Mdi, SetMenuMovesTheWindowListAndKeepsIt) {
    HWND a = create("A");
    create("B");
    EXPECT_EQ(windowList(), (std::vector<std::string>{"&Cascade", "&Tile", "-", "&1 A", "*&2 B"}));

    HMENU bar2 = CreateMenu();
    HMENU window2 = CreatePopupMenu();
    AppendMenu(window2, MF_STRING, 900, "&Arrange");
    AppendMenu(bar2, MF_POPUP, UINT(WORD(window2)), "&Windows");
    // The low word carries the new frame menu and the high word the new window menu. The reply is
    // the frame menu that was replaced, which is the caller's to destroy from then on.
    HMENU replaced(
        LOWORD(SendMessage(m_client, WM_MDISETMENU, 0, MAKELPARAM(WORD(bar2), WORD(window2)))));
    EXPECT_EQ(replaced, m_bar);
    EXPECT_EQ(GetMenu(m_frame), bar2);
    EXPECT_EQ(windowList(m_windowMenu), (std::vector<std::string>{"&Cascade", "&Tile"}));
    EXPECT_EQ(windowList(window2), (std::vector<std::string>{"&Arrange", "-", "&1 A", "*&2 B"}));
    // This destroys the fixture's window menu too, as it is a submenu of the old bar. From here on
    // windowList() must be given a menu.
    DestroyMenu(replaced);

    // A frame menu alone keeps the window menu; the caller destroys the one it gets back.
    HMENU bar3 = CreateMenu();
    AppendMenu(bar3, MF_STRING, 100, "&Open");
    // A zero high word gives no new window menu, so the list remains with window2 although bar2 is
    // no longer on the frame.
    replaced = HMENU(LOWORD(SendMessage(m_client, WM_MDISETMENU, 0, MAKELPARAM(WORD(bar3), 0))));
    EXPECT_EQ(replaced, bar2);
    DestroyMenu(replaced);
    // Its window menu went with it; the list lives on and shows in the next one given.
    SendMessage(m_client, WM_MDIACTIVATE, WPARAM(WORD(a)), 0);
    create("C");
    HMENU bar4 = CreateMenu();
    HMENU window4 = CreatePopupMenu();
    AppendMenu(bar4, MF_POPUP, UINT(WORD(window4)), "&Window");
    replaced = HMENU(
        LOWORD(SendMessage(m_client, WM_MDISETMENU, 0, MAKELPARAM(WORD(bar4), WORD(window4)))));
    EXPECT_EQ(replaced, bar3);
    DestroyMenu(replaced);
    // The menu given was empty, so no separator comes before the list. It includes C, created
    // while there was no menu to show it in.
    EXPECT_EQ(windowList(window4), (std::vector<std::string>{"&1 A", "&2 B", "*&3 C"}));
    // Giving the menu shown already replaces nothing.
    EXPECT_EQ(SendMessage(m_client, WM_MDISETMENU, 0, MAKELPARAM(WORD(bar4), 0)), 0);
}

TEST_F(Mdi, ChoosingAWindowMenuEntryActivatesOrRestoresItsWindow) {
    HWND a = create("A");
    HWND b = create("B");
    // The first entry's command is kFirstChild itself, so this stands for choosing "&1 A".
    SendMessage(m_frame, WM_COMMAND, kFirstChild, 0);
    EXPECT_EQ(active(), a);
    EXPECT_EQ(windowList().back(), "&2 B");
    // b is minimised while a is active, so choosing it has to do two things, restore it and
    // activate it.
    SendMessage(b, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    SendMessage(m_frame, WM_COMMAND, kFirstChild + 1, 0);
    EXPECT_EQ(active(), b);
    EXPECT_FALSE(IsIconic(b));
    // Other commands are the frame's own; a command past the list does nothing.
    SendMessage(m_frame, WM_COMMAND, 100, 0);
    // With two documents the valid commands end at kFirstChild + 1. This one reaches no window,
    // and it is not reported as one of the frame's own either.
    SendMessage(m_frame, WM_COMMAND, kFirstChild + 2, 0);
    EXPECT_EQ(m_frameCommands, (std::vector<UINT>{100}));
    EXPECT_EQ(active(), b);
}

// From the tenth window on the menu lists nine (the active one always among them) and
// "More Windows...", whose dialog lists them all and activates the one chosen.
TEST_F(Mdi, WindowMenuListsNineAndTheRestThroughMoreWindows) {
    std::vector<HWND> docs;
    for (int i = 1; i <= 12; ++i) docs.push_back(create(("W" + std::to_string(i)).c_str()));
    std::vector<std::string> expected = {"&Cascade", "&Tile", "-"};
    // The first eight entries follow the order of creation. W12 is active and lies beyond the
    // ninth place, so it takes the ninth entry from W9.
    for (int i = 1; i <= 8; ++i)
        expected.push_back("&" + std::to_string(i) + " W" + std::to_string(i));
    expected.push_back("*&9 W12");
    expected.push_back("&More Windows...");
    EXPECT_EQ(windowList(), expected);
    // The ninth entry stands for the window it shows.
    SendMessage(m_frame, WM_COMMAND, kFirstChild + 1, 0);
    EXPECT_EQ(active(), docs[1]);
    // Index 11 is the ninth entry, after two items and a separator. W2 is active and already among
    // the first eight, so the ninth goes back to W9.
    EXPECT_EQ(windowList()[11], "&9 W9");
    SendMessage(m_frame, WM_COMMAND, kFirstChild + 8, 0);
    EXPECT_EQ(active(), docs[8]);

    // The user opens the menu, takes "More Windows...", goes to the third title and presses
    // Enter.
    for (const char* key : {"Alt+w", "m", "Home", "Down", "Down", "Enter"}) m_session.press(key);
    idle();
    EXPECT_EQ(active(), docs[2]);
    EXPECT_EQ(windowList()[5], "*&3 W3");
    EXPECT_TRUE(m_frameCommands.empty());

    // Cancel changes nothing; with nine windows left the entry goes.
    for (const char* key : {"Alt+w", "m", "End", "Escape"}) m_session.press(key);
    idle();
    EXPECT_EQ(active(), docs[2]);
    // Destroyed from the end, which leaves W1 to W9. The menu shrinks from 13 items to 12: two of
    // its own, the separator and nine windows.
    for (int i = 11; i >= 9; --i)
        SendMessage(m_client, WM_MDIDESTROY, WPARAM(WORD(docs[size_t(i)])), 0);
    idle();
    EXPECT_EQ(windowList().size(), 12u);
    EXPECT_EQ(windowList().back(), "&9 W9");
}

TEST_F(Mdi, CtrlF6CyclesThroughEveryWindowAndCtrlF4ClosesTheActiveOne) {
    MdiAcceleratorApp app{m_client};
    m_session.startApp(app);
    HWND a = create("A");
    HWND b = create("B");
    HWND c = create("C");
    std::vector<HWND> seen;
    // After creation the Z order is c, b, a from the top. Ctrl+F6 sends the active window to the
    // back and takes the one below: b, then a, then c, which restores the order it started from.
    for (int i = 0; i < 3; ++i) {
        m_session.press("Ctrl+F6");
        idle();
        seen.push_back(active());
    }
    EXPECT_EQ(seen, (std::vector<HWND>{b, a, c}));
    seen.clear();
    // With Shift the bottom window comes to the top instead, so from c, b, a the round goes a, b,
    // c and again ends as it began.
    for (int i = 0; i < 3; ++i) {
        m_session.press("Ctrl+Shift+F6");
        idle();
        seen.push_back(active());
    }
    EXPECT_EQ(seen, (std::vector<HWND>{a, b, c}));
    EXPECT_EQ(GetFocus(), viewOf(c));

    m_session.press("Ctrl+F4");
    idle();
    EXPECT_FALSE(IsWindow(c));
    // Which of the two remaining windows takes over is left open here; what matters is that one
    // does.
    EXPECT_NE(active(), HWND());
    EXPECT_EQ(documents().size(), 2u);
}

TEST_F(Mdi, AWindowRefusingCreationLeavesNothingBehind) {
    HWND a = create("A");
    m_activations.clear();
    // docProc answers WM_CREATE with -1 for this title, by which time the client may already have
    // counted the window in. The checks that follow make sure a was not disturbed.
    EXPECT_EQ(create("refuse"), HWND());
    EXPECT_EQ(documents(), std::vector<HWND>{a});
    EXPECT_EQ(active(), a);
    EXPECT_TRUE(m_activations.empty());
    EXPECT_EQ(windowList(), (std::vector<std::string>{"&Cascade", "&Tile", "-", "*&1 A"}));
    // The identifiers stay in step with the list.
    HWND b = create("B");
    // The number meant for the refused window is free again, so b becomes the second and not the
    // third.
    EXPECT_EQ(GetDlgCtrlID(b), int(kFirstChild + 1));
}

TEST_F(Mdi, AWindowDestroyedDirectlyIsLetGoOfAllTheSame) {
    HWND a = create("A");
    HWND b = create("B");
    // The client gets no WM_MDIDESTROY here. It has to learn of the loss from the destruction
    // itself and then pass on the activation and shorten the list.
    DestroyWindow(b);
    idle();
    EXPECT_EQ(active(), a);
    EXPECT_EQ(windowList(), (std::vector<std::string>{"&Cascade", "&Tile", "-", "*&1 A"}));
}

TEST_F(Mdi, ClientFollowsTheFrameAndAMaximisedWindowFollowsTheClient) {
    HWND a = create("A", WS_MAXIMIZE);
    // One change of the frame's size has to run through two levels, first to the client and from
    // there to the maximised document.
    SetWindowPos(m_frame, HWND(), 0, 0, 500, 400, SWP_NOZORDER | SWP_NOMOVE);
    idle();
    RECT frameClient;
    GetClientRect(m_frame, &frameClient);
    EXPECT_EQ(clientSize().cx, frameClient.right);
    EXPECT_EQ(clientSize().cy, frameClient.bottom);
    RECT rc;
    GetClientRect(a, &rc);
    EXPECT_EQ(rc.right, clientSize().cx);
    EXPECT_EQ(rc.bottom, clientSize().cy);
}

TEST_F(Mdi, MovingAMaximisedWindowAwayAndBackGivesItTwoSizeChanges) {
    // What a program does to make a document window lay itself out again.
    HWND a = create("A", WS_MAXIMIZE);
    RECT rc;
    GetWindowRect(a, &rc);
    POINT tl{rc.left, rc.top};
    POINT br{rc.right, rc.bottom};
    // The document's outer rectangle in client coordinates. Its border and caption lie outside the
    // client, so moving it back to exactly this place makes its client area fill the client again.
    ScreenToClient(m_client, &tl);
    ScreenToClient(m_client, &br);
    m_sizes.clear();
    ShowWindow(a, SW_HIDE);
    MoveWindow(a, 0, 0, 0, 0, TRUE);
    MoveWindow(a, tl.x, tl.y, br.x - tl.x, br.y - tl.y, TRUE);
    ShowWindow(a, SW_SHOWNA);
    idle();
    const SIZE area = clientSize();
    // Hiding and showing add no size messages, so each record belongs to one of the two moves.
    // Both carry SIZE_MAXIMIZED, as MoveWindow does not end the maximised state.
    ASSERT_EQ(m_sizes.size(), 2u);
    EXPECT_EQ(m_sizes[0], std::make_tuple(SIZE_MAXIMIZED, 0, 0));
    EXPECT_EQ(m_sizes[1], std::make_tuple(SIZE_MAXIMIZED, int(area.cx), int(area.cy)));
    EXPECT_TRUE(IsZoomed(a));
    EXPECT_EQ(caption(), "Frame - [A]");
}

// The maximised window's boxes in the frame's menu bar, on the screen.
MdiBarBoxes barBoxesOnScreen(HWND frame) {
    // The layout gives the bar in window coordinates, and the boxes come out the same way. Adding
    // the frame's origin turns them into points a click can use. `child` is null when no document
    // is maximised.
    MdiBarBoxes boxes = mdiMenuBarBoxes(frame, layoutOfWindow(frame).menu);
    RECT window;
    GetWindowRect(frame, &window);
    for (RECT* r : {&boxes.sysBox, &boxes.restoreBox, &boxes.items})
        OffsetRect(r, window.left, window.top);
    return boxes;
}

POINT middle(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Where item i of a menu shows once the menu is open with its top-left at `at`.
POINT menuItemAt(HMENU menu, POINT at, int i) {
    // Repeats the popup's own layout with the screen's menu font, so the point can be worked out
    // before the popup is open. The menu must exist, and i is a position counted from 0 with
    // separators included.
    ScreenMenuFont font;
    const PopupLayout l = layoutPopup(*findMenu(menu), font.font().height(), font.font().measure());
    const RECT& r = l.items[size_t(i)];
    return POINT{at.x + (r.left + r.right) / 2, at.y + (r.top + r.bottom) / 2};
}

constexpr int kCloseItem = 6;  // after Restore, Move, Size, Minimize, Maximize and a separator

TEST_F(Mdi, MaximisedWindowsBoxesInTheFramesBarAnswerTheMouse) {
    HWND a = create("A", WS_MAXIMIZE);
    MdiBarBoxes boxes = barBoxesOnScreen(m_frame);
    ASSERT_EQ(boxes.child, a);
    // This point lies on the face of the restore box. It is read again after the click, when the
    // plain menu colour shows that the box has left the bar.
    const POINT restoreFace{boxes.restoreBox.left + 3, boxes.restoreBox.top + 3};
    EXPECT_TRUE(testing::screenPixelIs(m_session, restoreFace, GetSysColor(COLOR_BTNFACE)));
    EXPECT_TRUE(testing::screenPixelIs(m_session,
                                       POINT{boxes.sysBox.left + 4, boxes.sysBox.top + 6},
                                       GetSysColor(COLOR_WINDOWFRAME)));

    // A click on the restore box restores the window, and the boxes leave the bar.
    m_session.click(middle(boxes.restoreBox));
    idle();
    EXPECT_TRUE(IsWindow(a));
    EXPECT_FALSE(IsZoomed(a));
    EXPECT_EQ(mdiMaximizedChild(m_frame), HWND());
    EXPECT_TRUE(testing::screenPixelIs(m_session, restoreFace, GetSysColor(COLOR_MENU)));

    // A click on the system-menu box opens the window's own menu under it, a surface of its
    // own; its Close closes that window, not the frame.
    SendMessage(m_client, WM_MDIMAXIMIZE, WPARAM(WORD(a)), 0);
    idle();
    boxes = barBoxesOnScreen(m_frame);
    ASSERT_EQ(boxes.child, a);
    // Fetched while the document exists; it is compared below, after Close has destroyed the
    // window.
    const HMENU docMenu = GetSystemMenu(a, FALSE);
    std::vector<HMENU> opened;
    RECT popupRect{};
    bool ownSurface = false;
    // The popup lives only while the menu is open, so its place and surface are noted on the way.
    // A high word of 1 in WM_INITMENUPOPUP marks a system menu, and the message goes to the frame
    // although the menu is the document's.
    m_spy = [&](HWND to, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITMENUPOPUP && to == m_frame && HIWORD(lParam) == 1)
            opened.push_back(HMENU(WORD(wParam)));
        HWND popup = FindWindow(kPopupMenuClass, nullptr);
        if (message == WM_MENUSELECT && popup) {
            GetWindowRect(popup, &popupRect);
            for (SurfaceId id : m_session.host().surfacesInZOrder())
                if (m_session.host().surface(id)->desc.kind == SurfaceKind::PopupMenu)
                    ownSurface = true;
        }
    };
    // The popup hangs from the lower left corner of the box. The same point is used to find the
    // Close item and, afterwards, to check where the popup stood.
    const POINT at{boxes.sysBox.left, boxes.sysBox.bottom};
    m_session.click(middle(boxes.sysBox));
    m_session.moveTo(menuItemAt(docMenu, at, kCloseItem));
    m_session.click(menuItemAt(docMenu, at, kCloseItem));
    idle();
    // The spy refers to local variables of this test, so it must be removed before they go out of
    // scope.
    m_spy = nullptr;
    EXPECT_EQ(opened, std::vector<HMENU>{docMenu});
    EXPECT_TRUE(ownSurface);
    EXPECT_EQ(popupRect.left, at.x);
    EXPECT_EQ(popupRect.top, at.y);
    EXPECT_FALSE(IsWindow(a));
    EXPECT_TRUE(IsWindow(m_frame));
    EXPECT_FALSE(FindWindow(kPopupMenuClass, nullptr));
    EXPECT_EQ(GetCapture(), HWND());
}

TEST_F(Mdi, MaximisedWindowsSystemMenuIsTheBarsStopBeforeItsFirstItem) {
    enum class Ends { Maximised, Restored, Closed };
    struct Case {
        const char* name;
        std::vector<const char*> keys;
        std::vector<std::string> opened;  // the popups, in order
        Ends ends;
        std::vector<UINT> commands;
    };
    // Walking left from File, the document's system menu comes first and the frame's second.
    // "Left" after "Alt+f" therefore opens "doc", and one more opens "frame". With a popup open,
    // one Escape closes it and a second leaves the bar.
    const Case cases[] = {
        {"left-from-the-first-popup", {"Alt+f", "Left", "c"}, {"file", "doc"}, Ends::Closed, {}},
        {"right-comes-back",
         {"Alt+f", "Left", "Right", "Enter"},
         {"file", "doc", "file"},
         Ends::Maximised,
         {100}},
        {"the-frames-menu-lies-beyond",
         {"Alt+f", "Left", "Left", "Escape", "Escape"},
         {"file", "doc", "frame"},
         Ends::Maximised,
         {}},
        {"alt-left-down-restores", {"Alt", "Left", "Down", "r"}, {"doc"}, Ends::Restored, {}},
        {"alt-minus-opens-it", {"Alt+-", "c"}, {"doc"}, Ends::Closed, {}},
        {"alt-minus-escape-leaves", {"Alt+-", "Escape", "Escape"}, {"doc"}, Ends::Maximised, {}},
    };
    for (const Case& c : cases) {
        // documents() is called once and returns its own list, so destroying the windows does not
        // upset the loop. Each case needs a fresh document, as some close or restore theirs.
        for (HWND d : documents()) SendMessage(m_client, WM_MDIDESTROY, WPARAM(WORD(d)), 0);
        HWND a = create("A", WS_MAXIMIZE);
        const HMENU docMenu = GetSystemMenu(a, FALSE);
        const HMENU frameMenu = GetSystemMenu(m_frame, FALSE);
        std::vector<std::string> opened;
        m_spy = [&](HWND, UINT message, WPARAM wParam, LPARAM) {
            if (message != WM_INITMENUPOPUP)
                return;
            const HMENU m{WORD(wParam)};
            // Turns handles into names, so a failure shows which popup came in which order. "?"
            // stands for a menu the cases do not expect.
            opened.push_back(m == docMenu                ? "doc"
                             : m == frameMenu            ? "frame"
                             : m == GetSubMenu(m_bar, 0) ? "file"
                                                         : "?");
        };
        m_frameCommands.clear();
        for (const char* k : c.keys) m_session.press(k);
        idle();
        m_spy = nullptr;
        EXPECT_EQ(opened, c.opened) << c.name;
        EXPECT_EQ(m_frameCommands, c.commands) << c.name;
        EXPECT_EQ(IsWindow(a) != FALSE, c.ends != Ends::Closed) << c.name;
        // A closed window has no maximised state to ask for; the check before has already settled
        // whether it should exist.
        if (IsWindow(a)) {
            EXPECT_EQ(IsZoomed(a) != FALSE, c.ends == Ends::Maximised) << c.name;
        }
        EXPECT_TRUE(IsWindow(m_frame)) << c.name;
        EXPECT_FALSE(FindWindow(kPopupMenuClass, nullptr)) << c.name;
        EXPECT_EQ(GetCapture(), HWND()) << c.name;
    }
}

TEST_F(Mdi, MaximisedWindowsSystemBoxIsInvertedWhileTheKeyboardHasIt) {
    HWND a = create("A", WS_MAXIMIZE);
    const RECT client = clientInWindow(m_frame);
    const RECT box = mdiMenuBarBoxes(m_frame, layoutOfWindow(m_frame).menu).sysBox;
    // One pixel inside the box lies on its background and clear of the glyph, so the colour
    // changes only when the whole box is inverted.
    const POINT corner{box.left + 1 - client.left, box.top + 1 - client.top};
    const COLORREF menu = GetSysColor(COLOR_MENU);
    std::vector<COLORREF> seen;  // the box's corner as each bar stop is selected
    m_spy = [&](HWND to, UINT message, WPARAM, LPARAM lParam) {
        // Read as the message arrives, so the bar has to be painted before it reports a selection.
        // A low word of 0xFFFF announces the end of the menu, not a stop on the bar, and is left
        // out.
        if (to == m_frame && message == WM_MENUSELECT && LOWORD(lParam) != 0xFFFF)
            seen.push_back(m_session.backingPixel(m_frame, corner));
    };
    m_session.press("Alt");
    m_session.press("Left");
    m_session.press("Right");
    m_session.press("Escape");
    idle();
    m_spy = nullptr;
    // Alt selects the first item and leaves the box plain, Left moves onto the box, Right moves
    // off it. The inverted colour has its 24 colour bits flipped, so white would turn into black.
    EXPECT_EQ(seen, (std::vector<COLORREF>{menu, COLORREF(menu ^ 0xFFFFFF), menu}));
    EXPECT_EQ(m_session.backingPixel(m_frame, corner), menu);
    EXPECT_TRUE(IsZoomed(a));
}

TEST_F(Mdi, ARestoredWindowsMenuOpensUnderItsCaptionBoxByAltMinusOrAClick) {
    HWND a = create("A", 0, {10, 10, 200, 150});
    HWND b = create("B", 0, {60, 40, 200, 150});
    ASSERT_EQ(active(), b);
    const HMENU docMenu = GetSystemMenu(b, FALSE);
    std::vector<std::pair<HWND, HMENU>> opened;
    RECT popupRect{};
    // The receiver is noted together with the menu: for a restored document the message goes to
    // the document itself, where for a maximised one it goes to the frame.
    m_spy = [&](HWND to, UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_INITMENUPOPUP)
            opened.push_back({to, HMENU(WORD(wParam))});
        if (message == WM_MENUSELECT && FindWindow(kPopupMenuClass, nullptr))
            GetWindowRect(FindWindow(kPopupMenuClass, nullptr), &popupRect);
    };
    RECT window;
    // Taken before the keys, because "c" closes the window and its place could not be asked for
    // afterwards.
    GetWindowRect(b, &window);
    const RECT box = layoutOfWindow(b).sysBox;
    m_session.press("Alt+-");
    m_session.press("c");
    idle();
    m_spy = nullptr;
    EXPECT_EQ(opened, (std::vector<std::pair<HWND, HMENU>>{{b, docMenu}}));
    EXPECT_EQ(popupRect.left, window.left + box.left);
    EXPECT_EQ(popupRect.top, window.top + box.bottom);
    EXPECT_FALSE(IsWindow(b));
    EXPECT_TRUE(IsWindow(a));

    // A click on the caption's box opens the same menu, the window's own and not the frame's.
    opened.clear();
    m_spy = [&](HWND to, UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_INITMENUPOPUP)
            opened.push_back({to, HMENU(WORD(wParam))});
    };
    GetWindowRect(a, &window);
    const RECT boxA = layoutOfWindow(a).sysBox;
    const POINT at{window.left + boxA.left, window.top + boxA.bottom};
    RECT boxOnScreen = boxA;
    OffsetRect(&boxOnScreen, window.left, window.top);
    m_session.click(middle(boxOnScreen));
    m_session.moveTo(menuItemAt(GetSystemMenu(a, FALSE), at, kCloseItem));
    m_session.click(menuItemAt(GetSystemMenu(a, FALSE), at, kCloseItem));
    // Read before idle(), after which the window is expected to be gone and can no longer be asked
    // for its menu.
    const HMENU menuA = GetSystemMenu(a, FALSE);
    idle();
    m_spy = nullptr;
    EXPECT_EQ(opened, (std::vector<std::pair<HWND, HMENU>>{{a, menuA}}));
    EXPECT_FALSE(IsWindow(a));
    EXPECT_TRUE(IsWindow(m_frame));
    EXPECT_EQ(GetCapture(), HWND());
}

// Closing any one of many windows: those created after it move up a place (identifier and
// window menu entry), every one left is still found by the client, and Ctrl+F6 still goes
// round them all in Z order, past the icon titles among them.
TEST_F(Mdi, ClosingAnyWindowKeepsTheOthersNumberedAndInTheRound) {
    struct Case {
        const char* name;
        size_t close;  // creation index; the last is the active one
    };
    for (const Case& c : {Case{"the first", 0}, Case{"one in the middle", 6},
                          Case{"a minimised one", 3}, Case{"the active one", 11}}) {
        SCOPED_TRACE(c.name);
        std::vector<HWND> docs;
        for (int i = 1; i <= 12; ++i) docs.push_back(create(("W" + std::to_string(i)).c_str()));
        // Two of the twelve become icons, so there are titles in the Z order for the round to pass
        // over. Index 3 is also the one closed in the third case.
        for (size_t i : {size_t(3), size_t(8)}) ShowWindow(docs[i], SW_MINIMIZE);
        // Makes the last window active and topmost whatever the minimising did, which the case
        // that closes the active one depends on.
        SendMessage(m_client, WM_MDIACTIVATE, WPARAM(WORD(docs[11])), 0);
        idle();
        SendMessage(m_client, WM_MDIDESTROY, WPARAM(WORD(docs[c.close])), 0);
        idle();
        // The same shift the client has to make. After closing index 6, the window that was at 7
        // is at 6 and must have the identifier kFirstChild + 6.
        docs.erase(docs.begin() + long(c.close));

        for (size_t i = 0; i < docs.size(); ++i)
            EXPECT_EQ(GetDlgCtrlID(docs[i]), int(kFirstChild + i)) << "window " << i;
        const std::vector<std::string> list = windowList();
        // The ninth entry is not compared, as it may show the active window in place of the ninth.
        // A "*" is cut off first, since the active window can also be among these eight.
        for (size_t i = 0; i < 8; ++i) {
            char title[32] = {};
            GetWindowText(docs[i], title, int(sizeof title));
            EXPECT_EQ(list[3 + i].substr(list[3 + i][0] == '*' ? 1 : 0),
                      "&" + std::to_string(i + 1) + " " + title);
        }
        // Each is the client's own still: its menu command and WM_MDIACTIVATE reach it.
        for (size_t i : {size_t(0), size_t(5), docs.size() - 1}) {
            SendMessage(m_client, WM_MDIACTIVATE, WPARAM(WORD(docs[i])), 0);
            EXPECT_EQ(active(), docs[i]) << "window " << i;
        }
        SendMessage(m_frame, WM_COMMAND, kFirstChild + 2, 0);
        EXPECT_EQ(active(), docs[2]);

        // WM_MDINEXT visits every document once, each the next below in Z order as the
        // window before goes to the back.
        std::vector<HWND> order = documents();
        std::vector<HWND> seen{active()};
        for (size_t i = 1; i < docs.size(); ++i) {
            SendMessage(m_client, WM_MDINEXT, 0, 0);
            seen.push_back(active());
        }
        EXPECT_EQ(seen, order);
        // lParam 1 turns the direction round, which brings back the window that was active one
        // step earlier.
        SendMessage(m_client, WM_MDINEXT, 0, 1);
        EXPECT_EQ(active(), seen[seen.size() - 2]) << "back again with the previous one";

        for (HWND h : docs) SendMessage(m_client, WM_MDIDESTROY, WPARAM(WORD(h)), 0);
        idle();
        ASSERT_TRUE(documents().empty());
    }
}

// A newly minimised window takes the first cell no icon reaches into, wherever the user has
// dragged the icons: against trying every cell in turn, with icons of every size and place.
TEST(MdiIconCells, FirstFreeCellIsTheFirstNoIconMeets) {
    testing::Session session;
    // A fixed seed makes a failure repeat on the same standard library. The generator's numbers
    // are set by the C++ standard, but how the distribution maps them to a range may differ
    // between libraries.
    const unsigned seed = 20261224;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Both ends are included, so any(0, 2) gives 0, 1 or 2.
    auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    // An ordinary area, one narrower than the 72 from one cell to the next, and one that does not
    // start at the origin.
    const RECT areas[] = {{0, 0, 640, 480}, {0, 0, 60, 300}, {-30, 10, 400, 200}};
    for (const RECT& area : areas)
        for (int round = 0; round < 300; ++round) {
            std::vector<RECT> icons;
            const int count = any(0, 40);
            for (int i = 0; i < count; ++i) {
                // Mostly in cells, some dragged anywhere, a few of no size at all.
                RECT rc = mdiIconCell(area, any(0, 60));
                // True for about one icon in three. Width and height may come out as 0, and
                // IntersectRect finds no overlap with such an empty rectangle, so it must not
                // block a cell.
                if (any(0, 2) == 0) {
                    const int x = any(area.left - 80, area.right + 10);
                    const int y = any(area.bottom - 400, area.bottom + 10);
                    rc = RECT{x, y, x + any(0, 150), y + any(0, 150)};
                }
                icons.push_back(rc);
            }
            // Stays in force when cells 0 to count are all taken. That can happen because a large
            // icon reaches into several: a single one 150 wide can meet cells 0 and 1, and the
            // expected answer is then 2.
            int expected = count + 1;
            for (int n = 0; n <= count; ++n) {
                const RECT cell = mdiIconCell(area, n);
                RECT overlap;
                if (std::none_of(icons.begin(), icons.end(), [&](const RECT& rc) {
                        return IntersectRect(&overlap, &rc, &cell) != FALSE;
                    })) {
                    expected = n;
                    break;
                }
            }
            ASSERT_EQ(mdiFirstFreeIconCell(area, icons), expected)
                << "round " << round << " area left " << area.left;
        }
}

}  // namespace
}  // namespace platform::user
