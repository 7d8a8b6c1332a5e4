// The byte file against a plain model: a vector for the disk and a map for the pending
// changes, driven by the same random reads, writes, saves, discards and injected faults.

#include "store/byte_file.h"

// platform
#include "platform/kernel/file_faults.h"

// std
#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <vector>

// test
#include <gtest/gtest.h>
#include "store/byte_file_test_util.h"

namespace {

// An unset or empty variable gives the fixed default, so plain runs repeat exactly. Text that is
// not a number parses as 0 and is used as the seed.
unsigned Seed() {
    const char* env = std::getenv("BYTELOOM_SEED");
    return env && *env ? unsigned(std::strtoul(env, nullptr, 10)) : 20261222u;
}

// Keeps m_view equal to m_disk with m_pending laid over it; whoever alters one directly, as the
// save and discard steps do, has to restore that.
struct Model {
    explicit Model(const std::vector<BYTE>& disk) : m_disk(disk), m_view(disk) {}
    BYTE At(long o) const { return m_view[size_t(o)]; }
    // The entry is made even when b equals the byte on disk, so the file is expected to count such
    // a write as a change too.
    void Set(long o, BYTE b) {
        m_pending[o] = b;
        m_view[size_t(o)] = b;
    }
    std::vector<BYTE> m_disk;
    std::map<long, BYTE> m_pending;
    std::vector<BYTE> m_view;  // the disk with the pending changes applied
};

struct Params {
    const char* name;
    long lLength;
    bool bFaults;
};

// Found by googletest through the argument's namespace; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const Params& p, std::ostream* os) {
    *os << p.name;
}

class ByteFileModelTest : public testing::TestWithParam<Params> {
protected:
    // A failed ASSERT leaves the test body before its own clearing, and a fault still armed would
    // then strike the next test.
    void TearDown() override { ClearFileFaults(); }
};

// Each step makes one random call on the file and the same one on the model, the model following
// only once the file's call has returned, except for a discard. A call that throws must therefore
// leave the pending changes as they were.
TEST_P(ByteFileModelTest, MatchesTheModel) {
    const Params& p = GetParam();
    unsigned seed = Seed();
    std::cout << "seed " << seed << " (set BYTELOOM_SEED to repeat another)\n";
    RecordProperty("seed", int(seed));
    // Mixing in the length gives files of different sizes different sequences from one seed.
    std::mt19937_64 rng(seed ^ unsigned(p.lLength));
    // Gives 0 to n - 1; n must be positive, as the modulo would otherwise divide by zero.
    auto below = [&](long n) { return long(rng() % (unsigned long)n); };

    TempDir dir;
    std::vector<BYTE> bytes(static_cast<size_t>(p.lLength));
    for (BYTE& b : bytes) b = BYTE(rng());
    std::string path = dir.MakeFile("model", bytes);
    Model model(bytes);
    CByteFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeReadWrite));

    // Kept across steps, so reads, writes and ranges tend to fall near each other and meet the
    // same window.
    long lCursor = 0;
    auto nextOffset = [&] {
        switch (below(4)) {
            case 0:
                lCursor = below(p.lLength);
                break;  // a jump
            case 1:
                lCursor = below(2) ? 0 : p.lLength - 1 - below(20);
                break;  // near an end
            default:
                lCursor += below(601) - 300;
                break;  // scrolling about
        }
        // Scrolling can leave the file at either end: from 100, a move of -300 gives -200, which
        // becomes 0.
        lCursor = std::clamp(lCursor, 0L, p.lLength - 1);
        return lCursor;
    };

    const FileCall kCalls[] = {kFileSeek, kFileRead, kFileWrite, kFileFlush};
    long nFaultsHit = 0;
    for (int step = 0; step < 10000; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        bool bArmed = p.bFaults && below(20) == 0;
        if (bArmed)
            FailFileCall(kCalls[below(4)], below(2) ? EIO : ENOSPC, int(below(3)));
        // Out of 100: 50 single reads, 35 writes, 2 floods, 3 walks over the changes, 5 saves and
        // 5 discards.
        long op = below(100);
        try {
            if (op < 50) {
                long o = nextOffset();
                // Taken before the read, since GetByte itself may move the window.
                long lStart = ByteFileProbe::WindowStart(file);
                ASSERT_EQ(file.GetByte(o), model.At(o)) << "offset " << o;
                if (ByteFileProbe::WindowStart(file) != lStart) {
                    // The window moved: all of it, edges included, must be true.
                    long lEnd = std::min(ByteFileProbe::WindowStart(file) + kWindowSize, p.lLength);
                    for (long w = ByteFileProbe::WindowStart(file); w < lEnd; ++w)
                        ASSERT_EQ(file.GetByte(w), model.At(w))
                            << "offset " << w << " after moving for " << o;
                }
            } else if (op < 85) {
                long o = nextOffset();
                BYTE b = BYTE(rng());
                file.SetByte(o, b);
                model.Set(o, b);
            } else if (op < 87) {
                // A flood of changes, so that huge tables are met too.
                long lFrom = nextOffset();
                // At least one byte and at most a quarter of the file, cut at its end: up to 25000
                // changes for a length of 100000.
                long n = std::min(p.lLength - lFrom, below(p.lLength / 4) + 1);
                for (long o = lFrom; o < lFrom + n; ++o) {
                    BYTE b = BYTE(rng());
                    file.SetByte(o, b);
                    model.Set(o, b);
                }
            } else if (op < 90) {
                std::map<long, BYTE> seen;
                long o;
                BYTE b;
                for (BOOL more = file.GetFirstChange(o, b); more; more = file.GetNextChange(o, b))
                    ASSERT_TRUE(seen.emplace(o, b).second) << "change " << o << " twice";
                ASSERT_EQ(seen, model.m_pending);
                // The ordered walk of a range gives the same changes, in order.
                long lFrom = nextOffset();
                // The end is exclusive and may equal lFrom, so empty ranges are tried as well.
                long lTo = std::min(p.lLength, lFrom + below(3 * kWindowSize));
                std::vector<std::pair<long, BYTE>> inRange;
                file.ForEachChange(lFrom, lTo, [&](long o, BYTE b) { inRange.emplace_back(o, b); });
                std::vector<std::pair<long, BYTE>> wanted(model.m_pending.lower_bound(lFrom),
                                                          model.m_pending.lower_bound(lTo));
                ASSERT_EQ(inRange, wanted) << "changes in " << lFrom << ".." << lTo;
                // A span read, inside the window or not, is the bytes GetByte gives.
                long lStart = ByteFileProbe::WindowStart(file);
                std::vector<BYTE> span(size_t(lTo - lFrom));
                file.ReadSpan(lFrom, lTo - lFrom, span.data());
                ASSERT_EQ(ByteFileProbe::WindowStart(file), lStart) << "the span moved the window";
                for (long o = lFrom; o < lTo; ++o)
                    ASSERT_EQ(span[size_t(o - lFrom)], model.At(o)) << "span byte " << o;
            } else if (op < 95) {
                // If this throws, the model's update below is skipped and its changes stay
                // pending.
                file.SaveChanges();
                for (auto [o, b] : model.m_pending) model.m_disk[size_t(o)] = b;
                model.m_pending.clear();
                ASSERT_EQ(ReadDisk(path, 0, p.lLength), model.m_disk);
            } else {
                // The model first: a failed reload still drops every change.
                model.m_pending.clear();
                model.m_view = model.m_disk;
                file.DiscardChanges();
            }
        } catch (const CFileException& e) {
            // Without an armed fault no call has a reason to fail, so any file exception is an
            // error.
            ASSERT_TRUE(bArmed) << "cause " << e.m_cause << " without an injected fault";
            ++nFaultsHit;
            if (op >= 90 && op < 95) {
                // A failed save wrote some changes: each byte on disk is the old one or its change.
                std::vector<BYTE> disk = ReadDisk(path, 0, p.lLength);
                for (long o = 0; o < p.lLength; ++o) {
                    auto it = model.m_pending.find(o);
                    // With changes at 10 and 20, a save stopped between them passes with the new
                    // byte at 10 and the old one at 20; a third value, or a difference at an
                    // unchanged offset, fails.
                    bool bOk = disk[size_t(o)] == model.m_disk[size_t(o)] ||
                               (it != model.m_pending.end() && disk[size_t(o)] == it->second);
                    ASSERT_TRUE(bOk) << "offset " << o;
                }
                // Take over what really reached the disk, or the next discard would expect stale
                // bytes. The view needs no update, as only pending offsets can differ.
                model.m_disk = disk;
            }
        }
        // The fault may not have fired in this step; left armed, it would surface in a later one
        // that expects none.
        if (bArmed)
            ClearFileFaults();
        // Holds after failures too: a save that stopped midway keeps all its changes pending, even
        // those already written.
        ASSERT_EQ(file.GetChangeCount(), (long)model.m_pending.size());
    }
    // Every byte, last, through the window wherever it is.
    for (long o = 0; o < p.lLength; ++o) ASSERT_EQ(file.GetByte(o), model.At(o)) << o;
    if (p.bFaults) {
        // Guards the test itself: with no fault ever reaching a call, the failure paths would pass
        // untried.
        EXPECT_GT(nFaultsHit, 0);
    }
}

// The lengths cover a file shorter than 8192 bytes, one ending 17 bytes past a multiple of it
// (24593), and a long one.
INSTANTIATE_TEST_SUITE_P(
    Files, ByteFileModelTest,
    testing::Values(Params{"short", 5000, false}, Params{"three_windows", 3 * 8192 + 17, false},
                    Params{"long", 100000, false}, Params{"long_with_faults", 100000, true},
                    Params{"short_with_faults", 5000, true}),
    [](const testing::TestParamInfo<Params>& info) { return std::string(info.param.name); });

}  // namespace
