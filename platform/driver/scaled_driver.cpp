/*
 * Turns hostDpi or an override text into an integer scale, then converts coordinates in both
 * directions around a wrapped driver. Outgoing rectangles and sizes are multiplied, which is
 * exact. Incoming ones are divided, so floorDiv and ceilDiv fix the rounding direction even for
 * negative positions. Event positions and the polled pointer position round the same way, so the
 * two agree on which logical pixel is meant.
 */
#include "platform/driver/scaled_driver.h"

// std
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

// Division rounding towards minus infinity and plus infinity: a device rectangle becomes the
// logical one that covers it.
int floorDiv(int v, int s) {
    // C++ division truncates towards zero, so a negative v is negated, rounded up and negated
    // back: -3 over 2 gives -(4 / 2) = -2, where plain division would give -1.
    return v >= 0 ? v / s : -((-v + s - 1) / s);
}
int ceilDiv(int v, int s) {
    return v >= 0 ? (v + s - 1) / s : -(-v / s);
}

// A whole number from 1 to kMaxScale; 0 for anything else.
int parseScale(const char* text) {
    if (!text)
        return 0;
    // strtol sets errno on overflow but does not clear it on success, so an older error would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    // end == text means no digits were read. A character left after the blanks also rejects the
    // text: "1.5" stops at the dot.
    if (end == text || !end || *end || errno || value < 1 || value > kMaxScale)
        return 0;
    return int(value);
}

}  // namespace

int chooseScale(const char* byteloomScale, const char* gdkScale, int hostDpi,
                std::string* warning) {
    // The order here is the precedence. A rejected first value moves on to the second, not
    // straight to the dpi.
    const std::pair<const char*, const char*> overrides[] = {{"BYTELOOM_SCALE", byteloomScale},
                                                             {"GDK_SCALE", gdkScale}};
    for (const auto& [name, text] : overrides) {
        if (!text || !*text)
            continue;
        if (int scale = parseScale(text))
            return scale;
        // When both overrides are rejected, the message about the first one stays.
        if (warning && warning->empty())
            *warning = std::string(name) + "=\"" + text + "\" is not a whole number from 1 to " +
                       std::to_string(kMaxScale) + "; it is ignored";
    }
    if (hostDpi >= 240)
        return 3;
    if (hostDpi >= 144)
        return 2;
    return 1;
}

// The clamp keeps m_scale at 1 or more, so the divisions below never divide by zero.
ScaledDriver::ScaledDriver(std::unique_ptr<Driver> inner, int scale)
    : m_inner(std::move(inner)), m_scale(std::clamp(scale, 1, kMaxScale)) {}

RECT ScaledDriver::toDevice(const RECT& rc) const {
    return RECT{rc.left * m_scale, rc.top * m_scale, rc.right * m_scale, rc.bottom * m_scale};
}

SurfaceId ScaledDriver::createSurface(const SurfaceDesc& desc) {
    SurfaceDesc device = desc;
    device.rect = toDevice(desc.rect);
    return m_inner->createSurface(device);
}

void ScaledDriver::setSurfaceRect(SurfaceId surface, const RECT& screen) {
    m_inner->setSurfaceRect(surface, toDevice(screen));
}

void ScaledDriver::present(SurfaceId surface, cairo_surface_t* backing, const RECT* rects,
                           size_t count) {
    // The backing is already device-sized and goes through as it is; the damage rectangles are
    // still logical.
    std::vector<RECT> device(count);
    for (size_t i = 0; i < count; ++i) device[i] = toDevice(rects[i]);
    m_inner->present(surface, backing, device.data(), count);
}

cairo_surface_t* ScaledDriver::createBacking(SurfaceId surface, int width, int height) {
    // An empty size still gets one logical pixel: a width of 0 at scale 2 makes 2 device pixels.
    const int w = std::max(1, width) * m_scale, h = std::max(1, height) * m_scale;
    cairo_surface_t* backing = m_inner->createBacking(surface, w, h);
    if (!backing)
        backing = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_surface_set_device_scale(backing, m_scale, m_scale);
    return backing;
}

bool ScaledDriver::nextEvent(Event& event) {
    if (!m_inner->nextEvent(event))
        return false;
    event.pos = POINT{floorDiv(event.pos.x, m_scale), floorDiv(event.pos.y, m_scale)};
    // This refers to the field assigned below; each new RECT is complete before it overwrites the
    // old edges.
    const RECT& rc = event.rect;
    if (event.type == EventType::Expose) {
        // Every logical pixel the device rectangle touches.
        event.rect = RECT{floorDiv(rc.left, m_scale), floorDiv(rc.top, m_scale),
                          ceilDiv(rc.right, m_scale), ceilDiv(rc.bottom, m_scale)};
    } else if (event.type == EventType::Configure) {
        // The place rounded, and the size rounded up on its own: a window the host put at an
        // odd pixel keeps its size when it is multiplied back.
        const int left = floorDiv(rc.left, m_scale), top = floorDiv(rc.top, m_scale);
        // At scale 2, edges 21 and 221 give left 10 and right 10 + 100 = 110. Rounding the right
        // edge by itself would give 111, one logical pixel too wide.
        event.rect = RECT{left, top, left + ceilDiv(rc.right - rc.left, m_scale),
                          top + ceilDiv(rc.bottom - rc.top, m_scale)};
    }
    return true;
}

POINT ScaledDriver::pointerPosition() {
    const POINT p = m_inner->pointerPosition();
    return POINT{floorDiv(p.x, m_scale), floorDiv(p.y, m_scale)};
}

void ScaledDriver::setPointerPosition(POINT screen) {
    // The middle of the logical pixel, so that reading it back gives the same point.
    const int half = m_scale / 2;
    // At scale 2, x = 10 is sent as 21, and 21 / 2 rounds down to 10 again.
    m_inner->setPointerPosition(POINT{screen.x * m_scale + half, screen.y * m_scale + half});
}

SIZE ScaledDriver::screenSize() {
    const SIZE s = m_inner->screenSize();
    return SIZE{s.cx / m_scale, s.cy / m_scale};
}

int ScaledDriver::dpi() {
    // Rounds to the nearest: 192 at scale 2 is 193 / 2 = 96. At scale 3, 240 gives 80 and is
    // raised to 96.
    return std::max(96, (m_inner->dpi() + m_scale / 2) / m_scale);
}

}  // namespace platform
