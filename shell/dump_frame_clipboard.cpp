// The document window's copy and paste commands, which its view carries out.

#include "shell/dump_frame.h"

void CDumpFrame::OnEditCopy() {
    m_view.CopyToClipboard();
}

void CDumpFrame::OnEditPaste() {
    m_view.PasteFromClipboard();
}
