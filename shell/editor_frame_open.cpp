// Opening files from the open dialog and from files dropped on the frame.

#include "shell/editor_frame.h"

// program
#include "shell/dump_frame.h"
#include "store/message.h"

// platform
#include "platform/afx/file_dialog.h"
#include "platform/shellapi/shellapi.h"

// std
#include <optional>
#include <string>
#include <vector>

namespace {

// A drop of more names than this asks before opening them.
constexpr UINT kAskAbove = 32;
// The names a report of failed openings shows before "and N more".
constexpr size_t kNamesShown = 3;
constexpr size_t kNameShown = 40;

// The file's own name, shortened in its middle when it is long.
std::string ShownName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() > kNameShown)
        name = name.substr(0, kNameShown / 2 - 2) + "..." +
               name.substr(name.size() - (kNameShown / 2 - 1));
    return name;
}

// One box for what the openings of a drop had to say.
void ReportDrop(UINT nFiles, const std::vector<std::string>& failed,
                const std::vector<std::string>& texts) {
    if (texts.empty() && failed.empty())
        return;
    if (texts.size() == 1 && failed.size() <= 1) {
        ShowMessage(failed.empty() ? MB_ICONINFORMATION : MB_ICONEXCLAMATION, "%s",
                    texts.front().c_str());
        return;
    }
    std::string text;
    if (!failed.empty()) {
        text = std::to_string(failed.size()) + " of the " + std::to_string(nFiles) +
               " dropped files could not be opened:";
        for (size_t i = 0; i < failed.size() && i < kNamesShown; ++i)
            text += "\n" + ShownName(failed[i]);
        if (failed.size() > kNamesShown)
            text += "\nand " + std::to_string(failed.size() - kNamesShown) + " more.";
    }
    // What the others said: the read-only notices of files that did open.
    const size_t nNotices = texts.size() - std::min(texts.size(), failed.size());
    if (nNotices > 0)
        text += (text.empty() ? "" : "\n") + std::to_string(nNotices) +
                (nNotices == 1 ? " file was" : " files were") + " opened read-only.";
    ShowMessage(failed.empty() ? MB_ICONINFORMATION : MB_ICONEXCLAMATION, "%s", text.c_str());
}

}  // namespace

void CEditorFrame::OnFileOpen() {
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "All Files (*.*)|*.*||");
    if (dlg.DoModal() == IDOK)
        OpenDocument(dlg.GetPathName(), dlg.GetReadOnlyPref());
}

void CEditorFrame::OnDropFiles(HDROP hDropInfo) {
    const UINT nFiles = ::DragQueryFile(hDropInfo, 0xFFFF, nullptr, 0);
    if (nFiles > kAskAbove &&
        ShowMessage(MB_ICONQUESTION | MB_YESNO, "Open %u files?", nFiles) != IDYES) {
        ::DragFinish(hDropInfo);
        return;
    }
    std::vector<std::string> failed;
    std::vector<std::string> texts;
    {
        // A drop of thousands of missing names would otherwise be thousands of boxes.
        std::optional<CMessageCollector> collector;
        if (nFiles > 1)
            collector.emplace();
        m_bOpeningDrop = TRUE;
        for (UINT i = 0; i < nFiles && !m_bCloseAfterDrop; ++i) {
            // Sized for the whole name: a host path cut short would name another file.
            std::vector<char> name(::DragQueryFile(hDropInfo, i, nullptr, 0) + 1);
            ::DragQueryFile(hDropInfo, i, name.data(), UINT(name.size()));
            const CDumpFrame* pBefore = g_pActiveDoc;
            try {
                OpenDocument(name.data(), FALSE);
            } catch (const CFileException& e) {
                ReportFileError(name.data(), e);
            }
            // A new document window is active after every opening that succeeded.
            if (g_pActiveDoc == pBefore)
                failed.emplace_back(name.data());
            // Takes in what the user and the window system asked meanwhile: a close request
            // stops the openings and is honoured after them.
            MSG msg;
            ::PeekMessage(&msg, HWND(), 0, 0, PM_NOREMOVE);
        }
        m_bOpeningDrop = FALSE;
        if (collector)
            texts = std::move(collector->m_texts);
    }
    ::DragFinish(hDropInfo);
    if (nFiles > 1)
        ReportDrop(nFiles, failed, texts);
    if (m_bCloseAfterDrop) {
        m_bCloseAfterDrop = FALSE;
        PostMessage(WM_CLOSE);
    }
}
