// Closing a document window: the changed-file prompt, and destruction through the MDI client;
// reading its file again from the disk.

#include "shell/dump_frame.h"

// program
#include "shell/editor_frame.h"

BOOL CDumpFrame::QueryCloseDocument() {
    char szTitle[128];
    GetWindowText(szTitle, sizeof szTitle);
    return m_view.QueryClose(szTitle);
}

BOOL CDumpFrame::OnQueryEndSession() {
    return QueryCloseDocument();
}

void CDumpFrame::OnClose() {
    if (QueryCloseDocument())
        MDIDestroy();
}

void CDumpFrame::OnFileClose() {
    OnClose();
}

void CDumpFrame::OnFileReload() {
    if (!m_view.ReloadFile())
        return;
    m_statusLine.SetLength(m_view.m_file.m_lLength);
    m_statusLine.SetReadOnly(m_view.m_readOnly);
    // The length decides the view's scroll range and the width of its lines.
    RefreshLayout(this);
    m_view.MoveCaret(m_view.m_caretOffset, m_view.m_nibble, m_view.m_hexPane);
}
