// The compact match list against a plain vector of the same offsets: lookups by number and by
// offset, walks from anywhere, and the memory a match costs at every size of distance.

#include "search/match_list.h"

// std
#include <algorithm>
#include <iostream>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

// An ASSERT leaves only this helper, so the caller has to check for a fatal failure itself.
void ExpectSame(const CMatchList& list, const std::vector<long>& offsets, std::mt19937& rng) {
    ASSERT_EQ(list.GetCount(), long(offsets.size()));
    for (int k = 0; k < 2000 && !offsets.empty(); ++k) {
        const long n = long(rng() % offsets.size());
        ASSERT_EQ(list.GetAt(n), offsets[size_t(n)]) << n;
        // Probes one below, at or one above a match. With matches at least 4 apart, the expected
        // answers are n, n and n + 1.
        const long lProbe = offsets[size_t(n)] + long(rng() % 3) - 1;
        const long nExpected =
            long(std::lower_bound(offsets.begin(), offsets.end(), lProbe) - offsets.begin());
        ASSERT_EQ(list.LowerBound(lProbe), nExpected) << lProbe;
    }
    ASSERT_EQ(list.LowerBound(-1), 0);
    ASSERT_EQ(list.LowerBound(offsets.empty() ? 0 : offsets.back() + 1), long(offsets.size()));
    std::vector<long> walked;
    list.ForEachFrom(0, [&](long l) {
        walked.push_back(l);
        return true;
    });
    ASSERT_EQ(walked, offsets);
}

// The counts 63 and 64 sit on either side of a full group, where the directory takes over from the
// distances.
TEST(MatchList, EqualsAVectorForDistancesOfEverySize) {
    const unsigned seed = 424242u;
    std::cout << "seed " << seed << "\n";
    std::mt19937 rng(seed);
    struct Case {
        const char* name;
        long nCount;
        int nMaxBits;  // distances up to 2^nMaxBits
    } cases[] = {{"empty", 0, 1},
                 {"one", 1, 8},
                 {"a group less one", 63, 4},
                 {"a group", 64, 4},
                 {"dense", 200000, 3},
                 {"spread", 20000, 30},
                 {"past 4 GiB", 5000, 40},
                 {"huge distances", 500, 62}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMatchList list;
        list.Reset(4);
        std::vector<long> offsets;
        long l = long(rng() % 5);
        for (long i = 0; i < c.nCount; ++i) {
            offsets.push_back(l);
            list.Append(l);
            // The 4 added below keeps matches of length 4 from overlapping. For "dense", lMax is
            // 7, so the steps run from 4 to 10.
            const long lMax = (1L << std::min(c.nMaxBits, 62 - 2)) - 1;
            l += 4 + long((unsigned long)rng() * rng() % (unsigned long)lMax);
            // Stopping past 2^62 keeps the next sum within a long, as a step is at most about
            // 2^60; "huge distances" therefore ends well before 500 matches.
            if (l < 0 || l > (1L << 62))
                break;
        }
        ExpectSame(list, offsets, rng);
        if (HasFatalFailure())
            return;
    }
}

TEST(MatchList, AMillionMatchesCostAFewBytesEach) {
    CMatchList list;
    list.Reset(4);
    // Distances under 128 take one byte, under 16384 two.
    for (long i = 0; i < 1000000; ++i) list.Append(i * 100);
    // The 15625 groups leave 984375 one-byte distances, which fill four blocks, 1048576 bytes; the
    // rest of the allowance is for the directory and its spare capacity.
    EXPECT_LT(list.MemoryBytes(), size_t(1000000 * 1.5));
    list.Reset(4);
    for (long i = 0; i < 1000000; ++i) list.Append(i * 10000);
    // Two bytes a distance make 1968750 bytes, hence eight blocks.
    EXPECT_LT(list.MemoryBytes(), size_t(1000000 * 2.5));
    list.Reset(4);
    for (long i = 0; i < 100000; ++i) list.Append(i * (1L << 40));
    // A distance of 2^40 has 41 significant bits and so takes six bytes.
    EXPECT_LE(list.MemoryBytes(), size_t(100000 * 12));
    // The last group holds only 32 matches, so this lookup must end at the count and not at a
    // group boundary.
    EXPECT_EQ(list.GetAt(99999), 99999 * (1L << 40));
}

}  // namespace
