#pragma once
// Owning a selection: answering other clients' requests for the types a provider can render,
// in one property or, above a threshold, in INCR pieces.

// platform
#include "platform/driver/driver.h"
#include "platform/driver/x11/detail/x11_connection.h"

// std
#include <list>

namespace platform::x11 {

class SelectionOwner {
public:
    SelectionOwner(Display* display, Atoms& atoms, Window window, Atom selection);
    ~SelectionOwner();
    SelectionOwner(const SelectionOwner&) = delete;
    SelectionOwner& operator=(const SelectionOwner&) = delete;

    // False when the server did not make us the owner (the types are then not offered).
    bool claim(const std::vector<std::string>& types, Driver::ClipboardProvider provider);
    void release();
    bool owns() const { return m_owned; }
    Time claimTime() const { return m_time; }
    const std::vector<std::string>& types() const { return m_types; }
    std::optional<ClipboardBytes> render(const std::string& type);

    // Consumes the event when it belongs to the selection; *lost is set when another client
    // took it from us.
    bool handle(const XEvent& event, bool* lost);
    // Drops INCR transfers whose requestor has not taken a piece for the time limit.
    void expire(Clock::time_point now);
    size_t transfersInProgress() const { return m_transfers.size(); }
    size_t transfersStarted() const { return m_transfersStarted; }

    void setIncrThreshold(size_t bytes) { m_incrThreshold = bytes; }

private:
    struct Transfer {
        Window requestor;
        Atom property;
        Atom type;
        ClipboardBytes data;
        size_t sent = 0;
        bool finished = false;  // the empty last piece is written
        Clock::time_point lastActivity;
    };

    void answer(const XSelectionRequestEvent& request);
    bool convert(Window requestor, Atom target, Atom property, bool inMultiple);
    bool convertMultiple(Window requestor, Atom property);
    void sendPiece(Transfer& transfer);
    void stopWatching(Window requestor);

    Display* m_display;
    Atoms& m_atoms;
    Window m_window;
    Atom m_selection;
    bool m_owned = false;
    Time m_time = CurrentTime;
    std::vector<std::string> m_types;
    Driver::ClipboardProvider m_provider;
    std::list<Transfer> m_transfers;
    size_t m_transfersStarted = 0;
    size_t m_incrThreshold;
    size_t m_pieceSize;
    std::chrono::milliseconds m_stallLimit{5000};
};

}  // namespace platform::x11
