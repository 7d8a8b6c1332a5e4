/*
 * Follows one drag at a time from the messages its source sends. An enter message records source,
 * target window and whether a URI list is offered; each position message is answered with a
 * status; a leave or a drop ends the drag. On a drop the list is read through the selection,
 * turned into paths and acknowledged before the state is cleared. Requests made during a drag go
 * through XdndConnection, so handle runs the same against Xlib or a fake.
 */
#include "platform/driver/x11/detail/xdnd_target.h"

// platform
#include "platform/driver/x11/detail/selection_reader.h"
#include "platform/driver/x11/detail/uri_list.h"

#include <unistd.h>

namespace platform::x11 {

namespace {

// 64 MiB, the limit handed to readSelection for a dropped list.
constexpr size_t kMaxUriListBytes = 64u << 20;
// A drop's list arrives within these or not at all: the UI waits meanwhile.
constexpr ReadLimits kDropLimits{std::chrono::milliseconds(2000), std::chrono::milliseconds(5000)};
// A source silent for this long has given up its drag without saying so.
constexpr std::chrono::seconds kStaleDrag{5};

}  // namespace

// The values are matched to the fields by position and all have the type Atom, so a swapped pair
// would compile: keep this order the same as the declaration in XdndAtoms.
XdndAtoms XdndAtoms::of(const Atoms& a) {
    return XdndAtoms{a.xdndEnter,      a.xdndPosition, a.xdndStatus,    a.xdndLeave,
                     a.xdndDrop,       a.xdndFinished, a.xdndSelection, a.xdndTypeList,
                     a.xdndActionCopy, a.textUriList};
}

namespace {

// Neither the display nor the atoms are owned; both must outlive this object.
class XlibConnection final : public XdndConnection {
public:
    XlibConnection(Display* display, Atoms& atoms) : m_display(display), m_atoms(atoms) {}

    // The attributes are thrown away: the request is made for the error it causes when the window
    // is gone, which failed() collects after a sync. Each call therefore costs a round trip.
    bool windowExists(Window window) override {
        ErrorTrap trap(m_display);
        XWindowAttributes attributes;
        XGetWindowAttributes(m_display, window, &attributes);
        return !trap.failed();
    }
    // The property belongs to the source, so it is read without being removed. The limit of 64 *
    // 1024 bytes leaves room for 16384 atoms of 4 bytes; on failure *atoms is left as it was.
    bool typeList(Window source, std::vector<uint32_t>* atoms) override {
        Property list;
        if (readProperty(m_display, source, m_atoms.xdndTypeList, false, 64 * 1024, &list) !=
            PropertyRead::Ok)
            return false;
        *atoms = items32(list);
        return true;
    }
    // The first data item names our window, so the four values given land in l[1] to l[4]. With
    // NoEventMask the event goes to the client that created the window, here the source.
    void send(Window to, Window target, Atom type, const long (&data)[4]) override {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.display = m_display;
        event.xclient.window = to;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(target);
        for (int i = 0; i < 4; ++i) event.xclient.data.l[i + 1] = data[i];
        XSendEvent(m_display, to, False, NoEventMask, &event);
        // The source is waiting for this answer, which could otherwise sit in Xlib's output
        // buffer.
        XFlush(m_display);
    }
    Window selectionOwner() override {
        return XGetSelectionOwner(m_display, m_atoms.xdndSelection);
    }
    ReadStatus readUriList(Window requestor, Time time, SelectionData* out) override {
        return readSelection(m_display, m_atoms, requestor, m_atoms.xdndSelection,
                             m_atoms.textUriList, time, kDropLimits, kMaxUriListBytes, out);
    }

private:
    Display* m_display;
    Atoms& m_atoms;
};

// The buffer starts zeroed and its last byte is never offered to gethostname, so a truncated name
// is still terminated. Failure gives an empty name.
std::string hostName() {
    char host[256] = {};
    return gethostname(host, sizeof host - 1) == 0 ? host : "";
}

}  // namespace

// m_connection binds to what m_ownConnection points at, so the pointer must stay declared before
// the reference in the class.
XdndTarget::XdndTarget(Display* display, Atoms& atoms)
    : m_ownConnection(std::make_unique<XlibConnection>(display, atoms)),
      m_connection(*m_ownConnection),
      m_atoms(XdndAtoms::of(atoms)),
      m_localHost(hostName()) {}

// The connection stays the caller's and must outlive the target; m_ownConnection is null.
XdndTarget::XdndTarget(const XdndAtoms& atoms, XdndConnection& connection, std::string localHost)
    : m_connection(connection), m_atoms(atoms), m_localHost(std::move(localHost)) {}

XdndTarget::~XdndTarget() = default;

// Xlib takes format-32 data as an array of longs, whatever the size of long, hence the local copy
// of that type.
void XdndTarget::markAware(Display* display, Atoms& atoms, Window window) {
    long version = kVersion;
    XChangeProperty(display, window, atoms.xdndAware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
}

// m_lastHeard and the last position are left alone: without a source dragInProgress returns before
// looking at the time.
void XdndTarget::reset() {
    m_source = None;
    m_target = None;
    m_version = 0;
    m_offersUris = false;
}

// The receiver is m_source, so an answer has to be sent before reset clears it.
void XdndTarget::sendToSource(Window target, Atom type, long l1, long l2, long l3, long l4) {
    const long data[4] = {l1, l2, l3, l4};
    m_connection.send(m_source, target, type, data);
}

// Status and finished are absent because they are the messages this side sends.
bool XdndTarget::isXdnd(Atom type) const {
    return type == m_atoms.enter || type == m_atoms.position || type == m_atoms.leave ||
           type == m_atoms.drop;
}

// The source and the time are tested first, as windowExists may need a round trip to the server.
bool XdndTarget::dragInProgress() {
    if (m_source == None || Clock::now() - m_lastHeard > kStaleDrag)
        return false;
    return m_connection.windowExists(m_source);
}

// True means the message was an Xdnd one, even if it was ignored. *drop is written just for an
// accepted drop and otherwise keeps what it held.
bool XdndTarget::handle(const XClientMessageEvent& m, bool ownWindow, std::optional<Drop>* drop) {
    if (!isXdnd(m.message_type))
        return false;
    const Window source = Window(m.data.l[0]);
    // The window a message names is only what its sender wrote there: a drop "on" the root
    // would have us delete and convert properties of a window that is not ours.
    if (!ownWindow)
        return true;
    const bool current = source == m_source && m.window == m_target;
    if (m.message_type == m_atoms.enter) {
        // A second source cannot take over a live drag, but the same source may enter again at any
        // time, which starts afresh.
        if (source != m_source && dragInProgress())
            return true;
        reset();
        m_lastHeard = Clock::now();
        // The version is in the top byte: 0x05000001 gives 5, and its lowest bit, tested below,
        // says that the types are in a property instead of in this message.
        m_version = (m.data.l[1] >> 24) & 0xFF;
        // Answers to None would go to whichever window is under the pointer.
        if (m_version < 3 || source == None)
            return true;
        m_source = source;
        m_target = m.window;
        if (m.data.l[1] & 1) {
            std::vector<uint32_t> types;
            // If the list cannot be read, m_offersUris stays false and the drag is refused in the
            // status replies.
            if (m_connection.typeList(source, &types))
                for (uint32_t atom : types) m_offersUris |= atom == m_atoms.uriList;
        } else {
            for (int i = 2; i < 5; ++i) m_offersUris |= Atom(m.data.l[i]) == m_atoms.uriList;
        }
        return true;
    }
    // Strays return before the time is noted, so they cannot keep a silent drag alive.
    if (!current)
        return true;
    m_lastHeard = Clock::now();
    if (m.message_type == m_atoms.position) {
        // Both root coordinates share one item, x in the upper 16 bits: 0x00640032 is x 100, y 50.
        m_rootX = int((unsigned long)m.data.l[2] >> 16 & 0xFFFF);
        m_rootY = int((unsigned long)m.data.l[2] & 0xFFFF);
        // An empty rectangle asks for a position message at every move.
        sendToSource(m.window, m_atoms.status, m_offersUris ? 1 : 0, 0, 0,
                     m_offersUris ? long(m_atoms.actionCopy) : long(None));
        return true;
    }
    if (m.message_type == m_atoms.leave) {
        reset();
        return true;
    }
    if (m.message_type == m_atoms.drop) {
        bool accepted = false;
        // The data comes from whoever owns the selection: only the source itself may.
        if (m_offersUris && m_connection.selectionOwner() == m_source) {
            SelectionData data;
            // The conversion uses the time the source put in its drop message.
            Time time = m_version >= 1 ? Time(m.data.l[2]) : CurrentTime;
            // This waits for the source, within kDropLimits, and the data is converted onto our
            // own target window.
            if (m_connection.readUriList(m_target, time, &data) == ReadStatus::Ok &&
                data.format == 8) {
                std::string_view text(reinterpret_cast<const char*>(data.bytes.data()),
                                      data.bytes.size());
                // A drop carries no coordinates, so those of the last position message are used.
                Drop d{m_target, m_rootX, m_rootY, pathsFromUriList(text, m_localHost)};
                accepted = !d.paths.empty();
                if (accepted)
                    *drop = std::move(d);
            }
        }
        // The answer goes out for refused and failed drops too, so that the source can end its
        // drag; it must precede reset, which forgets both windows.
        sendToSource(m_target, m_atoms.finished, accepted ? 1 : 0,
                     accepted ? long(m_atoms.actionCopy) : long(None), 0, 0);
        reset();
    }
    return true;
}

}  // namespace platform::x11
