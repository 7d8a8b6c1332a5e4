#include "platform/driver/x11/detail/xdnd_target.h"

// platform
#include "platform/driver/x11/detail/selection_reader.h"
#include "platform/driver/x11/detail/uri_list.h"

#include <unistd.h>

namespace platform::x11 {

namespace {

constexpr size_t kMaxUriListBytes = 64u << 20;
// A drop's list arrives within these or not at all: the UI waits meanwhile.
constexpr ReadLimits kDropLimits{std::chrono::milliseconds(2000), std::chrono::milliseconds(5000)};
// A source silent for this long has given up its drag without saying so.
constexpr std::chrono::seconds kStaleDrag{5};

}  // namespace

XdndTarget::XdndTarget(Display* display, Atoms& atoms) : m_display(display), m_atoms(atoms) {
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0)
        m_localHost = host;
}

void XdndTarget::markAware(Display* display, Atoms& atoms, Window window) {
    long version = kVersion;
    XChangeProperty(display, window, atoms.xdndAware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
}

void XdndTarget::reset() {
    m_source = None;
    m_target = None;
    m_version = 0;
    m_offersUris = false;
}

void XdndTarget::sendToSource(Window target, Atom type, long l1, long l2, long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = m_display;
    event.xclient.window = m_source;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(target);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(m_display, m_source, False, NoEventMask, &event);
    XFlush(m_display);
}

bool XdndTarget::isXdnd(Atom type) const {
    return type == m_atoms.xdndEnter || type == m_atoms.xdndPosition || type == m_atoms.xdndLeave ||
           type == m_atoms.xdndDrop;
}

bool XdndTarget::dragInProgress() {
    if (m_source == None || Clock::now() - m_lastHeard > kStaleDrag)
        return false;
    ErrorTrap trap(m_display);
    XWindowAttributes attributes;
    XGetWindowAttributes(m_display, m_source, &attributes);
    return !trap.failed();
}

bool XdndTarget::handle(const XClientMessageEvent& m, bool ownWindow, std::optional<Drop>* drop) {
    if (!isXdnd(m.message_type))
        return false;
    const Window source = Window(m.data.l[0]);
    // The window a message names is only what its sender wrote there: a drop "on" the root
    // would have us delete and convert properties of a window that is not ours.
    if (!ownWindow)
        return true;
    const bool current = source == m_source && m.window == m_target;
    if (m.message_type == m_atoms.xdndEnter) {
        if (source != m_source && dragInProgress())
            return true;
        reset();
        m_lastHeard = Clock::now();
        m_version = (m.data.l[1] >> 24) & 0xFF;
        if (m_version < 3)
            return true;
        m_source = source;
        m_target = m.window;
        if (m.data.l[1] & 1) {
            Property list;
            if (readProperty(m_display, source, m_atoms.xdndTypeList, false, 64 * 1024, &list) ==
                PropertyRead::Ok)
                for (uint32_t atom : items32(list)) m_offersUris |= atom == m_atoms.textUriList;
        } else {
            for (int i = 2; i < 5; ++i) m_offersUris |= Atom(m.data.l[i]) == m_atoms.textUriList;
        }
        return true;
    }
    if (!current)
        return true;
    m_lastHeard = Clock::now();
    if (m.message_type == m_atoms.xdndPosition) {
        m_rootX = int((unsigned long)m.data.l[2] >> 16 & 0xFFFF);
        m_rootY = int((unsigned long)m.data.l[2] & 0xFFFF);
        // An empty rectangle asks for a position message at every move.
        sendToSource(m.window, m_atoms.xdndStatus, m_offersUris ? 1 : 0, 0, 0,
                     m_offersUris ? long(m_atoms.xdndActionCopy) : long(None));
        return true;
    }
    if (m.message_type == m_atoms.xdndLeave) {
        reset();
        return true;
    }
    if (m.message_type == m_atoms.xdndDrop) {
        bool accepted = false;
        // The data comes from whoever owns the selection: only the source itself may.
        if (m_offersUris && XGetSelectionOwner(m_display, m_atoms.xdndSelection) == m_source) {
            SelectionData data;
            Time time = m_version >= 1 ? Time(m.data.l[2]) : CurrentTime;
            if (readSelection(m_display, m_atoms, m_target, m_atoms.xdndSelection,
                              m_atoms.textUriList, time, kDropLimits, kMaxUriListBytes,
                              &data) == ReadStatus::Ok &&
                data.format == 8) {
                std::string_view text(reinterpret_cast<const char*>(data.bytes.data()),
                                      data.bytes.size());
                Drop d{m_target, m_rootX, m_rootY, pathsFromUriList(text, m_localHost)};
                accepted = !d.paths.empty();
                if (accepted)
                    *drop = std::move(d);
            }
        }
        sendToSource(m_target, m_atoms.xdndFinished, accepted ? 1 : 0,
                     accepted ? long(m_atoms.xdndActionCopy) : long(None), 0, 0);
        reset();
    }
    return true;
}

}  // namespace platform::x11
