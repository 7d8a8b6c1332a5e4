#pragma once
// The driver users run: every surface an X window, presented from shared memory where the
// server has it, input from Xlib, the CLIPBOARD selection as the clipboard and XDND drops.
// Xlib's headers stay out of this file: their macros (None, Bool, Status...) collide with
// ordinary names elsewhere.

#include "platform/driver/driver.h"

// std
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class X11Driver final : public Driver {
public:
    // Opens displayName, or $DISPLAY when null; null with the reason when that fails.
    static std::unique_ptr<X11Driver> open(const char* displayName, std::string* error);
    ~X11Driver() override;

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
    // Where the server has shared memory, the backing store is the shared image itself.
    cairo_surface_t* createBacking(SurfaceId surface, int width, int height) override;
    void prepareToDraw(cairo_surface_t* backing) override;

    void pump() override;
    bool nextEvent(Event& event) override;
    void wait(int timeoutMs) override;
    void wake() override;
    int64_t clockNs() override;

    POINT pointerPosition() override;
    void setPointerPosition(POINT screen) override;
    void setCursor(CursorShape shape) override;
    void setGrab(SurfaceId surface) override;
    void beep(UINT type) override;
    SIZE screenSize() override;
    int dpi() override;
    bool hostShowsIcons() override;

    void clipboardClaim(const std::vector<std::string>& mimeTypes,
                        ClipboardProvider provider) override;
    void clipboardRelease() override;
    std::vector<std::string> clipboardTypes() override;
    uint64_t clipboardStamp() override;
    std::optional<std::vector<uint8_t>> clipboardRead(const std::string& mime) override;
    std::optional<GlobalBytes> clipboardReadBlock(const std::string& mime) override;
    void setClipboardTextLimit(size_t bytes) override;
    bool takeClipboardInterrupted() override;
    // The freedesktop hand-off: SAVE_TARGETS of the CLIPBOARD_MANAGER selection, answering
    // the manager's reads of our data until it replies or the limit passes.
    bool clipboardHandOff(std::chrono::milliseconds limit) override;

    // Beyond the Driver interface.
    using IconImage = SurfaceIconImage;
    // _NET_WM_ICON: every size the icon has, the window manager picks.
    void setSurfaceIcon(SurfaceId surface, const std::vector<IconImage>& images) override;
    // Called from pump when another program takes the clipboard: our data is no longer offered.
    void setClipboardLostHandler(std::function<void()> handler);
    bool ownsClipboard() const;
    // How long a read waits for the clipboard's owner (and for each INCR piece).
    void setClipboardTimeout(std::chrono::milliseconds timeout);
    // How long a whole read of the owner's types, and of its data, may take at most.
    void setClipboardDeadlines(std::chrono::milliseconds types, std::chrono::milliseconds data);
    // Replies above this size go in INCR pieces; how many have so far.
    void setClipboardIncrThreshold(size_t bytes);
    size_t clipboardIncrTransfers() const;
    unsigned long nativeWindow(SurfaceId surface) const;  // 0 when none (or destroyed)
    bool usesSharedMemory() const;
    // Bytes of backing stores copied on their way to the server so far (into an image of the
    // driver's, or into requests).
    unsigned long long presentBytesCopied() const;
    unsigned long protocolErrors() const;  // recorded by the non-fatal error handler
    // Until the server has handled every request sent and every event it sent before has been
    // read (for tests, with pump after it).
    void roundTrip();
    unsigned long requestsSent() const;  // the connection's request count so far
    unsigned long pollsMade() const;     // by wait, since the driver opened
    CursorShape shownCursor() const;     // what the windows show (changes wait a little)

    struct State;

private:
    explicit X11Driver(std::unique_ptr<State> state);
    std::vector<uint32_t> clipboardTargets();
    std::unique_ptr<State> m_state;
};

// The X11 driver on $DISPLAY; null with a clear reason when it cannot be opened.
std::unique_ptr<Driver> createX11Driver(std::string* error);
// Makes "x11" a choice of createDriverFromEnvironment (and the default with DISPLAY set).
void registerX11Driver();

}  // namespace platform
