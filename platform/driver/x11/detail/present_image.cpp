#include "platform/driver/x11/detail/present_image.h"

// platform
#include "platform/driver/x11/detail/x11_connection.h"

#include <sys/ipc.h>
#include <sys/shm.h>

// std
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform::x11 {

std::unique_ptr<PresentImage> PresentImage::create(Display* display, Visual* visual, int depth,
                                                   int width, int height, bool tryShm) {
    width = std::max(1, width);
    height = std::max(1, height);
    std::unique_ptr<PresentImage> image(new PresentImage(display));
    if (tryShm && image->attachShm(visual, depth, width, height))
        return image;
    size_t bytes = size_t(width) * size_t(height) * 4;
    char* data = static_cast<char*>(std::calloc(bytes, 1));
    if (!data)
        return nullptr;
    image->m_image = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, data,
                                  unsigned(width), unsigned(height), 32, width * 4);
    if (!image->m_image) {
        std::free(data);
        return nullptr;
    }
    // The data is in the host's order; Xlib swaps for a server of the other order.
    image->m_image->byte_order = LSBFirst;
    return image;
}

bool PresentImage::attachShm(Visual* visual, int depth, int width, int height) {
    XImage* image = XShmCreateImage(m_display, visual, unsigned(depth), ZPixmap, nullptr, &m_shm,
                                    unsigned(width), unsigned(height));
    if (!image)
        return false;
    // Shared memory is in the server's order; no swapping is possible on the way.
    if (image->byte_order != LSBFirst || image->bits_per_pixel != 32) {
        XDestroyImage(image);
        return false;
    }
    m_shm.shmid =
        shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
    if (m_shm.shmid < 0) {
        XDestroyImage(image);
        return false;
    }
    m_shm.shmaddr = static_cast<char*>(shmat(m_shm.shmid, nullptr, 0));
    if (m_shm.shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(m_shm.shmid, IPC_RMID, nullptr);
        XDestroyImage(image);
        return false;
    }
    image->data = m_shm.shmaddr;
    m_shm.readOnly = False;
    ErrorTrap trap(m_display);
    Status attached = XShmAttach(m_display, &m_shm);
    bool failed = trap.failed();  // syncs, so the server has attached (or refused) by now
    // Marked for removal at once: the segment goes away with the last detach, even if we die.
    shmctl(m_shm.shmid, IPC_RMID, nullptr);
    if (!attached || failed) {
        shmdt(m_shm.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        m_shm = {};
        return false;
    }
    std::memset(m_shm.shmaddr, 0, size_t(image->bytes_per_line) * size_t(height));
    m_image = image;
    m_shared = true;
    return true;
}

PresentImage::~PresentImage() {
    if (!m_image)
        return;
    if (m_shared) {
        XShmDetach(m_display, &m_shm);
        XSync(m_display, False);
        shmdt(m_shm.shmaddr);
        m_image->data = nullptr;
    }
    XDestroyImage(m_image);
}

void PresentImage::waitIdle() {
    if (!m_putPending)
        return;
    XSync(m_display, False);
    m_putPending = false;
}

void PresentImage::copyFrom(cairo_surface_t* backing, int x, int y, int w, int h) {
    if (cairo_image_surface_get_format(backing) != CAIRO_FORMAT_RGB24 &&
        cairo_image_surface_get_format(backing) != CAIRO_FORMAT_ARGB32)
        return;
    int bw = cairo_image_surface_get_width(backing), bh = cairo_image_surface_get_height(backing);
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min({x + w, bw, width()}), y1 = std::min({y + h, bh, height()});
    if (x0 >= x1 || y0 >= y1)
        return;
    waitIdle();
    const unsigned char* src = cairo_image_surface_get_data(backing);
    int srcStride = cairo_image_surface_get_stride(backing);
    for (int row = y0; row < y1; ++row)
        std::memcpy(m_image->data + size_t(row) * size_t(m_image->bytes_per_line) + size_t(x0) * 4,
                    src + size_t(row) * size_t(srcStride) + size_t(x0) * 4, size_t(x1 - x0) * 4);
}

void PresentImage::copyFrom(const PresentImage& other) {
    waitIdle();
    int w = std::min(width(), other.width()), h = std::min(height(), other.height());
    for (int row = 0; row < h; ++row)
        std::memcpy(m_image->data + size_t(row) * size_t(m_image->bytes_per_line),
                    other.m_image->data + size_t(row) * size_t(other.m_image->bytes_per_line),
                    size_t(w) * 4);
}

void PresentImage::put(Drawable drawable, GC gc, int x, int y, int w, int h) {
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(x + w, width()), y1 = std::min(y + h, height());
    if (x0 >= x1 || y0 >= y1)
        return;
    if (m_shared) {
        m_lastPutSerial = NextRequest(m_display);
        XShmPutImage(m_display, drawable, gc, m_image, x0, y0, x0, y0, unsigned(x1 - x0),
                     unsigned(y1 - y0), True);
        m_putPending = true;
    } else {
        XPutImage(m_display, drawable, gc, m_image, x0, y0, x0, y0, unsigned(x1 - x0),
                  unsigned(y1 - y0));
    }
}

}  // namespace platform::x11
