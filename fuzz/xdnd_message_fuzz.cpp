// XDND client messages come from any client that cares to send them: sequences of them, from
// the drag's source or not, naming our window or another, with a fake connection playing the
// source's side. Whatever arrives, only our own window is ever read into or answered for,
// answers go only to the drag's source, and a drop yields absolute paths without controls.

#include "platform/driver/x11/detail/xdnd_target.h"

// std
#include <cstdint>
#include <string>

// test
#include <fuzzer/FuzzedDataProvider.h>
#include "fuzz/path_check.h"

namespace {

using namespace platform::x11;

constexpr Window kOurs = 100, kRoot = 1, kSource = 200, kOther = 300;
const XdndAtoms kAtoms{10, 11, 12, 13, 14, 15, 16, 17, 18, 19};

class FakeSource final : public XdndConnection {
public:
    explicit FakeSource(FuzzedDataProvider& data) : m_data(data) {}

    bool windowExists(Window window) override {
        m_asked = window;
        m_exists = (window == kSource || window == kOther) && m_data.ConsumeBool();
        return m_exists;
    }
    bool typeList(Window, std::vector<uint32_t>* atoms) override {
        if (!m_data.ConsumeBool())
            return false;
        for (size_t n = m_data.ConsumeIntegralInRange<size_t>(0, 8); n > 0; --n)
            atoms->push_back(m_data.ConsumeBool() ? uint32_t(kAtoms.uriList)
                                                  : m_data.ConsumeIntegral<uint32_t>());
        return true;
    }
    void send(Window to, Window target, Atom type, const long (&)[4]) override {
        // Only the source of the drag over our window hears from us, and only about that
        // window (None would mean the window under the pointer, whoever's it is).
        if (to == None || to != m_drag || target != kOurs ||
            (type != kAtoms.status && type != kAtoms.finished))
            __builtin_trap();
    }
    Window selectionOwner() override {
        const Window owners[] = {None, kSource, kOther};
        return m_data.PickValueInArray(owners);
    }
    ReadStatus readUriList(Window requestor, Time, SelectionData* out) override {
        if (requestor != kOurs)
            __builtin_trap();
        if (!m_data.ConsumeBool())
            return ReadStatus::NoReply;
        out->type = kAtoms.uriList;
        out->format = m_data.ConsumeBool() ? 8 : 32;
        std::string text = m_data.ConsumeRandomLengthString(256);
        out->bytes.assign(text.begin(), text.end());
        return ReadStatus::Ok;
    }

    Window m_drag = None;   // the source of the drag in progress, as the protocol has it
    Window m_asked = None;  // the last window asked after, and the answer
    bool m_exists = false;

private:
    FuzzedDataProvider& m_data;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    FakeSource connection(data);
    XdndTarget target(kAtoms, connection, "host");
    const Atom types[] = {kAtoms.enter, kAtoms.position, kAtoms.leave,
                          kAtoms.drop,  kAtoms.status,   99};
    const Window windows[] = {kOurs, kRoot, kOther};
    const Window senders[] = {kSource, kOther, None};
    while (data.remaining_bytes() > 0) {
        XClientMessageEvent m{};
        m.type = ClientMessage;
        m.format = 32;
        m.message_type = data.PickValueInArray(types);
        m.window = data.PickValueInArray(windows);
        m.data.l[0] = long(data.PickValueInArray(senders));
        for (int i = 1; i < 5; ++i)
            m.data.l[i] = data.ConsumeBool() ? data.ConsumeIntegral<long>() : long(kAtoms.uriList);
        const bool ownWindow = m.window == kOurs;
        const Window sender = Window(m.data.l[0]);
        const Window drag = connection.m_drag;
        connection.m_asked = None;
        std::optional<XdndTarget::Drop> drop;
        target.handle(m, ownWindow, &drop);
        if (drop) {
            if (m.message_type != kAtoms.drop || sender != drag || drop->window != kOurs ||
                drop->paths.empty())
                __builtin_trap();
            for (const std::string& path : drop->paths) checkDroppedPath(path);
        }
        if (!ownWindow)
            continue;
        if (m.message_type == kAtoms.enter) {
            // Another client's Enter takes over only from a source that is gone, which the
            // target must ask after (a silent one goes stale only after seconds).
            if (drag != None && sender != drag) {
                if (connection.m_asked != drag)
                    __builtin_trap();
                if (connection.m_exists)
                    continue;
            }
            const bool version3 = ((m.data.l[1] >> 24) & 0xFF) >= 3;
            connection.m_drag = version3 ? sender : None;
        } else if (sender == drag &&
                   (m.message_type == kAtoms.leave || m.message_type == kAtoms.drop)) {
            connection.m_drag = None;
        }
    }
    return 0;
}
