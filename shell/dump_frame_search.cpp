// The document window's find, find next and go to, which its view carries out.

#include "shell/dump_frame.h"

void CDumpFrame::OnSearchFind() {
    m_view.FindBytes(FALSE);
}

void CDumpFrame::OnSearchFindNext() {
    m_view.FindBytes(TRUE);
}

void CDumpFrame::OnSearchGoTo() {
    m_view.GoToOffset();
}
