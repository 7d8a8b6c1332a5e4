// The document window's find and find next, which its view carries out.

#include "shell/dump_frame.h"

void CDumpFrame::OnSearchFind() {
    m_view.FindBytes(FALSE);
}

void CDumpFrame::OnSearchFindNext() {
    m_view.FindBytes(TRUE);
}
