// GDI objects: creation, stock objects, selection and deletion.

#include "platform/gdi/gdi.h"

// platform
#include "platform/gdi/internal/dc.h"

// std
#include <algorithm>
#include <cstring>
#include <utility>

namespace platform::gdi {

namespace {

// Makes GDI objects, names them with handles from one shared table, and serves their selection,
// query and deletion. The creation calls tidy their arguments and put a shared GdiObject in the
// table. SelectObject stores both the handle and a share in the DC's state, so deleting a handle
// does not pull the object from under a DC. Stock objects are built together on the first request
// and carry a flag that makes deletion leave them alone. A font picks its face when created, but
// gets a drawable instance only once a target's scale is known.
constexpr int kStockCount = SYSTEM_FIXED_FONT + 1;

// The struct starts zeroed and the copy stops one byte short, so the face name stays terminated.
LOGFONT stockFont(int height, BYTE pitchAndFamily, BYTE charSet, const char* face) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = charSet;
    lf.lfPitchAndFamily = pitchAndFamily;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// The system font is a regular sans-serif face with a 16-pixel cell: Win 3.1's was bold, but
// a regular weight reads better with the antialiased faces of today.
std::shared_ptr<GdiObject> makeStock(int index) {
    // The true marks the object as stock, which DeleteObject checks before removing anything.
    auto object = [](auto data) {
        auto o = std::make_shared<GdiObject>(GdiObject{std::move(data), true});
        return o;
    };
    switch (index) {
        case WHITE_BRUSH:
            return object(BrushObject{false, RGB(255, 255, 255)});
        case LTGRAY_BRUSH:
            return object(BrushObject{false, RGB(192, 192, 192)});
        case GRAY_BRUSH:
            return object(BrushObject{false, RGB(128, 128, 128)});
        case DKGRAY_BRUSH:
            return object(BrushObject{false, RGB(64, 64, 64)});
        case BLACK_BRUSH:
            return object(BrushObject{false, RGB(0, 0, 0)});
        case NULL_BRUSH:
            return object(BrushObject{true, 0});
        case WHITE_PEN:
            return object(PenObject{PS_SOLID, 1, RGB(255, 255, 255)});
        case BLACK_PEN:
            return object(PenObject{PS_SOLID, 1, RGB(0, 0, 0)});
        case NULL_PEN:
            return object(PenObject{PS_NULL, 1, 0});
        case SYSTEM_FONT:
        case DEVICE_DEFAULT_FONT:
            return object(
                FontObject(stockFont(16, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, "System")));
        case ANSI_VAR_FONT:
            return object(FontObject(
                stockFont(13, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, "MS Sans Serif")));
        case ANSI_FIXED_FONT:
            return object(
                FontObject(stockFont(13, FIXED_PITCH | FF_MODERN, ANSI_CHARSET, "Courier")));
        case OEM_FIXED_FONT:
            return object(
                FontObject(stockFont(12, FIXED_PITCH | FF_MODERN, OEM_CHARSET, "Terminal")));
        case SYSTEM_FIXED_FONT:
            return object(
                FontObject(stockFont(15, FIXED_PITCH | FF_MODERN, ANSI_CHARSET, "Fixedsys")));
        // A gap in the index range has no object; stockHandle then leaves its handle at 0.
        default:
            return nullptr;
    }
}

// The first call fills the whole array and later calls only read it, so a stock object keeps one
// handle throughout. An index out of range gives 0, which the table finds nothing under.
WORD stockHandle(int index) {
    static WORD handles[kStockCount] = {};
    static bool made = false;
    if (!made) {
        made = true;
        for (int i = 0; i < kStockCount; ++i)
            if (auto o = makeStock(i))
                handles[i] = objectTable().add(std::move(o));
    }
    return index >= 0 && index < kStockCount ? handles[index] : 0;
}

// The handle is 0 when the table is full, and the new object is then freed with its last share.
template <class T>
HGDIOBJ addObject(T data) {
    return HGDIOBJ(
        objectTable().add(std::make_shared<GdiObject>(GdiObject{std::move(data), false})));
}

// Checks the kind before touching the slot, so callers can try one kind after another. Overwriting
// the slot drops the DC's share of the old object, which frees it if its handle was deleted
// meanwhile.
template <class Wanted>
bool select(DcState& state, ObjectRef& slot, WORD handle, const std::shared_ptr<GdiObject>& o,
            WORD& previous) {
    if (!o->as<Wanted>())
        return false;
    previous = slot.handle;
    slot = ObjectRef{handle, o};
    return true;
}

}  // namespace

HandleTable<GdiObject>& objectTable() {
    // Handles start at 0x100, so a brush parameter holding a system colour number plus 1 cannot
    // match an object. The local static is built on first use, whatever the order of static
    // initialisers.
    static HandleTable<GdiObject> table(0x100);
    return table;
}

ObjectRef stockRef(int index) {
    WORD h = stockHandle(index);
    return ObjectRef{h, objectTable().share(h)};
}

FontObject::FontObject(const LOGFONT& request) : m_logFont(request) {
    // The caller may have filled the whole array, so it is terminated before resolveFont reads it.
    m_logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    m_resolved = resolveFont(m_logFont);
    if (m_resolved.face) {
        // Clearing first removes the tail of a requested name longer than the resolved one.
        // Without a face the requested name stays.
        std::memset(m_logFont.lfFaceName, 0, LF_FACESIZE);
        std::strncpy(m_logFont.lfFaceName, m_resolved.face->family.c_str(), LF_FACESIZE - 1);
    }
}

// Keeps one instance for hinted and one for unhinted targets, rebuilt when the scale or default em
// differs from the last call. The slot owns the instance, so such a rebuild can end a pointer
// returned earlier.
FontInstance* FontObject::instance(bool hinted, double deviceScale, double defaultEm) {
    int i = hinted ? 1 : 0;
    if (!m_instances[i] || m_scales[i] != deviceScale || m_defaultEms[i] != defaultEm) {
        // Works on a copy, so m_resolved keeps its own value and a later call can apply another
        // default em.
        ResolvedFont resolved = m_resolved;
        if (m_logFont.lfHeight == 0 && resolved.rule == SizeRule::Em)
            resolved.value = defaultEm;
        m_instances[i] = fontInstance(resolved, hinted, deviceScale);
        m_scales[i] = deviceScale;
        m_defaultEms[i] = defaultEm;
    }
    return m_instances[i].get();
}

}  // namespace platform::gdi

using namespace platform::gdi;

HGDIOBJ GetStockObject(int object) {
    return HGDIOBJ(stockHandle(object));
}

BOOL DeleteObject(HGDIOBJ object) {
    GdiObject* o = objectTable().find(WORD(object));
    if (!o)
        return FALSE;
    // Reports success but keeps the object, since its handle is shared by everyone who asks for
    // that stock index.
    if (o->stock)
        return TRUE;
    // A DC that still has the object selected keeps its own share until it lets go.
    return objectTable().remove(WORD(object));
}

// Returns the size needed when buffer is null, otherwise the number of bytes copied. Stale handles
// and regions give 0.
int GetObject(HGDIOBJ object, int size, void* buffer) {
    GdiObject* o = objectTable().find(WORD(object));
    if (!o)
        return 0;
    LOGFONT lf;
    LOGPEN lp;
    LOGBRUSH lb;
    const void* data = nullptr;
    int needed = 0;
    if (FontObject* f = o->as<FontObject>()) {
        lf = f->logFont();
        data = &lf;
        needed = sizeof lf;
    } else if (PenObject* p = o->as<PenObject>()) {
        lp = LOGPEN{UINT(p->style), POINT{p->width, 0}, p->color};
        data = &lp;
        needed = sizeof lp;
    } else if (BrushObject* b = o->as<BrushObject>()) {
        lb = LOGBRUSH{UINT(b->hollow ? BS_NULL : BS_SOLID), b->color, 0};
        data = &lb;
        needed = sizeof lb;
    } else {
        return 0;
    }
    if (!buffer)
        return needed;
    if (size <= 0)
        return 0;
    // A short buffer gets only the leading bytes: with size 10, ten are copied and 10 is returned.
    int n = std::min(size, needed);
    std::memcpy(buffer, data, size_t(n));
    return n;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    Dc* d = findDc(dc);
    WORD handle = WORD(object);
    std::shared_ptr<GdiObject> o = objectTable().share(handle);
    if (!d || !o)
        return HGDIOBJ();
    // A region goes to the clip instead of a slot, so the result is what SelectClipRgn returns,
    // not a previous handle.
    if (RegionObject* r = o->as<RegionObject>()) {
        (void)r;
        return HGDIOBJ(WORD(SelectClipRgn(dc, HRGN(handle))));
    }
    DcState& s = d->state();
    WORD previous = 0;
    if (select<FontObject>(s, s.font, handle, o, previous)) {
        // The DC caches its font instance; without this it would go on using the old one.
        d->fontChanged();
        return HGDIOBJ(previous);
    }
    if (select<PenObject>(s, s.pen, handle, o, previous) ||
        select<BrushObject>(s, s.brush, handle, o, previous))
        return HGDIOBJ(previous);
    return HGDIOBJ();
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR faceName) {
    LOGFONT lf{height,    width,   escapement,   orientation,   weight,  italic,         underline,
               strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily, {}};
    if (faceName)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

HFONT CreateFontIndirect(const LOGFONT* logFont) {
    if (!logFont)
        return HFONT();
    return HFONT(WORD(addObject(FontObject(*logFont))));
}

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME)
        return HPEN();
    // Styles apply to one-pixel pens only; wider ones are solid, as in Win16.
    width = std::max(width, 1);
    // A PS_DASH pen of width 3 becomes PS_SOLID, while PS_NULL keeps its style at any width.
    if (width > 1 && style != PS_NULL)
        style = PS_SOLID;
    // Keeps the three colour bytes and drops the top one: 0x02FF0000 is stored as 0xFF0000.
    return HPEN(WORD(addObject(PenObject{style, width, color & 0xFFFFFF})));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    return HBRUSH(WORD(addObject(BrushObject{false, color & 0xFFFFFF})));
}
