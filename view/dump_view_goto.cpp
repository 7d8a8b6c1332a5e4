// Go to: the caret onto an offset typed in the go to dialog, or a range selected.

#include "view/dump_view.h"

// program
#include "view/goto_dialog.h"

void CDumpView::GoToOffset() {
    CGoToDialog dialog(m_caretOffset, m_file.m_lLength);
    if (dialog.DoModal() != IDOK)
        return;
    GoTo(dialog.m_lOffset, dialog.m_lRangeEnd);
}

void CDumpView::GoTo(long lFirst, long lCaret) {
    // The high digit, in the pane the caret is in; the move scrolls as Page Down does.
    m_extending = FALSE;
    MoveCaret(lFirst, 0, m_hexPane);
    if (lCaret != lFirst) {
        m_extending = TRUE;
        MoveCaret(lCaret, 0, m_hexPane);
        m_extending = FALSE;
    }
}
