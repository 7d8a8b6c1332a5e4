#pragma once
// The bytes of every match of a list as the file holds them now, read in spans of up to a MiB
// that cover neighbouring matches, for a replace all.

// program
#include "search/match_list.h"
#include "store/byte_file.h"

// std
#include <vector>

// Calls f(lSpanFirst, pSpan, lSpanCount, nFirstMatch, nMatches) for each span read: the span's
// bytes and the matches that lie in it. File errors raise CFileException.
template <class F>
void ForEachMatchSpan(CByteFile& file, const CMatchList& list, F&& f) {
    constexpr long kSpan = 1L << 20;
    const long n = list.GetLength();
    std::vector<BYTE> buffer;
    long lSpanFirst = -1, lSpanEnd = 0, nFirst = 0, nInSpan = 0, nIndex = 0;
    auto flush = [&] {
        if (nInSpan == 0)
            return;
        buffer.resize(size_t(lSpanEnd - lSpanFirst));
        file.ReadSpan(lSpanFirst, lSpanEnd - lSpanFirst, buffer.data());
        f(lSpanFirst, buffer.data(), lSpanEnd - lSpanFirst, nFirst, nInSpan);
        nInSpan = 0;
    };
    list.ForEachFrom(0, [&](long lOffset) {
        if (nInSpan > 0 && lOffset + n - lSpanFirst > kSpan)
            flush();
        if (nInSpan == 0) {
            lSpanFirst = lOffset;
            nFirst = nIndex;
        }
        lSpanEnd = lOffset + n;
        ++nInSpan;
        ++nIndex;
        return true;
    });
    flush();
}
