/*
 * Exercises the global memory calls through what they return: lock counts, stale handles, late
 * reuse of numbers, refused requests, resizing, and the hand-over of bytes to and from the
 * platform. The tests work on one set of handles kept for the whole process. Blocks are therefore
 * freed by the end of a test, since any left over would shrink what the table-filling test can
 * get.
 */
#include "platform/kernel/global_memory.h"

// platform
#include "platform/kernel/internal/global_memory_bytes.h"

// std
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

// host
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// test
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro and Clang through __has_feature. The nested #if
// keeps a preprocessor without __has_feature from having to parse the call.
#define BYTELOOM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BYTELOOM_ASAN 1
#endif
#endif

namespace {

TEST(GlobalMemory, LockCountsAndFreeRules) {
    HGLOBAL h = GlobalAlloc(GHND, 1000);
    ASSERT_TRUE(h);
    EXPECT_EQ(GlobalSize(h), 1000u);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::count(p, p + 1000, 0), 1000) << "GMEM_ZEROINIT";
    std::memset(p, 0xAB, 1000);
    // The second lock gives the same address and brings the count to 2, so the first unlock below
    // returns TRUE and the second FALSE.
    EXPECT_EQ(GlobalLock(h), p);
    EXPECT_EQ(GlobalFree(h), h) << "a locked block is not freed";
    EXPECT_TRUE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h)) << "unlocking an unlocked block";
    // The last byte still holds the fill, so the refused free and the surplus unlock left the
    // contents alone.
    EXPECT_EQ(static_cast<unsigned char*>(GlobalLock(h))[999], 0xAB);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, FreedHandleFailsCleanly) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 16);
    ASSERT_TRUE(h);
    ASSERT_EQ(GlobalFree(h), nullptr);
    // Each call reports the dead handle in its own way: NULL, FALSE, 0, or the handle itself from
    // GlobalFree.
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_EQ(GlobalReAlloc(h, 32, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalLock(nullptr), nullptr);
    EXPECT_EQ(GlobalLock(HGLOBAL(WORD(0xFFFF))), nullptr);
}

// A freed number comes back only after every other number has been handed out.
TEST(GlobalMemory, HandleNumbersAreReusedLate) {
    HGLOBAL first = GlobalAlloc(GMEM_FIXED, 1);
    ASSERT_TRUE(first);
    GlobalFree(first);
    // One block is live at a time here, so this counts the other numbers given out before the
    // first returns.
    int sinceFirst = 0;
    for (;;) {
        HGLOBAL h = GlobalAlloc(GMEM_FIXED, 1);
        ASSERT_TRUE(h);
        GlobalFree(h);
        if (h == first) {
            break;
        }
        ++sinceFirst;
        // Handles are 16 bits wide, so 70000 rounds are more than enough to see a repeat; without
        // the bound a lost number would loop forever.
        ASSERT_LT(sinceFirst, 70000) << "the freed handle never came back";
    }
    EXPECT_GE(sinceFirst, 65000);
}

TEST(GlobalMemory, FullTableGivesNullThenRecovers) {
    std::vector<HGLOBAL> live;
    for (;;) {
        HGLOBAL h = GlobalAlloc(GMEM_FIXED, 1);
        if (!h) {
            break;
        }
        live.push_back(h);
        // 0 is the null handle, which leaves 65535 usable numbers; more live blocks than that
        // would mean a number given out twice.
        ASSERT_LE(live.size(), 65535u);
    }
    // The set drops duplicates, so equal sizes prove that no two live blocks share a handle.
    std::set<WORD> distinct;
    for (HGLOBAL h : live) {
        distinct.insert(static_cast<WORD>(h));
    }
    EXPECT_EQ(distinct.size(), live.size());
    EXPECT_GE(live.size(), 65000u);
    // With the table full, the number just freed is the one left to give, so the long wait before
    // reuse must yield here.
    GlobalFree(live.back());
    live.pop_back();
    HGLOBAL again = GlobalAlloc(GMEM_FIXED, 1);
    EXPECT_TRUE(again);
    live.push_back(again);
    for (HGLOBAL h : live) {
        EXPECT_EQ(GlobalFree(h), nullptr);
    }
}

TEST(GlobalMemory, LargeBlock) {
    const DWORD size = 300u << 20;
    HGLOBAL h = GlobalAlloc(GHND, size);
    ASSERT_TRUE(h);
    EXPECT_EQ(GlobalSize(h), size);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    // Reading and then writing the last byte shows that the block really reaches its full
    // 314,572,800 bytes.
    EXPECT_EQ(p[size - 1], 0);
    p[0] = 1;
    p[size - 1] = 2;
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), nullptr);
}

// The process is held to a little more memory than it has, so a block that cannot be had is
// really refused by the system, not merely by a limit of ours.
TEST(GlobalMemory, BlockThatCannotBeHadGivesNull) {
#ifdef BYTELOOM_ASAN
    GTEST_SKIP() << "AddressSanitizer's allocator ends the process instead of failing";
#else
    // The limit is set in a child, so the other tests keep their full address space; the verdict
    // comes back as the exit code.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        long pages = 0;
        // The first field of statm is the process's total size in pages. If it cannot be read,
        // pages stays 0 and the limit is 256 MiB in all.
        if (FILE* f = fopen("/proc/self/statm", "r")) {
            if (fscanf(f, "%ld", &pages) != 1) {
                pages = 0;
            }
            fclose(f);
        }
        limit.rlim_cur = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (256u << 20);
        setrlimit(RLIMIT_AS, &limit);
        bool ok = !GlobalAlloc(GHND, 0xFFFFFFFFu) && !GlobalAlloc(GMEM_MOVEABLE, 3u << 30);
        // A small block must still work after the two refusals.
        HGLOBAL small = GlobalAlloc(GHND, 4096);
        ok = ok && small && GlobalLock(small) != nullptr;
        // _exit skips the exit handlers and stdio flushing that the child inherited from the test
        // runner.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the allocation killed the process";
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

TEST(GlobalMemory, ReAlloc) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
    ASSERT_TRUE(h);
    // This lock is held on purpose until the two resizes below have been tried.
    std::memcpy(GlobalLock(h), "abcd", 4);
    EXPECT_EQ(GlobalReAlloc(h, 64, GMEM_MOVEABLE), nullptr) << "a locked block cannot grow";
    EXPECT_EQ(GlobalReAlloc(h, 2, GMEM_MOVEABLE), h) << "but it may shrink in place";
    EXPECT_EQ(GlobalSize(h), 2u);
    GlobalUnlock(h);
    // The block now holds 2 bytes, so zeroing must start at byte 2; the old "cd" must not come
    // back when it grows.
    ASSERT_EQ(GlobalReAlloc(h, 1 << 20, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    EXPECT_EQ(GlobalSize(h), 1u << 20);
    auto* p = static_cast<const char*>(GlobalLock(h));
    EXPECT_EQ(std::string(p, 2), "ab");
    EXPECT_EQ(std::count(p + 2, p + (1 << 20), 0), (1 << 20) - 2);
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST(GlobalMemory, EmptyBlockStillLocks) {
    HGLOBAL h = GlobalAlloc(GHND, 0);
    ASSERT_TRUE(h);
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_NE(GlobalLock(h), nullptr);
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST(GlobalMemory, PlatformTakesAndGivesBlocks) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 5);
    std::memcpy(GlobalLock(h), "bytes", 5);
    EXPECT_FALSE(platform::releaseGlobal(h)) << "not while locked";
    GlobalUnlock(h);
    auto bytes = platform::releaseGlobal(h);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()), "bytes");
    EXPECT_EQ(GlobalLock(h), nullptr) << "the handle ends with the hand-over";
    EXPECT_FALSE(platform::releaseGlobal(h));

    // The move passes ownership of the memory to the new handle, so GlobalFree below is what
    // releases it.
    HGLOBAL given = platform::adoptGlobal(std::move(*bytes));
    ASSERT_TRUE(given);
    EXPECT_EQ(GlobalSize(given), 5u);
    EXPECT_EQ(std::memcmp(GlobalLock(given), "bytes", 5), 0);
    GlobalUnlock(given);
    EXPECT_EQ(GlobalFree(given), nullptr);
}

}  // namespace
