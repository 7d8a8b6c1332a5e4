#pragma once
// The one seam to the host: top-level surfaces, presenting, input, and the odds and ends a
// window system needs from whatever shows its windows. The window core above it is
// host-independent; a driver only moves pixels and events.

#include "platform/kernel/internal/global_memory_bytes.h"
#include "platform/kernel/win_types.h"

// std
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// platform
#include <cairo.h>

namespace platform {

using SurfaceId = uint32_t;  // 0 is no surface

// The largest clipboard block carried either way, so that whatever one copy of the program
// places on the clipboard another can read.
inline constexpr size_t kClipboardMaxBytes = size_t(1) << 30;

// What a clipboard provider renders: bytes of its own, or bytes it lends, which stay where they
// are for as long as the keeper lives (a large block is served in place, not copied).
class ClipboardBytes {
public:
    ClipboardBytes(std::vector<uint8_t> bytes) : m_own(std::move(bytes)) {}
    ClipboardBytes(std::shared_ptr<const void> keeper, const uint8_t* data, size_t size)
        : m_keeper(std::move(keeper)), m_lent(data), m_size(size) {}

    const uint8_t* data() const { return m_keeper ? m_lent : m_own.data(); }
    size_t size() const { return m_keeper ? m_size : m_own.size(); }
    std::vector<uint8_t> toVector() && {
        return m_keeper ? std::vector<uint8_t>(m_lent, m_lent + m_size) : std::move(m_own);
    }

private:
    std::vector<uint8_t> m_own;
    std::shared_ptr<const void> m_keeper;
    const uint8_t* m_lent = nullptr;
    size_t m_size = 0;
};

enum class SurfaceKind { Frame, Dialog, PopupMenu };

struct SurfaceDesc {
    SurfaceKind kind = SurfaceKind::Frame;
    SurfaceId owner = 0;    // transient-for
    RECT rect{0, 0, 0, 0};  // screen coordinates of the whole window
    std::string title;      // UTF-8
};

enum class CursorShape {
    Arrow,
    IBeam,
    Wait,
    Cross,
    UpArrow,
    Size,
    SizeNWSE,
    SizeNESW,
    SizeWE,
    SizeNS,
    Hidden
};

// Modifier bits of input events.
enum : unsigned { kModShift = 1, kModControl = 2, kModAlt = 4, kModCapsLock = 8, kModNumLock = 16 };

enum class MouseButton { Left, Right, Middle };

enum class EventType {
    Key,      // vk, down, text (what the key types, UTF-8, may be empty), modifiers
    Button,   // button, down, pos, modifiers
    Motion,   // pos, modifiers
    Wheel,    // wheelDelta (multiples of 120, positive away from the user), pos, modifiers
    FocusIn,  // the host gave the surface the keyboard focus
    FocusOut,
    Close,      // the host asks the window to close; gone: another client destroyed it
    Expose,     // rect of the surface must be presented again
    Configure,  // the host moved or resized the surface: rect (screen), maximized
    Drop,       // files dropped at pos: paths
    Repaint,    // every window is to be painted afresh (asked by a test's own X client)
};

struct Event {
    EventType type = EventType::Motion;
    SurfaceId surface = 0;
    int vk = 0;
    bool down = false;
    std::string text;
    unsigned modifiers = 0;
    MouseButton button = MouseButton::Left;
    POINT pos{0, 0};  // surface coordinates
    int wheelDelta = 0;
    RECT rect{0, 0, 0, 0};
    bool maximized = false;
    bool minimized = false;
    bool gone = false;
    std::vector<std::string> paths;
    uint32_t time = 0;  // milliseconds, the host's clock; 0 lets the core stamp it
};

// The key and button state as input arrives from the host, before the core has seen the
// events: GetAsyncKeyState reads it without a call into the driver.
class AsyncKeyState {
public:
    void record(int vk, bool down) {
        if (vk <= 0 || vk > 255)
            return;
        if (down && !m_down[vk])
            m_pressed[vk] = true;
        m_down[vk] = down;
    }
    bool down(int vk) const { return vk > 0 && vk <= 255 && m_down[vk]; }
    // The host stopped sending us keys: whatever was held is released as far as we know.
    void releaseAll() {
        for (bool& d : m_down) d = false;
    }
    // The down bit and whether it was pressed since the last query, which clears it.
    int query(int vk) {
        if (vk <= 0 || vk > 255)
            return 0;
        int result = (m_down[vk] ? 0x8000 : 0) | (m_pressed[vk] ? 1 : 0);
        m_pressed[vk] = false;
        return result;
    }

private:
    bool m_down[256] = {};
    bool m_pressed[256] = {};
};

// One size of a window's icon: non-premultiplied ARGB32, rows top first.
struct SurfaceIconImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
};

class Driver {
public:
    virtual ~Driver() = default;

    // Surfaces. The core owns each surface's backing store; present copies from it.
    virtual SurfaceId createSurface(const SurfaceDesc& desc) = 0;
    virtual void destroySurface(SurfaceId surface) = 0;
    virtual void setSurfaceRect(SurfaceId surface, const RECT& screen) = 0;
    virtual void showSurface(SurfaceId surface, bool show) = 0;
    virtual void raiseSurface(SurfaceId surface) = 0;  // to the top, with the keyboard focus
    // To the top, the keyboard focus left where it is: an owned window over its raised owner.
    virtual void stackSurfaceOnTop(SurfaceId surface) = 0;
    virtual void setSurfaceTitle(SurfaceId surface, const std::string& utf8) = 0;
    virtual void setSurfaceState(SurfaceId surface, bool maximized, bool minimized) = 0;
    // Every size the icon has, for the host to pick from; a host without icons ignores it.
    virtual void setSurfaceIcon(SurfaceId surface, const std::vector<SurfaceIconImage>& images) {}
    virtual void present(SurfaceId surface, cairo_surface_t* backing, const RECT* rects,
                         size_t count) = 0;
    // A backing store in memory the host shows from, so that present copies nothing: an
    // RGB24 image surface for the surface, or null for the core to make its own. The host may
    // read it after present returns, so the core calls prepareToDraw before every change.
    virtual cairo_surface_t* createBacking(SurfaceId surface, int width, int height) {
        return nullptr;
    }
    virtual void prepareToDraw(cairo_surface_t* backing) {}

    // Events. pump reads what the host has sent (updating asyncKeys) without waiting;
    // nextEvent hands out what has been read; wait blocks until input, a wake or the timeout
    // (milliseconds, negative for none).
    virtual void pump() = 0;
    virtual bool nextEvent(Event& event) = 0;
    virtual void wait(int timeoutMs) = 0;
    virtual void wake() = 0;
    // The clock that messages, timers, the caret blink, GetTickCount and the polling of
    // GetAsyncKeyState read: monotonic nanoseconds. A driver that owns time (headless) makes
    // everything timed deterministic.
    virtual int64_t clockNs() = 0;

    // Pointer, cursor, grab, sound, screen.
    virtual POINT pointerPosition() = 0;  // screen
    virtual void setPointerPosition(POINT screen) = 0;
    virtual void setCursor(CursorShape shape) = 0;
    virtual void setGrab(SurfaceId surface) = 0;  // 0 releases
    virtual void beep(UINT type) = 0;
    virtual SIZE screenSize() = 0;
    virtual int dpi() = 0;
    // Device pixels per logical pixel: every coordinate above the driver is logical, and the
    // backing stores it makes carry this as their cairo device scale.
    virtual int scale() { return 1; }
    // Whether the host (a window manager) shows minimised windows and gives them back; without
    // that the core keeps a minimised top-level on the screen as an icon of its own.
    virtual bool hostShowsIcons() { return true; }

    // Clipboard transport. The platform clipboard claims the host's clipboard with the MIME
    // types it can serve and a provider that renders one; reading asks the current owner.
    using ClipboardProvider = std::function<std::optional<ClipboardBytes>(const std::string& mime)>;
    virtual void clipboardClaim(const std::vector<std::string>& mimeTypes,
                                ClipboardProvider provider) = 0;
    virtual void clipboardRelease() = 0;
    virtual std::vector<std::string> clipboardTypes() = 0;
    // A value that differs whenever the host's clipboard has got new contents since it was
    // last asked, so that one who read it can tell whether it still holds the same.
    virtual uint64_t clipboardStamp() = 0;
    virtual std::optional<std::vector<uint8_t>> clipboardRead(const std::string& mime) = 0;
    // The same read into a global memory block, which the clipboard adopts as it is: a host
    // that can should read straight into it, so that a large transfer is not copied again.
    virtual std::optional<GlobalBytes> clipboardReadBlock(const std::string& mime) {
        std::optional<std::vector<uint8_t>> bytes = clipboardRead(mime);
        return bytes ? GlobalBytes::copyOf(bytes->data(), bytes->size()) : std::nullopt;
    }
    // Before the program exits: while it owns the host's clipboard and the host runs a
    // clipboard manager, the manager takes a copy of every type, so the data outlives the
    // program. Gives up after the limit passes without a word from the host, and after six
    // times the limit in all; true when the manager said it saved them.
    virtual bool clipboardHandOff(std::chrono::milliseconds limit) { return false; }

    // A driver that passes input on from another answers with that one's state.
    virtual AsyncKeyState& asyncKeys() { return m_asyncKeys; }

private:
    AsyncKeyState m_asyncKeys;
};

// The driver of this process, chosen on first use from BYTELOOM_DRIVER (headless, or a driver
// registered by name), defaulting to x11 when DISPLAY is set, and scaled as chooseScale says
// for the host's DPI (scaled_driver.h). Without a usable driver the
// process cannot show anything: the reason is printed and it exits with status 1.
Driver& driver();
// The same choice without exiting: null with the reason in *error.
std::unique_ptr<Driver> createDriverFromEnvironment(std::string* error);
// Makes a host driver known to the choice. The headless driver is always known; a program that
// links a host driver registers it before its first window (registerX11Driver), so this library
// does not depend on the host's.
using DriverFactory = std::unique_ptr<Driver> (*)(std::string* error);
void registerDriverFactory(const std::string& name, DriverFactory factory);
// Installs a driver (tests); the previous one is destroyed. Null goes back to choosing.
void setDriver(std::unique_ptr<Driver> driver);
bool hasDriver();

}  // namespace platform
