#include "platform/shellapi/detail/drop.h"

// platform
#include "platform/gdi/internal/handle_table.h"

// std
#include <memory>
#include <new>

namespace platform::shell {

namespace {

gdi::HandleTable<Drop>& table() {
    // Drop handles start clear of small numbers, so a WORD that is not a drop rarely names one.
    static gdi::HandleTable<Drop> drops(0x0100);
    return drops;
}

}  // namespace

HDROP makeDrop(Drop drop) {
    try {
        return HDROP(table().add(std::make_shared<Drop>(std::move(drop))));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

const Drop* findDrop(HDROP handle) {
    return table().find(WORD(handle));
}

bool freeDrop(HDROP handle) {
    return table().remove(WORD(handle));
}

}  // namespace platform::shell
