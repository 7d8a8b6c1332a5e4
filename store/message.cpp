/*
 * Turns messages and file errors into boxes, or into collected text. ShowMessage and
 * ReportFileError both end in ShowText, which decides between the two by the box's buttons and by
 * whether a collector is alive. The current collector and the owner callback are globals shared by
 * these functions.
 */
#include "store/message.h"

// program
#include "store/file_changed_exception.h"
#include "store/file_error_text.h"
#include "store/journal.h"

// platform
#include "platform/user/user.h"

namespace {

constexpr char kCaption[] = "Byteloom";

MESSAGEOWNERPROC g_pfnMessageOwner = nullptr;
CMessageCollector* g_pCollector = nullptr;

int ShowText(UINT nStyle, LPCSTR szText) {
    // The low four bits of a style select the buttons, so MB_ICONEXCLAMATION | MB_OK (0x30) masks
    // to 0 and is collected, while MB_YESNO (4) is still shown because its caller needs a real
    // answer.
    constexpr UINT kButtons = 0x000F;
    if (g_pCollector && (nStyle & kButtons) == MB_OK) {
        g_pCollector->m_texts.push_back(szText);
        return IDOK;
    }
    HWND hOwner = g_pfnMessageOwner ? g_pfnMessageOwner() : HWND();
    return MessageBox(hOwner, szText, kCaption, nStyle);
}

}  // namespace

// Collectors nest like a stack: each remembers the one before it and its destructor restores that
// one, so they must be destroyed in reverse order of creation.
CMessageCollector::CMessageCollector() : m_pOuter(g_pCollector) {
    g_pCollector = this;
}

CMessageCollector::~CMessageCollector() {
    g_pCollector = m_pOuter;
}

void SetMessageOwnerProc(MESSAGEOWNERPROC pfnOwner) {
    g_pfnMessageOwner = pfnOwner;
}

int ShowMessage(UINT nStyle, LPCSTR szFormat, ...) {
    char szText[kMessageSize];
    va_list args;
    va_start(args, szFormat);
    FormatMessageTextV(szText, szFormat, args);
    va_end(args);
    return ShowText(nStyle, szText);
}

void ReportFileError(LPCSTR szPath, const CFileException& e) {
    if (dynamic_cast<const CFileChangedException*>(&e) != nullptr)
        return;  // told where the write was refused, with what changed
    char szText[kMessageSize];
    FormatFileErrorText(szText, szPath, e.m_cause);
    if (const auto* pRollBack = dynamic_cast<const CRollBackException*>(&e)) {
        // Past the usual length: the journal's whole name is what the user needs.
        const std::string strText = std::string(szText) +
                                    "\nThe old bytes could not all be put back; they are kept "
                                    "in " +
                                    pRollBack->m_strJournal +
                                    " and offered again when the file is opened.";
        ShowText(MB_ICONEXCLAMATION | MB_OK, strText.c_str());
        return;
    }
    // Goes to ShowText, not ShowMessage, so a percent sign in the path is not read as a format.
    ShowText(MB_ICONEXCLAMATION | MB_OK, szText);
}
