#pragma once
// The resources of a parsed script: menus, accelerator tables, dialog templates and icons, each
// found by number or by name. Names match without regard to ASCII case, as Win16's resource
// names do. The loaders turn these into menus, accelerator tables, dialogs and icons.

// platform
#include "platform/kernel/win_types.h"
// std
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ResourceKey {
public:
    ResourceKey() = default;
    static ResourceKey number(WORD value);
    static ResourceKey name(std::string value);
    // As a Win16 call passes it: MAKEINTRESOURCE(n), "#n" for the number n, or a name.
    // Nothing for a null pointer or an empty name.
    static std::optional<ResourceKey> fromWin16(LPCSTR name);

    bool isNumber() const { return m_isNumber; }
    WORD numberValue() const { return m_number; }
    const std::string& nameValue() const { return m_name; }

    bool matches(const ResourceKey& other) const;
    // 100, or "InitMenu" in quotes, for messages.
    std::string describe() const;

private:
    bool m_isNumber = true;
    WORD m_number = 0;
    std::string m_name;
};

struct MenuItem {
    std::string text;  // UTF-8, with '&' mnemonics and '\t' before a shortcut as written
    WORD id = 0;       // command; 0 for popups and separators
    UINT flags = 0;    // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED, ...
    std::vector<MenuItem> children;  // the items of a popup
};

struct MenuResource {
    ResourceKey key;
    std::vector<MenuItem> items;  // the bar's popups and items
};

struct AccelEntry {
    BYTE flags = 0;  // FVIRTKEY, FNOINVERT, FSHIFT, FCONTROL, FALT
    WORD key = 0;    // a VK_ code with FVIRTKEY, else a character code
    WORD command = 0;
};

struct AccelTableResource {
    ResourceKey key;
    std::vector<AccelEntry> entries;
};

struct DialogControl {
    std::string className;  // BUTTON, EDIT, STATIC, LISTBOX, COMBOBOX or as written
    std::string text;       // for an icon control, the icon's name
    WORD id = 0;            // -1 in the script is 0xFFFF, as in a Win16 template
    DWORD style = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

struct DialogTemplate {
    ResourceKey key;
    DWORD style = 0;
    int x = 0;  // dialog units
    int y = 0;
    int cx = 0;
    int cy = 0;
    std::string caption;
    WORD pointSize = 0;  // 0: no FONT statement, the system font
    std::string faceName;
    std::vector<DialogControl> controls;
};

struct IconImage {
    std::string file;       // as the script names it
    std::vector<BYTE> png;  // the file's bytes
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // premultiplied ARGB, row by row, as cairo's ARGB32
};

struct IconResource {
    ResourceKey key;
    std::vector<IconImage> images;  // at least one

    // The image whose width is nearest to size, the larger one on a tie.
    const IconImage& imageFor(int size) const;
};

struct ResourceSet {
    std::vector<MenuResource> menus;
    std::vector<AccelTableResource> accelTables;
    std::vector<DialogTemplate> dialogs;
    std::vector<IconResource> icons;

    const MenuResource* findMenu(const ResourceKey& key) const;
    const AccelTableResource* findAccelTable(const ResourceKey& key) const;
    const DialogTemplate* findDialog(const ResourceKey& key) const;
    const IconResource* findIcon(const ResourceKey& key) const;
};

}  // namespace platform
