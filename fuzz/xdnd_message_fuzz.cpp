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
        return (window == kSource || window == kOther) && m_data.ConsumeBool();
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
        // Only a client that began a drag over our window hears from us, and only about that
        // window (None would mean the window under the pointer, whoever's it is).
        bool entered = (to == kSource && m_enteredSource) || (to == kOther && m_enteredOther);
        if (!entered || target != kOurs || (type != kAtoms.status && type != kAtoms.finished))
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

    bool m_enteredSource = false;  // which clients sent an Enter for our window
    bool m_enteredOther = false;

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
        if (m.message_type == kAtoms.enter && ownWindow) {
            connection.m_enteredSource |= Window(m.data.l[0]) == kSource;
            connection.m_enteredOther |= Window(m.data.l[0]) == kOther;
        }
        std::optional<XdndTarget::Drop> drop;
        target.handle(m, ownWindow, &drop);
        if (drop) {
            if (drop->window != kOurs || drop->paths.empty())
                __builtin_trap();
            for (const std::string& path : drop->paths) checkDroppedPath(path);
        }
    }
    return 0;
}
