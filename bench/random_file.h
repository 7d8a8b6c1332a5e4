#pragma once
// A file of real pseudo-random bytes (not holes: a sparse file would measure reading zero
// pages) for the benchmarks that read through the page cache. The bytes are the same in every
// run, and never 0xFF, so a pattern holding 0xFF is absent.

// std
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// host
#include <unistd.h>

namespace bench {

inline std::string MakeRandomFile(const char* pszName, long lLength) {
    constexpr size_t kBlock = 1 << 20;
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + pszName + "-XXXXXX";
    int fd = ::mkstemp(path.data());
    if (fd < 0) {
        std::perror("mkstemp");
        std::exit(1);
    }
    std::vector<unsigned char> block(kBlock);
    uint64_t s = 88172645463325252ULL;
    for (long done = 0; done < lLength; done += long(kBlock)) {
        for (unsigned char& b : block) {
            s ^= s << 13;
            s ^= s >> 7;
            s ^= s << 17;
            b = (unsigned char)(s % 255);
        }
        size_t n = size_t(std::min<long>(long(kBlock), lLength - done));
        if (::write(fd, block.data(), n) != ssize_t(n)) {
            std::perror("write");
            std::exit(1);
        }
    }
    ::close(fd);
    return path;
}

}  // namespace bench
