#pragma once
// CFindTarget: what the find-all and replace dialogs work on, a document's file and view,
// given by the view so that the dialogs know no window of the document.

// program
#include "search/byte_pattern.h"
#include "search/match_list.h"
#include "store/byte_file.h"

class CFindTarget {
public:
    virtual ~CFindTarget() = default;

    // The document went away (its window was destroyed while a dialog ran): nothing else may
    // be asked of the target then.
    virtual BOOL IsGone() const = 0;
    virtual CByteFile& File() = 0;
    // The file's path, for error reports.
    virtual LPCSTR GetPath() const = 0;
    virtual BOOL IsReadOnly() const = 0;
    // FALSE for an empty selection; otherwise its first and last byte.
    virtual BOOL GetSelection(long* plFirst, long* plLast) const = 0;
    virtual long GetCaretOffset() const = 0;
    // Selects the lCount bytes from lOffset, the caret on the last one, and scrolls to them.
    virtual void SelectMatch(long lOffset, long lCount) = 0;
    // The matches to mark while the list is open, or null to mark none. The list is the
    // caller's and stays until the next call.
    virtual void ShowMatches(const CMatchList* pList) = 0;
    // Writes lCount bytes over the file from lOffset as one edit.
    virtual void ReplaceMatch(long lOffset, const BYTE* pNew, long lCount) = 0;
    // Every match of the list replaced, as one edit; asks first when that is many bytes and
    // reports what failed. FALSE when nothing was replaced.
    virtual BOOL ReplaceAll(const CMatchList& list, const BYTEPATTERN& replacement) = 0;
};
