// CByteFile: taking a step of the history back and doing it again.

#include "store/byte_file.h"

// platform
#include "platform/afx/exception.h"

// std
#include <vector>

BOOL CByteFile::TakeStep(BOOL bUndo, BOOL bProtected, CUndoHistory::STEP* pStep) {
    CUndoHistory::STEP step;
    if (!(bUndo ? m_history.PeekUndo(step) : m_history.PeekRedo(step)))
        return FALSE;
    std::vector<BYTE> bytes;
    AfxTranslateBadAlloc([&] { bytes.resize(size_t(step.lCount)); });
    if (bUndo)
        m_history.GetUndoBytes(bytes.data());
    else
        m_history.GetRedoBytes(bytes.data());
    if (step.bWritten)
        WriteThrough(step.lFirst, bytes.data(), step.lCount, bProtected);
    else
        PutBytes(step.lFirst, bytes.data(), step.lCount);
    if (bUndo)
        m_history.Undone();
    else
        m_history.Redone();
    if (pStep)
        *pStep = step;
    return TRUE;
}
