// Find all and replace all against a baseline measured in the same run. A 1 GiB file in the
// page cache holds 10,000,000 planted matches of a 4-byte pattern: find all into the match
// list (plain, with a wildcard, case ignored) against read() in 1 MiB blocks with memmem
// finding the same matches, with the list's memory as a counter, and once more as the dialog
// steps it (a MiB at a time, the message queue looked at in between); find all of an absent
// pattern against the search scan (ScanBytes). Then replace all of 1,000,000 matches in a file
// of 128,000,000 bytes, found and written straight into the file through the journal
// (4,000,000 bytes: past the limit of pending bytes), and of 1,000,000 one-byte matches as
// pending changes, each recorded as one step of the history and with the peak memory it
// added (VmHWM, reset before each run).
// BYTELOOM_BENCH_BYTES sets the size of the first file for a quick run.

#include "search/byte_scan.h"
#include "search/find_all_scan.h"
#include "search/replace_all.h"

// program
#include "bench/ratio_reporter.h"

// platform
#include "platform/afx/pump.h"
#include "platform/driver/headless/headless_driver.h"
#include "platform/user/user.h"

// std
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// host
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

// bench
#include <benchmark/benchmark.h>

namespace {

constexpr size_t kBlock = 1 << 20;
// 0xFF is never among the random bytes: the pattern is only where it was planted.
const BYTE kPattern[] = {0xFF, 'M', 'Z', 0xFF};
const BYTE kOther[] = {0xFF, 'm', 'z', 0xFF};
constexpr long kSpacing = 107;  // 10,000,000 matches in 1 GiB

long g_lLength = 1L << 30;
int g_fd = -1;
CByteFile* g_pFile = nullptr;

std::string TempPath(const char* pszName) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + pszName + "-XXXXXX";
}

// Random bytes 0 to 254 with the pattern at every multiple of lSpacing.
std::string MakeFile(const char* pszName, long lLength, long lSpacing, const BYTE* pPlant,
                     size_t nPlant) {
    std::string path = TempPath(pszName);
    int fd = ::mkstemp(path.data());
    if (fd < 0) {
        std::perror("mkstemp");
        std::exit(1);
    }
    std::vector<BYTE> block(kBlock);
    uint64_t s = 88172645463325252ULL;
    for (long done = 0; done < lLength; done += long(kBlock)) {
        for (BYTE& b : block) {
            s ^= s << 13;
            s ^= s >> 7;
            s ^= s << 17;
            b = BYTE(s % 255);
        }
        const long lEnd = std::min<long>(done + long(kBlock), lLength);
        for (long l = (done + lSpacing - 1) / lSpacing * lSpacing; l < lEnd; l += lSpacing)
            for (size_t i = 0; i < nPlant && l + long(i) < lEnd; ++i)
                block[size_t(l - done) + i] = pPlant[i];
        const size_t n = size_t(lEnd - done);
        if (::write(fd, block.data(), n) != ssize_t(n)) {
            std::perror("write");
            std::exit(1);
        }
    }
    // Plants cut by a block's end, written over what came after.
    for (long l = 0; l < lLength; l += long(kBlock)) {
        const long lCut = (l + long(kBlock) - 1) / lSpacing * lSpacing;
        if (lCut + long(nPlant) > l + long(kBlock) && lCut + long(nPlant) <= lLength)
            if (::pwrite(fd, pPlant, nPlant, lCut) != ssize_t(nPlant))
                std::exit(1);
    }
    ::fsync(fd);
    ::close(fd);
    return path;
}

long MemmemAll() {
    static std::vector<BYTE> block(kBlock + sizeof kPattern);
    ::lseek(g_fd, 0, SEEK_SET);
    long nFound = 0;
    size_t nKept = 0;
    for (;;) {
        ssize_t n = ::read(g_fd, block.data() + nKept, kBlock);
        if (n <= 0)
            return nFound;
        const size_t nHave = nKept + size_t(n);
        size_t at = 0;
        while (const void* p = ::memmem(block.data() + at, nHave - at, kPattern, sizeof kPattern)) {
            ++nFound;
            at = size_t(static_cast<const BYTE*>(p) - block.data()) + sizeof kPattern;
        }
        // What a match could still begin with, unless a match already took it.
        nKept = std::min(nHave - std::min(at, nHave), sizeof kPattern - 1);
        std::memmove(block.data(), block.data() + nHave - nKept, nKept);
    }
}

void BM_ReadMemmemAll(benchmark::State& state) {
    long n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(n = MemmemAll());
    state.counters["matches"] = double(n);
    state.SetBytesProcessed(int64_t(state.iterations()) * g_lLength);
}

void BM_FindAll(benchmark::State& state, const char* szHex, BOOL bMatchCase) {
    const BYTEPATTERN pattern = HexToPattern(szHex);
    CMatchList list;
    for (auto _ : state) {
        CFindAllScan scan(*g_pFile, pattern, bMatchCase, 0, g_lLength, list);
        while (!scan.Step(1L << 26)) {
        }
        benchmark::DoNotOptimize(list.GetCount());
    }
    state.counters["matches"] = double(list.GetCount());
    state.counters["list_MB"] = double(list.MemoryBytes()) / 1e6;
    state.counters["bytes_per_match"] = double(list.MemoryBytes()) / double(list.GetCount());
    state.SetBytesProcessed(int64_t(state.iterations()) * g_lLength);
}

// As the dialog runs it: a MiB at a time, the message queue looked at and the clock read
// between steps.
void BM_FindAllStepped(benchmark::State& state) {
    const BYTEPATTERN pattern = HexToPattern("FF 4D 5A FF ");
    CMatchList list;
    for (auto _ : state) {
        CFindAllScan scan(*g_pFile, pattern, TRUE, 0, g_lLength, list);
        while (!scan.Step(CFindAllScan::kBlock)) {
            AfxPumpWaitingMessages(nullptr);
            benchmark::DoNotOptimize(GetTickCount());
        }
    }
    state.counters["matches"] = double(list.GetCount());
    state.SetBytesProcessed(int64_t(state.iterations()) * g_lLength);
}

// The landed scan over the same file for a pattern that is not there, the measure the find
// all's scan keeps to.
void BM_ScanBytesAbsent(benchmark::State& state) {
    const BYTE absent[] = {0xFE, 0xFF, 0xFF, 0xFE};
    for (auto _ : state) {
        SCANRESULT r = ScanBytes(*g_pFile, absent, 4, TRUE, TRUE, 0, nullptr, nullptr);
        if (r.outcome != kScanNotFound)
            state.SkipWithError("the pattern was found");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g_lLength);
}

// The peak resident memory since the last reset, in bytes.
long PeakRss() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10) * 1024;
    return 0;
}
long CurrentRss() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10) * 1024;
    return 0;
}
// Freed memory goes back to the system first, so that the peak counts only what a run takes.
void ResetPeakRss() {
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Find the million matches and replace them all straight in the file; every other run puts
// the first pattern back, so each run finds a million.
void BM_ReplaceAllWritten(benchmark::State& state, const std::string& path) {
    CByteFile file;
    if (!file.Open(path.c_str(), CFile::modeReadWrite)) {
        state.SkipWithError("cannot open the file");
        return;
    }
    // Which way the file is now, across repetitions too.
    static bool bForth = true;
    long nMatches = 0, lAdded = 0;
    for (auto _ : state) {
        ResetPeakRss();
        const long lBefore = CurrentRss();
        const BYTEPATTERN find = PatternOfBytes(bForth ? kPattern : kOther, 4);
        const BYTEPATTERN with = PatternOfBytes(bForth ? kOther : kPattern, 4);
        CMatchList list;
        CFindAllScan scan(file, find, TRUE, 0, file.m_lLength, list);
        while (!scan.Step(1L << 26)) {
        }
        nMatches = list.GetCount();
        // As the view does it: the bytes worked out, written through the journal, one step.
        REPLACEMENT r;
        CollectReplacement(file, list, with, r);
        file.WriteThroughRuns(r.offsets.data(), long(r.offsets.size()), r.nRun, r.now.data());
        file.m_history.RecordRuns(r.offsets.data(), long(r.offsets.size()), r.nRun, r.old.data(),
                                  r.now.data(), TRUE);
        lAdded = std::max(lAdded, PeakRss() - lBefore);
        bForth = !bForth;
    }
    if (nMatches != 1000000)
        state.SkipWithError("not a million matches");
    state.counters["matches"] = double(nMatches);
    state.counters["peak_added_MB"] = double(lAdded) / 1e6;
}

// A million one-byte matches become a million pending changes (the most that stay pending).
void BM_ReplaceAllPending(benchmark::State& state, const std::string& path) {
    long nChanges = 0, lAdded = 0;
    const BYTE z = 0xFF, y = 0xFE;
    for (auto _ : state) {
        state.PauseTiming();
        auto* pFile = new CByteFile;
        if (!pFile->Open(path.c_str(), CFile::modeRead)) {
            state.SkipWithError("cannot open the file");
            return;
        }
        ResetPeakRss();
        const long lBefore = CurrentRss();
        state.ResumeTiming();
        CMatchList list;
        CFindAllScan scan(*pFile, PatternOfBytes(&z, 1), TRUE, 0, pFile->m_lLength, list);
        while (!scan.Step(1L << 26)) {
        }
        REPLACEMENT r;
        CollectReplacement(*pFile, list, PatternOfBytes(&y, 1), r);
        nChanges = PutReplacementPending(*pFile, r);
        pFile->m_history.RecordRuns(r.offsets.data(), long(r.offsets.size()), r.nRun, r.old.data(),
                                    r.now.data(), FALSE);
        state.PauseTiming();
        lAdded = std::max(lAdded, PeakRss() - lBefore);
        delete pFile;
        state.ResumeTiming();
    }
    state.counters["changes"] = double(nChanges);
    state.counters["peak_added_MB"] = double(lAdded) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (const char* env = std::getenv("BYTELOOM_BENCH_BYTES")) {
        long l = std::strtol(env, nullptr, 10);
        if (l >= 1 << 16)
            g_lLength = l;
    }
    platform::setDriver(std::make_unique<platform::HeadlessDriver>());
    // The journal and the history's spill file in a folder of the run's own.
    std::string stateDir = TempPath("byteloom-state");
    if (!::mkdtemp(stateDir.data()))
        return 1;
    ::setenv("XDG_STATE_HOME", stateDir.c_str(), 1);
    ::setenv("XDG_CACHE_HOME", stateDir.c_str(), 1);
    const std::string path = MakeFile("byteloom-findall", g_lLength, kSpacing, kPattern, 4);
    g_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    g_pFile = new CByteFile;
    const bool bOpen = g_fd >= 0 && g_pFile->Open(path.c_str(), CFile::modeRead);
    ::unlink(path.c_str());
    // A million matches 128 bytes apart, and a million single bytes 0xFF.
    const std::string replacePath = MakeFile("byteloom-replace", 128000000, 128, kPattern, 4);
    const BYTE ff = 0xFF;
    const std::string pendingPath = MakeFile("byteloom-pending", 128000000, 128, &ff, 1);
    if (!bOpen) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return 1;
    }

    benchmark::RegisterBenchmark("BM_ReadMemmemAll", BM_ReadMemmemAll)
        ->Unit(benchmark::kMillisecond);
    struct Variant {
        const char* name;
        const char* hex;
        BOOL bMatchCase;
    } variants[] = {
        {"BM_FindAll", "FF 4D 5A FF ", TRUE},
        {"BM_FindAllWildcard", "FF ?? 5A FF ", TRUE},
        {"BM_FindAllNoCase", "FF 6D 7A FF ", FALSE},
        {"BM_FindAllAbsent", "FE FF FF FE ", TRUE},
        {"BM_FindAllAbsentWildcard", "FE ?? FF FE ", TRUE},
    };
    std::vector<bench::Ratio> ratios;
    for (const Variant& v : variants) {
        benchmark::RegisterBenchmark(v.name, BM_FindAll, v.hex, v.bMatchCase)
            ->Unit(benchmark::kMillisecond);
        ratios.push_back(
            {"BM_ReadMemmemAll", v.name, std::string(v.name + 3) + " throughput / read+memmem"});
    }
    benchmark::RegisterBenchmark("BM_FindAllStepped", BM_FindAllStepped)
        ->Unit(benchmark::kMillisecond);
    ratios.push_back(
        {"BM_ReadMemmemAll", "BM_FindAllStepped", "FindAllStepped throughput / read+memmem"});
    benchmark::RegisterBenchmark("BM_ScanBytesAbsent", BM_ScanBytesAbsent)
        ->Unit(benchmark::kMillisecond);
    for (const char* name : {"BM_FindAllAbsent", "BM_FindAllAbsentWildcard"})
        ratios.push_back({"BM_ScanBytesAbsent", name,
                          std::string(name + 3) + " throughput / the search scan's"});
    benchmark::RegisterBenchmark("BM_ReplaceAllWritten", BM_ReplaceAllWritten, replacePath)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ReplaceAllPending", BM_ReplaceAllPending, pendingPath)
        ->Unit(benchmark::kMillisecond);
    bench::RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    delete g_pFile;
    ::close(g_fd);
    ::unlink(replacePath.c_str());
    ::unlink(pendingPath.c_str());
    return 0;
}
