#pragma once
// Writing a span of a byte file, pending changes applied, to a file of its own: into a
// temporary file beside the target, synced, then renamed over it, so the target is either
// what it was or the whole span, never half of it.

// program
#include "store/byte_file.h"

// Raises CFileException (with the system's error) when the temporary file cannot be made,
// written or synced, or the rename fails; the temporary file is gone then. A read error of
// the span passes on the same way.
void ExportSpan(CByteFile& file, long lFirst, long lCount, LPCSTR pszTarget);

// Whether pszTarget names the same file as the open one (so writing it would replace the
// file under the open window).
BOOL IsSameFile(LPCSTR pszPath, LPCSTR pszTarget);
