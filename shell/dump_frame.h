#pragma once
// CDumpFrame: the document window of one open file, an MDI child of the main frame. It holds
// the byte view, which owns the file, and the status line under it; it opens the file before
// its window exists and asks before it closes.

// program
#include "shell/status_line.h"
#include "view/dump_view.h"

// platform
#include "platform/afx/mdi.h"

class CDumpFrame : public CMDIChildWnd {
public:
    CDumpFrame();
    ~CDumpFrame() override;

    // Opens the file, then creates the window maximised in the main frame's MDI client and
    // gives it the focus. Always allocated with new: on FALSE the object is gone, whether the
    // file would not open (the reason was shown) or the window could not be made.
    BOOL CreateForFile(LPCSTR pszPath, BOOL bReadOnly);

    // The changed-file prompt, named by the window's title: TRUE when the window may close
    // (after saving when the user said Yes), FALSE for Cancel or a save that failed.
    BOOL QueryCloseDocument();

    CDumpView m_view;
    CStatusLine m_statusLine;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    int OnCreate(CREATESTRUCT* lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    void OnSetFocus(CWnd* pOldWnd);
    void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    BOOL OnQueryEndSession();
    void OnClose();
    void OnDestroy();
    void OnFileClose();
    void OnFileReload();
    void OnFilePrint();
    void OnFileSave();
    void OnEditUndo();
    void OnEditSelectAll();
    void OnEditUndoLast();
    void OnEditRedo();
    void OnEditCopy();
    void OnEditPaste();
    void OnFileSaveSelection();
    void OnEditCopyAsHex();
    void OnEditCopyAsHexCompact();
    void OnEditCopyAsCArray();
    void OnEditCopyAsBase64();
    void OnEditCopyAsEscaped();
    void OnEditCopyAsCharacters();
    void OnEditPasteHex();
    void OnEditChecksum();
    void OnEditFill();
    void OnSearchFind();
    void OnSearchFindNext();
    void OnSearchGoTo();
    void OnSearchFindAll();
    void OnSearchReplace();

    DECLARE_MESSAGE_MAP()

private:
    static void CaretMoved(void* pContext, long lCaretOffset);
};
