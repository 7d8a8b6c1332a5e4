#include "store/checksum.h"

// std
#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

// test
#include <gtest/gtest.h>
#include "store/byte_file_test_util.h"

namespace {

// The first word a command prints, or the empty string when it could not run.
std::string FirstWordOf(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        std::array<char, 256> buf;
        while (std::fgets(buf.data(), int(buf.size()), p)) out += buf.data();
        if (::pclose(p) != 0)
            return {};
    }
    return out.substr(0, out.find_first_of(" \n"));
}

// What the system's tools say of a file, for each kind.
std::string ToolSays(ChecksumKind kind, const std::string& path) {
    const std::string quoted = "'" + path + "'";
    auto python = [&](const char* fn) {
        return FirstWordOf(std::string("python3 -c \"import sys,zlib\nv=") + fn +
                           "(b'')\nf=open(sys.argv[1],'rb')\nwhile True:\n b=f.read(1<<22)\n if "
                           "not b: break\n v=" +
                           fn + "(b,v)\nprint('%08x'%v)\" " + quoted);
    };
    switch (kind) {
        case ChecksumKind::kCrc32:
            return python("zlib.crc32");
        case ChecksumKind::kAdler32:
            return python("zlib.adler32");
        case ChecksumKind::kMd5:
            return FirstWordOf("md5sum " + quoted);
        case ChecksumKind::kSha1:
            return FirstWordOf("sha1sum " + quoted);
        case ChecksumKind::kSha256:
            return FirstWordOf("sha256sum " + quoted);
        case ChecksumKind::kSha512:
            return FirstWordOf("sha512sum " + quoted);
    }
    return {};
}

constexpr std::array<ChecksumKind, kChecksumKinds> kKinds = {
    ChecksumKind::kCrc32, ChecksumKind::kAdler32, ChecksumKind::kMd5,
    ChecksumKind::kSha1,  ChecksumKind::kSha256,  ChecksumKind::kSha512};

// The file with the changes pending, and a copy on disk with them saved, for the tools.
struct ChangedFile {
    CByteFile file;
    std::string savedCopy;
};

// The copy is made by the caller when it must stay sparse.
void OpenWithChanges(const TempDir& dir, const std::string& path, long lLength,
                     const std::vector<std::pair<long, BYTE>>& changes, ChangedFile* pOut) {
    const std::string copy = dir.Path() + "/saved";
    if (!std::filesystem::exists(copy))
        std::filesystem::copy_file(path, copy);
    ASSERT_TRUE(pOut->file.Open(path.c_str(), CFile::modeRead));
    ASSERT_EQ(pOut->file.m_lLength, lLength);
    for (auto [lOffset, byte] : changes) pOut->file.SetByte(lOffset, byte);
    CByteFile saved;
    ASSERT_TRUE(saved.Open(copy.c_str(), CFile::modeReadWrite));
    for (auto [lOffset, byte] : changes) saved.SetByte(lOffset, byte);
    ASSERT_TRUE(saved.SaveChanges());
    pOut->savedCopy = copy;
}

TEST(Checksum, EveryKindAgreesWithTheToolsOnAFileWithPendingChanges) {
    TempDir dir;
    // Not a whole number of pieces, so the last piece is short.
    const long lLength = 3 * kChecksumPiece + 12345;
    const std::string path = dir.MakePatternFile("f", lLength);
    std::mt19937 rng(31);
    std::vector<std::pair<long, BYTE>> changes = {
        {0, 0xFF}, {kChecksumPiece - 1, 0}, {kChecksumPiece, 1}, {lLength - 1, 0x80}};
    for (int i = 0; i < 1000; ++i) changes.push_back({long(rng() % lLength), BYTE(rng())});
    ChangedFile f;
    OpenWithChanges(dir, path, lLength, changes, &f);
    for (ChecksumKind kind : kKinds) {
        SCOPED_TRACE(int(kind));
        std::string ours;
        ASSERT_TRUE(ComputeChecksum(f.file, 0, lLength, kind, nullptr, nullptr, &ours));
        const std::string theirs = ToolSays(kind, f.savedCopy);
        ASSERT_FALSE(theirs.empty()) << "the tool did not run";
        EXPECT_EQ(ours, theirs);
    }
}

// A span inside the file is what the tools say of the same bytes cut out.
TEST(Checksum, ASpanAndTheEmptySpan) {
    TempDir dir;
    const std::string path = dir.MakePatternFile("f", 100000);
    CByteFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    file.SetByte(500, 0x42);
    std::vector<BYTE> bytes(1000);
    file.ReadSpan(100, 1000, bytes.data());
    const std::string cut = dir.MakeFile("cut", bytes);
    const std::string empty = dir.MakeFile("empty", {});
    for (ChecksumKind kind : kKinds) {
        SCOPED_TRACE(int(kind));
        std::string span, none;
        ASSERT_TRUE(ComputeChecksum(file, 100, 1000, kind, nullptr, nullptr, &span));
        EXPECT_EQ(span, ToolSays(kind, cut));
        ASSERT_TRUE(ComputeChecksum(file, 0, 0, kind, nullptr, nullptr, &none));
        EXPECT_EQ(none, ToolSays(kind, empty));
    }
}

struct StopAfter {
    long lStopAt;
    long lLastSeen = 0;
    int nCalls = 0;
    static BOOL Proc(void* p, long lDone, long lTotal) {
        auto* self = static_cast<StopAfter*>(p);
        ++self->nCalls;
        EXPECT_GT(lDone, self->lLastSeen);
        EXPECT_LE(lDone, lTotal);
        self->lLastSeen = lDone;
        return lDone < self->lStopAt;
    }
};

TEST(Checksum, ProgressIsReportedAndCanStop) {
    TempDir dir;
    const long lLength = 5 * kChecksumPiece;
    const std::string path = dir.MakePatternFile("f", lLength);
    CByteFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    std::string hex = "untouched";
    StopAfter stop{2 * kChecksumPiece};
    EXPECT_FALSE(
        ComputeChecksum(file, 0, lLength, ChecksumKind::kSha1, &StopAfter::Proc, &stop, &hex));
    EXPECT_EQ(hex, "untouched");
    EXPECT_EQ(stop.nCalls, 2);
    StopAfter all{lLength + 1};
    EXPECT_TRUE(
        ComputeChecksum(file, 0, lLength, ChecksumKind::kSha1, &StopAfter::Proc, &all, &hex));
    EXPECT_EQ(all.lLastSeen, lLength);
    EXPECT_EQ(hex.size(), 40u);
}

// Past 4 GiB every offset and count is 64-bit; the file stays sparse, and the tools read the
// holes as zeros as the byte file does.
TEST(Checksum, FiveGiBSparseFileWithChanges) {
    TempDir dir;
    const long lLength = 5L << 30;
    const std::string path = dir.Path() + "/sparse";
    for (const std::string& p : {path, dir.Path() + "/saved"}) {
        int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, lLength), 0);
        const BYTE mid[] = {1, 2, 3};
        ASSERT_EQ(::pwrite(fd, mid, 3, 3L << 30), 3);
        ::close(fd);
    }
    const std::vector<std::pair<long, BYTE>> changes = {
        {7, 0x77}, {(4L << 30) - 1, 0xAA}, {4L << 30, 0xBB}, {lLength - 1, 0xCC}};
    ChangedFile f;
    OpenWithChanges(dir, path, lLength, changes, &f);
    // The digests run over the same pieces as the sums; the sums are the ones fast enough,
    // ours and the tool's, over 5 GiB twice.
    for (ChecksumKind kind : {ChecksumKind::kCrc32, ChecksumKind::kAdler32}) {
        SCOPED_TRACE(int(kind));
        std::string ours;
        ASSERT_TRUE(ComputeChecksum(f.file, 0, lLength, kind, nullptr, nullptr, &ours));
        EXPECT_EQ(ours, ToolSays(kind, f.savedCopy));
    }
}

}  // namespace
