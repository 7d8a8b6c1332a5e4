// The document window's find, find next, go to, find all and replace, which its view
// carries out.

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

void CDumpFrame::OnSearchFindAll() {
    m_view.FindAll();
}

void CDumpFrame::OnSearchReplace() {
    m_view.Replace();
}
