/*
 * Runs one of six sums over bytes fed in order. The two 32-bit sums live in m_ulSum, the four
 * digests in an OpenSSL context made only for them. ComputeChecksum ties it together: it
 * alternates ReadSpan and Update over one reused buffer and calls Finish once. An OpenSSL failure
 * comes out as std::bad_alloc.
 */
#include "store/checksum.h"

// platform
#include "platform/afx/exception.h"

// std
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

// libraries
#include <openssl/evp.h>
#include <zlib.h>

struct CChecksum::Digest {
    EVP_MD_CTX* pCtx = EVP_MD_CTX_new();
    ~Digest() { EVP_MD_CTX_free(pCtx); }
};

namespace {

// Null for the two zlib kinds; the constructor branches on those before it asks here.
const EVP_MD* DigestOf(ChecksumKind kind) {
    switch (kind) {
        case ChecksumKind::kMd5:
            return EVP_md5();
        case ChecksumKind::kSha1:
            return EVP_sha1();
        case ChecksumKind::kSha256:
            return EVP_sha256();
        case ChecksumKind::kSha512:
            return EVP_sha512();
        default:
            return nullptr;
    }
}

std::string Hex(const unsigned char* p, size_t n) {
    static const char kDigits[] = "0123456789abcdef";
    std::string s(2 * n, '0');
    for (size_t i = 0; i < n; ++i) {
        // High half first: 0xA7 becomes 'a', then '7'.
        s[2 * i] = kDigits[p[i] >> 4];
        s[2 * i + 1] = kDigits[p[i] & 15];
    }
    return s;
}

// zlib counts in uInt: larger runs go in slices.
constexpr size_t kZlibSlice = size_t(1) << 30;

}  // namespace

CChecksum::CChecksum(ChecksumKind kind) : m_kind(kind), m_ulSum(0) {
    if (kind == ChecksumKind::kCrc32) {
        // With a null buffer zlib returns its start value, 0 here and 1 for Adler-32, so an empty
        // span gives 00000000 or 00000001.
        m_ulSum = crc32(0L, Z_NULL, 0);
    } else if (kind == ChecksumKind::kAdler32) {
        m_ulSum = adler32(0L, Z_NULL, 0);
    } else {
        m_pDigest = std::make_unique<Digest>();
        if (!m_pDigest->pCtx || EVP_DigestInit_ex(m_pDigest->pCtx, DigestOf(kind), nullptr) != 1)
            throw std::bad_alloc();
    }
}

// Defined here because unique_ptr needs the complete Digest, which the header only declares.
CChecksum::~CChecksum() = default;

void CChecksum::Update(const BYTE* pBytes, size_t nCount) {
    while (nCount > 0) {
        const size_t n = nCount < kZlibSlice ? nCount : kZlibSlice;
        if (m_kind == ChecksumKind::kCrc32)
            m_ulSum = crc32(m_ulSum, pBytes, uInt(n));
        else if (m_kind == ChecksumKind::kAdler32)
            m_ulSum = adler32(m_ulSum, pBytes, uInt(n));
        else if (EVP_DigestUpdate(m_pDigest->pCtx, pBytes, n) != 1)
            throw std::bad_alloc();
        pBytes += n;
        nCount -= n;
    }
}

std::string CChecksum::Finish() {
    if (!m_pDigest) {
        char sz[16];
        std::snprintf(sz, sizeof sz, "%08lx", m_ulSum & 0xFFFFFFFFUL);
        return sz;
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    // The final call closes the context: no Update may follow it.
    if (EVP_DigestFinal_ex(m_pDigest->pCtx, md, &n) != 1)
        throw std::bad_alloc();
    return Hex(md, n);
}

BOOL ComputeChecksum(CByteFile& file, long lFirst, long lCount, ChecksumKind kind,
                     CHECKSUMPROGRESSPROC pfnProgress, void* pContext, std::string* pHex) {
    CChecksum sum(kind);
    // Page-aligned: a read into a buffer off a page boundary copies at half speed.
    const size_t nSize = (size_t(std::min(lCount, kChecksumPiece)) + 4095) & ~size_t(4095);
    // The size must be a multiple of the alignment: 5000 bytes round up to 8192. A count of 0
    // rounds to 0 and is raised to 4096, so null means the allocation failed.
    std::unique_ptr<BYTE, void (*)(void*)> piece(
        static_cast<BYTE*>(std::aligned_alloc(4096, std::max(nSize, size_t(4096)))), std::free);
    if (!piece)
        AfxThrowMemoryException();
    for (long lDone = 0; lDone < lCount;) {
        const long n = std::min(lCount - lDone, kChecksumPiece);
        file.ReadSpan(lFirst + lDone, n, piece.get());
        sum.Update(piece.get(), size_t(n));
        lDone += n;
        // Asked after the last piece too, so a FALSE there still drops the sum.
        if (pfnProgress && !pfnProgress(pContext, lDone, lCount))
            return FALSE;
    }
    *pHex = sum.Finish();
    return TRUE;
}
