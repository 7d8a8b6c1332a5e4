/*
 * Acts as a second X client for the tests: it reads pixels, sends client messages, owns selections
 * and serves their data, and plays the source of a drag. The methods share one Connection, and
 * without a display it has neither atoms nor a window, so ok() must hold before the others are
 * called. The peer's own unmapped window owns the selections, stands as the source of drags and
 * receives the answers. Methods that expect an answer wait on the calling thread until a deadline
 * and report a timeout in their result. Requests are pushed out with XSync or XFlush, since Xlib
 * would otherwise keep them in its buffer.
 */
#include "platform/driver/x11/testing/x11_peer.h"

// platform
#include "platform/driver/x11/detail/x11_connection.h"

// std
#include <chrono>
#include <thread>

namespace platform::x11test {

using namespace platform::x11;

// The atoms are built from the display, so they are declared after it and destroyed before it.
struct X11Peer::Connection {
    DisplayPtr display;
    std::unique_ptr<Atoms> atoms;
    Window window = None;  // owns what this peer owns, receives what it is sent
};

// When the display cannot be opened the constructor returns early, with atoms null and window
// None. The window is input-only and never mapped, so it shows nothing yet can own selections and
// receive events. PropertyChangeMask is what lets windowManagerRoundTrip see the property written
// on it.
X11Peer::X11Peer(const std::string& display) : m_c(std::make_unique<Connection>()) {
    ErrorLog::install();
    m_c->display.reset(XOpenDisplay(display.c_str()));
    if (!m_c->display)
        return;
    Display* d = m_c->display.get();
    m_c->atoms = std::make_unique<Atoms>(d);
    XSetWindowAttributes attrs{};
    attrs.event_mask = PropertyChangeMask;
    m_c->window = XCreateWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, 0, InputOnly,
                                CopyFromParent, CWEventMask, &attrs);
    // Once this returns the server has created the window, so other clients can already be given
    // its id.
    XSync(d, False);
}

// XSync brings in the outcome of the destroy before the error log forgets this display; the
// connection itself goes afterwards, with m_c.
X11Peer::~X11Peer() {
    if (!m_c->display)
        return;
    XDestroyWindow(m_c->display.get(), m_c->window);
    XSync(m_c->display.get(), False);
    ErrorLog::forget(m_c->display.get());
}

bool X11Peer::ok() const {
    return m_c->display != nullptr;
}

// Returns the rectangle row by row from the top, so the pixel at (col, row) is result[row * width
// + col]. An X error, such as BadMatch for a rectangle reaching outside the window, gives an empty
// vector.
std::vector<uint32_t> X11Peer::pixels(unsigned long window, int x, int y, int width, int height) {
    Display* d = m_c->display.get();
    ErrorTrap trap(d);
    XImage* image =
        XGetImage(d, window, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (trap.failed() || !image)
        return {};
    std::vector<uint32_t> result;
    result.reserve(size_t(width) * size_t(height));
    // Only the low 24 bits are kept, so whatever the server leaves in the top byte cannot upset a
    // comparison of colours.
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            result.push_back(uint32_t(XGetPixel(image, col, row)) & 0xFFFFFF);
    XDestroyImage(image);
    return result;
}

// With an empty event mask the server hands the event to the client that created the window,
// whatever that client selected. The second value is the timestamp that WM_PROTOCOLS messages
// carry.
void X11Peer::sendClientMessage(unsigned long window, unsigned long type, long first) {
    Display* d = m_c->display.get();
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = Atom(type);
    e.xclient.format = 32;
    e.xclient.data.l[0] = first;
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &e);
    XSync(d, False);
}

// The event can name another window than the one it is delivered to; a windowField of 0 means they
// are the same. A format 32 message holds five values: further ones are dropped, absent ones stay
// 0.
void X11Peer::sendClientMessage(unsigned long to, const std::string& type,
                                const std::vector<long>& data, unsigned long windowField) {
    Display* d = m_c->display.get();
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = windowField ? windowField : to;
    e.xclient.message_type = m_c->atoms->intern(type);
    e.xclient.format = 32;
    for (size_t i = 0; i < data.size() && i < 5; ++i) e.xclient.data.l[i] = data[i];
    XSendEvent(d, to, False, NoEventMask, &e);
    XSync(d, False);
}

unsigned long X11Peer::window() const {
    return m_c->window;
}

unsigned long X11Peer::rootWindow() const {
    return DefaultRootWindow(m_c->display.get());
}

// Asks the program to close the window, which it may decline; destroyWindow leaves it no choice.
void X11Peer::requestClose(unsigned long window) {
    sendClientMessage(window, m_c->atoms->wmProtocols, long(m_c->atoms->wmDeleteWindow));
}

// The same message waitUntilIdle sends, with 0 for a repaint but no serial, so there is no answer
// to wait for.
void X11Peer::requestRepaint(unsigned long window) {
    sendClientMessage(window, m_c->atoms->byteloomRepaint, 0);
}

// Each call takes a new serial and waits until the window's idle property holds that number, so an
// answer left over from an earlier call is not mistaken for this one. The property is looked at
// least once, even with a timeout of 0.
bool X11Peer::waitUntilIdle(unsigned long window, bool bRepaint, int timeoutMs) {
    Display* d = m_c->display.get();
    const long serial = ++m_idleSerial;
    auto ask = [&](bool bRepaintToo) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = m_c->atoms->byteloomRepaint;
        e.xclient.format = 32;
        e.xclient.data.l[0] = bRepaintToo ? 0 : 1;
        e.xclient.data.l[2] = serial;
        XSendEvent(d, window, False, NoEventMask, &e);
        XSync(d, False);
    };
    ask(bRepaint);
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    auto nextAsk = start + std::chrono::seconds(1);
    do {
        // FIXME: now and then (about once in 300 print dialogs opened without a window
        // manager) a question goes unanswered while the program sits idle; asked again, it
        // answers. Until the lost message is found, the question is asked again every second.
        if (std::chrono::steady_clock::now() >= nextAsk) {
            // The serial stays the same, so a late answer to the first question counts too; false
            // avoids asking for a second repaint.
            ask(false);
            nextAsk += std::chrono::seconds(1);
        }
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, window, m_c->atoms->byteloomIdle, 0, 1, False, XA_CARDINAL, &type,
                               &format, &count, &after, &data) == Success &&
            data) {
            // Xlib returns format 32 items as longs, even where a long has 64 bits. A property of
            // another shape reads as 0.
            const long answered = count == 1 && format == 32 ? *reinterpret_cast<long*>(data) : 0;
            XFree(data);
            if (answered == serial)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

// Returns true at once when nobody owns WM_S0, as there is then no manager to wait for.
bool X11Peer::windowManagerRoundTrip(int timeoutMs) {
    Display* d = m_c->display.get();
    if (XGetSelectionOwner(d, XInternAtom(d, "WM_S0", False)) == None)
        return true;
    // The manager handles its events in order: its answer to a window not yet mapped that
    // asks for its frame's extents comes after everything it was sent before.
    const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = m_c->window;
    e.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    e.xclient.format = 32;
    // Sent to the root with the substructure masks, the event reaches the window manager, which is
    // the client that selects them there.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &e);
    XFlush(d);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        XEvent got;
        // This takes the event off the queue, so changes of other properties are discarded and the
        // next one is tried without sleeping.
        if (XCheckTypedWindowEvent(d, m_c->window, PropertyNotify, &got)) {
            if (got.xproperty.atom == extents && got.xproperty.state == PropertyNewValue)
                return true;
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// X lets a client destroy windows of another one. After the XSync the window is gone.
void X11Peer::destroyWindow(unsigned long window) {
    XDestroyWindow(m_c->display.get(), window);
    XSync(m_c->display.get(), False);
}

unsigned long X11Peer::clipboardOwner() {
    return XGetSelectionOwner(m_c->display.get(), m_c->atoms->clipboard);
}

// Only takes ownership: no request is read or answered here, so a program that asks for the
// clipboard is left waiting.
void X11Peer::takeClipboardSilently() {
    Display* d = m_c->display.get();
    XSetSelectionOwner(d, m_c->atoms->clipboard, m_c->window, CurrentTime);
    XSync(d, False);
}

namespace {

// The SelectionNotify that answers a request, with the property the data went to (None:
// refused).
XEvent notifyFor(const XSelectionRequestEvent& request, Atom property) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = property;
    return reply;
}

}  // namespace

// Owns the clipboard for durationMs, blocking the caller, and returns how many requests came in.
// BogusTargets answers with a list of made-up atoms; the other kinds announce an INCR transfer and
// feed it in pieces. The empty piece that ends such a transfer is never sent, so it is up to the
// requestor to give up. The text kinds also list their targets properly and refuse whatever is
// neither TARGETS nor UTF8_STRING. m_bytesServed counts the bytes written without an X error.
int X11Peer::serveClipboardAs(HostileOwner kind, int durationMs, int count) {
    Display* d = m_c->display.get();
    Atoms& a = *m_c->atoms;
    XSetSelectionOwner(d, a.clipboard, m_c->window, CurrentTime);
    XSync(d, False);
    m_bytesServed = 0;
    const bool text = kind == HostileOwner::TrickleText || kind == HostileOwner::EndlessText;
    // At 50 ms a piece, a run of 3000 ms serves each transfer about 60 bytes at most; at 300 ms
    // about 10.
    const auto pause = std::chrono::milliseconds(kind == HostileOwner::SlowIncr ? 300 : 50);
    const auto end = Clock::now() + std::chrono::milliseconds(durationMs);
    struct Trickle {
        Window requestor;
        Atom property;
        bool taken;  // the requestor deleted the last piece: the next may go
    };
    std::vector<Trickle> trickles;
    auto nextPiece = Clock::now();
    int requests = 0;
    const std::vector<unsigned char> chunk(64 * 1024, 'z');
    auto isRequest = [](const XEvent& e, const void*) { return e.type == SelectionRequest; };
    while (Clock::now() < end) {
        XEvent event;
        const bool endless = kind == HostileOwner::EndlessText;
        // Without a transfer only a request or the end matters. Endless text wakes every 5 ms,
        // because the deletions it waits for do not match isRequest and are found only by the
        // draining loop below; the other kinds sleep until the next byte is due.
        auto wake = std::min(end, trickles.empty() ? end
                                  : endless        ? Clock::now() + std::chrono::milliseconds(5)
                                                   : nextPiece);
        if (waitForEvent(d, isRequest, nullptr, wake, &event)) {
            ++requests;
            const XSelectionRequestEvent& r = event.xselectionrequest;
            XEvent reply = notifyFor(r, r.property);
            if (text && r.target == a.targets) {
                long atoms[] = {long(a.targets), long(a.utf8String)};
                XChangeProperty(d, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(atoms), 2);
            } else if (text && r.target != a.utf8String) {
                reply.xselection.property = None;
            } else if (kind != HostileOwner::BogusTargets) {
                // The value of an INCR property is a lower bound on the size to come: SlowIncr
                // promises 1 MiB (1 << 20), the others 0.
                long size = kind == HostileOwner::SlowIncr ? 1 << 20 : 0;
                // Selected before the property is written, or a quick requestor could delete it
                // unnoticed and a text transfer would never get going.
                XSelectInput(d, r.requestor, PropertyChangeMask);
                XChangeProperty(d, r.requestor, r.property, a.incr, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(&size), 1);
                trickles.push_back(Trickle{r.requestor, r.property, false});
            } else {
                std::vector<long> atoms;
                // With a count of 3 the list is 0x1000000, 0x1000001, 0x1000002 and then
                // UTF8_STRING, so the one real target comes last.
                for (int i = 0; i < count; ++i) atoms.push_back(0x1000000 + i);
                atoms.push_back(long(a.utf8String));
                XChangeProperty(d, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(atoms.data()), int(atoms.size()));
            }
            // Sent after the property is written, since the requestor reads the property as soon
            // as it is notified.
            XSendEvent(d, r.requestor, False, NoEventMask, &reply);
            XFlush(d);
        }
        if (!endless && !trickles.empty() && Clock::now() >= nextPiece) {
            // One byte a piece, whether or not the last was taken: a requestor that waits
            // for the whole transfer waits as long as we go on.
            for (Trickle& t : trickles) {
                // Text keeps to the protocol: a piece only once the last one (at first, the
                // INCR property) was taken.
                if (text && !t.taken)
                    continue;
                t.taken = false;
                // The requestor may have destroyed its window by now; the trap catches that error,
                // and the byte is then not counted.
                ErrorTrap trap(d);
                XChangeProperty(d, t.requestor, t.property, text ? a.utf8String : XA_STRING, 8,
                                PropModeReplace, reinterpret_cast<const unsigned char*>("x"), 1);
                if (!trap.failed())
                    ++m_bytesServed;
            }
            // Counted from now and not from the time it was due, so a delay is not followed by a
            // burst of pieces.
            nextPiece = Clock::now() + pause;
        }
        // Drop the events of the requestors' windows, but for the deletions that let the next
        // endless piece go.
        while (XPending(d) > 0) {
            XEvent other;
            XNextEvent(d, &other);
            if (other.type == SelectionRequest) {
                // The request goes back for waitForEvent to find on the next turn. The loop has to
                // stop here, as XPending would keep reporting the same event; deletions queued
                // behind it are read later.
                XPutBackEvent(d, &other);
                break;
            }
            // The peer's own writes raise PropertyNotify as well, with PropertyNewValue, and must
            // not count as taken. Window and property are both compared because several transfers
            // can be open.
            if (other.type == PropertyNotify && other.xproperty.state == PropertyDelete)
                for (Trickle& t : trickles)
                    if (t.requestor == other.xproperty.window && t.property == other.xproperty.atom)
                        t.taken = true;
        }
        // Runs after the draining loop, so a deletion just read is answered with the next 64 KiB
        // in the same turn.
        if (endless)
            for (Trickle& t : trickles) {
                if (!t.taken)
                    continue;
                t.taken = false;
                ErrorTrap trap(d);
                XChangeProperty(d, t.requestor, t.property, a.utf8String, 8, PropModeReplace,
                                chunk.data(), int(chunk.size()));
                XSync(d, False);
                if (!trap.failed())
                    m_bytesServed += static_cast<long long>(chunk.size());
            }
    }
    return requests;
}

// Replaces the whole list directly on the window, without asking a window manager; an empty vector
// leaves an empty property. The atoms are longs because Xlib takes format 32 data that way.
void X11Peer::setNetWmState(unsigned long window, const std::vector<std::string>& states) {
    Display* d = m_c->display.get();
    std::vector<long> atoms;
    for (const std::string& name : states) atoms.push_back(long(m_c->atoms->intern(name)));
    XChangeProperty(d, window, m_c->atoms->netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
    XSync(d, False);
}

// An empty result can mean an empty list or a property that could not be read.
std::vector<std::string> X11Peer::propertyAtoms(unsigned long window, const std::string& property) {
    Property p;
    std::vector<std::string> names;
    if (readProperty(m_c->display.get(), window, m_c->atoms->intern(property), false, 1 << 20,
                     &p) != PropertyRead::Ok)
        return names;
    for (uint32_t atom : items32(p)) names.push_back(m_c->atoms->name(atom));
    return names;
}

// Translates the window's own origin to root coordinates, so the offsets of any frame or parent
// around it are included. *x and *y count only when this returns true.
bool X11Peer::rootPosition(unsigned long window, int* x, int* y) {
    Display* d = m_c->display.get();
    Window child = None;
    ErrorTrap trap(d);
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, x, y, &child);
    return !trap.failed();
}

namespace {

struct MessageWanted {
    Window window;
    Atom type;
};

bool isMessage(const XEvent& e, const void* context) {
    const auto* want = static_cast<const MessageWanted*>(context);
    return e.type == ClientMessage && e.xclient.window == want->window &&
           e.xclient.message_type == want->type;
}

// After a drop the target first fetches the data and then reports the end, so one wait has to let
// both kinds of event through.
bool isRequestOrFinished(const XEvent& e, const void* context) {
    const auto* want = static_cast<const MessageWanted*>(context);
    return e.type == SelectionRequest || isMessage(e, want);
}

}  // namespace

// Plays the source of an XDND drag: enter, position, wait for the status, drop, then serve
// requests until the finished message. One deadline, set at the start, covers it all. A refusal is
// not an error: accepted stays false, the target is told the drag has left, and error stays empty.
// With dropWithoutStatus the drop is sent even after a refusal or silence.
X11Peer::DropResult X11Peer::dragAndDrop(unsigned long target, int rootX, int rootY,
                                         const std::string& uriList, int timeoutMs,
                                         const DragOptions& options) {
    DropResult result;
    Display* d = m_c->display.get();
    Atoms& a = *m_c->atoms;
    const Window source = m_c->window;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The selection is owned before the first message goes out, so the target can ask for it at
    // any point. The same server time goes into the position and drop messages.
    Time time = serverTime(d, source, a.timestampProperty);
    XSetSelectionOwner(d, a.xdndSelection, source, time);

    auto send = [&](Atom type, long l1, long l2, long l3, long l4) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = options.windowField ? options.windowField : target;
        e.xclient.message_type = type;
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(source);
        e.xclient.data.l[1] = l1;
        e.xclient.data.l[2] = l2;
        e.xclient.data.l[3] = l3;
        e.xclient.data.l[4] = l4;
        XSendEvent(d, target, False, NoEventMask, &e);
        XFlush(d);
    };
    Atom textPlain = a.intern("text/plain");
    // The top byte holds the protocol version, so 5L << 24 is 0x05000000. Bit 0 is clear, meaning
    // the types all fit in this message and no XdndTypeList has to be read.
    send(a.xdndEnter, 5L << 24, long(a.textUriList), long(textPlain), 0);
    // x goes in the upper 16 bits and y in the lower: (300, 200) becomes 0x012C00C8. The mask
    // keeps a negative y from spilling into x.
    send(a.xdndPosition, 0, (long(rootX) << 16) | (rootY & 0xFFFF), long(time),
         long(a.xdndActionCopy));
    MessageWanted status{source, a.xdndStatus};
    XEvent event;
    const auto statusDeadline =
        options.dropWithoutStatus ? Clock::now() + std::chrono::milliseconds(500) : deadline;
    if (waitForEvent(d, isMessage, &status, statusDeadline, &event))
        result.accepted = (event.xclient.data.l[1] & 1) != 0;
    else
        result.error = "no XdndStatus";
    if (!options.drop)
        return result;
    if (!result.accepted && !options.dropWithoutStatus) {
        send(a.xdndLeave, 0, 0, 0, 0);
        return result;
    }
    send(a.xdndDrop, 0, long(time), 0, 0);
    MessageWanted finished{source, a.xdndFinished};
    while (waitForEvent(d, isRequestOrFinished, &finished, deadline, &event)) {
        if (event.type == ClientMessage) {
            result.finished = true;
            result.succeeded = (event.xclient.data.l[1] & 1) != 0;
            return result;
        }
        const XSelectionRequestEvent& request = event.xselectionrequest;
        ++result.requests;
        result.requestor = request.requestor;
        // The answer is a refusal unless the request is for the drag's uri-list and names a
        // property. Refused requests are counted as well.
        XEvent reply = notifyFor(request, None);
        if (request.selection == a.xdndSelection && request.target == a.textUriList &&
            request.property != None) {
            // The list goes out in one write, not by INCR, so it has to fit in a single X request.
            XChangeProperty(d, request.requestor, request.property, a.textUriList, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(uriList.data()),
                            int(uriList.size()));
            reply.xselection.property = request.property;
        }
        XSendEvent(d, request.requestor, False, NoEventMask, &reply);
        XFlush(d);
    }
    // When neither answer came, the text reads "no XdndStatus, no XdndFinished".
    result.error += result.error.empty() ? "no XdndFinished" : ", no XdndFinished";
    return result;
}

}  // namespace platform::x11test
