#pragma once
// Checksums and digests of a span of a byte file, pending changes applied: CRC-32 and
// Adler-32 from zlib, the digests from OpenSSL's libcrypto. The span is read in large pieces
// through ReadSpan, so a file of any size takes memory of one piece.

// program
#include "store/byte_file.h"

// std
#include <memory>
#include <string>

enum class ChecksumKind { kCrc32, kAdler32, kMd5, kSha1, kSha256, kSha512 };
constexpr int kChecksumKinds = 6;

// One running checksum: Update over the bytes in order, then Finish for the value in
// lower-case hexadecimal (eight digits for the two 32-bit sums).
class CChecksum {
public:
    explicit CChecksum(ChecksumKind kind);
    ~CChecksum();
    CChecksum(const CChecksum&) = delete;
    CChecksum& operator=(const CChecksum&) = delete;

    void Update(const BYTE* pBytes, size_t nCount);
    std::string Finish();

private:
    struct Digest;
    ChecksumKind m_kind;
    unsigned long m_ulSum;
    std::unique_ptr<Digest> m_pDigest;
};

// Told how far a checksum has got; returning FALSE stops it.
typedef BOOL (*CHECKSUMPROGRESSPROC)(void* pContext, long lDone, long lTotal);

// The checksum of lCount bytes of the file from lFirst on; pfnProgress (may be null) is called
// after every piece. FALSE when the progress procedure stopped it (*pHex untouched). Read
// errors raise CFileException.
BOOL ComputeChecksum(CByteFile& file, long lFirst, long lCount, ChecksumKind kind,
                     CHECKSUMPROGRESSPROC pfnProgress, void* pContext, std::string* pHex);

// The piece ComputeChecksum reads at a time: small enough to stay in the cache between the
// read and the sum.
constexpr long kChecksumPiece = 256L << 10;
