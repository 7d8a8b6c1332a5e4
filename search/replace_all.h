#pragma once
// The bytes of a replace all, worked out before any of them reaches the file, so that a read
// error changes nothing: every match's offset, its bytes as the file has them now, and the
// bytes that replace them. The view then makes them pending changes, or writes them straight
// into the file, and records them as one step of the undo history.

// program
#include "search/byte_pattern.h"
#include "search/match_list.h"
#include "store/byte_file.h"

// std
#include <vector>

struct REPLACEMENT {
    long nRun = 0;              // the bytes of one match
    std::vector<long> offsets;  // the matches, ascending
    std::vector<BYTE> old;      // nRun bytes a match
    std::vector<BYTE> now;
};

// The bytes a replace all of the list writes: the replacement's fixed bytes of every match.
long ReplacementBytes(const CMatchList& list, const BYTEPATTERN& replacement);

// Reads every match and works out its new bytes. Raises CFileException, CMemoryException.
void CollectReplacement(CByteFile& file, const CMatchList& list, const BYTEPATTERN& replacement,
                        REPLACEMENT& r);

// The new bytes as pending changes; only bytes that differ become changes. Returns their
// number. Raises CMemoryException.
long PutReplacementPending(CByteFile& file, const REPLACEMENT& r);
