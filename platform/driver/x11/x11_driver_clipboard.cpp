// The clipboard transport: the CLIPBOARD selection, owned through SelectionOwner, read
// through readSelection.

#include "platform/driver/x11/x11_driver.h"

// platform
#include "platform/driver/x11/detail/selection_reader.h"
#include "platform/driver/x11/detail/x11_driver_state.h"

// std
#include <algorithm>

namespace platform {

namespace {

// What arrives from another program is bounded: beyond this the read is refused.
constexpr size_t kMaxClipboardBytes = kClipboardMaxBytes;

// Tells targets that describe or control the selection from those that name a data format.
// clipboardTypes hides them from its callers, while clipboardTargets leaves them in because
// clipboardStamp looks for the timestamp target.
bool isMetaTarget(const x11::Atoms& a, Atom atom) {
    return atom == a.targets || atom == a.timestamp || atom == a.multiple ||
           atom == a.saveTargets || atom == a.deleteTarget || atom == a.insertSelection ||
           atom == a.insertProperty;
}

}  // namespace

void X11Driver::clipboardClaim(const std::vector<std::string>& mimeTypes,
                               ClipboardProvider provider) {
    State& s = *m_state;
    s.clipboard->claim(mimeTypes, std::move(provider));
    // Sends the claim now; left in Xlib's buffer, other programs would go on seeing the previous
    // owner until some later flush.
    XFlush(s.d);
}

void X11Driver::clipboardRelease() {
    m_state->clipboard->release();
    XFlush(m_state->d);
}

size_t X11Driver::clipboardIncrTransfers() const {
    return m_state->clipboard->transfersStarted();
}

bool X11Driver::ownsClipboard() const {
    return m_state->clipboard->owns();
}

void X11Driver::setClipboardLostHandler(std::function<void()> handler) {
    m_state->clipboardLost = std::move(handler);
}

// Limits a single wait for the owner, while the deadlines set below bound a whole read; both are
// handed to readSelection together.
void X11Driver::setClipboardTimeout(std::chrono::milliseconds timeout) {
    m_state->clipboardTimeout = timeout;
}

void X11Driver::setClipboardDeadlines(std::chrono::milliseconds types,
                                      std::chrono::milliseconds data) {
    m_state->typesDeadline = types;
    m_state->readDeadline = data;
}

void X11Driver::setClipboardIncrThreshold(size_t bytes) {
    m_state->clipboard->setIncrThreshold(bytes);
}

// Every target the clipboard's owner lists, meta targets included; empty when it has none or
// does not answer.
std::vector<uint32_t> X11Driver::clipboardTargets() {
    State& s = *m_state;
    x11::SelectionData data;
    // A selection request should carry a real server time instead of CurrentTime, so that it can
    // be judged against the moment the owner took the selection.
    Time now = x11::serverTime(s.d, s.hidden, s.atoms->timestampProperty);
    if (x11::readSelection(s.d, *s.atoms, s.hidden, s.atoms->clipboard, s.atoms->targets, now,
                           {s.clipboardTimeout, s.typesDeadline}, 64 * 1024,
                           &data) != x11::ReadStatus::Ok)
        return {};
    return x11::items32(x11::Property{data.type, data.format, std::move(data.bytes)});
}

// While we own the clipboard the list comes straight from our own SelectionOwner, as a request
// through the server would just come back to this program. With another owner, its targets are
// fetched, meta targets are removed, and atoms without a name are skipped.
std::vector<std::string> X11Driver::clipboardTypes() {
    State& s = *m_state;
    if (s.clipboard->owns())
        return s.clipboard->types();
    // With no owner there is nobody to answer, so the read and its timeout are avoided.
    if (XGetSelectionOwner(s.d, s.atoms->clipboard) == None)
        return {};
    std::vector<Atom> offered;
    for (uint32_t atom : clipboardTargets())
        if (!isMetaTarget(*s.atoms, atom))
            offered.push_back(atom);
    std::vector<std::string> types;
    for (std::string& name : s.atoms->names(offered))
        if (!name.empty())
            types.push_back(std::move(name));
    return types;
}

// Renders our own data directly when we own the clipboard, otherwise transfers it from the owner.
// No owner, an empty type name, a refusal, a timeout, too much data and an unexpected format all
// look the same to the caller: nullopt.
std::optional<std::vector<uint8_t>> X11Driver::clipboardRead(const std::string& mime) {
    State& s = *m_state;
    if (s.clipboard->owns()) {
        std::optional<ClipboardBytes> bytes = s.clipboard->render(mime);
        if (!bytes)
            return std::nullopt;
        return std::move(*bytes).toVector();
    }
    if (mime.empty() || XGetSelectionOwner(s.d, s.atoms->clipboard) == None)
        return std::nullopt;
    x11::SelectionData data;
    Time now = x11::serverTime(s.d, s.hidden, s.atoms->timestampProperty);
    // The reply must also consist of 8-bit items; 16-bit and 32-bit replies are arrays of numbers
    // and not a stream of bytes, so they are refused.
    if (x11::readSelection(s.d, *s.atoms, s.hidden, s.atoms->clipboard, s.atoms->intern(mime), now,
                           {s.clipboardTimeout, s.readDeadline}, kMaxClipboardBytes,
                           &data) != x11::ReadStatus::Ok ||
        data.format != 8)
        return std::nullopt;
    return std::move(data.bytes);
}

}  // namespace platform

namespace platform {

// Yields a number that changes when the clipboard gets new content, without reading the content
// itself; 0 means no owner. It may block while another owner answers, up to two reads under the
// types deadline.
uint64_t X11Driver::clipboardStamp() {
    State& s = *m_state;
    // Ours: the claim's own time. Another's: its window and the time it took the selection,
    // asked for only where its targets list it (some owners answer any target with their data,
    // which would start a transfer of all of it), else its window alone: each copy of xclip
    // is a window of its own.
    if (s.clipboard->owns())
        return uint64_t(s.clipboard->claimTime());
    const Window owner = XGetSelectionOwner(s.d, s.atoms->clipboard);
    if (owner == None)
        return 0;
    uint64_t time = 0;
    const std::vector<uint32_t> targets = clipboardTargets();
    if (std::find(targets.begin(), targets.end(), uint32_t(s.atoms->timestamp)) != targets.end()) {
        x11::SelectionData data;
        Time now = x11::serverTime(s.d, s.hidden, s.atoms->timestampProperty);
        if (x11::readSelection(s.d, *s.atoms, s.hidden, s.atoms->clipboard, s.atoms->timestamp, now,
                               {s.clipboardTimeout, s.typesDeadline}, 64,
                               &data) == x11::ReadStatus::Ok) {
            std::vector<uint32_t> items =
                x11::items32(x11::Property{data.type, data.format, std::move(data.bytes)});
            // A failed or empty reply leaves the time at 0, and the stamp then rests on the
            // owner's window alone.
            if (!items.empty())
                time = items.front();
        }
    }
    // Window ids and server times both fit in 32 bits, so they share the value without overlap:
    // window 0x1200003 with time 0x1388 gives 0x0120000300001388. A stamp of our own claim has no
    // window part, which keeps it apart from these.
    return (uint64_t(owner) << 32) | time;
}

// Same transfer as clipboardRead, but the bytes are received into a GlobalBytes block instead of a
// vector. Our own data and empty type names go to the base class version.
std::optional<GlobalBytes> X11Driver::clipboardReadBlock(const std::string& mime) {
    State& s = *m_state;
    if (s.clipboard->owns() || mime.empty())
        return Driver::clipboardReadBlock(mime);
    if (XGetSelectionOwner(s.d, s.atoms->clipboard) == None)
        return std::nullopt;
    std::optional<GlobalBytes> block;
    x11::SelectionData data;
    // Directs the reader to fill this local, so the result is returned from block and data.bytes
    // is not used here. The local has to live until readSelection returns.
    data.block = &block;
    Time now = x11::serverTime(s.d, s.hidden, s.atoms->timestampProperty);
    if (x11::readSelection(s.d, *s.atoms, s.hidden, s.atoms->clipboard, s.atoms->intern(mime), now,
                           {s.clipboardTimeout, s.readDeadline}, kMaxClipboardBytes,
                           &data) != x11::ReadStatus::Ok ||
        data.format != 8)
        return std::nullopt;
    return block;
}

}  // namespace platform
