#pragma once
// The one way the program tells the user something: a message box captioned "Byteloom",
// owned by the main frame window once it exists.

// platform
#include "platform/afx/exception.h"
#include "platform/kernel/win_types.h"

// std
#include <string>
#include <vector>

// Answers the window that owns message boxes, or NULL while there is none.
typedef HWND (*MESSAGEOWNERPROC)();

// The main frame installs its proc when it is created; until then boxes have no owner.
void SetMessageOwnerProc(MESSAGEOWNERPROC pfnOwner);

// Formats the text (wsprintf-style, at most 255 characters shown) and shows it with the
// MessageBox style nStyle, passed through unchanged. Returns the box's result.
[[gnu::format(printf, 2, 3)]] int ShowMessage(UINT nStyle, LPCSTR szFormat, ...);

// While one lives, boxes that only inform (OK alone) are kept in m_texts instead of shown, and
// answered IDOK: opening many files at once tells the user once, at the end.
class CMessageCollector {
public:
    CMessageCollector();
    ~CMessageCollector();
    CMessageCollector(const CMessageCollector&) = delete;
    CMessageCollector& operator=(const CMessageCollector&) = delete;

    std::vector<std::string> m_texts;

private:
    CMessageCollector* m_pOuter;
};

// Reports a caught file exception for szPath by its cause, with the exclamation icon and OK.
// A write refused because another program changed the file was reported when it was refused.
void ReportFileError(LPCSTR szPath, const CFileException& e);
