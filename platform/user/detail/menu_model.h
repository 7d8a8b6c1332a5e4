#pragma once
// Menus as data: the handle table, items, lookup by command and by position, and the text
// conventions of item labels ('&' mnemonics, '\t' before a shortcut).

#include "platform/kernel/win_types.h"
#include "platform/user/resource_constants.h"

// platform
#include "platform/gdi/internal/handle_table.h"
// std
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::user {

inline constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED;

struct MenuEntry {
    std::string text;  // UTF-8 label as given, '&' and '\t' included
    UINT flags = 0;  // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_DISABLED, MF_CHECKED, breaks, MF_HELP
    WORD id = 0;     // command; 0 for popups and separators
    HMENU popup;     // with MF_POPUP

    bool isSeparator() const { return (flags & MF_SEPARATOR) != 0; }
    bool isPopup() const { return (flags & MF_POPUP) != 0 && popup; }
    bool enabled() const { return (flags & (MF_GRAYED | MF_DISABLED)) == 0; }
};

struct Menu {
    std::vector<MenuEntry> items;
    bool popup = false;   // made by CreatePopupMenu (a bar is made by CreateMenu)
    bool system = false;  // a window's system menu
};

gdi::HandleTable<Menu>& menuTable();
Menu* findMenu(HMENU menu);
HMENU addMenu(std::shared_ptr<Menu> menu);
// Destroys the menu and, depth first, every popup it holds.
bool destroyMenuTree(HMENU menu);

// The item at a position of a menu; null for a menu or position that does not exist.
MenuEntry* entryAt(HMENU menu, int pos);

// An item found by command (searched depth first through popups) or by position.
struct ItemRef {
    HMENU menu;  // the menu that holds the item
    int pos = -1;
    MenuEntry* entry() const;
};
std::optional<ItemRef> findItem(HMENU menu, UINT idOrPosition, UINT flags);
// By command only; the popup chain from the outer menu down to the holder is in path (the
// outermost popup's position in menu first).
std::optional<ItemRef> findCommand(HMENU menu, WORD id, std::vector<int>* path = nullptr);

// Item text: the label shown (mnemonic markers removed), the shortcut after the tab, and the
// mnemonic character (lower-case ASCII, or the code point as written) with its byte offset in
// the shown label.
struct LabelParts {
    std::string label;
    std::string shortcut;
    std::optional<char32_t> mnemonic;
    size_t mnemonicAt = 0;   // byte offset in label
    size_t mnemonicLen = 0;  // bytes of the mnemonic character
};
LabelParts splitLabel(std::string_view text);
char32_t foldKey(char32_t c);

// Positions of the items a key chooses: those whose mnemonic is ch; when none has one,
// items without any mnemonic whose label starts with ch.
std::vector<int> itemsForKey(const Menu& menu, char32_t ch);

}  // namespace platform::user
