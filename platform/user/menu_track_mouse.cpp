// Menu mode from the mouse: presses, releases and moves over the bar and the popups, and the
// two ways the mouse starts it (a press on the bar, TrackPopupMenu).

#include "platform/user/detail/menu_track.h"

// platform
#include "platform/user/detail/menu_model.h"
#include "platform/user/detail/menu_window.h"

namespace platform::user {

namespace {

// Windows sends a double-click message in place of the second button-down, so it has to count as a
// press or quick second clicks would be taken for moves.
bool isPress(UINT m) {
    switch (m) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCRBUTTONDOWN:
            return true;
        default:
            return false;
    }
}

bool isRelease(UINT m) {
    return m == WM_LBUTTONUP || m == WM_RBUTTONUP || m == WM_NCLBUTTONUP || m == WM_NCRBUTTONUP;
}

}  // namespace

// Shared by presses and moves over a popup. With levels 0, 1 and 2 open, going to another item of
// level 0 closes 1 and 2 and then opens that item's submenu; returning to the opener closes only
// 2.
void MenuTracker::hover(size_t level, POINT screen) {
    int item = itemIn(level, screen);
    if (item < 0)
        return;
    const bool deeperOpen = m_levels.size() > level + 1;
    if (item != m_levels[level].state->selected) {
        closeFrom(level + 1);
        select(level, item);
        openSubmenu(level, item, false);
    } else if (!deeperOpen) {
        openSubmenu(level, item, false);
    } else {
        // Back on the opener: the submenu stays, without a selection of its own.
        closeFrom(level + 2);
        select(level + 1, -1);
    }
}

// Whatever is neither a press nor a release is handled as a move.
void MenuTracker::onMouse(const MSG& msg) {
    m_byMouse = true;
    m_lastPoint = msg.pt;
    if (isPress(msg.message))
        pressAt(msg.pt, msg.time);
    else if (isRelease(msg.message))
        releaseAt(msg.pt);
    else
        moveTo(msg.pt);
}

void MenuTracker::pressAt(POINT pt, DWORD time) {
    const int level = levelAt(pt);
    const int slot = slotAt(pt);
    const bool wasDown = m_buttonDown;
    m_buttonDown = true;
    if (level >= 0) {
        hover(size_t(level), pt);
        return;
    }
    if (slot == kNoSlot) {
        m_done = true;  // a click outside every menu ends menu mode
        return;
    }
    // wasDown keeps a press of one button while another is held from counting as a second click on
    // the open title.
    if (slot == m_barSel && !wasDown && !m_levels.empty()) {
        // A second click on the system-menu box closes the window, as a double click does.
        const bool systemBox = slot == kSystemSlot || slot == kDocSystemSlot;
        // The unsigned difference survives the tick counter's wrap: 0xFFFFFFF0 to 0x00000010 gives
        // 32 ms.
        if (systemBox && time - m_pressTime <= GetDoubleClickTime())
            choose(SC_CLOSE, true);
        else
            m_done = true;
        return;
    }
    switchTo(slot, false);
    m_pressTime = time;
}

void MenuTracker::releaseAt(POINT pt) {
    const int level = levelAt(pt);
    const int slot = slotAt(pt);
    const bool wasDown = m_buttonDown;
    m_buttonDown = false;
    if (level >= 0) {
        const PopupState& s = *m_levels[size_t(level)].state;
        const MenuEntry* e = entryAt(s.menu, itemIn(size_t(level), pt));
        // A release on a separator, a disabled item or a submenu opener chooses nothing and leaves
        // the menu open.
        if (e && !e->isSeparator() && !(e->flags & MF_POPUP) && e->enabled())
            choose(e->id, s.system);
        return;
    }
    if (slot != kNoSlot) {
        // Only slots from 0 up index the bar. A title without a popup, such as a plain "Help"
        // command, is chosen here on release, provided it is still the selected one.
        const MenuEntry* e = slot >= 0 ? entryAt(m_bar, slot) : nullptr;
        if (e && slot == m_barSel && !(e->flags & MF_POPUP) && e->enabled())
            choose(e->id, false);
        return;
    }
    if (m_keepOnFirstRelease) {
        m_keepOnFirstRelease = false;
        return;
    }
    // Ends a drag let go outside every menu; a release with no press on record is ignored.
    if (wasDown)
        m_done = true;
}

void MenuTracker::moveTo(POINT pt) {
    const int level = levelAt(pt);
    const int slot = slotAt(pt);
    if (level >= 0) {
        hover(size_t(level), pt);
        return;
    }
    if (slot != kNoSlot) {
        // With no button down and no popup open, passing over the bar leaves its selection alone.
        if (slot != m_barSel && (m_buttonDown || !m_levels.empty()))
            switchTo(slot, false);
        return;
    }
    if (!m_levels.empty()) {
        const size_t last = m_levels.size() - 1;
        // Only the deepest popup loses its selection; the levels above keep their openers
        // selected.
        select(last, -1);
    }
}

void MenuTracker::trackBarPress(POINT screen, bool systemBox) {
    m_byMouse = true;
    m_lastPoint = screen;
    if (systemBox && !m_system)
        return;
    if (!begin(m_bar ? m_bar : m_system))
        return;
    // The press that started menu mode is recorded by hand, so that its release and a second click
    // are judged against it.
    m_buttonDown = true;
    m_pressTime = GetMessageTime();
    int slot = systemBox ? kSystemSlot : slotAt(screen);
    if (!m_done && slot != kNoSlot)
        switchTo(slot, false);
    run();
}

void MenuTracker::trackPopup(HMENU menu, POINT at, UINT align) {
    m_popupOnly = true;
    if (!findMenu(menu) || !begin(menu))
        return;
    // Looked up again because begin may have run code that changed the menus.
    Menu* m = findMenu(menu);
    m_byMouse = true;
    m_buttonDown =
        (GetAsyncKeyState(VK_LBUTTON) & 0x8000) || (GetAsyncKeyState(VK_RBUTTON) & 0x8000);
    // The release of the button that asked for the menu leaves it open.
    m_keepOnFirstRelease = m_buttonDown;
    if (!m_done && m)
        openPopup(menu, 0, m->system, RECT{at.x, at.y, at.x, at.y}, true, false, align);
    // With no popup open there is nothing to track, so the mode is marked finished before run.
    if (m_levels.empty())
        m_done = true;
    run();
}

}  // namespace platform::user
