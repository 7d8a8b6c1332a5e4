// Opening files from the open dialog and from files dropped on the frame.

#include "shell/editor_frame.h"

// platform
#include "platform/afx/file_dialog.h"
#include "platform/shellapi/shellapi.h"

// std
#include <vector>

void CEditorFrame::OnFileOpen() {
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "All Files (*.*)|*.*||");
    if (dlg.DoModal() == IDOK)
        OpenDocument(dlg.GetPathName(), dlg.GetReadOnlyPref());
}

void CEditorFrame::OnDropFiles(HDROP hDropInfo) {
    const UINT nFiles = ::DragQueryFile(hDropInfo, 0xFFFF, nullptr, 0);
    for (UINT i = 0; i < nFiles; ++i) {
        // Sized for the whole name: a host path cut short would name another file.
        std::vector<char> name(::DragQueryFile(hDropInfo, i, nullptr, 0) + 1);
        ::DragQueryFile(hDropInfo, i, name.data(), UINT(name.size()));
        OpenDocument(name.data(), FALSE);
    }
    ::DragFinish(hDropInfo);
}
