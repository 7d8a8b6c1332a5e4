#pragma once
// What a conformance test needs of a host: a driver on it, and the hands of a user and of
// other programs at that host. One implementation for the headless driver, one for X11 on a
// private Xvfb; the tests in driver_conformance_test.cpp are written once against this.

#include "platform/driver/driver.h"

// std
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::conformance {

// A key as a keyboard gives it: the host's name for it (xdotool's) and what the driver must
// report for it.
struct KeyStroke {
    const char* hostName;
    int vk;
    const char* text;
    unsigned modifiers;
};

class Host {
public:
    virtual ~Host() = default;
    virtual Driver& driver() = 0;
    virtual const char* name() const = 0;

    // A shown, raised frame surface, once the host shows it (so that input to it is not lost).
    virtual SurfaceId showFrame(const std::string& title, RECT screen) = 0;
    // What the host shows at a point of a surface (0xRRGGBB); nullopt when it cannot be read.
    virtual std::optional<uint32_t> shownPixel(SurfaceId surface, POINT at) = 0;

    // A user at the host. Keys go to the surface with the keyboard focus.
    virtual bool key(const KeyStroke& stroke, bool down) = 0;
    virtual bool pointerTo(POINT screen) = 0;
    virtual bool leftButton(bool down) = 0;
    // The window manager's close button.
    virtual bool requestClose(SurfaceId surface) = 0;
    // Files dragged from another program and dropped at a screen point: the Drop event the
    // driver reported (the host pumps it while the drag runs), nullopt when none came.
    virtual std::optional<Event> drop(SurfaceId surface, POINT screen,
                                      const std::vector<std::string>& paths) = 0;

    // Other programs and the clipboard.
    virtual bool otherProgramTakesClipboard(const std::string& mime, const std::string& data) = 0;
    virtual std::optional<std::string> otherProgramReadsClipboard(const std::string& mime) = 0;

    // Pumps the driver and hands out its events until one matches, keeping the others;
    // false when none came within the time (on the driver's own clock).
    bool waitFor(const std::function<bool(const Event&)>& match, Event* out = nullptr,
                 int timeoutMs = 5000);
    std::vector<Event> seen;
};

// The host of this test binary; null with the reason when it cannot be made.
std::unique_ptr<Host> makeHost(std::string* error);

}  // namespace platform::conformance
