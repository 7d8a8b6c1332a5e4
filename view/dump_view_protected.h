#pragma once
// The view's writes into its file, run with the rollback journal and, when the journal cannot
// be written, without it once the user agrees. For the view's own files only.

// program
#include "store/file_error_text.h"
#include "store/message.h"
#include "view/dump_view.h"

// platform
#include "platform/user/user.h"

// std
#include <cstring>
#include <string>

template <class F>
BOOL CDumpView::RunProtected(F&& write) {
    try {
        write(TRUE);
        return TRUE;
    } catch (const CJournalException& e) {
        // The question must fit one message: the journal's path gives way first, so that the
        // file's name and the question stay whole.
        constexpr char kFormat[] =
            "The rollback journal %s cannot be written:\n%s.\nWrite into %s without protection "
            "against a crash?";
        LPCSTR szCause = FileErrorCauseText(e.m_cause);
        const size_t nUsed = sizeof kFormat - 1 - 6 + std::strlen(szCause) + std::strlen(m_path);
        const size_t nRoom = nUsed + 24 < size_t(kMessageSize - 1) ? kMessageSize - 1 - nUsed : 24;
        const std::string strJournal = ShortenedPath(e.m_strPath, nRoom);
        if (ShowMessage(MB_ICONEXCLAMATION | MB_YESNO, kFormat, strJournal.c_str(), szCause,
                        m_path) != IDYES)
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
