#pragma once
// The receiving side of XDND (version 5): accepting text/uri-list drags with the copy
// action and turning a drop into the local files it names.

// platform
#include "platform/driver/x11/detail/x11_connection.h"

// std
#include <optional>

namespace platform::x11 {

class XdndTarget {
public:
    static constexpr long kVersion = 5;

    XdndTarget(Display* display, Atoms& atoms);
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
    bool isXdnd(Atom type) const;
    // The drag in progress still has a source that exists and has spoken lately.
    bool dragInProgress();
    void sendToSource(Window target, Atom type, long l1, long l2, long l3, long l4);

    Display* m_display;
    Atoms& m_atoms;
    std::string m_localHost;
    Window m_source = None;
    Window m_target = None;
    long m_version = 0;
    bool m_offersUris = false;
    Clock::time_point m_lastHeard{};
    int m_rootX = 0, m_rootY = 0;
};

}  // namespace platform::x11
