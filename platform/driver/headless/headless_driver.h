#pragma once
// A virtual screen in memory: surfaces with what was last presented of them, composited in
// Z order into a screen image that tests read; input comes from the test, as from a host.

#include "platform/driver/driver.h"

// std
#include <deque>
#include <map>
#include <vector>

namespace platform {

struct HeadlessOptions {
    SIZE screen{1024, 768};
    int dpi = 96;
    COLORREF background = RGB(0, 128, 128);  // where no surface covers the screen
    bool windowManager = true;               // the host shows minimised windows
    // The host makes the backing stores and reads one after each present until the core
    // calls prepareToDraw, as shared memory on a real display does; drawsWhileRead counts
    // the changes made to one meanwhile.
    bool hostReadsBacking = false;
};

class HeadlessDriver final : public Driver {
public:
    explicit HeadlessDriver(const HeadlessOptions& options = {});
    ~HeadlessDriver() override;

    SurfaceId createSurface(const SurfaceDesc& desc) override;
    void destroySurface(SurfaceId surface) override;
    void setSurfaceRect(SurfaceId surface, const RECT& screen) override;
    void showSurface(SurfaceId surface, bool show) override;
    void raiseSurface(SurfaceId surface) override;
    void stackSurfaceOnTop(SurfaceId surface) override;
    void setSurfaceTitle(SurfaceId surface, const std::string& utf8) override;
    void setSurfaceState(SurfaceId surface, bool maximized, bool minimized) override;
    void present(SurfaceId surface, cairo_surface_t* backing, const RECT* rects,
                 size_t count) override;
    cairo_surface_t* createBacking(SurfaceId surface, int width, int height) override;
    void prepareToDraw(cairo_surface_t* backing) override;

    void pump() override;
    bool nextEvent(Event& event) override;
    void wait(int timeoutMs) override;
    void wake() override { m_woken = true; }
    // Virtual time: it moves only when the program waits (by the wait's timeout) or reads the
    // clock (a microsecond a read, so a loop that polls sees time pass), or when a test
    // advances it. No wall-clock sleep ever happens.
    int64_t clockNs() override { return m_clockNs += m_clockReadNs; }
    void advanceClock(int milliseconds) { m_clockNs += int64_t(milliseconds) * 1000000; }
    // What one reading moves the clock by: a test of a loop that reads it seldom makes each
    // reading stand for the work done between two.
    void setClockReadCost(int64_t ns) { m_clockReadNs = ns; }

    POINT pointerPosition() override { return m_pointer; }
    void setPointerPosition(POINT screen) override;
    void setCursor(CursorShape shape) override { m_cursor = shape; }
    void setGrab(SurfaceId surface) override { m_grab = surface; }
    void beep(UINT type) override { m_beeps.push_back(type); }
    SIZE screenSize() override { return m_options.screen; }
    int dpi() override { return m_options.dpi; }
    bool hostShowsIcons() override { return m_options.windowManager; }

    void clipboardClaim(const std::vector<std::string>& mimeTypes,
                        ClipboardProvider provider) override;
    void clipboardRelease() override;
    std::vector<std::string> clipboardTypes() override;
    uint64_t clipboardStamp() override { return m_clipStamp; }
    std::optional<std::vector<uint8_t>> clipboardRead(const std::string& mime) override;
    bool clipboardHandOff(std::chrono::milliseconds limit) override;

    // What a user at the host does. Input waits in the host's queue until the next pump.
    void hostKey(int vk, bool down, const std::string& text, unsigned modifiers);
    // Pointer input at screen coordinates, sent to the surface under the pointer, or to the
    // grabbing one (an explicit grab, or the implicit one while a button is held).
    void hostMotion(POINT screen, unsigned modifiers);
    void hostButton(POINT screen, MouseButton button, bool down, unsigned modifiers);
    void hostWheel(POINT screen, int delta, unsigned modifiers);
    void hostClose(SurfaceId surface);
    // Another client destroyed the surface's window: it stays known but shows nothing.
    void hostDestroy(SurfaceId surface);
    // The host's window manager minimises, maximises or restores the surface.
    void hostState(SurfaceId surface, bool maximized, bool minimized);
    void hostFocus(SurfaceId surface, bool in);
    void hostDrop(POINT screen, std::vector<std::string> paths);
    // Another program takes the clipboard with these contents.
    void hostClipboard(std::map<std::string, std::vector<uint8_t>> contents);
    // Another program reads what we offer; nullopt when we do not own the clipboard or do
    // not offer that type.
    std::optional<std::vector<uint8_t>> hostReadClipboard(const std::string& mime);
    // The same rendering as the host keeps it for a transfer in pieces: lent bytes stay where
    // they are for as long as the caller holds them.
    std::optional<ClipboardBytes> hostTakeClipboard(const std::string& mime);
    // Whether a clipboard manager runs at the host: one takes every type at a hand-off and
    // then owns the clipboard with them.
    void hostClipboardManager(bool running) { m_clipboardManager = running; }
    bool hostInputPending() const { return !m_host.empty(); }

    // What a user at the host sees.
    struct SurfaceInfo {
        SurfaceDesc desc;
        bool shown = false;
        bool maximized = false;
        bool minimized = false;
    };
    const SurfaceInfo* surface(SurfaceId id) const;
    std::vector<SurfaceId> surfacesInZOrder() const;  // bottom first
    SurfaceId surfaceAt(POINT screen) const;
    // The screen as presented: an RGB24 image the caller owns (cairo_surface_destroy).
    cairo_surface_t* screenImage() const;
    COLORREF screenPixel(POINT screen) const;
    SurfaceId focusedSurface() const { return m_focus; }
    SurfaceId grab() const { return m_grab; }
    CursorShape cursor() const { return m_cursor; }
    const std::vector<UINT>& beeps() const { return m_beeps; }
    void clearBeeps() { m_beeps.clear(); }
    // With hostReadsBacking: backing stores changed while the host still read them, so far.
    int drawsWhileRead();
    uint32_t now() { return uint32_t(clockNs() / 1000000); }

private:
    struct Surface {
        SurfaceInfo info;
        cairo_surface_t* presented = nullptr;  // what the host shows of the surface
        // With hostReadsBacking: the backing store last presented (a reference), and what it
        // held then while the host still reads it.
        cairo_surface_t* read = nullptr;
        std::vector<unsigned char> readSnapshot;
        bool reading = false;
    };
    void endRead(Surface& s, bool release);
    Surface* find(SurfaceId id);
    void queuePointer(Event event, POINT screen, bool buttonEvent);
    void resizePresented(Surface& s);

    HeadlessOptions m_options;
    std::map<SurfaceId, Surface> m_surfaces;
    std::vector<SurfaceId> m_zorder;  // bottom first
    SurfaceId m_nextId = 1;
    std::deque<Event> m_host;     // sent by the host, not read yet
    std::deque<Event> m_arrived;  // read by pump
    bool m_woken = false;
    static constexpr int64_t kClockReadNs = 1000;
    // Starts a second in, so that no message is stamped with time 0.
    int64_t m_clockNs = 1000000000;
    int64_t m_clockReadNs = kClockReadNs;
    POINT m_pointer{0, 0};
    POINT m_hostPointer{0, 0};  // where the host has put the pointer (ahead of pump)
    SurfaceId m_grab = 0;
    SurfaceId m_implicitGrab = 0;
    int m_buttonsDown = 0;
    SurfaceId m_focus = 0;
    CursorShape m_cursor = CursorShape::Arrow;
    std::vector<UINT> m_beeps;
    int m_drawsWhileRead = 0;

    std::vector<std::string> m_clipTypes;
    ClipboardProvider m_clipProvider;
    std::map<std::string, std::vector<uint8_t>> m_foreignClipboard;
    uint64_t m_clipStamp = 0;  // counts the claims, releases and outside copies
    bool m_clipboardManager = false;
};

}  // namespace platform
