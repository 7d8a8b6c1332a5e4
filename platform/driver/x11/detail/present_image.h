#pragma once
// What a surface shows, kept client-side in the server's pixel layout: damaged rectangles
// of the core's backing store are copied in and put to the window, from shared memory when
// the server allows it. Keeping the copy lets Expose be answered without the core.

// platform
#include "platform/driver/x11/detail/xlib.h"
#include <cairo.h>

// std
#include <memory>

namespace platform::x11 {

class PresentImage {
public:
    // Null when the image cannot be made at all. With tryShm, a server or a host that
    // refuses shared memory (BadAccess across machines, no segments left) gives a plain image.
    static std::unique_ptr<PresentImage> create(Display* display, Visual* visual, int depth,
                                                int width, int height, bool tryShm);
    ~PresentImage();
    PresentImage(const PresentImage&) = delete;
    PresentImage& operator=(const PresentImage&) = delete;

    int width() const { return m_image->width; }
    int height() const { return m_image->height; }
    bool shared() const { return m_shared; }

    // Copies the rectangle (clipped to both) from an RGB24 image surface.
    void copyFrom(cairo_surface_t* backing, int x, int y, int w, int h);
    // Copies all of another image where the two overlap (keeps content across a resize).
    void copyFrom(const PresentImage& other);
    void put(Drawable drawable, GC gc, int x, int y, int w, int h);
    // The server may still read shared memory after a put: writers wait for it first.
    void waitIdle();
    // A ShmCompletion event for this image's drawable, with its request's serial.
    void putCompleted(unsigned long serial) {
        if (m_putPending && serial >= m_lastPutSerial)
            m_putPending = false;
    }

private:
    PresentImage(Display* display) : m_display(display) {}
    bool attachShm(Visual* visual, int depth, int width, int height);

    Display* m_display;
    XImage* m_image = nullptr;
    XShmSegmentInfo m_shm{};
    bool m_shared = false;
    bool m_putPending = false;
    unsigned long m_lastPutSerial = 0;
};

}  // namespace platform::x11
