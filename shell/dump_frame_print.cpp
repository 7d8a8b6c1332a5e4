// The document window's print command, for its view.

#include "shell/dump_frame.h"

void CDumpFrame::OnFilePrint() {
    m_view.PrintFile();
}
