#pragma once
// The view's writes into its file, run with the rollback journal and, when the journal cannot
// be written, without it once the user agrees. For the view's own files only.

// program
#include "store/file_error_text.h"
#include "store/message.h"
#include "view/dump_view.h"

// platform
#include "platform/user/user.h"

template <class F>
BOOL CDumpView::RunProtected(F&& write) {
    try {
        write(TRUE);
        return TRUE;
    } catch (const CJournalException& e) {
        if (ShowMessage(MB_ICONEXCLAMATION | MB_YESNO,
                        "The rollback journal %s cannot be written:\n%s.\nWrite into %s without "
                        "protection against a crash?",
                        e.m_strPath.c_str(), FileErrorCauseText(e.m_cause), m_path) != IDYES)
            return FALSE;
    } catch (const CFileException& e) {
        ReportFileError(m_path, e);
        return FALSE;
    }
    try {
        write(FALSE);
        return TRUE;
    } catch (const CFileException& e) {
        ReportFileError(m_path, e);
        return FALSE;
    }
}
