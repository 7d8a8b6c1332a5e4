#pragma once
// What a surface shows, in the server's pixel layout, put to the window from shared memory
// when the server allows it. Either the core's backing store itself (a cairo surface on the
// image's memory, so presenting copies nothing), or a copy of a backing store the core made
// on its own, into which damaged rectangles are copied. Either way Expose is answered from it
// without the core.

// platform
#include "platform/driver/x11/detail/xlib.h"
#include "platform/kernel/win_types.h"
#include <cairo.h>

// std
#include <cstddef>
#include <memory>

namespace platform::x11 {

class PresentImage : public std::enable_shared_from_this<PresentImage> {
public:
    // Null when the image cannot be made at all. With tryShm, a server or a host that
    // refuses shared memory (BadAccess across machines, no segments left) gives a plain image.
    // completionType is the server's ShmCompletion event code.
    static std::shared_ptr<PresentImage> create(Display* display, Visual* visual, int depth,
                                                int width, int height, bool tryShm,
                                                int completionType);
    ~PresentImage();
    PresentImage(const PresentImage&) = delete;
    PresentImage& operator=(const PresentImage&) = delete;

    int width() const { return m_image->width; }
    int height() const { return m_image->height; }
    bool shared() const { return m_shared; }
    Display* display() const { return m_display; }

    // An RGB24 cairo surface drawing into the image, which it keeps alive; null when the
    // layouts differ. The drawer calls waitIdle before every change.
    cairo_surface_t* createSurface();
    // The image under a surface made by createSurface, or null.
    static std::shared_ptr<PresentImage> of(cairo_surface_t* surface);

    // Copies the rectangle (clipped to both) from an RGB24 image surface; the bytes copied.
    size_t copyFrom(cairo_surface_t* backing, int x, int y, int w, int h);
    // Copies all of another image where the two overlap (keeps content across a resize).
    void copyFrom(const PresentImage& other);
    // Puts the rectangles (image coordinates, clipped to it) to the drawable at the same place.
    void put(Drawable drawable, GC gc, const RECT* rects, size_t count);
    // The server may still read shared memory after a put: writers wait for it first. This
    // takes the completion from the events, without a round trip unless none comes.
    void waitIdle();
    // A ShmCompletion event, with its drawable and request's serial.
    void putCompleted(Drawable drawable, unsigned long serial) {
        if (m_putPending && drawable == m_putDrawable && serial >= m_lastPutSerial)
            m_putPending = false;
    }
    // The connection closes while a surface still uses the memory: the server lets go of it
    // now, the memory goes with the last user.
    void displayClosing();

private:
    PresentImage(Display* display, int completionType)
        : m_display(display), m_completionType(completionType) {}
    bool attachShm(Visual* visual, int depth, int width, int height);
    static int isOurCompletion(Display*, XEvent* event, XPointer self);

    Display* m_display;
    int m_completionType;
    XImage* m_image = nullptr;
    XShmSegmentInfo m_shm{};
    bool m_shared = false;
    bool m_putPending = false;
    Drawable m_putDrawable = 0;
    unsigned long m_lastPutSerial = 0;
};

}  // namespace platform::x11
