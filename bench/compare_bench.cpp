// The comparison of two 1 GiB files in the page cache, against a baseline measured in the same
// run: a plain program that reads both in 1 MiB blocks and compares them with memcmp. The
// files are equal but for their last byte, so the counting pass and the next difference from
// offset 0 both cover the whole gigabyte, as the baseline does. Then the memory a count takes
// with 10 to 10,000,000 differences: how far the peak resident set grows over the count, in
// one pass and in the background count the program runs. BYTELOOM_BENCH_BYTES sets the file size.

#include "search/byte_compare.h"

// program
#include "bench/random_file.h"
#include "bench/ratio_reporter.h"
#include "search/difference_count.h"

// platform
#include "platform/driver/headless/headless_driver.h"

// std
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// host
#include <fcntl.h>
#include <unistd.h>

// bench
#include <benchmark/benchmark.h>

namespace {

constexpr size_t kBlock = 1 << 20;

long g_lLength = 1L << 30;
CByteFile* g_pA = nullptr;
CByteFile* g_pB = nullptr;
std::string g_pathA, g_pathB;

// The plain program: both files in 1 MiB blocks, compared with memcmp, up to the first block
// that differs. Here that is the last one, so it reads both files whole.
long PlainPass() {
    static BYTE* pA = static_cast<BYTE*>(std::aligned_alloc(4096, kBlock));
    static BYTE* pB = static_cast<BYTE*>(std::aligned_alloc(4096, kBlock));
    const int fdA = ::open(g_pathA.c_str(), O_RDONLY | O_CLOEXEC);
    const int fdB = ::open(g_pathB.c_str(), O_RDONLY | O_CLOEXEC);
    long lFound = -1;
    for (long lPos = 0; lFound < 0;) {
        const ssize_t nA = ::read(fdA, pA, kBlock);
        const ssize_t nB = ::read(fdB, pB, kBlock);
        if (nA <= 0 || nB <= 0)
            break;
        if (std::memcmp(pA, pB, size_t(std::min(nA, nB))) != 0)
            lFound = lPos;
        lPos += nA;
    }
    ::close(fdA);
    ::close(fdB);
    return lFound;
}

void BM_PlainReadMemcmp(benchmark::State& state) {
    for (auto _ : state) {
        if (PlainPass() != g_lLength - long(kBlock))
            state.SkipWithError("the baseline did not find the last block");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * g_lLength);
}

void BM_CountPass(benchmark::State& state) {
    for (auto _ : state) {
        auto a = CCompareSource::Snapshot(*g_pA);
        auto b = CCompareSource::Snapshot(*g_pB);
        CByteComparer comparer(*a, *b);
        COMPARECOUNT count;
        comparer.Count(0, g_lLength, count);
        if (count.lBytes != 1 || count.lRuns != 1)
            state.SkipWithError("wrong count");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * g_lLength);
}

void BM_NextDifference(benchmark::State& state) {
    for (auto _ : state) {
        auto a = CCompareSource::Snapshot(*g_pA);
        auto b = CCompareSource::Snapshot(*g_pB);
        CByteComparer comparer(*a, *b);
        if (comparer.FindNext(0).lPos != g_lLength - 1)
            state.SkipWithError("the difference was not found");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * g_lLength);
}

// A field of /proc/self/status, in KiB.
long StatusKiB(const char* szField) {
    long lKiB = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char szLine[256];
        const size_t n = std::strlen(szField);
        while (std::fgets(szLine, sizeof szLine, f))
            if (std::strncmp(szLine, szField, n) == 0)
                lKiB = std::strtol(szLine + n, nullptr, 10);
        std::fclose(f);
    }
    return lKiB;
}

// Starts a new peak of the resident set (Linux 4.0 and later); the current size.
long ResetPeak() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
    return StatusKiB("VmRSS:");
}

// Two 256 MiB files (of the bench's size at most) that differ in nDifferences single bytes,
// spread evenly, each a run of its own.
struct DifferingPair {
    std::string pathA, pathB;
    CByteFile a, b;
    explicit DifferingPair(long nDifferences) {
        const long lLength = std::min(g_lLength, 256L << 20);
        pathA = bench::MakeRandomFile("byteloom-compare-ma", lLength);
        pathB = bench::MakeRandomFile("byteloom-compare-mb", lLength);
        const int fd = ::open(pathB.c_str(), O_RDWR | O_CLOEXEC);
        std::vector<BYTE> block(kBlock);
        const long lStep = lLength / nDifferences;
        long nPlanted = 0;
        for (long lPos = 0; lPos < lLength; lPos += long(kBlock)) {
            if (::pread(fd, block.data(), kBlock, lPos) != ssize_t(kBlock))
                break;
            for (long i = (lPos + lStep - 1) / lStep * lStep;
                 i < lPos + long(kBlock) && nPlanted < nDifferences; i += lStep, ++nPlanted)
                block[size_t(i - lPos)] ^= 0xFF;
            if (::pwrite(fd, block.data(), kBlock, lPos) != ssize_t(kBlock))
                break;
        }
        ::close(fd);
        if (!a.Open(pathA.c_str(), CFile::modeRead) || !b.Open(pathB.c_str(), CFile::modeRead))
            std::fprintf(stderr, "cannot open the differing pair\n");
        ::unlink(pathA.c_str());
        ::unlink(pathB.c_str());
    }
};

void BM_MemoryOfACount(benchmark::State& state) {
    const long nDifferences = long(state.range(0));
    DifferingPair pair(nDifferences);
    long lPeakPass = 0, lPeakBackground = 0;
    for (auto _ : state) {
        long lBefore = ResetPeak();
        {
            auto a = CCompareSource::Snapshot(pair.a);
            auto b = CCompareSource::Snapshot(pair.b);
            CByteComparer comparer(*a, *b);
            COMPARECOUNT count;
            comparer.Count(0, comparer.Length(), count);
            if (count.lRuns != nDifferences)
                state.SkipWithError("wrong count");
        }
        lPeakPass = StatusKiB("VmHWM:") - lBefore;
        lBefore = ResetPeak();
        {
            CDifferenceCount count;
            count.Start(pair.a, pair.b);
            while (count.IsPending()) {
                count.Poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (count.Runs() != nDifferences)
                state.SkipWithError("wrong background count");
        }
        lPeakBackground = StatusKiB("VmHWM:") - lBefore;
    }
    state.counters["differences"] = double(nDifferences);
    state.counters["peak_rss_growth_KiB_pass"] = double(lPeakPass);
    state.counters["peak_rss_growth_KiB_background"] = double(lPeakBackground);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (const char* env = std::getenv("BYTELOOM_BENCH_BYTES")) {
        long l = std::strtol(env, nullptr, 10);
        if (l >= 1 << 24)
            g_lLength = l / long(kBlock) * long(kBlock);
    }
    platform::setDriver(std::make_unique<platform::HeadlessDriver>());
    g_pathA = bench::MakeRandomFile("byteloom-compare-a", g_lLength);
    g_pathB = bench::MakeRandomFile("byteloom-compare-b", g_lLength);
    {
        const int fd = ::open(g_pathB.c_str(), O_WRONLY | O_CLOEXEC);
        const BYTE b = 0xFF;  // the generator never writes it
        if (fd < 0 || ::pwrite(fd, &b, 1, g_lLength - 1) != 1) {
            std::fprintf(stderr, "cannot plant the difference\n");
            return 1;
        }
        ::close(fd);
    }
    g_pA = new CByteFile;
    g_pB = new CByteFile;
    if (!g_pA->Open(g_pathA.c_str(), CFile::modeRead) ||
        !g_pB->Open(g_pathB.c_str(), CFile::modeRead)) {
        std::fprintf(stderr, "cannot open the files\n");
        return 1;
    }
    // Into the page cache before anything is measured.
    PlainPass();

    for (auto* b : {benchmark::RegisterBenchmark("BM_PlainReadMemcmp", BM_PlainReadMemcmp),
                    benchmark::RegisterBenchmark("BM_CountPass", BM_CountPass),
                    benchmark::RegisterBenchmark("BM_NextDifference", BM_NextDifference)})
        b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("BM_MemoryOfACount", BM_MemoryOfACount)
        ->Arg(10)
        ->Arg(10000)
        ->Arg(10000000)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    // The names as repetitions make them.
    std::vector<bench::Ratio> ratios = {
        {"BM_PlainReadMemcmp/repeats:5", "BM_CountPass/repeats:5",
         "count pass throughput / read+memcmp"},
        {"BM_NextDifference/repeats:5", "BM_PlainReadMemcmp/repeats:5",
         "next difference time / read+memcmp"},
    };
    bench::RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    delete g_pA;
    delete g_pB;
    ::unlink(g_pathA.c_str());
    ::unlink(g_pathB.c_str());
    return 0;
}
