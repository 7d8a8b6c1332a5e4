#pragma once
// The two ways a replace all reaches the file: as pending changes (the new bytes of every
// match worked out first, so that a read error changes nothing), or written straight into it
// span by span and committed. The view decides which, asks the user and reports errors.

// program
#include "search/byte_pattern.h"
#include "search/match_list.h"
#include "store/byte_file.h"

// The bytes a replace all of the list writes: the replacement's fixed bytes of every match.
long ReplacementBytes(const CMatchList& list, const BYTEPATTERN& replacement);

// Every match replaced as pending changes; only bytes that differ become changes. Returns their
// number. Raises CFileException with nothing changed, CMemoryException.
long ReplaceAllPending(CByteFile& file, const CMatchList& list, const BYTEPATTERN& replacement);

// Every match replaced straight in the file, then the file committed; the file must have no
// pending changes. Raises CFileException, the spans before the failure written.
void ReplaceAllWriteThrough(CByteFile& file, const CMatchList& list,
                            const BYTEPATTERN& replacement);
