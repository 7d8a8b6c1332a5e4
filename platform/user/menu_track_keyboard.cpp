// Menu mode from the keyboard: the keys and mnemonics inside it, and the ways the keyboard
// starts it (Alt, F10, Alt with a character, the document window's system menu).

#include "platform/user/detail/menu_track.h"

// platform
#include "platform/user/detail/menu_model.h"
#include "platform/user/detail/menu_window.h"

namespace platform::user {

void MenuTracker::enterSlot(int slot, bool mayChoose) {
    const MenuEntry* e = slot >= 0 ? entryAt(m_bar, slot) : nullptr;
    if (e && !(e->flags & MF_POPUP)) {
        if (e->enabled() && mayChoose)
            choose(e->id, false);
    } else {
        openSlot(slot, true);
    }
}

bool MenuTracker::onKeyDown(WPARAM vk) {
    if (vk == VK_MENU) {
        m_altAlone = true;
        return true;
    }
    m_altAlone = false;
    m_byMouse = false;
    const bool popupOpen = !m_levels.empty();
    const size_t last = popupOpen ? m_levels.size() - 1 : 0;
    switch (vk) {
        case VK_F10:
            m_done = true;
            break;
        case VK_ESCAPE:
            if (m_levels.size() > 1 || (popupOpen && !m_popupOnly && m_barSel != kNoSlot))
                closeFrom(last);
            else
                m_done = true;
            break;
        case VK_LEFT:
            if (m_levels.size() > 1)
                closeFrom(last);
            else
                moveSlot(-1);
            break;
        case VK_RIGHT:
            if (popupOpen) {
                const PopupState& s = *m_levels[last].state;
                const MenuEntry* e = entryAt(s.menu, s.selected);
                if (e && e->isPopup() && e->enabled()) {
                    openSubmenu(last, s.selected, true);
                    break;
                }
            }
            moveSlot(1);
            break;
        case VK_UP:
        case VK_DOWN:
            if (popupOpen) {
                const PopupState& s = *m_levels[last].state;
                if (Menu* menu = findMenu(s.menu))
                    select(last, nextSelectable(*menu, s.selected, vk == VK_DOWN ? 1 : -1));
            } else if (m_barSel != kNoSlot) {
                openSlot(m_barSel, true);
            }
            break;
        case VK_HOME:
        case VK_END:
            if (popupOpen) {
                const PopupState& s = *m_levels[last].state;
                if (Menu* menu = findMenu(s.menu))
                    select(last, nextSelectable(*menu, -1, vk == VK_HOME ? 1 : -1));
            }
            break;
        case VK_RETURN:
            if (popupOpen) {
                activateItem(last, m_levels[last].state->selected);
            } else if (m_barSel != kNoSlot) {
                enterSlot(m_barSel, true);
            }
            break;
        default:
            return false;
    }
    return true;
}

void MenuTracker::onChar(UINT ch) {
    if (ch < 0x20 || ch == 0x7F)
        return;  // Enter, Escape and the like were keys already
    m_byMouse = false;
    if (!m_levels.empty()) {
        const size_t last = m_levels.size() - 1;
        const PopupState& s = *m_levels[last].state;
        Menu* menu = findMenu(s.menu);
        std::vector<int> hits = menu ? itemsForKey(*menu, ch) : std::vector<int>{};
        if (hits.empty()) {
            MessageBeep(0);
        } else if (hits.size() == 1) {
            select(last, hits[0]);
            activateItem(last, hits[0]);
        } else {
            // Several items share the key: each press moves to the next of them.
            int next = hits[0];
            for (int h : hits)
                if (h > s.selected) {
                    next = h;
                    break;
                }
            select(last, next);
        }
        return;
    }
    Menu* bar = m_popupOnly ? nullptr : findMenu(m_bar);
    std::vector<int> hits = bar ? itemsForKey(*bar, ch) : std::vector<int>{};
    if (hits.empty()) {
        MessageBeep(0);
        return;
    }
    int next = hits[0];
    for (int h : hits)
        if (h > m_barSel) {
            next = h;
            break;
        }
    if (hits.size() > 1 && m_barSel == kNoSlot)
        next = hits[0];
    selectSlot(next);
    enterSlot(next, hits.size() == 1);
}

void MenuTracker::trackKeyboard(UINT ch) {
    // Alt alone or F10 selects a bar item; without a bar there would be nothing to show that
    // menu mode had begun, and the next key would vanish into it.
    if ((ch == 0 && !m_bar) || (!m_bar && !m_system))
        return;
    int slot = kNoSlot;
    if (ch == ' ') {
        if (!m_system) {
            MessageBeep(0);
            return;
        }
        slot = kSystemSlot;
    } else if (ch != 0) {
        Menu* bar = findMenu(m_bar);
        std::vector<int> hits = bar ? itemsForKey(*bar, ch) : std::vector<int>{};
        if (hits.empty()) {
            MessageBeep(0);
            return;
        }
        slot = hits[0];
    }
    if (!begin(m_bar ? m_bar : m_system))
        return;
    if (!m_done) {
        if (ch == 0) {
            // The first bar item, not the system menu, is where the keyboard starts.
            int first = kNoSlot;
            for (int s : slots())
                if (s >= 0) {
                    first = s;
                    break;
                }
            if (first == kNoSlot)
                m_done = true;
            else
                selectSlot(first);
        } else {
            selectSlot(slot);
            enterSlot(slot, true);
        }
    }
    run();
}

void MenuTracker::trackDocumentSystemMenu() {
    if (!m_docSystem) {
        MessageBeep(0);
        return;
    }
    if (!begin(m_bar ? m_bar : m_system))
        return;
    // WM_INITMENU may have changed what the bar shows.
    if (!m_done && m_docSystem) {
        selectSlot(kDocSystemSlot);
        openSlot(kDocSystemSlot, true);
    } else {
        m_done = true;
    }
    run();
}

}  // namespace platform::user
