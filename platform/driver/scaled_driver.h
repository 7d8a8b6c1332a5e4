#pragma once
// An integer scale between the window system and a host: everything above keeps its logical
// coordinates, the host sees device pixels. Surfaces, rectangles and the pointer are
// multiplied on the way out and divided on the way in; backing stores are device-sized
// images with a cairo device scale, so that everything drawn on them in logical coordinates
// lands at device resolution.

#include "platform/driver/driver.h"

// std
#include <memory>
#include <string>

namespace platform {

// The largest scale taken from any source.
inline constexpr int kMaxScale = 4;

// The scale for a host of hostDpi dots per inch: BYTELOOM_SCALE when set, else GDK_SCALE when
// set, else 1 below 144 dpi, 2 from 144, 3 from 240. A value that is not a whole number from 1
// to kMaxScale is passed over, and *warning (when given) says so.
int chooseScale(const char* byteloomScale, const char* gdkScale, int hostDpi,
                std::string* warning = nullptr);

class ScaledDriver final : public Driver {
public:
    ScaledDriver(std::unique_ptr<Driver> inner, int scale);

    Driver& inner() { return *m_inner; }
    int scale() override { return m_scale; }

    SurfaceId createSurface(const SurfaceDesc& desc) override;
    void destroySurface(SurfaceId surface) override { m_inner->destroySurface(surface); }
    void setSurfaceRect(SurfaceId surface, const RECT& screen) override;
    void showSurface(SurfaceId surface, bool show) override { m_inner->showSurface(surface, show); }
    void raiseSurface(SurfaceId surface) override { m_inner->raiseSurface(surface); }
    void stackSurfaceOnTop(SurfaceId surface) override { m_inner->stackSurfaceOnTop(surface); }
    void setSurfaceTitle(SurfaceId surface, const std::string& utf8) override {
        m_inner->setSurfaceTitle(surface, utf8);
    }
    void setSurfaceState(SurfaceId surface, bool maximized, bool minimized) override {
        m_inner->setSurfaceState(surface, maximized, minimized);
    }
    void setSurfaceIcon(SurfaceId surface, const std::vector<SurfaceIconImage>& images) override {
        m_inner->setSurfaceIcon(surface, images);
    }
    void present(SurfaceId surface, cairo_surface_t* backing, const RECT* rects,
                 size_t count) override;
    cairo_surface_t* createBacking(SurfaceId surface, int width, int height) override;
    void prepareToDraw(cairo_surface_t* backing) override { m_inner->prepareToDraw(backing); }

    void pump() override { m_inner->pump(); }
    bool nextEvent(Event& event) override;
    void wait(int timeoutMs) override { m_inner->wait(timeoutMs); }
    void wake() override { m_inner->wake(); }
    int64_t clockNs() override { return m_inner->clockNs(); }

    POINT pointerPosition() override;
    void setPointerPosition(POINT screen) override;
    void setCursor(CursorShape shape) override { m_inner->setCursor(shape); }
    void setGrab(SurfaceId surface) override { m_inner->setGrab(surface); }
    void beep(UINT type) override { m_inner->beep(type); }
    SIZE screenSize() override;
    // Logical dots per inch: the host's shared by the scale, never below the 96 that the
    // logical coordinates stand for.
    int dpi() override;
    bool hostShowsIcons() override { return m_inner->hostShowsIcons(); }

    void clipboardClaim(const std::vector<std::string>& mimeTypes,
                        ClipboardProvider provider) override {
        m_inner->clipboardClaim(mimeTypes, std::move(provider));
    }
    void clipboardRelease() override { m_inner->clipboardRelease(); }
    std::vector<std::string> clipboardTypes() override { return m_inner->clipboardTypes(); }
    uint64_t clipboardStamp() override { return m_inner->clipboardStamp(); }
    std::optional<std::vector<uint8_t>> clipboardRead(const std::string& mime) override {
        return m_inner->clipboardRead(mime);
    }
    std::optional<GlobalBytes> clipboardReadBlock(const std::string& mime) override {
        return m_inner->clipboardReadBlock(mime);
    }
    bool clipboardHandOff(std::chrono::milliseconds limit) override {
        return m_inner->clipboardHandOff(limit);
    }

    AsyncKeyState& asyncKeys() override { return m_inner->asyncKeys(); }

private:
    RECT toDevice(const RECT& rc) const;
    std::unique_ptr<Driver> m_inner;
    int m_scale;
};

}  // namespace platform
