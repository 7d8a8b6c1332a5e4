// The undo history's memory and speed, and the journalled save, each against a baseline
// measured in the same run:
// - the memory of 1,000,000 one-byte steps, against a plain array of the same steps (offset,
//   old byte, new byte; counter bytes_per_step, limit 32 bytes a step);
// - one undo and its redo on a 1 TiB sparse file with 1,000,000 steps pending, against one
//   1-byte read of the same file (limit 1 ms);
// - Save of 100,000 pending changes in 400 runs of 250 bytes, and of 100,000 scattered single
//   bytes, on a page-cached file (default 1 GiB), journal included, against a plain program
//   doing one pwrite per run (or byte) in offset order and one fdatasync (limit 1.5 times).
// BYTELOOM_BENCH_BYTES sets the saved file's size for a quick run.

#include "bench/random_file.h"
#include "bench/ratio_reporter.h"
#include "store/byte_file.h"
#include "store/byte_file_test_util.h"

// std
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// host
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

// bench
#include <benchmark/benchmark.h>

namespace {

constexpr long kSteps = 1000000;
constexpr long kTiB = 1L << 40;

long g_lLength = 1L << 30;
std::string g_strPath;  // the saved file
CByteFile* g_pSaved = nullptr;
int g_fd = -1;  // the baseline's handle on the same file

uint64_t Next(uint64_t& s) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
}

size_t HeapInUse() {
    struct mallinfo2 mi = ::mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

void BM_HistoryMillionSteps(benchmark::State& state) {
    double dBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const size_t nBefore = HeapInUse();
        auto* pHistory = new CUndoHistory;
        state.ResumeTiming();
        uint64_t s = 12345;
        for (long i = 0; i < kSteps; ++i) {
            const BYTE old = BYTE(i), now = BYTE(i + 1);
            pHistory->Record(long(Next(s) % uint64_t(kTiB)), &old, &now, 1, FALSE);
        }
        state.PauseTiming();
        dBytes = double(HeapInUse() - nBefore);
        delete pHistory;
        state.ResumeTiming();
    }
    state.counters["bytes_per_step"] = dBytes / kSteps;
    state.counters["MB"] = dBytes / 1e6;
}

// The baseline: the same steps as a flat array of {offset, old, new}, grown by doubling.
void BM_ArrayMillionSteps(benchmark::State& state) {
    struct Flat {
        long lOffset;
        BYTE old, now;
    };
    double dBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const size_t nBefore = HeapInUse();
        auto* pSteps = new std::vector<Flat>;
        state.ResumeTiming();
        uint64_t s = 12345;
        for (long i = 0; i < kSteps; ++i)
            pSteps->push_back({long(Next(s) % uint64_t(kTiB)), BYTE(i), BYTE(i + 1)});
        state.PauseTiming();
        dBytes = double(HeapInUse() - nBefore);
        delete pSteps;
        state.ResumeTiming();
    }
    state.counters["bytes_per_step"] = dBytes / kSteps;
    state.counters["MB"] = dBytes / 1e6;
}

// A 1 TiB sparse file with a million one-byte steps, every one pending.
struct HugeFile {
    TempDir dir;
    CByteFile file;
    HugeFile() {
        const std::string path = dir.MakeSparseFile("huge", kTiB);
        if (!file.Open(path.c_str(), CFile::modeReadWrite))
            std::exit(1);
        uint64_t s = 777;
        for (long i = 0; i < kSteps; ++i) {
            const long o = long(Next(s) % uint64_t(kTiB));
            BYTE old;
            file.ReadSpan(o, 1, &old);
            const BYTE now = BYTE(old + 1);
            file.m_history.Record(o, &old, &now, 1, FALSE);
            file.SetByte(o, now);
        }
    }
};
HugeFile* g_pHuge = nullptr;

void BM_UndoRedoOn1TiB(benchmark::State& state) {
    if (!g_pHuge)
        g_pHuge = new HugeFile;
    for (auto _ : state) {
        g_pHuge->file.TakeStep(TRUE, TRUE);
        g_pHuge->file.TakeStep(FALSE, TRUE);
    }
    state.counters["pending"] = double(g_pHuge->file.GetChangeCount());
}

void BM_OneByteReadOn1TiB(benchmark::State& state) {
    if (!g_pHuge)
        g_pHuge = new HugeFile;
    uint64_t s = 99;
    for (auto _ : state) {
        BYTE b;
        g_pHuge->file.ReadSpan(long(Next(s) % uint64_t(kTiB)), 1, &b);
        benchmark::DoNotOptimize(b);
    }
}

// The changes of a save: kRuns runs of nRun bytes spread evenly over the file.
std::vector<std::pair<long, long>> Runs(long nRuns, long nRun) {
    std::vector<std::pair<long, long>> runs;
    const long lStride = g_lLength / nRuns;
    uint64_t s = 4242;
    for (long i = 0; i < nRuns; ++i)
        runs.emplace_back(i * lStride + long(Next(s) % uint64_t(lStride - nRun)), nRun);
    return runs;
}

void SaveBench(benchmark::State& state, long nRuns, long nRun, BOOL bProtected = TRUE) {
    const auto runs = Runs(nRuns, nRun);
    BYTE value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++value;
        for (auto [o, n] : runs)
            for (long i = 0; i < n; ++i) g_pSaved->SetByte(o + i, BYTE(value + i));
        state.ResumeTiming();
        g_pSaved->SaveChanges(bProtected);
    }
    state.counters["changes"] = double(nRuns * nRun);
}

void PlainBench(benchmark::State& state, long nRuns, long nRun) {
    const auto runs = Runs(nRuns, nRun);
    std::vector<BYTE> bytes(static_cast<size_t>(nRun));
    BYTE value = 0;
    for (auto _ : state) {
        ++value;
        for (auto [o, n] : runs) {
            for (long i = 0; i < n; ++i) bytes[size_t(i)] = BYTE(value + i);
            if (::pwrite(g_fd, bytes.data(), size_t(n), o) != n)
                std::exit(1);
        }
        if (::fdatasync(g_fd) != 0)
            std::exit(1);
    }
    state.counters["changes"] = double(nRuns * nRun);
}

void BM_SaveRuns(benchmark::State& state) {
    SaveBench(state, 400, 250);
}
// The same save without the journal: what the journal itself costs.
void BM_SaveRunsUnprotected(benchmark::State& state) {
    SaveBench(state, 400, 250, FALSE);
}
void BM_PlainRuns(benchmark::State& state) {
    PlainBench(state, 400, 250);
}
void BM_SaveScattered(benchmark::State& state) {
    SaveBench(state, 100000, 1);
}
void BM_PlainScattered(benchmark::State& state) {
    PlainBench(state, 100000, 1);
}

BENCHMARK(BM_ArrayMillionSteps)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HistoryMillionSteps)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OneByteReadOn1TiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedoOn1TiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainRuns)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveRuns)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveRunsUnprotected)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainScattered)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveScattered)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (const char* env = std::getenv("BYTELOOM_BENCH_BYTES")) {
        long l = std::strtol(env, nullptr, 10);
        if (l >= 1 << 24)
            g_lLength = l;
    }
    g_strPath = bench::MakeRandomFile("byteloom-undo-bench", g_lLength);
    g_fd = ::open(g_strPath.c_str(), O_RDWR | O_CLOEXEC);
    g_pSaved = new CByteFile;
    if (g_fd < 0 || !g_pSaved->Open(g_strPath.c_str(), CFile::modeReadWrite)) {
        std::fprintf(stderr, "cannot open %s\n", g_strPath.c_str());
        return 1;
    }
    std::printf("saved file %ld bytes; journals in %s\n", g_lLength, JournalDirectory().c_str());

    bench::RatioReporter reporter({
        {"BM_HistoryMillionSteps/iterations:3", "BM_ArrayMillionSteps/iterations:3",
         "history time / flat array time (memory: bytes_per_step)"},
        {"BM_UndoRedoOn1TiB", "BM_OneByteReadOn1TiB", "undo+redo / one 1-byte read"},
        {"BM_SaveRuns/repeats:5", "BM_PlainRuns/repeats:5",
         "save of 400 runs / plain pwrite+fdatasync"},
        {"BM_SaveRunsUnprotected/repeats:5", "BM_PlainRuns/repeats:5",
         "save of 400 runs without the journal / plain pwrite+fdatasync"},
        {"BM_SaveScattered/repeats:5", "BM_PlainScattered/repeats:5",
         "save of 100000 bytes / plain pwrite+fdatasync"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    delete g_pSaved;
    delete g_pHuge;
    ::close(g_fd);
    ::unlink(g_strPath.c_str());
    return 0;
}
