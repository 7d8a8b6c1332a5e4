// The byte file's speed and memory, each against a baseline measured in the same run:
// - a forward and a backward GetByte scan over a file in the page cache, against memchr over
//   the same bytes read in 1 MiB blocks (counter vs_memchr: the scan's rate over memchr's);
// - the table memory of one pending change and the SetByte rate, from a million changes,
//   against std::unordered_map holding the same keys.
// BYTELOOM_BENCH_BYTES sets the file size (default 1 GiB) for a quick run.

#include "bench/random_file.h"
#include "store/byte_file.h"
#include "store/byte_file_test_util.h"

// std
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

// host
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

// bench
#include <benchmark/benchmark.h>

namespace {

// The files never hold this byte, so that every scan runs to the end.
constexpr BYTE kAbsent = 0xFF;
constexpr size_t kBlock = 1 << 20;

long g_lLength = 1L << 30;
int g_fd = -1;                 // the baseline's handle
CByteFile* g_pFile = nullptr;  // the scans' file
double g_dMemchrRate = 0;      // bytes per second

uint64_t Next(uint64_t& s) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
}

long MemchrPass() {
    static std::vector<BYTE> block(kBlock);
    ::lseek(g_fd, 0, SEEK_SET);
    long lFound = -1;
    long lPos = 0;
    for (;;) {
        ssize_t n = ::read(g_fd, block.data(), kBlock);
        if (n <= 0)
            break;
        if (const void* p = std::memchr(block.data(), kAbsent, size_t(n))) {
            lFound = lPos + (static_cast<const BYTE*>(p) - block.data());
            break;
        }
        lPos += n;
    }
    return lFound;
}

void BM_MemchrBlocks(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(MemchrPass());
    state.SetBytesProcessed(int64_t(state.iterations()) * g_lLength);
}

// The scan's rate as a fraction of memchr's; 1/40 is the floor to hold.
void ReportScan(benchmark::State& state, long lLength, double dSeconds) {
    double dBytes = double(state.iterations()) * double(lLength);
    state.SetBytesProcessed(int64_t(dBytes));
    state.counters["vs_memchr"] = dBytes / dSeconds / g_dMemchrRate;
}

void BM_GetByteForward(benchmark::State& state) {
    CByteFile& file = *g_pFile;
    const long lLength = file.m_lLength;
    double dSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        long lFound = -1;
        for (long o = 0; o < lLength; ++o) {
            if (file.GetByte(o) == kAbsent) {
                lFound = o;
                break;
            }
        }
        benchmark::DoNotOptimize(lFound);
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    ReportScan(state, lLength, dSeconds);
}

void BM_GetByteBackward(benchmark::State& state) {
    CByteFile& file = *g_pFile;
    const long lLength = file.m_lLength;
    double dSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        long lFound = -1;
        for (long o = lLength - 1; o >= 0; --o) {
            if (file.GetByte(o) == kAbsent) {
                lFound = o;
                break;
            }
        }
        benchmark::DoNotOptimize(lFound);
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    ReportScan(state, lLength, dSeconds);
}

constexpr long kChanges = 1000000;

std::vector<long> ChangeOffsets() {
    std::vector<long> offsets(kChanges);
    uint64_t s = 0x9E3779B97F4A7C15ULL;
    for (long& o : offsets) o = long(Next(s) % uint64_t(g_lLength));
    return offsets;
}

size_t HeapInUse() {
    struct mallinfo2 mi = ::mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

// A million changes at scattered offsets, into a fresh table each time.
void BM_SetByteMillion(benchmark::State& state) {
    std::vector<long> offsets = ChangeOffsets();
    double dTableBytes = 0, dHeapBytes = 0, dEntries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* pFile = new CByteFile;
        size_t nHeapBefore = HeapInUse();
        state.ResumeTiming();
        for (long i = 0; i < kChanges; ++i) pFile->SetByte(offsets[size_t(i)], BYTE(i));
        state.PauseTiming();
        dEntries = double(pFile->GetChangeCount());
        dTableBytes = double(ByteFileProbe::TableBytes(*pFile));
        dHeapBytes = double(HeapInUse() - nHeapBefore);
        delete pFile;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kChanges);
    state.counters["entries"] = dEntries;
    state.counters["table_bytes_per_entry"] = dTableBytes / dEntries;
    state.counters["heap_bytes_per_entry"] = dHeapBytes / dEntries;
}

// The baseline: a node-based hash map holding the same changes.
void BM_UnorderedMapMillion(benchmark::State& state) {
    std::vector<long> offsets = ChangeOffsets();
    double dHeapBytes = 0, dEntries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* pMap = new std::unordered_map<long, WORD>;
        size_t nHeapBefore = HeapInUse();
        state.ResumeTiming();
        for (long i = 0; i < kChanges; ++i) (*pMap)[offsets[size_t(i)]] = WORD(BYTE(i));
        state.PauseTiming();
        dEntries = double(pMap->size());
        dHeapBytes = double(HeapInUse() - nHeapBefore);
        delete pMap;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kChanges);
    state.counters["entries"] = dEntries;
    state.counters["heap_bytes_per_entry"] = dHeapBytes / dEntries;
}

BENCHMARK(BM_MemchrBlocks)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GetByteForward)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GetByteBackward)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SetByteMillion)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UnorderedMapMillion)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (const char* env = std::getenv("BYTELOOM_BENCH_BYTES")) {
        long l = std::strtol(env, nullptr, 10);
        if (l >= 1 << 16)
            g_lLength = l;
    }
    std::string path = bench::MakeRandomFile("byteloom-bench", g_lLength);
    g_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    g_pFile = new CByteFile;
    bool bOpen = g_fd >= 0 && g_pFile->Open(path.c_str(), CFile::modeRead);
    ::unlink(path.c_str());  // gone from the disk even if the run is stopped
    if (!bOpen) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return 1;
    }

    // memchr's rate for the vs_memchr counters: the best of a few warm passes.
    MemchrPass();
    for (int i = 0; i < 3; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(MemchrPass());
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        g_dMemchrRate = std::max(g_dMemchrRate, double(g_lLength) / s);
    }
    std::printf("file %ld bytes; memchr baseline %.2f GB/s\n", g_lLength, g_dMemchrRate / 1e9);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_pFile;
    ::close(g_fd);
    return 0;
}
