#pragma once
// Another X client, on its own connection, for tests: it reads back what a window shows and
// plays the parts of other programs — a window manager's close request, a client that
// destroys our window, a clipboard owner that never answers, an XDND drag source.

// std
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::x11test {

// How a careless or hostile XDND source departs from the protocol.
struct DragOptions {
    unsigned long windowField = 0;   // the window the messages name (0: the target)
    bool dropWithoutStatus = false;  // drop even when no XdndStatus accepted the drag
    bool drop = true;                // false: leave the drag hanging after the position
};

class X11Peer {
public:
    explicit X11Peer(const std::string& display);
    ~X11Peer();
    X11Peer(const X11Peer&) = delete;
    X11Peer& operator=(const X11Peer&) = delete;
    bool ok() const;

    // 0xRRGGBB pixels of a rectangle of a window, rows top first; empty when it cannot be read.
    std::vector<uint32_t> pixels(unsigned long window, int x, int y, int width, int height);
    // WM_PROTOCOLS/WM_DELETE_WINDOW, as a window manager sends for the close box.
    void requestClose(unsigned long window);
    void destroyWindow(unsigned long window);
    // Asks the program that owns the window to paint all its windows afresh, on cleared
    // backing stores, so that a screenshot taken after it shows what painting produces.
    void requestRepaint(unsigned long window);
    // Waits until the program that owns the window has handled every event sent to it before
    // this call (the keys of an xdotool that has returned among them), painted and presented
    // what they changed, and gone idle; with bRepaint, after painting every window afresh as
    // requestRepaint does. False when that does not happen within timeoutMs.
    bool waitUntilIdle(unsigned long window, bool bRepaint = false, int timeoutMs = 15000);
    // Waits until the window manager has handled everything sent to it before this call (it
    // answers this peer's _NET_REQUEST_FRAME_EXTENTS after what came first). True at once when no
    // window manager runs; false when it does not answer within timeoutMs.
    bool windowManagerRoundTrip(int timeoutMs = 10000);
    // Takes the CLIPBOARD selection and never answers a request for it.
    void takeClipboardSilently();
    // The window that owns the CLIPBOARD selection now, None (0) when nobody does.
    unsigned long clipboardOwner();
    // Takes the CLIPBOARD selection and, on the calling thread for durationMs, answers every
    // request as a hostile owner does: SlowIncr starts INCR and trickles one byte every
    // 300 ms; BogusTargets offers `count` made-up atoms and UTF8_STRING. Returns the count
    // of requests it saw. TrickleText and EndlessText answer TARGETS truthfully (UTF8_STRING)
    // and send the text by INCR, announcing no size: one byte every 50 ms, or 64 KiB pieces
    // as fast as they are taken and without end. The data bytes sent are in bytesServed().
    enum class HostileOwner { SlowIncr, BogusTargets, TrickleText, EndlessText };
    int serveClipboardAs(HostileOwner kind, int durationMs, int count = 16383);
    long long bytesServed() const { return m_bytesServed.load(); }
    // Replaces _NET_WM_STATE on a window, as a window manager does (atom names).
    void setNetWmState(unsigned long window, const std::vector<std::string>& states);
    // A window property as text: atom names for ATOM lists, the bytes otherwise; empty if none.
    std::vector<std::string> propertyAtoms(unsigned long window, const std::string& property);
    // Root-relative position of a window's origin.
    bool rootPosition(unsigned long window, int* x, int* y);

    // A 32-bit client message of the named type sent to `to`, as a hostile or careless client
    // would: its window field may name another window (0: `to` itself).
    void sendClientMessage(unsigned long to, const std::string& type, const std::vector<long>& data,
                           unsigned long windowField = 0);
    // This peer's own window, which takes part in its drags and selections.
    unsigned long window() const;
    unsigned long rootWindow() const;

    // An XDND drag of text/uri-list (and text/plain) ending in a drop at a root point. Runs
    // the whole exchange on the calling thread, serving XdndSelection, so the target must be
    // pumping its events on another.
    struct DropResult {
        bool accepted = false;        // XdndStatus said yes
        bool finished = false;        // XdndFinished arrived
        bool succeeded = false;       // ... reporting success
        int requests = 0;             // SelectionRequests for the drag's data
        unsigned long requestor = 0;  // ... the last one's window
        std::string error;
    };
    using DragOptions = x11test::DragOptions;
    DropResult dragAndDrop(unsigned long target, int rootX, int rootY, const std::string& uriList,
                           int timeoutMs = 5000, const DragOptions& options = {});

private:
    std::atomic<long long> m_bytesServed{0};  // read by other threads while it serves
    // A format-32 client message to the window, data[0] first and data[1] CurrentTime.
    void sendClientMessage(unsigned long window, unsigned long type, long first);
    struct Connection;
    std::unique_ptr<Connection> m_c;
    long m_idleSerial = 0;
};

}  // namespace platform::x11test
