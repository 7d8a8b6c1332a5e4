// The conformance host for the headless driver: the user's hands are its host* calls.

#include "platform/driver/conformance/conformance_host.h"

// platform
#include "platform/driver/headless/headless_driver.h"

namespace platform::conformance {
namespace {

// Each input method is a direct call into the driver held here by value, so keys, pointer, button
// and close report true without checking anything; the effect shows when a test takes the events.
class HeadlessHost final : public Host {
public:
    Driver& driver() override { return m_driver; }
    const char* name() const override { return "headless"; }

    SurfaceId showFrame(const std::string& title, RECT screen) override {
        SurfaceDesc desc;
        desc.rect = screen;
        desc.title = title;
        SurfaceId id = m_driver.createSurface(desc);
        m_driver.showSurface(id, true);
        m_driver.raiseSurface(id);
        return id;
    }
    std::optional<uint32_t> shownPixel(SurfaceId surface, POINT at) override {
        const HeadlessDriver::SurfaceInfo* info = m_driver.surface(surface);
        if (!info)
            return std::nullopt;
        // screenPixel takes screen coordinates: with the frame at (40, 40), surface point (10, 50)
        // is read at (50, 90).
        COLORREF c =
            m_driver.screenPixel(POINT{info->desc.rect.left + at.x, info->desc.rect.top + at.y});
        // COLORREF keeps red in its low byte, so the channels change places: pure red, 0x0000FF
        // there, is returned as 0xFF0000.
        return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
    }

    bool key(const KeyStroke& stroke, bool down) override {
        // A release carries no text, because the key test expects an empty one.
        m_driver.hostKey(stroke.vk, down, down ? stroke.text : "", stroke.modifiers);
        return true;
    }
    bool pointerTo(POINT screen) override {
        // Kept for leftButton, which is given no position but has to pass one to the driver.
        m_pointer = screen;
        m_driver.hostMotion(screen, 0);
        return true;
    }
    bool leftButton(bool down) override {
        m_driver.hostButton(m_pointer, MouseButton::Left, down, 0);
        return true;
    }
    bool requestClose(SurfaceId surface) override {
        m_driver.hostClose(surface);
        return true;
    }
    // The surface is not passed on: hostDrop gets only the screen point, and the test checks which
    // surface the event names.
    std::optional<Event> drop(SurfaceId, POINT screen,
                              const std::vector<std::string>& paths) override {
        m_driver.hostDrop(screen, paths);
        Event e;
        if (!waitFor([](const Event& ev) { return ev.type == EventType::Drop; }, &e))
            return std::nullopt;
        return e;
    }
    bool otherProgramTakesClipboard(const std::string& mime, const std::string& data) override {
        m_driver.hostClipboard({{mime, std::vector<uint8_t>(data.begin(), data.end())}});
        return true;
    }
    std::optional<std::string> otherProgramReadsClipboard(const std::string& mime) override {
        std::optional<std::vector<uint8_t>> data = m_driver.hostReadClipboard(mime);
        if (!data)
            return std::nullopt;
        return std::string(data->begin(), data->end());
    }

private:
    HeadlessDriver m_driver;
    POINT m_pointer{0, 0};
};

}  // namespace

// Nothing here can report a reason, so the error string is left untouched.
std::unique_ptr<Host> makeHost(std::string*) {
    return std::make_unique<HeadlessHost>();
}

}  // namespace platform::conformance
