/*
 * Keeps menus in one handle table and answers the questions asked of them: which menu a handle
 * means, where a command sits, which items a key picks. Lookups start from an HMENU and go through
 * the table again, so an unknown handle gives null or an empty result. Command searches walk down
 * through popups and can record the way. Key matching rests on splitLabel, which takes an item's
 * text apart, and foldKey, which brings both sides of the comparison to lower case.
 */
#include "platform/user/detail/menu_model.h"

// platform
#include "platform/gdi/internal/utf8.h"

namespace platform::user {

gdi::HandleTable<Menu>& menuTable() {
    // Menu handles start well above small integers that callers pass as command ids.
    static gdi::HandleTable<Menu> table(0x100);
    return table;
}

Menu* findMenu(HMENU menu) {
    return menuTable().find(WORD(menu));
}

HMENU addMenu(std::shared_ptr<Menu> menu) {
    return HMENU(menuTable().add(std::move(menu)));
}

bool destroyMenuTree(HMENU menu) {
    // Shared ownership keeps the items alive for the loop below after the table has dropped its
    // entry.
    std::shared_ptr<Menu> m = menuTable().share(WORD(menu));
    if (!m)
        return false;
    // The handle goes first, so a popup that (wrongly) holds its own ancestor ends the walk.
    menuTable().remove(WORD(menu));
    for (const MenuEntry& e : m->items)
        if (e.flags & MF_POPUP)
            destroyMenuTree(e.popup);
    return true;
}

// The pointer leads into the items vector, so adding or removing items can invalidate it.
MenuEntry* entryAt(HMENU menu, int pos) {
    Menu* m = findMenu(menu);
    if (!m || pos < 0 || size_t(pos) >= m->items.size())
        return nullptr;
    return &m->items[size_t(pos)];
}

MenuEntry* ItemRef::entry() const {
    return entryAt(menu, pos);
}

namespace {

// A popup's position is pushed on the way in and popped when its branch fails, so on success path
// holds just the popups leading to the item. The item's own position is in the result, not in
// path.
std::optional<ItemRef> searchCommand(HMENU menu, WORD id, std::vector<int>* path, int depth) {
    Menu* m = findMenu(menu);
    // Menus nest a few levels; a deeper chain can only be a cycle.
    if (!m || depth > 16)
        return std::nullopt;
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuEntry& e = m->items[i];
        if (e.isPopup()) {
            if (path)
                path->push_back(int(i));
            if (auto found = searchCommand(e.popup, id, path, depth + 1))
                return found;
            if (path)
                path->pop_back();
        } else if (!e.isSeparator() && e.id == id) {
            return ItemRef{menu, int(i)};
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<ItemRef> findCommand(HMENU menu, WORD id, std::vector<int>* path) {
    if (path)
        path->clear();
    return searchCommand(menu, id, path, 0);
}

std::optional<ItemRef> findItem(HMENU menu, UINT idOrPosition, UINT flags) {
    Menu* m = findMenu(menu);
    if (!m)
        return std::nullopt;
    if (flags & MF_BYPOSITION) {
        if (idOrPosition >= m->items.size())
            return std::nullopt;
        return ItemRef{menu, int(idOrPosition)};
    }
    // Command ids are 16 bits, so the upper half is dropped here; a position is range-checked at
    // full width.
    return findCommand(menu, WORD(idOrPosition));
}

char32_t foldKey(char32_t c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 'a';
    // Latin-1 capitals fold too: the program's texts are Spanish.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    return c;
}

// "Save &as\tF12" gives label "Save as", shortcut "F12", mnemonic 'a', mnemonicAt 5 and
// mnemonicLen 1. "A&&B" gives "A&B" and no mnemonic.
LabelParts splitLabel(std::string_view text) {
    LabelParts parts;
    size_t tab = text.find('\t');
    std::string_view shown = text.substr(0, tab);
    if (tab != std::string_view::npos)
        parts.shortcut = std::string(text.substr(tab + 1));
    const auto* bytes = reinterpret_cast<const unsigned char*>(shown.data());
    for (size_t i = 0; i < shown.size();) {
        if (shown[i] == '&' && i + 1 < shown.size()) {
            if (shown[i + 1] == '&') {
                parts.label += '&';
                i += 2;
                continue;
            }
            ++i;
            size_t start = i;
            char32_t c = gdi::decodeUtf8(bytes, shown.size(), i);
            // The first marker wins; later ones are still removed from the label.
            if (!parts.mnemonic) {
                parts.mnemonic = foldKey(c);
                parts.mnemonicAt = parts.label.size();
                parts.mnemonicLen = i - start;
            }
            parts.label.append(shown.substr(start, i - start));
            continue;
        }
        if (shown[i] == '&') {  // a lone '&' at the end shows nothing
            ++i;
            continue;
        }
        parts.label += shown[i++];
    }
    return parts;
}

std::vector<int> itemsForKey(const Menu& menu, char32_t ch) {
    ch = foldKey(ch);
    std::vector<int> marked, initial;
    for (size_t i = 0; i < menu.items.size(); ++i) {
        const MenuEntry& e = menu.items[i];
        if (e.isSeparator())
            continue;
        LabelParts p = splitLabel(e.text);
        if (p.mnemonic) {
            if (*p.mnemonic == ch)
                marked.push_back(int(i));
        } else if (!p.label.empty()) {
            size_t at = 0;
            const auto* bytes = reinterpret_cast<const unsigned char*>(p.label.data());
            if (foldKey(gdi::decodeUtf8(bytes, p.label.size(), at)) == ch)
                initial.push_back(int(i));
        }
    }
    // With "&File" and "Find" in a menu, 'f' picks "&File" alone: initials count only when no
    // mnemonic matches.
    return marked.empty() ? initial : marked;
}

}  // namespace platform::user
