// Menus as the program builds and changes them: creating, adding, changing, removing and
// reading items, and their states.

#include "platform/user/menu.h"

// platform
#include "platform/kernel/strings.h"
#include "platform/user/detail/menu_model.h"
// std
#include <algorithm>
#include <cstring>

using namespace platform::user;

namespace {

// What an item keeps of the flags it was given; the rest say how to find or change it.
constexpr UINT kItemBits =
    kStateBits | MF_POPUP | MF_SEPARATOR | MF_MENUBREAK | MF_MENUBARBREAK | MF_HELP;

// Depth-first search down the popups, true when inner is outer itself or sits somewhere beneath
// it. The depth limit bounds the recursion, and a handle with no menu behind it holds nothing.
bool holdsMenu(HMENU outer, HMENU inner, int depth = 0) {
    if (outer == inner)
        return true;
    Menu* m = findMenu(outer);
    if (!m || depth > 16)
        return false;
    for (const MenuEntry& e : m->items)
        if (e.isPopup() && holdsMenu(e.popup, inner, depth + 1))
            return true;
    return false;
}

// The item the flags describe, for a menu that will hold it (a popup may not hold itself).
std::optional<MenuEntry> makeEntry(HMENU into, UINT flags, UINT idOrPopup, LPCSTR text) {
    // Bitmaps and owner-drawn items are not supported: say so rather than show a blank item.
    if (flags & (MF_BITMAP | MF_OWNERDRAW))
        return std::nullopt;
    MenuEntry e;
    e.flags = flags & kItemBits;
    // A separator drops the popup and state bits and returns before text or command are read, so
    // whatever the caller passed for those is ignored.
    if (e.flags & MF_SEPARATOR) {
        e.flags &= ~(MF_POPUP | kStateBits);
        return e;
    }
    e.text = text ? text : "";
    if (e.flags & MF_POPUP) {
        // Handles travel through the idOrPopup parameter as 16-bit values, so only the low word is
        // used to rebuild one.
        e.popup = HMENU(WORD(idOrPopup));
        // The search starts at the new popup and looks for the menu about to receive it. If a
        // already holds b, adding a to b finds b under a and is refused, which keeps the menus
        // free of cycles that recursive walks would follow.
        if (!findMenu(e.popup) || holdsMenu(e.popup, into))
            return std::nullopt;
    } else {
        e.id = WORD(idOrPopup);
    }
    return e;
}

// A negative pos appends, and one past the end is clamped to the end. The entry is built before
// the list is touched, so a refused item leaves the menu as it was.
bool insertAt(HMENU menu, int pos, UINT flags, UINT idOrPopup, LPCSTR text) {
    Menu* m = findMenu(menu);
    if (!m)
        return false;
    std::optional<MenuEntry> e = makeEntry(menu, flags, idOrPopup, text);
    if (!e)
        return false;
    size_t at = pos < 0 ? m->items.size() : std::min(size_t(pos), m->items.size());
    m->items.insert(m->items.begin() + long(at), std::move(*e));
    return true;
}

// The item may lie in a nested popup, so it is erased from the menu findItem reports, not
// necessarily the one passed in. The entry is moved to a local first because its popup handle is
// still needed after the erase.
BOOL takeOut(HMENU menu, UINT position, UINT flags, bool destroyPopup) {
    std::optional<ItemRef> ref = findItem(menu, position, flags);
    Menu* holder = ref ? findMenu(ref->menu) : nullptr;
    if (!holder)
        return FALSE;
    MenuEntry e = std::move(holder->items[size_t(ref->pos)]);
    holder->items.erase(holder->items.begin() + ref->pos);
    if (destroyPopup && (e.flags & MF_POPUP))
        destroyMenuTree(e.popup);
    return TRUE;
}

}  // namespace

HMENU CreateMenu() {
    return addMenu(std::make_shared<Menu>());
}

HMENU CreatePopupMenu() {
    auto m = std::make_shared<Menu>();
    m->popup = true;
    return addMenu(std::move(m));
}

BOOL DestroyMenu(HMENU menu) {
    return destroyMenuTree(menu) ? TRUE : FALSE;
}

BOOL IsMenu(HMENU menu) {
    return findMenu(menu) ? TRUE : FALSE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT idOrPopup, LPCSTR text) {
    return insertAt(menu, -1, flags, idOrPopup, text) ? TRUE : FALSE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT idOrPopup, LPCSTR text) {
    if (!findMenu(menu))
        return FALSE;
    if (flags & MF_BYPOSITION) {
        int pos = (position == UINT(-1) || WORD(position) == 0xFFFF) ? -1 : int(position);
        return insertAt(menu, pos, flags, idOrPopup, text) ? TRUE : FALSE;
    }
    // The new item joins the menu that holds the command: inserting before 105 through the bar,
    // when 105 is at position 3 of a popup, puts it at position 3 of that popup and moves 105 to
    // 4.
    std::optional<ItemRef> ref = findCommand(menu, WORD(position));
    if (!ref)
        return FALSE;
    return insertAt(ref->menu, ref->pos, flags, idOrPopup, text) ? TRUE : FALSE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT idOrPopup, LPCSTR text) {
    std::optional<ItemRef> ref = findItem(menu, position, flags);
    if (!ref)
        return FALSE;
    // The cycle check needs the menu that really holds the item, hence ref->menu. Nothing is
    // overwritten until the new entry is known to be valid.
    std::optional<MenuEntry> e = makeEntry(ref->menu, flags, idOrPopup, text);
    MenuEntry* old = ref->entry();
    if (!e || !old)
        return FALSE;
    // Saved before the assignment overwrites it; the old popup is destroyed only once the item no
    // longer refers to it.
    HMENU replaced = (old->flags & MF_POPUP) ? old->popup : HMENU();
    *old = std::move(*e);
    if (replaced && !(old->isPopup() && old->popup == replaced))
        destroyMenuTree(replaced);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    return takeOut(menu, position, flags, true);
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    return takeOut(menu, position, flags, false);
}

int EnableMenuItem(HMENU menu, UINT idOrPosition, UINT flags) {
    std::optional<ItemRef> ref = findItem(menu, idOrPosition, flags);
    MenuEntry* e = ref ? ref->entry() : nullptr;
    if (!e)
        return -1;
    // The two bits are replaced as a pair: disabling a grayed item returns MF_GRAYED and leaves
    // only MF_DISABLED, and MF_ENABLED, being zero, clears both.
    const UINT bits = MF_GRAYED | MF_DISABLED;
    int previous = int(e->flags & bits);
    e->flags = (e->flags & ~bits) | (flags & bits);
    return previous;
}

int CheckMenuItem(HMENU menu, UINT idOrPosition, UINT flags) {
    std::optional<ItemRef> ref = findItem(menu, idOrPosition, flags);
    MenuEntry* e = ref ? ref->entry() : nullptr;
    if (!e)
        return -1;
    int previous = int(e->flags & MF_CHECKED);
    e->flags = (e->flags & ~UINT(MF_CHECKED)) | (flags & MF_CHECKED);
    return previous;
}

UINT GetMenuState(HMENU menu, UINT idOrPosition, UINT flags) {
    std::optional<ItemRef> ref = findItem(menu, idOrPosition, flags);
    MenuEntry* e = ref ? ref->entry() : nullptr;
    if (!e)
        return UINT(-1);
    if (e->isPopup()) {
        Menu* sub = findMenu(e->popup);
        size_t count = sub ? sub->items.size() : 0;
        // The low byte keeps only the flags that fit in it, and the count is capped at 255 so it
        // cannot wrap. A popup with two items and no state bits gives 0x0210.
        return UINT(MAKEWORD(e->flags & 0xFF, std::min<size_t>(count, 0xFF)));
    }
    return e->flags;
}

int GetMenuItemCount(HMENU menu) {
    Menu* m = findMenu(menu);
    return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int pos) {
    Menu* m = findMenu(menu);
    if (!m || pos < 0 || size_t(pos) >= m->items.size())
        return UINT(-1);
    const MenuEntry& e = m->items[size_t(pos)];
    if (e.flags & MF_POPUP)
        return UINT(-1);
    return e.isSeparator() ? 0 : e.id;
}

HMENU GetSubMenu(HMENU menu, int pos) {
    Menu* m = findMenu(menu);
    if (!m || pos < 0 || size_t(pos) >= m->items.size())
        return HMENU();
    const MenuEntry& e = m->items[size_t(pos)];
    // An item can outlive the popup it names, so the handle is looked up again and a dead one
    // reads as no submenu.
    return e.isPopup() && findMenu(e.popup) ? e.popup : HMENU();
}

int GetMenuString(HMENU menu, UINT idOrPosition, LPSTR buffer, int size, UINT flags) {
    std::optional<ItemRef> ref = findItem(menu, idOrPosition, flags);
    MenuEntry* e = ref ? ref->entry() : nullptr;
    if (!e || !buffer || size <= 0)
        return 0;
    // One byte is kept for the terminator, and the cut falls between characters: with size 4, two
    // two-byte characters yield 2 bytes, not 3.
    size_t n = Utf8CutBefore(e->text.data(), e->text.size(), size_t(size - 1));
    std::memcpy(buffer, e->text.data(), n);
    buffer[n] = '\0';
    return int(n);
}
