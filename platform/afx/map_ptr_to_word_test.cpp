#include "platform/afx/map_ptr_to_word.h"

// std
#include <climits>
#include <iterator>
#include <map>
#include <random>
#include <vector>

// test
#include <gtest/gtest.h>

namespace {

// Collects one complete pass. emplace refuses a key it already holds, so an entry yielded twice
// fails here instead of being merged silently.
std::map<long, WORD> Walk(const CMapPtrToWord& map) {
    std::map<long, WORD> seen;
    long key;
    WORD value;
    for (POSITION pos = map.GetStartPosition(); pos != NULL;) {
        map.GetNextAssoc(pos, key, value);
        EXPECT_TRUE(seen.emplace(key, value).second) << "key " << key << " came twice";
    }
    return seen;
}

TEST(CMapPtrToWordTest, EmptyMap) {
    CMapPtrToWord map(10);
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    WORD w = 7;
    EXPECT_FALSE(map.Lookup(0, w));
    // A failed Lookup must leave the caller's variable as it was.
    EXPECT_EQ(w, 7);
    // The block size of 10 allocates nothing by itself; memory comes with the first entry.
    EXPECT_EQ(map.GetAllocatedBytes(), 0u);
}

TEST(CMapPtrToWordTest, IndexCreatesLookupDoesNot) {
    CMapPtrToWord map(10);
    WORD w;
    EXPECT_FALSE(map.Lookup(42, w));
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map[42], 0) << "a created entry starts at 0";
    EXPECT_EQ(map.GetCount(), 1);
    map[42] = 0x41;
    map[42] = 0x42;
    EXPECT_EQ(map.GetCount(), 1);
    ASSERT_TRUE(map.Lookup(42, w));
    EXPECT_EQ(w, 0x42);
}

// Every key shape a file offset can take, and the extremes of long, including the one that
// lives outside the table.
TEST(CMapPtrToWordTest, GrowthKeepsEveryEntry) {
    CMapPtrToWord map(10);
    std::map<long, WORD> model;
    std::mt19937_64 rng(1234);
    // 1L << 32 shares its low 32 bits with 0, and (1L << 32) + 16 with 16, so a table that cut
    // keys to 32 bits would merge them.
    std::vector<long> keys = {0, 1, LONG_MAX, LONG_MIN, -1, 1L << 32, (1L << 32) + 16};
    for (long k = 0; k < 5000; ++k) keys.push_back(k * 16);            // a column
    for (long k = 0; k < 5000; ++k) keys.push_back(long(rng() >> 1));  // scattered
    for (long k = 100000; k < 103000; ++k) keys.push_back(k);          // a paste
    for (long k : keys) {
        WORD v = WORD(k * 31 + 7);
        map[k] = v;
        model[k] = v;
    }
    // Compared with the model, not keys.size(): key 0 is listed both by itself and as the first of
    // the column.
    EXPECT_EQ(map.GetCount(), (long)model.size());
    for (const auto& [k, v] : model) {
        WORD w = 0;
        ASSERT_TRUE(map.Lookup(k, w)) << k;
        EXPECT_EQ(w, v) << k;
    }
    EXPECT_EQ(Walk(map), model);
    WORD w;
    EXPECT_FALSE(map.Lookup(3, w));
    EXPECT_FALSE(map.Lookup(LONG_MAX - 1, w));
}

TEST(CMapPtrToWordTest, SeveralWalksAtOnce) {
    CMapPtrToWord map(10);
    for (long k = 0; k < 300; ++k) map[k * 7] = WORD(k);
    map[LONG_MIN] = 9;
    // Two walks interleaved, and a third that restarts, each see every entry once.
    std::map<long, WORD> first, second;
    POSITION a = map.GetStartPosition();
    POSITION b = map.GetStartPosition();
    long key;
    WORD value;
    // Walk b takes two entries a round and ends in round 151, while a needs all 301 rounds, so
    // each walk also runs alongside one that is already finished.
    while (a != NULL || b != NULL) {
        if (a != NULL) {
            map.GetNextAssoc(a, key, value);
            first[key] = value;
            EXPECT_EQ(Walk(map).size(), 301u);
        }
        for (int i = 0; i < 2 && b != NULL; ++i) {
            map.GetNextAssoc(b, key, value);
            second[key] = value;
        }
    }
    EXPECT_EQ(first.size(), 301u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first[LONG_MIN], 9);
}

TEST(CMapPtrToWordTest, RemoveAllEmptiesAndFrees) {
    CMapPtrToWord map(10);
    for (long k = 0; k < 1000; ++k) map[k] = 1;
    map[LONG_MIN] = 1;
    EXPECT_GT(map.GetAllocatedBytes(), 0u);
    map.RemoveAll();
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    EXPECT_EQ(map.GetAllocatedBytes(), 0u);
    WORD w;
    EXPECT_FALSE(map.Lookup(5, w));
    EXPECT_FALSE(map.Lookup(LONG_MIN, w));
    // The map must be usable again after RemoveAll, allocating a new table for this entry.
    map[5] = 3;
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_EQ(Walk(map), (std::map<long, WORD>{{5, 3}}));
}

TEST(CMapPtrToWordTest, OnlyTheOutsideKey) {
    CMapPtrToWord map(10);
    // No slot is in use here, yet the walk must still start and yield the one entry.
    map[LONG_MIN] = 4;
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_EQ(Walk(map), (std::map<long, WORD>{{LONG_MIN, 4}}));
}

// The map against std::map under the same random inserts, removals and range queries, for
// every shape of keys a file's changes take; walks must come in key order.
struct KeyShape {
    const char* name;
    long (*make)(std::mt19937_64& rng, long i);
};
const KeyShape kShapes[] = {
    {"ascending run", [](std::mt19937_64&, long i) { return 5000 + i; }},
    {"descending run", [](std::mt19937_64&, long i) { return 900000 - i; }},
    {"scattered in 1 GiB", [](std::mt19937_64& rng, long) { return long(rng() % (1UL << 30)); }},
    {"across 4 GiB edges",
     [](std::mt19937_64& rng, long) {
         return long(rng() % 8) * (1L << 32) + long(rng() % 64) - 32;
     }},
    {"any long", [](std::mt19937_64& rng, long) { return long(rng()); }},
    {"column", [](std::mt19937_64& rng, long i) { return (i * 16 + long(rng() % 3)) % 40000; }},
};

TEST(CMapPtrToWordTest, AgreesWithAnOrderedModel) {
    for (const KeyShape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        CMapPtrToWord map(10);
        std::map<long, WORD> model;
        std::mt19937_64 rng(20270104);
        std::vector<long> made;
        for (long i = 0; i < 30000; ++i) {
            const long k = shape.make(rng, i);
            made.push_back(k);
            map[k] = WORD(i);
            model[k] = WORD(i);
            if (i % 7 == 3) {  // now and then one goes again
                const long gone = made[rng() % made.size()];
                EXPECT_EQ(map.RemoveKey(gone), model.erase(gone) == 1);
            }
        }
        ASSERT_EQ(map.GetCount(), long(model.size()));
        // A walk in key order.
        std::vector<std::pair<long, WORD>> walked;
        long key;
        WORD value;
        for (POSITION pos = map.GetStartPosition(); pos != NULL;) {
            map.GetNextAssoc(pos, key, value);
            walked.emplace_back(key, value);
        }
        const std::vector<std::pair<long, WORD>> expected(model.begin(), model.end());
        ASSERT_EQ(walked, expected);
        // Lookups and range edges at keys that are there and keys next to them.
        for (int t = 0; t < 20000; ++t) {
            const long k = made[rng() % made.size()] + long(rng() % 3) - 1;
            auto it = model.find(k);
            WORD w = 0;
            ASSERT_EQ(map.Lookup(k, w), it != model.end()) << k;
            if (it != model.end()) {
                ASSERT_EQ(w, it->second);
            }
            auto from = model.lower_bound(k);
            POSITION pos = map.GetPositionFrom(k);
            ASSERT_EQ(pos == NULL, from == model.end()) << k;
            if (pos != NULL) {
                map.GetNextAssoc(pos, key, value);
                ASSERT_EQ(key, from->first);
            }
            ASSERT_EQ(map.GetLastBefore(k, key, value) == TRUE, from != model.begin()) << k;
            if (from != model.begin()) {
                ASSERT_EQ(key, std::prev(from)->first);
            }
        }
        // Everything removed one by one leaves nothing allocated but the directory.
        for (const auto& [k, v] : model) ASSERT_TRUE(map.RemoveKey(k));
        EXPECT_EQ(map.GetCount(), 0);
        EXPECT_EQ(map.GetStartPosition(), nullptr);
        EXPECT_FALSE(map.RemoveKey(made.front()));
    }
}

// The table's memory for a million entries, scattered or in runs made either way: a little
// more than the six bytes an entry stores.
TEST(CMapPtrToWordTest, AMillionEntriesTakeAboutSevenBytesEach) {
    for (const KeyShape& shape : {kShapes[0], kShapes[1], kShapes[2]}) {
        SCOPED_TRACE(shape.name);
        CMapPtrToWord map(10);
        std::mt19937_64 rng(7);
        for (long i = 0; i < 1000000; ++i) map[shape.make(rng, i)] = 1;
        EXPECT_LE(double(map.GetAllocatedBytes()) / double(map.GetCount()), 8.0);
    }
}

// Removing keeps every other entry findable, whatever probe runs the removed ones sat in:
// a random mix of sets and removals against std::map, over keys that crowd a few slots.
TEST(CMapPtrToWordTest, RemoveKeyAgainstAModel) {
    const unsigned seed = 20270104;
    SCOPED_TRACE(seed);
    std::mt19937_64 rng(seed);
    CMapPtrToWord map(10);
    std::map<long, WORD> model;
    for (int step = 0; step < 200000; ++step) {
        long key = long(rng() % 600) * 16;
        if (rng() % 50 == 0)
            key = LONG_MIN;
        if (rng() % 3 == 0) {
            EXPECT_EQ(map.RemoveKey(key), model.erase(key) == 1) << key;
        } else {
            const WORD w = WORD(rng());
            map[key] = w;
            model[key] = w;
        }
        if (step % 20000 == 0) {
            ASSERT_EQ(Walk(map), model) << "step " << step;
        }
    }
    EXPECT_EQ(map.GetCount(), long(model.size()));
    for (auto [key, w] : model) {
        WORD got = 0;
        ASSERT_TRUE(map.Lookup(key, got)) << key;
        EXPECT_EQ(got, w);
    }
    EXPECT_EQ(Walk(map), model);
}

}  // namespace
