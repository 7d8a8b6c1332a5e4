#include "search/replace_all.h"

// program
#include "search/match_bytes.h"

// platform
#include "platform/afx/exception.h"

// std
#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

long ReplacementBytes(const CMatchList& list, const BYTEPATTERN& replacement) {
    return list.GetCount() * long(replacement.FixedCount());
}

long ReplaceAllPending(CByteFile& file, const CMatchList& list, const BYTEPATTERN& replacement) {
    // First which of the replaced bytes differ from what the file has, a bit each; then the
    // changes. A read error in the first pass leaves the file as it was.
    std::vector<int> fixed;
    for (int i = 0; i < replacement.nCount; ++i)
        if (!replacement.wild[i])
            fixed.push_back(i);
    std::vector<uint64_t> differs;
    try {
        differs.resize(size_t(ReplacementBytes(list, replacement) / 64 + 1));
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
    size_t nBit = 0;
    ForEachMatchSpan(file, list,
                     [&](long lSpan, const BYTE* pSpan, long, long nFirst, long nMatches) {
                         list.ForEachFrom(nFirst, [&](long lOffset) {
                             const BYTE* pOld = pSpan + (lOffset - lSpan);
                             for (int i : fixed) {
                                 if (pOld[i] != replacement.bytes[i])
                                     differs[nBit / 64] |= uint64_t(1) << (nBit % 64);
                                 ++nBit;
                             }
                             return --nMatches > 0;
                         });
                     });
    long nChanges = 0;
    nBit = 0;
    list.ForEachFrom(0, [&](long lOffset) {
        for (int i : fixed) {
            if (differs[nBit / 64] >> (nBit % 64) & 1) {
                file.SetByte(lOffset + i, replacement.bytes[i]);
                ++nChanges;
            }
            ++nBit;
        }
        return true;
    });
    return nChanges;
}

void ReplaceAllWriteThrough(CByteFile& file, const CMatchList& list,
                            const BYTEPATTERN& replacement) {
    const long n = list.GetLength();
    std::vector<BYTE> now(static_cast<size_t>(n));
    std::vector<BYTE> span;
    ForEachMatchSpan(file, list,
                     [&](long lSpan, const BYTE* pSpan, long lCount, long nFirst, long nMatches) {
                         span.assign(pSpan, pSpan + lCount);
                         list.ForEachFrom(nFirst, [&](long lOffset) {
                             BYTE* p = span.data() + (lOffset - lSpan);
                             ApplyReplacement(replacement, p, now.data());
                             std::copy(now.begin(), now.end(), p);
                             return --nMatches > 0;
                         });
                         file.Seek(lSpan, CFile::begin);
                         file.WriteBlock(span.data(), LONG(lCount));
                     });
    file.Flush();
}
