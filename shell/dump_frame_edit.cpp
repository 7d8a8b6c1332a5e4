// The document window's save, undo, redo and select-all commands, which its view carries out.

#include "shell/dump_frame.h"

void CDumpFrame::OnFileSave() {
    m_view.SaveFile();
}

void CDumpFrame::OnEditUndo() {
    m_view.DiscardChanges();
}

void CDumpFrame::OnEditUndoLast() {
    m_view.UndoLastChange();
}

void CDumpFrame::OnEditRedo() {
    m_view.RedoLastChange();
}

void CDumpFrame::OnEditSelectAll() {
    m_view.SelectAll();
}
