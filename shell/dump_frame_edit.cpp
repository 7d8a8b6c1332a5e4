// The document window's save, undo and select-all commands, which its view carries out.

#include "shell/dump_frame.h"

void CDumpFrame::OnFileSave() {
    m_view.SaveFile();
}

void CDumpFrame::OnEditUndo() {
    m_view.DiscardChanges();
}

void CDumpFrame::OnEditSelectAll() {
    m_view.SelectAll();
}
