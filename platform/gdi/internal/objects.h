#pragma once
// GDI objects and the one table that holds them all.

#include "platform/gdi/detail/font.h"
#include "platform/gdi/internal/handle_table.h"
#include "platform/gdi/internal/region.h"

// std
#include <memory>
#include <variant>

namespace platform::gdi {

class FontObject {
public:
    FontObject(const LOGFONT& request);

    // The request, with the face name actually used.
    const LOGFONT& logFont() const { return m_logFont; }
    // The instance for a kind of target; null when no font could be made at all. A request of
    // no height takes defaultEm, the target's own default size.
    FontInstance* instance(bool hinted, double deviceScale, double defaultEm = 12);

private:
    LOGFONT m_logFont;
    ResolvedFont m_resolved;
    std::shared_ptr<FontInstance> m_instances[2];
    double m_scales[2] = {0, 0};
    double m_defaultEms[2] = {0, 0};
};

struct PenObject {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct BrushObject {
    bool hollow = false;
    COLORREF color = 0;
};

struct RegionObject {
    Region region;
};

struct GdiObject {
    std::variant<FontObject, PenObject, BrushObject, RegionObject> data;
    bool stock = false;

    template <class T>
    T* as() {
        return std::get_if<T>(&data);
    }
};

HandleTable<GdiObject>& objectTable();

// A typed look-up: null for a stale handle or one of another kind.
template <class T>
T* findObject(WORD handle) {
    GdiObject* o = objectTable().find(handle);
    return o ? o->as<T>() : nullptr;
}

// A selected object: the handle the application knows, and a share of the object so that
// deleting the handle while it is selected cannot free what the DC still draws with.
struct ObjectRef {
    WORD handle = 0;
    std::shared_ptr<GdiObject> object;

    template <class T>
    T* as() const {
        return object ? object->as<T>() : nullptr;
    }
};

ObjectRef stockRef(int index);

}  // namespace platform::gdi
