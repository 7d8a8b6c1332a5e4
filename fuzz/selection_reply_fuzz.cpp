// Replies to a selection request come from any program that owns the clipboard or starts a
// drag: a fake connection plays that owner, answering, refusing, sending INCR pieces in any
// order, or going quiet, and the data a read returns must be exactly what the owner sent.

#include "platform/driver/x11/detail/selection_reader.h"

// std
#include <cstdint>
#include <cstring>
#include <vector>

// test
#include <fuzzer/FuzzedDataProvider.h>

namespace {

using namespace platform::x11;

constexpr Atom kSelection = 1, kTarget = 2, kProperty = 3, kIncr = 4, kOther = 5;

class HostileOwner final : public SelectionTransport {
public:
    explicit HostileOwner(FuzzedDataProvider& data) : m_data(data) {}

    void convert(Atom selection, Atom target, Atom property, Time) override {
        if (selection != kSelection || target != kTarget || property != kProperty || m_converted)
            __builtin_trap();
        m_converted = true;
    }
    bool waitForReply(Atom selection, Clock::time_point, Atom* property) override {
        if (selection != kSelection || !m_converted)
            __builtin_trap();
        if (!m_data.ConsumeBool())
            return false;
        const Atom choices[] = {None, kProperty, kOther};
        *property = m_data.PickValueInArray(choices);
        return true;
    }
    bool waitForNewValue(Atom, Clock::time_point) override {
        return m_data.remaining_bytes() > 0 && m_data.ConsumeBool();
    }
    PropertyRead take(Atom, size_t maxBytes, Property* out) override {
        ++m_takes;
        switch (m_data.ConsumeIntegralInRange<int>(0, 7)) {
            case 0:
                return PropertyRead::Missing;
            default:
                break;
        }
        const Atom types[] = {kIncr, kOther, XA_STRING, XA_ATOM};
        out->type = m_data.PickValueInArray(types);
        const int formats[] = {8, 16, 32};
        out->format = m_data.PickValueInArray(formats);
        const size_t unit = out->format == 32 ? 4 : out->format == 16 ? 2 : 1;
        const size_t count = m_data.ConsumeIntegralInRange<size_t>(0, 64);
        out->bytes = m_data.ConsumeBytes<uint8_t>(count * unit);
        out->bytes.resize(out->bytes.size() / unit * unit);
        // A property larger than the reader allows is never handed over, as readProperty does.
        if (out->bytes.size() > maxBytes)
            return PropertyRead::TooLarge;
        if (m_incr) {
            m_pieces.insert(m_pieces.end(), out->bytes.begin(), out->bytes.end());
            m_complete = out->bytes.empty();
        } else if (out->type == kIncr) {
            m_incr = true;
        } else {
            m_pieces = out->bytes;
            m_complete = true;
        }
        return PropertyRead::Ok;
    }

    const std::vector<uint8_t>& sent() const { return m_pieces; }
    // The owner sent all of it: a plain reply, or the empty piece that ends an INCR transfer.
    bool complete() const { return m_complete; }
    int takes() const { return m_takes; }

private:
    FuzzedDataProvider& m_data;
    bool m_converted = false;
    bool m_incr = false;
    bool m_complete = false;
    int m_takes = 0;
    std::vector<uint8_t> m_pieces;  // what the owner sent that counts as the data
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const size_t maxBytes = data.ConsumeIntegralInRange<size_t>(0, 512);
    HostileOwner owner(data);
    SelectionData out;
    const ReadLimits limits{std::chrono::milliseconds(1000), std::chrono::milliseconds(60000)};
    ReadStatus status =
        readSelection(owner, kSelection, kTarget, kProperty, kIncr, 0, limits, maxBytes, &out);
    // The same owner once more, read into a block grown in place: the same outcome and bytes.
    FuzzedDataProvider again(bytes, size);
    again.ConsumeIntegralInRange<size_t>(0, 512);
    HostileOwner twin(again);
    std::optional<platform::GlobalBytes> block;
    SelectionData intoBlock;
    intoBlock.block = &block;
    if (readSelection(twin, kSelection, kTarget, kProperty, kIncr, 0, limits, maxBytes,
                      &intoBlock) != status)
        __builtin_trap();
    if (status != ReadStatus::Ok)
        return 0;
    if (!block || block->size() != out.bytes.size() ||
        (block->size() && std::memcmp(block->data(), out.bytes.data(), block->size()) != 0) ||
        intoBlock.type != out.type || intoBlock.format != out.format)
        __builtin_trap();
    // Bounded, and exactly the owner's bytes: INCR pieces in the order they came, without the
    // announcement.
    if (out.bytes.size() > maxBytes || out.bytes != owner.sent() || !owner.complete())
        __builtin_trap();
    Property list{out.type, out.format, out.bytes};
    std::vector<uint32_t> atoms = items32(list);
    if (out.format == 32 && atoms.size() != out.bytes.size() / 4)
        __builtin_trap();
    return 0;
}
