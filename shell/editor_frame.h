#pragma once
// CEditorFrame: the main frame, an MDI frame holding one document window per open file. It owns
// the menu bar and the accelerators, opens files from the command line, the open dialog and
// dropped files, keeps the menu items in step with the active document, arranges and closes
// the document windows, and writes the settings when the program closes.

// program
#include "shell/state/clipboard_format.h"

// platform
#include "platform/afx/mdi.h"

// std
#include <vector>

class CDumpFrame;
class CEditorFrame;

// The one main frame; it also owns the program's message boxes.
extern CEditorFrame* g_pMainFrame;
// The active document window, or null; kept by the document windows' activation.
extern CDumpFrame* g_pActiveDoc;

// Posted to the main frame when a document window or the frame becomes active: the active
// document then tells the user, once, of what another program did to its file.
constexpr UINT WM_NOTICEOUTSIDECHANGES = WM_USER + 0x100;
// Posted to the main frame at start when the value inspector was shown at the last close.
constexpr UINT WM_SHOWVALUES = WM_USER + 0x101;

class CEditorFrame : public CMDIFrameWnd {
public:
    // Reads "Save", "Window" and "Decimal", creates the window with the menu for no document
    // and accepts dropped files. The window may fail to come into being: check m_hWnd.
    CEditorFrame();

    // Opens the file in a new document window (bReadOnly asks for reading only). A failure
    // was shown to the user and leaves menus and windows as they were.
    void OpenDocument(LPCSTR pszPath, BOOL bReadOnly);

    // Asks every document window in turn; FALSE as soon as one refuses. Nothing is destroyed.
    BOOL QueryCloseAll();
    // Destroys every document window without asking.
    void DestroyAllDocuments();
    // "Save" always; every other key when bAll.
    void WriteSettings(BOOL bAll);

    // Nonzero: every setting is written when the program closes.
    BOOL m_bSaveSettings;

    // The document windows, in the client's order: its children less the icon titles, which
    // are owned windows.
    std::vector<HWND> GetDocumentWindows() const;

protected:
    void PostNcDestroy() override;

    void OnInitMenu(HMENU hMenu);
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    LRESULT OnNoticeOutsideChanges(WPARAM, LPARAM);
    BOOL OnQueryEndSession();
    void OnClose();
    void OnDropFiles(HDROP hDropInfo);
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnFileExit();
    void OnToggleSaveSettings();
    void OnOptions();
    void OnFont();
    void OnAbout();
    void OnWindowCascade();
    void OnWindowTile();
    void OnWindowArrangeIcons();
    void OnWindowCloseAll();
    void OnWindowValues();
    LRESULT OnShowValues(WPARAM, LPARAM);
    void OnWindowCompare();
    void OnWindowEndCompare();
    void OnNextDifference();
    void OnPreviousDifference();

    DECLARE_MESSAGE_MAP()

private:
    // A close asked for while a drop opens its files waits for the openings to stop.
    BOOL m_bOpeningDrop = FALSE;
    BOOL m_bCloseAfterDrop = FALSE;
};

// Makes every document window lay itself out again, after the radix or the display font
// changed.
void RefreshAllDocuments();
// Sizes the document window to nothing and back, so that its view recomputes its geometry.
void RefreshLayout(CWnd* pDoc);
