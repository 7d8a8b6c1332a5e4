/*
 * Holds a surface's pixels in an XImage and sends rectangles of it to a drawable, through shared
 * memory where the server can attach it and through the connection otherwise. Pixels come in
 * through copyFrom or through a cairo surface from createSurface that draws straight into the same
 * memory. After a shared put the server may still be reading, so waitIdle must run before the
 * pixels change; both copyFrom overloads call it themselves. displayClosing has to be called while
 * the connection is still open, and afterwards the image sends nothing more.
 */
#include "platform/driver/x11/detail/present_image.h"

// platform
#include "platform/driver/x11/detail/x11_connection.h"

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

// std
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace platform::x11 {

namespace {

// The key of a surface's user data that holds its image.
const cairo_user_data_key_t kImageKey{};

}  // namespace

// Sizes below 1 are raised to 1. A failed shared attempt leaves m_image unset, so the heap path
// can start afresh; null is returned only if that fails too.
std::shared_ptr<PresentImage> PresentImage::create(Display* display, Visual* visual, int depth,
                                                   int width, int height, bool tryShm,
                                                   int completionType) {
    width = std::max(1, width);
    height = std::max(1, height);
    std::shared_ptr<PresentImage> image(new PresentImage(display, completionType));
    if (tryShm && image->attachShm(visual, depth, width, height))
        return image;
    size_t bytes = size_t(width) * size_t(height) * 4;
    char* data = static_cast<char*>(std::calloc(bytes, 1));
    if (!data)
        return nullptr;
    // Rows are packed at four bytes a pixel: 100x50 needs 20000 bytes with 400 to a row. On
    // success the image owns the data and XDestroyImage frees it, which is why it comes from
    // calloc; on failure it is still ours to free.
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

// Each failure undoes the steps already taken and returns false. m_image and m_shared are set only
// at the very end, so the destructor never sees a half-attached segment.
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
    // XShmCreateImage was given no memory, so the image has no pixels until it is pointed at the
    // segment.
    image->data = m_shm.shmaddr;
    m_shm.readOnly = False;
    ErrorTrap trap(m_display);
    Status attached = XShmAttach(m_display, &m_shm);
    // XShmAttach just sends a request, so its result cannot show that the server was unable to map
    // the segment. The error comes back with the sync, and that must happen before the segment is
    // marked for removal, as some systems refuse new attachments after that.
    bool failed = trap.failed();  // syncs, so the server has attached (or refused) by now
    // Marked for removal at once: the segment goes away with the last detach, even if we die.
    shmctl(m_shm.shmid, IPC_RMID, nullptr);
    if (!attached || failed) {
        shmdt(m_shm.shmaddr);
        // The address is no longer mapped after shmdt, so the image must not keep it.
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
        // The server's own attachment keeps the segment until it has handled the detach,
        // after every put before it; ours can go at once.
        if (m_display)
            XShmDetach(m_display, &m_shm);
        shmdt(m_shm.shmaddr);
        m_image->data = nullptr;
    }
    XDestroyImage(m_image);
}

// Detaches while requests can still be sent. Clearing m_display makes put and waitIdle do nothing
// and keeps the destructor from using a closed connection, while the pixels stay valid for cairo
// surfaces that still use them.
void PresentImage::displayClosing() {
    if (m_shared && m_display)
        XShmDetach(m_display, &m_shm);
    m_display = nullptr;
    m_putPending = false;
}

// Wraps the pixels without copying them. Returns null if the row length differs from the one cairo
// expects, since cairo could not draw into it.
cairo_surface_t* PresentImage::createSurface() {
    if (m_image->bits_per_pixel != 32 ||
        m_image->bytes_per_line != cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width()))
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(m_image->data), CAIRO_FORMAT_RGB24, width(), height(),
        m_image->bytes_per_line);
    // The surface carries its own shared reference, so the memory lives until cairo destroys the
    // surface, even if all other owners have let go. This needs the image to be held by a
    // shared_ptr, as create ensures.
    auto* holder = new std::shared_ptr<PresentImage>(shared_from_this());
    if (cairo_surface_set_user_data(surface, &kImageKey, holder, [](void* p) {
            delete static_cast<std::shared_ptr<PresentImage>*>(p);
        }) != CAIRO_STATUS_SUCCESS) {
        // cairo did not take the holder over, so its callback will not run and it must be deleted
        // here.
        delete holder;
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

// Recovers the image behind a surface made by createSurface; a surface without that user data
// gives null.
std::shared_ptr<PresentImage> PresentImage::of(cairo_surface_t* surface) {
    auto* holder = static_cast<std::shared_ptr<PresentImage>*>(
        cairo_surface_get_user_data(surface, &kImageKey));
    return holder ? *holder : nullptr;
}

// Xlib calls this for queued events while it searches, so it must not call Xlib itself. Events
// that do not match stay in the queue.
int PresentImage::isOurCompletion(Display*, XEvent* event, XPointer self) {
    const auto* image = reinterpret_cast<const PresentImage*>(self);
    return event->type == image->m_completionType &&
           reinterpret_cast<const XShmCompletionEvent*>(event)->drawable == image->m_putDrawable;
}

void PresentImage::waitIdle() {
    if (!m_putPending || !m_display)
        return;
    // Usually the completion has arrived while the program did other work. A put that failed
    // (the window destroyed by another client) never completes: after a while a round trip
    // settles it, since the server answers in order.
    constexpr auto kPatience = std::chrono::milliseconds(250);
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (m_putPending) {
        XEvent event;
        // When nothing matches, this call also flushes the output buffer, so the put has been sent
        // before poll starts to wait for its completion.
        if (XCheckIfEvent(m_display, &event, &PresentImage::isOurCompletion,
                          reinterpret_cast<XPointer>(this))) {
            const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
            putCompleted(done.drawable, done.serial);
            continue;
        }
        // Rounding up keeps a remainder of 0.4 ms as 1 ms; cut down to 0 it would end the wait
        // before the deadline.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline -
                                                                 std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            XSync(m_display, False);
            m_putPending = false;
            break;
        }
        pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
        // Any traffic on the connection can end the poll early. The loop then checks again against
        // the same deadline, so unrelated events do not extend the wait.
        poll(&fd, 1, int(left.count()));
    }
}

// Copies the part of the rectangle that lies inside both images and returns the bytes copied, or 0
// for an unsupported format or an empty overlap. With x = -5 and w = 20, columns 0 to 14 are
// copied; over 10 rows that makes 600 bytes.
size_t PresentImage::copyFrom(cairo_surface_t* backing, int x, int y, int w, int h) {
    if (cairo_image_surface_get_format(backing) != CAIRO_FORMAT_RGB24 &&
        cairo_image_surface_get_format(backing) != CAIRO_FORMAT_ARGB32)
        return 0;
    int bw = cairo_image_surface_get_width(backing), bh = cairo_image_surface_get_height(backing);
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min({x + w, bw, width()}), y1 = std::min({y + h, bh, height()});
    if (x0 >= x1 || y0 >= y1)
        return 0;
    // Waiting comes after the checks, so a call that copies nothing does not block.
    waitIdle();
    const unsigned char* src = cairo_image_surface_get_data(backing);
    int srcStride = cairo_image_surface_get_stride(backing);
    for (int row = y0; row < y1; ++row)
        std::memcpy(m_image->data + size_t(row) * size_t(m_image->bytes_per_line) + size_t(x0) * 4,
                    src + size_t(row) * size_t(srcStride) + size_t(x0) * 4, size_t(x1 - x0) * 4);
    return size_t(y1 - y0) * size_t(x1 - x0) * 4;
}

// Copies the common top-left area and leaves the rest as it was. Only this image has to be idle:
// the server merely reads the other one, and so does this.
void PresentImage::copyFrom(const PresentImage& other) {
    waitIdle();
    int w = std::min(width(), other.width()), h = std::min(height(), other.height());
    for (int row = 0; row < h; ++row)
        std::memcpy(m_image->data + size_t(row) * size_t(m_image->bytes_per_line),
                    other.m_image->data + size_t(row) * size_t(other.m_image->bytes_per_line),
                    size_t(w) * 4);
}

void PresentImage::put(Drawable drawable, GC gc, const RECT* rects, size_t count) {
    if (!m_display)
        return;
    // Only the last put asks for notice: the server reads the memory in request order.
    const RECT* last = nullptr;
    // Finds the last rectangle that is not empty after clipping, with the same bounds as the loop
    // below. If notice were tied to a rectangle that is then skipped, no completion would come and
    // waitIdle would run to its deadline.
    for (size_t i = 0; i < count; ++i)
        if (std::max<long>(0, rects[i].left) < std::min<long>(rects[i].right, width()) &&
            std::max<long>(0, rects[i].top) < std::min<long>(rects[i].bottom, height()))
            last = &rects[i];
    for (size_t i = 0; last && i < count; ++i) {
        const RECT& rc = rects[i];
        int x0 = std::max(0, int(rc.left)), y0 = std::max(0, int(rc.top));
        int x1 = std::min(int(rc.right), width()), y1 = std::min(int(rc.bottom), height());
        if (x0 >= x1 || y0 >= y1)
            continue;
        if (!m_shared) {
            // XPutImage takes the pixels into the request, so the memory may change as soon as it
            // returns and no put is pending.
            XPutImage(m_display, drawable, gc, m_image, x0, y0, x0, y0, unsigned(x1 - x0),
                      unsigned(y1 - y0));
            continue;
        }
        const bool notify = &rc == last;
        if (notify) {
            // NextRequest gives the serial that the very next request will get, so no other Xlib
            // request may come between this and XShmPutImage.
            m_lastPutSerial = NextRequest(m_display);
            m_putDrawable = drawable;
            m_putPending = true;
        }
        XShmPutImage(m_display, drawable, gc, m_image, x0, y0, x0, y0, unsigned(x1 - x0),
                     unsigned(y1 - y0), notify ? True : False);
    }
}

}  // namespace platform::x11
