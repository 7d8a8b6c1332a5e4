#pragma once
// CFindAllScan: every match of a pattern in a range of the file as it is edited, pending
// changes included, into a match list. Matches do not overlap: the search goes on after each
// match's last byte. The scan goes a step at a time, so that the dialog that runs it can show
// its progress and be stopped between steps; a match must lie wholly inside the range.

// program
#include "search/byte_pattern.h"
#include "search/match_list.h"
#include "search/pattern_matcher.h"
#include "store/byte_file.h"

// std
#include <algorithm>
#include <cstdlib>
#include <memory>

class CFindAllScan {
public:
    // The range is lFrom up to lTo (exclusive), inside the file. The list is reset for the
    // pattern's length.
    CFindAllScan(CByteFile& file, const BYTEPATTERN& pattern, BOOL bMatchCase, long lFrom, long lTo,
                 CMatchList& list);

    // Scans on over about lBudget more positions, or to the end: TRUE when the range is done.
    // File errors raise CFileException, memory running out CMemoryException; the list keeps
    // what was found before.
    BOOL Step(long lBudget);
    BOOL Done() const { return m_lNext >= m_lFitEnd; }

    // The positions examined so far, of Total().
    long Progress() const { return std::min(m_lNext, m_lTo) - m_lFrom; }
    long Total() const { return m_lTo - m_lFrom; }

    // Positions a read takes at a time.
    static constexpr long kBlock = 1L << 20;

private:
    struct FreeDeleter {
        void operator()(BYTE* p) const { std::free(p); }
    };

    CByteFile& m_file;
    CPatternMatcher m_matcher;
    CMatchList& m_list;
    long m_lFrom;
    long m_lTo;
    long m_lNext;    // the next position to examine
    long m_lFitEnd;  // positions from here on leave no room for a match
    std::unique_ptr<BYTE, FreeDeleter> m_pBuffer;
};
