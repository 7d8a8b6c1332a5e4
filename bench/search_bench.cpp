// The search scan over a 1 GiB file in the page cache with the pattern absent, against a
// baseline measured in the same run: read() in 1 MiB blocks and memmem over the same file.
// Forward and backward, case observed and ignored, without pending changes and with 1,000
// spread over the file. The scan polls as a search does, through the search's own poll and
// the real X11 driver on a private Xvfb, so that every clock reading and every look at the
// keyboard and the host's queue costs what it costs in the program (without Xvfb it falls
// back to the headless screen, whose clock costs nothing, and says so). After the table, each
// scan's throughput as a fraction of the baseline's. BYTELOOM_BENCH_BYTES sets the file size
// for a quick run.

#include "search/byte_scan.h"

// program
#include "bench/random_file.h"
#include "bench/ratio_reporter.h"
#include "search/scan_poll.h"

// platform
#include "platform/driver/headless/headless_driver.h"
#if defined(BYTELOOM_BENCH_X11)
#include "platform/driver/x11/testing/xvfb_session.h"
#include "platform/driver/x11/x11_driver.h"
#endif

// std
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// host
#include <fcntl.h>
#include <unistd.h>

// bench
#include <benchmark/benchmark.h>

namespace {

constexpr size_t kBlock = 1 << 20;
// Never in the file, whose bytes are 0 to 254; first and last are letters that are there, so
// that candidates keep turning up and must be looked at.
const BYTE kPattern[] = {'N', 'e', 'e', 0xFF, 'l', 'e'};

long g_lLength = 1L << 30;
int g_fd = -1;
CByteFile* g_pFile = nullptr;

long MemmemPass() {
    static std::vector<BYTE> block(kBlock + sizeof kPattern);
    ::lseek(g_fd, 0, SEEK_SET);
    long lPos = 0;
    size_t nKept = 0;  // the end of the last block, for a match across two blocks
    for (;;) {
        ssize_t n = ::read(g_fd, block.data() + nKept, kBlock);
        if (n <= 0)
            return -1;
        size_t nHave = nKept + size_t(n);
        if (const void* p = ::memmem(block.data(), nHave, kPattern, sizeof kPattern))
            return lPos - long(nKept) + (static_cast<const BYTE*>(p) - block.data());
        nKept = std::min(nHave, sizeof kPattern - 1);
        std::memmove(block.data(), block.data() + nHave - nKept, nKept);
        lPos += n;
    }
}

void BM_ReadMemmem(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(MemmemPass());
    state.SetBytesProcessed(int64_t(state.iterations()) * g_lLength);
}

void SetChanges(long nChanges) {
    g_pFile->DiscardChanges();
    // Spread evenly, each a byte the file may hold that cannot complete the pattern.
    for (long i = 0; i < nChanges; ++i)
        g_pFile->SetByte(g_lLength / nChanges * i + 17, BYTE('e' + i % 2));
}

void BM_Scan(benchmark::State& state, BOOL bForward, BOOL bMatchCase, long nChanges) {
    SetChanges(nChanges);
    CScanPoll poll(nullptr, nullptr);
    const long lStart = bForward ? 0 : g_lLength - 1;
    for (auto _ : state) {
        poll.Start();
        SCANRESULT r = ScanBytes(*g_pFile, kPattern, int(sizeof kPattern), bForward, bMatchCase,
                                 lStart, &CScanPoll::Poll, &poll);
        if (r.outcome != kScanNotFound)
            state.SkipWithError("the pattern was found or the scan interrupted");
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g_lLength);
    SetChanges(0);
}

struct Variant {
    const char* name;
    BOOL bForward;
    BOOL bMatchCase;
    long nChanges;
};
const Variant kVariants[] = {
    {"BM_ForwardCase", TRUE, TRUE, 0},
    {"BM_ForwardNoCase", TRUE, FALSE, 0},
    {"BM_BackwardCase", FALSE, TRUE, 0},
    {"BM_BackwardNoCase", FALSE, FALSE, 0},
    {"BM_ForwardCase1000Changes", TRUE, TRUE, 1000},
    {"BM_ForwardNoCase1000Changes", TRUE, FALSE, 1000},
    {"BM_BackwardCase1000Changes", FALSE, TRUE, 1000},
    {"BM_BackwardNoCase1000Changes", FALSE, FALSE, 1000},
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (const char* env = std::getenv("BYTELOOM_BENCH_BYTES")) {
        long l = std::strtol(env, nullptr, 10);
        if (l >= 1 << 16)
            g_lLength = l;
    }
#if defined(BYTELOOM_BENCH_X11)
    std::string error;
    std::unique_ptr<platform::x11test::XvfbSession> xvfb =
        platform::x11test::XvfbSession::start(&error);
    std::unique_ptr<platform::X11Driver> x11;
    if (xvfb)
        x11 = platform::X11Driver::open(xvfb->display().c_str(), &error);
    if (x11) {
        std::printf("polling through the X11 driver on Xvfb %s\n", xvfb->display().c_str());
        platform::setDriver(std::move(x11));
    } else {
        std::printf("no X11 driver (%s): polling on the headless screen, whose clock is free\n",
                    error.c_str());
        platform::setDriver(std::make_unique<platform::HeadlessDriver>());
    }
#else
    std::printf(
        "built without the X11 driver: polling on the headless screen, whose clock is free\n");
    platform::setDriver(std::make_unique<platform::HeadlessDriver>());
#endif
    std::string path = bench::MakeRandomFile("byteloom-search", g_lLength);
    g_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    g_pFile = new CByteFile;
    bool bOpen = g_fd >= 0 && g_pFile->Open(path.c_str(), CFile::modeRead);
    ::unlink(path.c_str());  // gone from the disk even if the run is stopped
    if (!bOpen) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return 1;
    }
    if (MemmemPass() != -1) {
        std::fprintf(stderr, "the pattern is in the file\n");
        return 1;
    }

    benchmark::RegisterBenchmark("BM_ReadMemmem", BM_ReadMemmem)->Unit(benchmark::kMillisecond);
    std::vector<bench::Ratio> ratios;
    for (const Variant& v : kVariants) {
        benchmark::RegisterBenchmark(v.name, BM_Scan, v.bForward, v.bMatchCase, v.nChanges)
            ->Unit(benchmark::kMillisecond);
        // The baseline's time over the scan's: the scan's throughput as a part of memmem's.
        ratios.push_back(
            {"BM_ReadMemmem", v.name, std::string(v.name + 3) + " throughput / read+memmem"});
    }
    bench::RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    delete g_pFile;
    ::close(g_fd);
    platform::setDriver(nullptr);
    return 0;
}
