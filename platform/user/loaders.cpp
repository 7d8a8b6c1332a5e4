// Menus and accelerator tables made from the registered resources.

#include "platform/user/menu.h"

// platform
#include "platform/user/detail/accel_table.h"
#include "platform/user/detail/menu_model.h"
#include "platform/user/internal/resource_registry.h"

using namespace platform;
using namespace platform::user;

namespace {

// Every popup gets a handle of its own; a failure part way destroys what was made.
HMENU buildMenu(const std::vector<MenuItem>& items, bool popup, int depth) {
    HMENU menu = popup ? CreatePopupMenu() : CreateMenu();
    if (!menu)
        return HMENU();
    for (const MenuItem& item : items) {
        BOOL ok;
        if (item.flags & MF_POPUP) {
            HMENU sub = depth < 16 ? buildMenu(item.children, true, depth + 1) : HMENU();
            ok = sub && AppendMenu(menu, item.flags | MF_POPUP, WORD(sub), item.text.c_str());
            if (!ok && sub)
                DestroyMenu(sub);
        } else {
            ok = AppendMenu(menu, item.flags, item.id, item.text.c_str());
        }
        if (!ok) {
            DestroyMenu(menu);
            return HMENU();
        }
    }
    return menu;
}

}  // namespace

HMENU LoadMenu(HINSTANCE, LPCSTR name) {
    std::optional<ResourceKey> key = ResourceKey::fromWin16(name);
    const MenuResource* res = key ? registeredResources().findMenu(*key) : nullptr;
    if (!res)
        return HMENU();
    // Each load is a menu of its own: the program destroys the one it replaces.
    return buildMenu(res->items, false, 0);
}

HACCEL LoadAccelerators(HINSTANCE, LPCSTR name) {
    std::optional<ResourceKey> key = ResourceKey::fromWin16(name);
    const AccelTableResource* res = key ? registeredResources().findAccelTable(*key) : nullptr;
    if (!res)
        return HACCEL();
    auto table = std::make_shared<AccelTable>();
    table->entries = res->entries;
    return HACCEL(accelTable().add(std::move(table)));
}
