// Checksums of a 1 GiB page-cached file through the byte file (ComputeChecksum: ReadSpan in
// pieces, then the library) against the same library called once over the same bytes already
// in memory, for each kind, in the same run. After the table, each library time over the
// file's: the file's throughput as a fraction of the library's, 1.0 being as fast.

// program
#include "bench/random_file.h"
#include "store/checksum.h"

// std
#include <cstring>
#include <string>
#include <vector>

// libraries
#include <openssl/evp.h>
#include <zlib.h>

// host
#include <fcntl.h>
#include <unistd.h>

// bench
#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.h"

namespace {

// One random file is written once and then digested along two routes. main reads it whole into
// g_bytes before the benchmarks start, so BM_Library works on memory alone, while BM_File opens
// the same path again for each run. Both take the checksum kind from their range argument, and the
// reporter pairs their results by run name. The file therefore has to keep its name on disk until
// the benchmarks have ended.
constexpr long kLength = 1L << 30;
std::string g_path;
std::vector<unsigned char> g_bytes;

// Indexed by the same number that is cast to ChecksumKind, so the order must follow that enum. A
// kind without a name here would leave a null pointer, which main turns into a std::string.
const char* const kNames[kChecksumKinds] = {"Crc32", "Adler32", "Md5", "Sha1", "Sha256", "Sha512"};

void BM_Library(benchmark::State& state) {
    const auto kind = ChecksumKind(state.range(0));
    for (auto _ : state) {
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        uLong sum = 0;
        switch (kind) {
            case ChecksumKind::kCrc32:
                // Called with Z_NULL, crc32 returns its starting value, 0; adler32 below returns
                // 1. The _z forms take the length as a size_t.
                sum = crc32_z(crc32(0L, Z_NULL, 0), g_bytes.data(), g_bytes.size());
                break;
            case ChecksumKind::kAdler32:
                sum = adler32_z(adler32(0L, Z_NULL, 0), g_bytes.data(), g_bytes.size());
                break;
            case ChecksumKind::kMd5:
                EVP_Digest(g_bytes.data(), g_bytes.size(), md, &n, EVP_md5(), nullptr);
                break;
            case ChecksumKind::kSha1:
                EVP_Digest(g_bytes.data(), g_bytes.size(), md, &n, EVP_sha1(), nullptr);
                break;
            case ChecksumKind::kSha256:
                EVP_Digest(g_bytes.data(), g_bytes.size(), md, &n, EVP_sha256(), nullptr);
                break;
            case ChecksumKind::kSha512:
                EVP_Digest(g_bytes.data(), g_bytes.size(), md, &n, EVP_sha512(), nullptr);
                break;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(md);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kLength);
    state.SetLabel(kNames[state.range(0)]);
}

void BM_File(benchmark::State& state) {
    const auto kind = ChecksumKind(state.range(0));
    // Opened before the timed loop, so the cost of opening stays out of the result.
    CByteFile file;
    if (!file.Open(g_path.c_str(), CFile::modeRead)) {
        state.SkipWithError("cannot open");
        return;
    }
    std::string hex;
    for (auto _ : state) {
        ComputeChecksum(file, 0, kLength, kind, nullptr, nullptr, &hex);
        benchmark::DoNotOptimize(hex);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kLength);
    state.SetLabel(kNames[state.range(0)]);
}

// DenseRange includes its upper end, hence the minus one.
BENCHMARK(BM_Library)
    ->DenseRange(0, kChecksumKinds - 1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->Iterations(1);
BENCHMARK(BM_File)
    ->DenseRange(0, kChecksumKinds - 1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    g_path = bench::MakeRandomFile("byteloom-checksum-bench", kLength);
    g_bytes.resize(size_t(kLength));
    int fd = ::open(g_path.c_str(), O_RDONLY | O_CLOEXEC);
    // read may return less than was asked for, so it repeats until the buffer is full. A failed
    // open also ends here, as read then returns -1.
    for (size_t done = 0; done < g_bytes.size();) {
        const ssize_t got = ::read(fd, g_bytes.data() + done, g_bytes.size() - done);
        if (got <= 0)
            return 1;
        done += size_t(got);
    }
    ::close(fd);
    std::vector<bench::Ratio> ratios;
    for (int k = 0; k < kChecksumKinds; ++k) {
        // Must match the names the library builds from the registrations above, such as
        // BM_File/2/iterations:1/repeats:3 for Md5. Changing Iterations or Repetitions there means
        // changing this suffix too.
        const std::string arg = "/" + std::to_string(k) + "/iterations:1/repeats:3";
        ratios.push_back({"BM_Library" + arg, "BM_File" + arg,
                          std::string(kNames[k]) + ": file throughput / library's"});
    }
    bench::RatioReporter reporter(ratios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    ::unlink(g_path.c_str());
    return 0;
}
