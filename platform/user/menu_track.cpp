// Menu mode: the tracker's bar slots and popups, its loop, and the entry points that start it.
// The mouse and the keyboard feed it from menu_track_mouse.cpp and menu_track_keyboard.cpp.

#include "platform/user/detail/menu_track.h"

// platform
#include "platform/user/detail/mdi_menu_bar.h"
#include "platform/user/detail/menu_hooks.h"
#include "platform/user/detail/menu_model.h"
#include "platform/user/detail/menu_paint.h"
#include "platform/user/detail/menu_window.h"
#include "platform/user/detail/nonclient_state.h"
#include "platform/user/internal/window.h"

namespace platform::user {

namespace {

// One flag for all trackers. begin() sets it and finish() clears it, and the entry points test it
// so that menu mode does not start inside itself.
bool g_tracking = false;

// Both the client and the non-client ranges count as mouse input, so a press on a caption or a bar
// reaches onMouse() instead of being dispatched.
bool isMouse(UINT m) {
    return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
           (m >= WM_NCMOUSEMOVE && m <= WM_NCRBUTTONUP);
}

}  // namespace

// With ownerItself false the tracker climbs to the top-level window; with true it keeps the given
// one, which lets a document window show its own system menu. What is gathered here can go stale
// once the owner handles WM_INITMENU, so begin() reads the bar and the document again.
MenuTracker::MenuTracker(HWND owner, bool ownerItself)
    : m_owner(ownerItself ? owner : topLevelOf(owner)) {
    m_bar = barMenuOf(m_owner);
    if (DWORD(GetWindowLong(m_owner, GWL_STYLE)) & WS_SYSMENU)
        m_system = systemMenuFor(m_owner);
    findDocument();
}

// Leaves m_doc and m_docSystem either both set or both empty. A maximized document without
// WS_SYSMENU, or without a system menu, counts as no document, so other code can test m_docSystem
// alone.
void MenuTracker::findDocument() {
    m_doc = mdiMaximizedChild(m_owner);
    m_docSystem = HMENU();
    if (m_doc && (DWORD(GetWindowLong(m_doc, GWL_STYLE)) & WS_SYSMENU))
        m_docSystem = systemMenuFor(m_doc);
    if (!m_docSystem)
        m_doc = HWND();
}

MenuTracker::~MenuTracker() {
    closeFrom(0);
}

bool MenuTracker::active() {
    return g_tracking;
}

// Bar slots ---------------------------------------------------------------------------------

std::vector<int> MenuTracker::slots() const {
    std::vector<int> order;
    if (m_popupOnly)
        return order;
    if (m_system)
        order.push_back(kSystemSlot);
    // Between the frame's system menu and the first item, as the boxes stand.
    if (m_docSystem)
        order.push_back(kDocSystemSlot);
    // Slot numbers are positions in the menu, not in this list, so skipped separators leave gaps.
    // A window with a system menu and the items File, separator, Help gives kSystemSlot, 0, 2.
    if (Menu* bar = findMenu(m_bar))
        for (size_t i = 0; i < bar->items.size(); ++i)
            if (!bar->items[i].isSeparator())
                order.push_back(int(i));
    return order;
}

// The result is in screen coordinates. The two boxes come relative to the window and the items
// relative to the bar, hence the different offsets. A slot with nothing to show gives an empty
// rectangle.
RECT MenuTracker::slotRect(int slot) const {
    RECT window;
    GetWindowRect(m_owner, &window);
    if (slot == kSystemSlot) {
        RECT box = layoutOfWindow(m_owner).sysBox;
        OffsetRect(&box, window.left, window.top);
        return box;
    }
    if (slot == kDocSystemSlot) {
        RECT box = mdiMenuBarBoxes(m_owner, layoutOfWindow(m_owner).menu).sysBox;
        OffsetRect(&box, window.left, window.top);
        return box;
    }
    Menu* bar = findMenu(m_bar);
    RECT barRect = menuBarScreenRect(m_owner);
    if (!bar || slot < 0 || IsRectEmpty(&barRect))
        return RECT{0, 0, 0, 0};
    ScreenMenuFont font;
    BarLayout l = layoutBar(*bar, barRect.right - barRect.left, font.font().measure());
    if (size_t(slot) >= l.items.size())
        return RECT{0, 0, 0, 0};
    RECT r = l.items[size_t(slot)];
    OffsetRect(&r, barRect.left, barRect.top);
    // An item that runs past the bar is cut at its edge: with the bar ending at x 300, an item
    // from 260 to 320 becomes 260 to 300.
    r.right = std::min(r.right, int(barRect.right));
    return r;
}

int MenuTracker::slotAt(POINT screen) const {
    if (m_popupOnly)
        return kNoSlot;
    for (int slot : slots())
        if (rectContains(slotRect(slot), screen))
            return slot;
    return kNoSlot;
}

void MenuTracker::selectSlot(int slot) {
    // Popups close even when the slot stays the same, so a caller that wants one open must call
    // openSlot() afterwards. The early return below only saves a repaint and a repeated
    // WM_MENUSELECT.
    closeFrom(0);
    if (slot == m_barSel)
        return;
    m_barSel = slot;
    if (MenuWindowState* s = menuWindowState(m_owner, true)) {
        // Items keep their position and the document's box has a value of its own; the frame's
        // system slot and no slot both become -1, which marks nothing in the bar.
        s->barSelected = slot >= 0 ? slot : slot == kDocSystemSlot ? kBarDocumentBox : -1;
        repaintMenuBar(m_owner);
    }
    if (slot == kSystemSlot)
        sendMenuSelect(m_system, -1, true);
    else if (slot == kDocSystemSlot)
        sendMenuSelect(m_docSystem, -1, true);
    else if (slot >= 0)
        sendMenuSelect(m_bar, slot, false);
}

void MenuTracker::switchTo(int slot, bool selectFirst) {
    selectSlot(slot);
    openSlot(slot, selectFirst);
}

void MenuTracker::moveSlot(int step) {
    std::vector<int> order = slots();
    if (order.empty())
        return;
    size_t at = 0;
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == m_barSel)
            at = i;
    // Has to be read before selectSlot(), which closes the popups.
    const bool reopen = !m_levels.empty();
    // Adding the size keeps the sum unsigned and makes the ends wrap. With four slots, a step back
    // from 0 is (0 + 4 + 3) % 4 = 3, and a step forward from 3 is (3 + 4 + 1) % 4 = 0.
    int next = order[(at + order.size() + size_t(step > 0 ? 1 : order.size() - 1)) % order.size()];
    selectSlot(next);
    if (reopen)
        openSlot(next, true);
}

// False means that nothing opened: the menu is gone, or the item is a plain command or a grayed
// popup. A system menu is refreshed first, so its items are up to date before the owner hears of
// it.
bool MenuTracker::openSlot(int slot, bool selectFirst) {
    if (slot == kSystemSlot) {
        if (!findMenu(m_system))
            return false;
        refreshSystemMenu(m_owner, m_system);
        return openPopup(m_system, 0, true, slotRect(slot), true, selectFirst);
    }
    if (slot == kDocSystemSlot) {
        if (!findMenu(m_docSystem) || !IsWindow(m_doc))
            return false;
        refreshSystemMenu(m_doc, m_docSystem);
        return openPopup(m_docSystem, 0, true, slotRect(slot), true, selectFirst);
    }
    const MenuEntry* e = entryAt(m_bar, slot);
    if (!e || !e->isPopup() || !e->enabled())
        return false;
    return openPopup(e->popup, slot, false, slotRect(slot), true, selectFirst);
}

// Popups ------------------------------------------------------------------------------------

bool MenuTracker::openPopup(HMENU menu, int posInParent, bool system, const RECT& anchor,
                            bool below, bool selectFirst, UINT align) {
    // The owner may add, change or destroy items in this message, so the menu is looked up and
    // measured only after it returns. If the owner itself is gone, menu mode ends; if only the
    // menu is gone, just this opening fails.
    SendMessage(m_owner, WM_INITMENUPOPUP, WPARAM(WORD(menu)),
                MAKELPARAM(posInParent, system ? 1 : 0));
    Menu* m = findMenu(menu);
    if (!IsWindow(m_owner) || !m) {
        m_done = !IsWindow(m_owner);
        return false;
    }
    auto state = std::make_unique<PopupState>();
    state->menu = menu;
    state->system = system;
    {
        ScreenMenuFont font;
        state->layout = layoutPopup(*m, font.font().height(), font.font().measure());
    }
    const SIZE size = state->layout.size;
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    POINT at;
    if (below) {
        at = POINT{anchor.left, anchor.bottom};
        if (align & TPM_CENTERALIGN)
            at.x -= size.cx / 2;
        else if (align & TPM_RIGHTALIGN)
            at.x -= size.cx;
        // Flips above the anchor only if the popup fits there. On a screen 480 high, an anchor
        // from 380 to 400 and a popup 100 high would end at 500, so it opens at 280.
        if (at.y + size.cy > screenH && anchor.top - size.cy >= 0)
            at.y = anchor.top - size.cy;
    } else {
        // A submenu opens to the right of its item, or to the left when the screen ends.
        at = POINT{anchor.right, anchor.top - menu_metrics::kBorder};
        if (at.x + size.cx > screenW)
            at.x = std::max(0, int(anchor.left) - int(size.cx));
    }
    // The outer max wins, so a popup larger than the screen keeps its top left corner visible.
    at.x = std::max(0, std::min(int(at.x), screenW - int(size.cx)));
    at.y = std::max(0, std::min(int(at.y), screenH - int(size.cy)));
    Level level;
    level.state = std::move(state);
    // The window keeps a raw pointer to the state. The state is on the heap, so moving the Level
    // into m_levels, or growing that vector, leaves the pointer valid.
    level.window = createPopupWindow(m_owner, level.state.get(), at);
    if (!level.window)
        return false;
    // Set before the window is shown, so the first painting already has the highlight.
    if (selectFirst)
        level.state->selected = nextSelectable(*m, -1, 1);
    m_levels.push_back(std::move(level));
    showPopupWindow(m_levels.back().window);
    if (selectFirst && m_levels.back().state->selected >= 0)
        sendMenuSelect(menu, m_levels.back().state->selected, system);
    return true;
}

// The argument is the number of popups that stay: closeFrom(1) keeps the outermost and
// closeFrom(0) keeps none. The deepest goes first.
void MenuTracker::closeFrom(size_t level) {
    while (m_levels.size() > level) {
        HWND w = m_levels.back().window;
        // The window goes before its state: it may be painted up to the end.
        if (IsWindow(w))
            DestroyWindow(w);
        m_levels.pop_back();
    }
}

// Item -1 clears the highlight and sends no WM_MENUSELECT. Selecting the current item again does
// nothing.
void MenuTracker::select(size_t level, int item) {
    if (level >= m_levels.size())
        return;
    PopupState& s = *m_levels[level].state;
    if (s.selected == item)
        return;
    s.selected = item;
    HWND w = m_levels[level].window;
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
    if (item >= 0)
        sendMenuSelect(s.menu, item, s.system);
}

int MenuTracker::levelAt(POINT screen) const {
    // Deepest first, because a submenu may lie over the popup that opened it.
    for (size_t i = m_levels.size(); i-- > 0;) {
        RECT r;
        GetWindowRect(m_levels[i].window, &r);
        if (rectContains(r, screen))
            return int(i);
    }
    return -1;
}

int MenuTracker::itemIn(size_t level, POINT screen) const {
    RECT r;
    GetWindowRect(m_levels[level].window, &r);
    return itemAt(m_levels[level].state->layout.items, POINT{screen.x - r.left, screen.y - r.top});
}

// Handlers that run during menu mode can destroy a menu or a popup window; run() asks this before
// it waits for each message.
bool MenuTracker::levelsAlive() const {
    for (const Level& l : m_levels)
        if (!findMenu(l.state->menu) || !IsWindow(l.window))
            return false;
    return true;
}

void MenuTracker::openSubmenu(size_t level, int item, bool selectFirst) {
    const PopupState& s = *m_levels[level].state;
    const MenuEntry* e = entryAt(s.menu, item);
    // The menu may have gained items since it was laid out, and such an item has no rectangle to
    // open beside.
    if (!e || !e->isPopup() || !e->enabled() || size_t(item) >= s.layout.items.size())
        return;
    closeFrom(level + 1);
    RECT anchor = s.layout.items[size_t(item)];
    RECT window;
    GetWindowRect(m_levels[level].window, &window);
    OffsetRect(&anchor, window.left, window.top);
    // The submenu is placed from the popup's inner right edge, not from the item's own.
    anchor.right = window.right - menu_metrics::kBorder;
    openPopup(e->popup, item, s.system, anchor, false, selectFirst);
}

void MenuTracker::activateItem(size_t level, int item) {
    if (level >= m_levels.size())
        return;
    const PopupState& s = *m_levels[level].state;
    const MenuEntry* e = entryAt(s.menu, item);
    if (!e || e->isSeparator())
        return;
    // A grayed popup title comes this way too and is turned down in openSubmenu(), so it is not
    // taken for a command.
    if (e->flags & MF_POPUP)
        openSubmenu(level, item, true);
    else if (e->enabled())
        choose(e->id, s.system);
}

// Only records the choice and stops the loop; finish() sends it. The target is settled here
// because finish() resets m_barSel before sending.
void MenuTracker::choose(WORD id, bool system) {
    // The document window's own system menu acts on that window, not on the frame.
    const bool doc = system && m_barSel == kDocSystemSlot && !m_popupOnly;
    m_choice = Choice{id, system, doc ? m_doc : m_owner};
    m_done = true;
}

void MenuTracker::sendMenuSelect(HMENU menu, int item, bool system) {
    // Item -1 finds no entry, and then the menu itself is reported as a popup. That is how
    // selectSlot() announces the system boxes.
    const MenuEntry* e = entryAt(menu, item);
    UINT flags = (system ? MF_SYSMENU : 0) | (m_byMouse ? MF_MOUSESELECT : 0) | MF_HILITE;
    WPARAM what = WORD(menu);
    if (e) {
        flags |= e->flags & (kStateBits | MF_POPUP | MF_SEPARATOR);
        what = e->isPopup() ? WORD(e->popup) : e->id;
    } else {
        flags |= MF_POPUP;
    }
    SendMessage(m_owner, WM_MENUSELECT, what, MAKELPARAM(flags, WORD(menu)));
}

// The loop ------------------------------------------------------------------------------------

bool MenuTracker::begin(HMENU initMenu) {
    // Once this returns true, the caller must go on to run(), since finish() is what gives back
    // the capture and clears g_tracking.
    if (g_tracking || !IsWindow(m_owner) || !IsWindowEnabled(m_owner))
        return false;
    g_tracking = true;
    SetCapture(m_owner);
    SendMessage(m_owner, WM_INITMENU, WPARAM(WORD(initMenu)), 0);
    if (!IsWindow(m_owner)) {
        // Still true although the owner is gone: run() then skips its loop and finish() clears the
        // flag.
        m_done = true;
        return true;
    }
    // The owner may have replaced its bar while it set the states.
    m_bar = barMenuOf(m_owner);
    findDocument();
    return true;
}

void MenuTracker::run() {
    while (!m_done) {
        // Losing the capture, for instance to a window that a handler opened, ends menu mode
        // without a choice.
        if (!IsWindow(m_owner) || !levelsAlive() || GetCapture() != m_owner)
            break;
        if (!m_popupOnly && m_barSel >= 0 && !findMenu(m_bar))
            break;
        MSG msg;
        if (!GetMessage(&msg, HWND(), 0, 0)) {
            // Leave the quit for the loop that owns the program.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        switch (msg.message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                // Alt+F4 ends menu mode and closes the window, as it does outside it.
                if (msg.wParam == VK_F4 && (msg.lParam & (1L << 29)) && !m_popupOnly) {
                    m_choice = Choice{SC_CLOSE, true, m_owner};
                    m_done = true;
                    break;
                }
                // Keys the menu uses leave no character behind; others may be mnemonics.
                if (!onKeyDown(msg.wParam))
                    TranslateMessage(&msg);
                break;
            case WM_KEYUP:
            case WM_SYSKEYUP:
                // onKeyDown() sets m_altAlone on Alt and clears it on any other key, so letting go
                // of Alt after using another key does not end menu mode.
                if (msg.wParam == VK_MENU && m_altAlone)
                    m_done = true;
                break;
            case WM_CHAR:
            case WM_SYSCHAR:
                onChar(UINT(msg.wParam));
                break;
            default:
                // Mouse messages are not dispatched, so the window under the pointer does not act
                // on them; paints, timers and the rest go on as usual.
                if (isMouse(msg.message))
                    onMouse(msg);
                else
                    DispatchMessage(&msg);
                break;
        }
    }
    finish();
}

void MenuTracker::finish() {
    closeFrom(0);
    if (IsWindow(m_owner)) {
        m_barSel = kNoSlot;
        if (MenuWindowState* s = menuWindowState(m_owner, false); s && s->barSelected != -1) {
            s->barSelected = -1;
            repaintMenuBar(m_owner);
        }
        // A capture that another window has taken meanwhile is left alone.
        if (GetCapture() == m_owner)
            ReleaseCapture();
        // Flags of 0xFFFF with no menu tell the owner that the menu has closed.
        SendMessage(m_owner, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
    }
    g_tracking = false;
    // Win16 sends the command after menu mode has ended, so its handler may open dialogs.
    if (m_choice && IsWindow(m_owner) && IsWindow(m_choice->target)) {
        LPARAM where = m_choice->system && m_byMouse ? MAKELPARAM(m_lastPoint.x, m_lastPoint.y) : 0;
        SendMessage(m_choice->target, m_choice->system ? WM_SYSCOMMAND : WM_COMMAND, m_choice->id,
                    where);
    }
}

// Entry points ----------------------------------------------------------------------------------

void trackMenuBarFor(HWND hwnd, POINT screen) {
    if (MenuTracker::active() || !barMenuOf(hwnd))
        return;
    if (mdiMenuBarPress(hwnd, layoutOfWindow(hwnd).menu, screen))
        return;
    MenuTracker(hwnd).trackBarPress(screen, false);
}

void openSystemMenuFor(HWND hwnd, POINT screen) {
    if (MenuTracker::active())
        return;
    // A document window's box opens its own menu, not its frame's.
    MenuTracker(hwnd, true).trackBarPress(screen, true);
}

void openDocumentSystemMenu(HWND doc) {
    if (MenuTracker::active() || !IsWindow(doc))
        return;
    if (!(DWORD(GetWindowLong(doc, GWL_STYLE)) & WS_SYSMENU)) {
        MessageBeep(0);
        return;
    }
    // A maximized document has its box in the frame's bar, so the frame tracks it. Otherwise the
    // document tracks for itself, with the space that stands for the system menu in
    // trackKeyboard().
    const HWND frame = topLevelOf(doc);
    if (frame != doc && mdiMaximizedChild(frame) == doc) {
        MenuTracker(frame).trackDocumentSystemMenu();
        return;
    }
    MenuTracker(doc, true).trackKeyboard(' ');
}

void menuKeyboardEnter(HWND hwnd, UINT ch) {
    if (MenuTracker::active() || !IsWindow(hwnd))
        return;
    MenuTracker(hwnd).trackKeyboard(ch);
}

}  // namespace platform::user

using namespace platform::user;

// TRUE says only that tracking was started, not that an item was chosen. The unnamed int and
// rectangle are ignored.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    if (!findMenu(menu) || !IsWindow(owner) || MenuTracker::active())
        return FALSE;
    MenuTracker(owner, true).trackPopup(menu, POINT{x, y}, flags);
    return TRUE;
}
