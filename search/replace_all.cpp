/*
 * Prepares a replace-all in memory and then applies it. CollectReplacement gathers the offsets
 * with the old and new bytes of each match, without writing to the file. PutReplacementPending
 * then sets the bytes that differ, relying on those collected arrays and not on a fresh read.
 */
#include "search/replace_all.h"

// program
#include "search/match_bytes.h"

// platform
#include "platform/afx/exception.h"

// std
#include <new>

// Wildcards in the replacement are not counted: 10 matches with 3 fixed bytes give 30.
long ReplacementBytes(const CMatchList& list, const BYTEPATTERN& replacement) {
    return list.GetCount() * long(replacement.FixedCount());
}

void CollectReplacement(CByteFile& file, const CMatchList& list, const BYTEPATTERN& replacement,
                        REPLACEMENT& r) {
    const long n = list.GetLength();
    r.nRun = n;
    try {
        r.offsets.clear();
        // Reserved here so that the push_back below needs no allocation outside this try.
        r.offsets.reserve(size_t(list.GetCount()));
        r.old.resize(size_t(list.GetCount() * n));
        r.now.resize(size_t(list.GetCount() * n));
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
    ForEachMatchSpan(file, list,
                     [&](long lSpan, const BYTE* pSpan, long, long nFirst, long nMatches) {
                         list.ForEachFrom(nFirst, [&](long lOffset) {
                             // The offsets stored so far number this match: with n = 4 the third
                             // one starts at 8.
                             const size_t at = r.offsets.size() * size_t(n);
                             const BYTE* pOld = pSpan + (lOffset - lSpan);
                             std::copy(pOld, pOld + n, r.old.begin() + long(at));
                             ApplyReplacement(replacement, pOld, r.now.data() + at);
                             r.offsets.push_back(lOffset);
                             // Ends at the span's last match; walking on would take pOld outside
                             // the bytes read.
                             return --nMatches > 0;
                         });
                     });
}

long PutReplacementPending(CByteFile& file, const REPLACEMENT& r) {
    long nChanges = 0;
    for (size_t k = 0; k < r.offsets.size(); ++k)
        for (long i = 0; i < r.nRun; ++i) {
            const size_t at = k * size_t(r.nRun) + size_t(i);
            // Equal bytes are skipped, so the result counts real changes and may be 0.
            if (r.now[at] != r.old[at]) {
                file.SetByte(r.offsets[k] + i, r.now[at]);
                ++nChanges;
            }
        }
    return nChanges;
}
