#pragma once
// The receiving side of XDND (version 5): accepting text/uri-list drags with the copy
// action and turning a drop into the local files it names.

// platform
#include "platform/driver/x11/detail/selection_reader.h"
#include "platform/driver/x11/detail/x11_connection.h"

// std
#include <memory>
#include <optional>

namespace platform::x11 {

// The atoms of the protocol, apart from a connection so that a fake one can use them too.
struct XdndAtoms {
    Atom enter, position, status, leave, drop, finished;
    Atom selection, typeList, actionCopy, uriList;
    static XdndAtoms of(const Atoms& atoms);
};

// What the target asks of the X connection: Xlib's, or a fake one that plays the source.
class XdndConnection {
public:
    virtual ~XdndConnection() = default;
    virtual bool windowExists(Window window) = 0;
    // The source's XdndTypeList, as atoms; false when it cannot be read.
    virtual bool typeList(Window source, std::vector<uint32_t>* atoms) = 0;
    virtual void send(Window to, Window target, Atom type, const long (&data)[4]) = 0;
    virtual Window selectionOwner() = 0;
    // The drop's text/uri-list, converted onto requestor (one of ours).
    virtual ReadStatus readUriList(Window requestor, Time time, SelectionData* out) = 0;
};

class XdndTarget {
public:
    static constexpr long kVersion = 5;

    XdndTarget(Display* display, Atoms& atoms);
    XdndTarget(const XdndAtoms& atoms, XdndConnection& connection, std::string localHost);
    ~XdndTarget();
    static void markAware(Display* display, Atoms& atoms, Window window);

    struct Drop {
        Window window = None;
        int rootX = 0, rootY = 0;
        std::vector<std::string> paths;
    };
    // Consumes Xdnd client messages; a completed drop of at least one file comes back in *drop.
    // Only messages that name one of our drop windows (ownWindow) and come from the source of
    // the drag in progress are obeyed; the others are consumed and ignored.
    bool handle(const XClientMessageEvent& message, bool ownWindow, std::optional<Drop>* drop);

private:
    void reset();
    void sendToSource(Window target, Atom type, long l1, long l2, long l3, long l4);
    bool isXdnd(Atom type) const;
    // The drag in progress still has a source that exists and has spoken lately.
    bool dragInProgress();

    std::unique_ptr<XdndConnection> m_ownConnection;
    XdndConnection& m_connection;
    XdndAtoms m_atoms;
    std::string m_localHost;
    Window m_source = None;
    Window m_target = None;
    long m_version = 0;
    bool m_offersUris = false;
    Clock::time_point m_lastHeard{};
    int m_rootX = 0, m_rootY = 0;
};

}  // namespace platform::x11
