/*
 * Plays a window system in memory, with the core on one side and a simulated user and other
 * programs on the other. Input passes through two queues: the host calls append to m_host, pump
 * moves events to m_arrived while it updates key state, pointer and focus, and nextEvent hands
 * them out. present copies pixels into an image kept for each surface, and screenImage and
 * screenPixel build the screen from those images. Each id in m_zorder also has an entry in
 * m_surfaces, which the lookups with at() depend on, so both must change together.
 */
#include "platform/driver/headless/headless_driver.h"

// std
#include <algorithm>

namespace platform {

namespace {

// Buttons share the AsyncKeyState table with the keys, so each needs an index from 1 to 255. The 0
// for an unlisted value is ignored by record.
int buttonVk(MouseButton b) {
    switch (b) {
        case MouseButton::Left:
            return 0x01;
        case MouseButton::Right:
            return 0x02;
        case MouseButton::Middle:
            return 0x04;
    }
    return 0;
}

}  // namespace

HeadlessDriver::HeadlessDriver(const HeadlessOptions& options) : m_options(options) {}

// A surface can hold two cairo references, its presented image and the backing store last read.
// They are raw pointers, so the map would not release them by itself.
HeadlessDriver::~HeadlessDriver() {
    for (auto& [id, s] : m_surfaces) {
        endRead(s, true);
        if (s.presented)
            cairo_surface_destroy(s.presented);
    }
}

namespace {

// The flush makes cairo finish pending drawing before the memory is read. Whole rows are copied,
// padding included: a stride of 400 and 50 rows give 20000 bytes.
std::vector<unsigned char> bytesOf(cairo_surface_t* image) {
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    return std::vector<unsigned char>(data,
                                      data + size_t(cairo_image_surface_get_stride(image)) *
                                                 size_t(cairo_image_surface_get_height(image)));
}

}  // namespace

// Ends the host's read and counts one change if the store no longer matches its snapshot, so the
// comparison must come before the snapshot is cleared. Without release the reference stays, and
// the store's address cannot be reused by another one while s.read still names it.
void HeadlessDriver::endRead(Surface& s, bool release) {
    if (s.reading && bytesOf(s.read) != s.readSnapshot)
        ++m_drawsWhileRead;
    s.reading = false;
    s.readSnapshot.clear();
    if (release && s.read) {
        cairo_surface_destroy(s.read);
        s.read = nullptr;
    }
}

cairo_surface_t* HeadlessDriver::createBacking(SurfaceId id, int width, int height) {
    if (!m_options.hostReadsBacking || !find(id))
        return nullptr;
    return cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
}

// The check runs at the last moment before drawing is allowed: a change made before this call is
// counted, one made after it is not.
void HeadlessDriver::prepareToDraw(cairo_surface_t* backing) {
    for (auto& [id, s] : m_surfaces)
        if (s.read == backing)
            endRead(s, false);
}

int HeadlessDriver::drawsWhileRead() {
    for (auto& [id, s] : m_surfaces)
        if (s.reading && bytesOf(s.read) != s.readSnapshot) {
            // Reads still open are checked too, so a change shows up without waiting for the next
            // present. With the snapshot brought up to date, endRead will not count the same
            // change again.
            ++m_drawsWhileRead;
            s.readSnapshot = bytesOf(s.read);  // counted once
        }
    return m_drawsWhileRead;
}

HeadlessDriver::Surface* HeadlessDriver::find(SurfaceId id) {
    auto it = m_surfaces.find(id);
    return it == m_surfaces.end() ? nullptr : &it->second;
}

const HeadlessDriver::SurfaceInfo* HeadlessDriver::surface(SurfaceId id) const {
    auto it = m_surfaces.find(id);
    return it == m_surfaces.end() ? nullptr : &it->second.info;
}

// Keeps the presented image as large as the surface's rect, at least 1 by 1 even for an empty
// rect. Old pixels stay at the top left: going from 100x50 to 120x40 leaves 20 black columns on
// the right and loses the lowest 10 rows. A plain move returns early.
void HeadlessDriver::resizePresented(Surface& s) {
    const RECT& rc = s.info.desc.rect;
    int w = std::max(1, int(rc.right - rc.left));
    int h = std::max(1, int(rc.bottom - rc.top));
    if (s.presented && cairo_image_surface_get_width(s.presented) == w &&
        cairo_image_surface_get_height(s.presented) == h)
        return;
    cairo_surface_t* next = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(next);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    if (s.presented) {
        cairo_set_source_surface(cr, s.presented, 0, 0);
        cairo_paint(cr);
        // The context's source pattern holds its own reference, so the old image can be given up
        // before cairo_destroy.
        cairo_surface_destroy(s.presented);
    }
    cairo_destroy(cr);
    s.presented = next;
}

// Ids count up and are not taken back after a destroy, so an old id does not come to name a newer
// surface. The new surface goes on top of the Z order, but is neither shown nor focused yet.
SurfaceId HeadlessDriver::createSurface(const SurfaceDesc& desc) {
    SurfaceId id = m_nextId++;
    Surface& s = m_surfaces[id];
    s.info.desc = desc;
    resizePresented(s);
    m_zorder.push_back(id);
    return id;
}

void HeadlessDriver::destroySurface(SurfaceId id) {
    Surface* s = find(id);
    if (!s)
        return;
    // Both images are released before the erase, because s points into the map entry and is
    // invalid afterwards.
    endRead(*s, true);
    if (s->presented)
        cairo_surface_destroy(s->presented);
    m_surfaces.erase(id);
    m_zorder.erase(std::remove(m_zorder.begin(), m_zorder.end(), id), m_zorder.end());
    if (m_grab == id)
        m_grab = 0;
    if (m_implicitGrab == id)
        m_implicitGrab = 0;
    if (m_focus == id)
        m_focus = 0;
    // Events for a surface that has gone are dropped, as a host would after DestroyNotify.
    auto gone = [id](const Event& e) { return e.surface == id && e.type != EventType::Key; };
    // Key events are kept in both queues: a release still waiting in m_host has to reach asyncKeys
    // in pump, or the key would go on counting as held.
    m_host.erase(std::remove_if(m_host.begin(), m_host.end(), gone), m_host.end());
    m_arrived.erase(std::remove_if(m_arrived.begin(), m_arrived.end(), gone), m_arrived.end());
}

void HeadlessDriver::setSurfaceRect(SurfaceId id, const RECT& screen) {
    if (Surface* s = find(id)) {
        s->info.desc.rect = screen;
        resizePresented(*s);
    }
}

void HeadlessDriver::showSurface(SurfaceId id, bool show) {
    if (Surface* s = find(id)) {
        s->info.shown = show;
        // No FocusOut is queued for this. Until another surface gets the focus, hostKey sends its
        // events with surface 0.
        if (!show && m_focus == id)
            m_focus = 0;
    }
}

void HeadlessDriver::raiseSurface(SurfaceId id) {
    if (!find(id))
        return;
    // Takes the id out and appends it, leaving the others in order: raising 1 in 1, 2, 3 gives 2,
    // 3, 1. The focus moves at once, without a FocusIn event.
    m_zorder.erase(std::remove(m_zorder.begin(), m_zorder.end(), id), m_zorder.end());
    m_zorder.push_back(id);
    m_focus = id;
}

void HeadlessDriver::stackSurfaceOnTop(SurfaceId id) {
    if (!find(id))
        return;
    m_zorder.erase(std::remove(m_zorder.begin(), m_zorder.end(), id), m_zorder.end());
    m_zorder.push_back(id);
}

void HeadlessDriver::setSurfaceTitle(SurfaceId id, const std::string& utf8) {
    if (Surface* s = find(id))
        s->info.desc.title = utf8;
}

void HeadlessDriver::setSurfaceState(SurfaceId id, bool maximized, bool minimized) {
    if (Surface* s = find(id)) {
        s->info.maximized = maximized;
        s->info.minimized = minimized;
    }
}

void HeadlessDriver::present(SurfaceId id, cairo_surface_t* backing, const RECT* rects,
                             size_t count) {
    Surface* s = find(id);
    if (!s || !backing)
        return;
    resizePresented(*s);
    cairo_surface_flush(backing);
    cairo_t* cr = cairo_create(s->presented);
    // The rectangles together form one clip, so pixels outside them keep what was presented
    // before, and a count of 0 copies nothing.
    for (size_t i = 0; i < count; ++i)
        cairo_rectangle(cr, rects[i].left, rects[i].top, rects[i].right - rects[i].left,
                        rects[i].bottom - rects[i].top);
    cairo_clip(cr);
    // SOURCE replaces the old pixels; the default operator would blend a backing store with alpha
    // over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, backing, 0, 0);
    // The rectangles are the backing store's own pixels, whatever device scale it draws with.
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(backing, &sx, &sy);
    // With a device scale of 2, cairo would draw a store 200 pixels wide at a width of 100. The
    // matrix maps target x 200 to 100 logical units, which the device scale turns back into pixel
    // 200, so pixels are copied one to one.
    if (sx != 1 || sy != 1) {
        cairo_matrix_t pixels;
        cairo_matrix_init_scale(&pixels, 1 / sx, 1 / sy);
        cairo_pattern_set_matrix(cairo_get_source(cr), &pixels);
    }
    cairo_paint(cr);
    cairo_destroy(cr);
    if (m_options.hostReadsBacking) {
        // The previous read ends first, so a change made since the last present without
        // prepareToDraw is counted here. The new snapshot covers the whole store, not just the
        // rectangles, and a later change anywhere in it is noticed.
        endRead(*s, true);
        s->read = cairo_surface_reference(backing);
        s->readSnapshot = bytesOf(backing);
        s->reading = true;
    }
}

void HeadlessDriver::pump() {
    while (!m_host.empty()) {
        Event e = std::move(m_host.front());
        m_host.pop_front();
        switch (e.type) {
            case EventType::Key:
                // Key state changes here, before nextEvent hands the event out, so a query can
                // already see a key whose event the core has not handled.
                asyncKeys().record(e.vk, e.down);
                break;
            case EventType::Button:
                asyncKeys().record(buttonVk(e.button), e.down);
                [[fallthrough]];
            case EventType::Motion:
            case EventType::Wheel:
            case EventType::Drop:
                // Turns the surface position back into a screen position using the rect the
                // surface has now: left 100 and x 20 give 120.
                if (const Surface* s = find(e.surface))
                    m_pointer =
                        POINT{s->info.desc.rect.left + e.pos.x, s->info.desc.rect.top + e.pos.y};
                break;
            case EventType::FocusIn:
                // Focus given by hostFocus takes effect only here, so a test must pump before
                // hostKey addresses the new surface.
                m_focus = e.surface;
                break;
            default:
                break;
        }
        // Stamping reads the clock through now(), which itself moves virtual time on by the cost
        // of one reading.
        if (e.time == 0)
            e.time = now();
        // Motion is a position, not a history: one pending motion per surface, as on X11.
        if (e.type == EventType::Motion && !m_arrived.empty() &&
            m_arrived.back().type == EventType::Motion && m_arrived.back().surface == e.surface) {
            // Only the newest arrived event can be replaced, so order around other events holds:
            // motion, motion, press, motion becomes motion, press, motion.
            m_arrived.back() = std::move(e);
            continue;
        }
        m_arrived.push_back(std::move(e));
    }
}

bool HeadlessDriver::nextEvent(Event& event) {
    // Input still in m_host is not considered, so this can return false until pump has run.
    if (m_arrived.empty())
        return false;
    event = std::move(m_arrived.front());
    m_arrived.pop_front();
    return true;
}

void HeadlessDriver::wait(int timeoutMs) {
    // Nothing else can send input while this thread waits, so a wait without a timeout
    // would never end: it returns at once instead. A timed wait passes its time at once.
    if (m_woken || !m_host.empty() || !m_arrived.empty() || timeoutMs <= 0) {
        // A wake is remembered until the next wait, which uses it up however many wakes came
        // before, and no virtual time passes.
        m_woken = false;
        return;
    }
    advanceClock(timeoutMs);
}

// Moves the pointer without queueing a motion event.
void HeadlessDriver::setPointerPosition(POINT screen) {
    m_pointer = screen;
    m_hostPointer = screen;
}

// Walks from the top down, so the first match is the one the user would see. Hidden and minimised
// surfaces let the point through to those below.
SurfaceId HeadlessDriver::surfaceAt(POINT screen) const {
    for (auto it = m_zorder.rbegin(); it != m_zorder.rend(); ++it) {
        const Surface& s = m_surfaces.at(*it);
        if (s.info.shown && !s.info.minimized && rectContains(s.info.desc.rect, screen))
            return *it;
    }
    return 0;
}

void HeadlessDriver::queuePointer(Event e, POINT screen, bool buttonEvent) {
    // An explicit grab wins over the implicit one, and both win over the surface under the
    // pointer. The target is fixed before the counts change, so the release that ends an implicit
    // grab still goes to the grabbing surface.
    SurfaceId target = m_grab ? m_grab : m_implicitGrab ? m_implicitGrab : surfaceAt(screen);
    // The first button down starts the implicit grab and the last one up ends it: left down, right
    // down, left up, right up counts 1, 2, 1, 0. The increment stands before the m_grab test so
    // that presses under an explicit grab are counted too.
    if (buttonEvent && e.down && m_buttonsDown++ == 0 && !m_grab)
        m_implicitGrab = target;
    if (buttonEvent && !e.down && m_buttonsDown > 0 && --m_buttonsDown == 0)
        m_implicitGrab = 0;
    m_hostPointer = screen;
    const Surface* s = m_surfaces.count(target) ? &m_surfaces.at(target) : nullptr;
    if (!s) {
        // Over no window of ours: the host tells us nothing, but the pointer has moved.
        m_pointer = screen;
        return;
    }
    e.surface = target;
    // Under a grab the position may lie outside the surface: left 100 and a pointer at 90 give
    // -10.
    e.pos = POINT{screen.x - s->info.desc.rect.left, screen.y - s->info.desc.rect.top};
    m_host.push_back(std::move(e));
}

void HeadlessDriver::hostKey(int vk, bool down, const std::string& text, unsigned modifiers) {
    Event e;
    e.type = EventType::Key;
    e.vk = vk;
    e.down = down;
    e.text = text;
    e.modifiers = modifiers;
    // The target is the focus at the time of the call. With no focus the event is still queued
    // with surface 0, so pump records the key state.
    e.surface = m_focus;
    m_host.push_back(std::move(e));
}

void HeadlessDriver::hostMotion(POINT screen, unsigned modifiers) {
    Event e;
    e.type = EventType::Motion;
    e.modifiers = modifiers;
    queuePointer(std::move(e), screen, false);
}

void HeadlessDriver::hostButton(POINT screen, MouseButton button, bool down, unsigned modifiers) {
    Event e;
    e.type = EventType::Button;
    e.button = button;
    e.down = down;
    e.modifiers = modifiers;
    queuePointer(std::move(e), screen, true);
}

void HeadlessDriver::hostWheel(POINT screen, int delta, unsigned modifiers) {
    Event e;
    e.type = EventType::Wheel;
    e.wheelDelta = delta;
    e.modifiers = modifiers;
    queuePointer(std::move(e), screen, false);
}

// Only a request: the surface stays in the table until destroySurface is called, which also
// removes a Close still queued for it.
void HeadlessDriver::hostClose(SurfaceId surface) {
    Event e;
    e.type = EventType::Close;
    e.surface = surface;
    m_host.push_back(std::move(e));
}

void HeadlessDriver::hostDestroy(SurfaceId surface) {
    Event e;
    e.type = EventType::Close;
    e.surface = surface;
    e.gone = true;
    m_host.push_back(std::move(e));
}

void HeadlessDriver::hostState(SurfaceId surface, bool maximized, bool minimized) {
    Surface* s = find(surface);
    if (!s)
        return;
    // The new state shows in screenImage at once, while the core learns of it from the Configure
    // event after a pump. The rect is sent as it stands, even for a maximised surface.
    s->info.maximized = maximized;
    s->info.minimized = minimized;
    Event e;
    e.type = EventType::Configure;
    e.surface = surface;
    e.rect = s->info.desc.rect;
    e.maximized = maximized;
    e.minimized = minimized;
    m_host.push_back(std::move(e));
}

void HeadlessDriver::hostFocus(SurfaceId surface, bool in) {
    Event e;
    e.type = in ? EventType::FocusIn : EventType::FocusOut;
    e.surface = surface;
    m_host.push_back(std::move(e));
}

void HeadlessDriver::hostDrop(POINT screen, std::vector<std::string> paths) {
    Event e;
    e.type = EventType::Drop;
    e.paths = std::move(paths);
    // Goes by the surface under the pointer alone, ignoring grabs, unlike queuePointer. Over no
    // surface the drop is lost.
    SurfaceId target = surfaceAt(screen);
    const Surface* s = m_surfaces.count(target) ? &m_surfaces.at(target) : nullptr;
    if (!s)
        return;
    e.surface = target;
    e.pos = POINT{screen.x - s->info.desc.rect.left, screen.y - s->info.desc.rect.top};
    m_host.push_back(std::move(e));
}

void HeadlessDriver::clipboardClaim(const std::vector<std::string>& mimeTypes,
                                    ClipboardProvider provider) {
    m_clipTypes = mimeTypes;
    m_clipProvider = std::move(provider);
    ++m_clipStamp;
    // The clipboard has one owner at a time, so a claim discards what another program had placed
    // there.
    m_foreignClipboard.clear();
}

void HeadlessDriver::clipboardRelease() {
    m_clipTypes.clear();
    m_clipProvider = nullptr;
    ++m_clipStamp;
}

void HeadlessDriver::hostClipboard(std::map<std::string, std::vector<uint8_t>> contents) {
    // Releasing first drops our provider and moves the stamp, so reads turn to the new contents
    // and a reader can tell that they changed.
    clipboardRelease();
    m_foreignClipboard = std::move(contents);
}

std::vector<std::string> HeadlessDriver::clipboardTypes() {
    // A set provider marks the clipboard as ours; here and in clipboardRead it decides which side
    // answers.
    if (m_clipProvider)
        return m_clipTypes;
    std::vector<std::string> types;
    for (const auto& [mime, bytes] : m_foreignClipboard) types.push_back(mime);
    return types;
}

std::optional<std::vector<uint8_t>> HeadlessDriver::clipboardRead(const std::string& mime) {
    if (m_clipProvider)
        return hostReadClipboard(mime);
    auto it = m_foreignClipboard.find(mime);
    if (it == m_foreignClipboard.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::vector<uint8_t>> HeadlessDriver::hostReadClipboard(const std::string& mime) {
    std::optional<ClipboardBytes> bytes = hostTakeClipboard(mime);
    if (!bytes)
        return std::nullopt;
    // Bytes of its own are moved out; lent ones are copied, because the keeper held by this object
    // goes away on return.
    return std::move(*bytes).toVector();
}

std::optional<ClipboardBytes> HeadlessDriver::hostTakeClipboard(const std::string& mime) {
    // Only what the claim offers is rendered, as an X11 owner answers only its targets.
    if (!m_clipProvider ||
        std::find(m_clipTypes.begin(), m_clipTypes.end(), mime) == m_clipTypes.end())
        return std::nullopt;
    return m_clipProvider(mime);
}

bool HeadlessDriver::clipboardHandOff(std::chrono::milliseconds) {
    if (!m_clipProvider || !m_clipboardManager)
        return false;
    // Everything is rendered before hostClipboard runs, since that drops the provider and the type
    // list. Types the provider declines are left out. The limit is unused because nothing here
    // waits.
    std::map<std::string, std::vector<uint8_t>> saved;
    for (const std::string& mime : m_clipTypes)
        if (std::optional<ClipboardBytes> bytes = m_clipProvider(mime))
            saved[mime] = std::move(*bytes).toVector();
    hostClipboard(std::move(saved));
    return true;
}

std::vector<SurfaceId> HeadlessDriver::surfacesInZOrder() const {
    return m_zorder;
}

cairo_surface_t* HeadlessDriver::screenImage() const {
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, m_options.screen.cx, m_options.screen.cy);
    cairo_t* cr = cairo_create(image);
    COLORREF bg = m_options.background;
    cairo_set_source_rgb(cr, GetRValue(bg) / 255.0, GetGValue(bg) / 255.0, GetBValue(bg) / 255.0);
    cairo_paint(cr);
    // Painting runs from the bottom up, so higher surfaces cover lower ones.
    for (SurfaceId id : m_zorder) {
        const Surface& s = m_surfaces.at(id);
        if (!s.info.shown || s.info.minimized || !s.presented)
            continue;
        cairo_set_source_surface(cr, s.presented, s.info.desc.rect.left, s.info.desc.rect.top);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(image);
    return image;
}

// Finds one pixel without composing the screen, going from the top down to the first surface that
// covers it. A point off the screen gives 0, not the background.
COLORREF HeadlessDriver::screenPixel(POINT pt) const {
    if (pt.x < 0 || pt.y < 0 || pt.x >= m_options.screen.cx || pt.y >= m_options.screen.cy)
        return 0;
    for (auto it = m_zorder.rbegin(); it != m_zorder.rend(); ++it) {
        const Surface& s = m_surfaces.at(*it);
        const RECT& rc = s.info.desc.rect;
        if (!s.info.shown || s.info.minimized || !s.presented || !rectContains(rc, pt))
            continue;
        cairo_surface_flush(s.presented);
        const unsigned char* data = cairo_image_surface_get_data(s.presented);
        int stride = cairo_image_surface_get_stride(s.presented);
        int x = pt.x - rc.left, y = pt.y - rc.top;
        if (x >= cairo_image_surface_get_width(s.presented) ||
            y >= cairo_image_surface_get_height(s.presented))
            continue;
        // An RGB24 pixel is a native 32-bit word with red in bits 16 to 23, while a COLORREF has
        // red lowest, so the channels are repacked: 0x336699 becomes 0x996633.
        uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
        return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
    }
    return m_options.background;
}

}  // namespace platform
