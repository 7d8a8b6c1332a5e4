#pragma once
// Dialogs and their controls: templates, modal and modeless runs, the dialog keyboard, the
// control classes STATIC, BUTTON, EDIT, LISTBOX and COMBOBOX, and the directory list helpers.
// Win16's names, values and packing.

// platform
#include "platform/kernel/win_types.h"
#include "platform/user/resource_constants.h"
#include "platform/user/user.h"

typedef BOOL (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// Dialog creation and running --------------------------------------------------------------
// The template is a dialog resource, by name or MAKEINTRESOURCE number. A modal run disables
// its owner (the given window's top-level, or the application's main window when none is
// given), runs its own message loop with IsDialogMessage, and returns what EndDialog was given,
// or -1 when the dialog could not be made.
int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC dialogProc);
int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC dialogProc,
                   LPARAM initParam);
HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC dialogProc);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC dialogProc,
                       LPARAM initParam);
// Ends a modal dialog (the loop returns result once the message in hand is done); for a
// modeless one it only hides the dialog, which its owner then destroys.
BOOL EndDialog(HWND dialog, int result);
// The dialog class's window procedure: calls the DLGPROC first and does the standard
// processing of what it leaves (a DLGPROC returns FALSE for that).
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog keyboard for msg if it belongs to the dialog or one of its controls: TRUE when the
// message was handled (translated and dispatched, or consumed as a dialog key).
BOOL IsDialogMessage(HWND dialog, MSG* msg);

// Who owns a modal dialog that is given no parent: the class library makes this its main
// window. NULL leaves such dialogs unowned.
typedef HWND (*MODALOWNERHOOK)();
void SetModalOwnerHook(MODALOWNERHOOK hook);

#define DS_CENTER 0x0800L  // not Win16: centred on the owner (or the screen)

// Per-dialog values (GetWindowLong indexes into the dialog's extra bytes)
#define DWL_MSGRESULT 0
#define DWL_USER 8
#define DLGWINDOWEXTRA 30

// Items ------------------------------------------------------------------------------------
HWND GetDlgItem(HWND dialog, int id);
void SetDlgItemText(HWND dialog, int id, LPCSTR text);
// Bounded by size, counting the terminator; returns the bytes copied.
int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// The item's text as a decimal number (blanks around it allowed); *translated (when given) is
// FALSE, and the result 0, for anything else or a value out of the 16-bit range.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks last among first..last by identifier and unchecks the others.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
// The next (or previous) WS_TABSTOP control after control, wrapping; control NULL starts from
// the first.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (or previous) control of control's WS_GROUP group, wrapping inside it.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Dialog units to pixels of this dialog's font.
void MapDialogRect(HWND dialog, RECT* rect);

// WM_GETDLGCODE answers
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

// Control colours (WM_CTLCOLOR's high word of lParam)
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// Buttons ----------------------------------------------------------------------------------
#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)

#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

#define BN_CLICKED 0
#define BN_PAINT 1
#define BN_HILITE 2
#define BN_UNHILITE 3
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5

// Edit controls ----------------------------------------------------------------------------
// Positions are byte offsets in the UTF-8 text, always at a character's start.
#define EM_GETSEL (WM_USER + 0)  // start in the low word, end in the high word
#define EM_SETSEL \
    (WM_USER +    \
     1)  // lParam: start low, end high; end 0xFFFF is the end, start 0xFFFF removes the selection
#define EM_GETRECT (WM_USER + 2)
#define EM_SETRECT (WM_USER + 3)
#define EM_SETRECTNP (WM_USER + 4)
#define EM_LINESCROLL (WM_USER + 6)
#define EM_GETMODIFY (WM_USER + 8)
#define EM_SETMODIFY (WM_USER + 9)
#define EM_GETLINECOUNT (WM_USER + 10)
#define EM_LINEINDEX (WM_USER + 11)
#define EM_LINELENGTH (WM_USER + 17)
#define EM_REPLACESEL (WM_USER + 18)
#define EM_GETLINE (WM_USER + 20)
#define EM_LIMITTEXT (WM_USER + 21)  // wParam bytes; 0 is no limit but the largest
#define EM_CANUNDO (WM_USER + 22)
#define EM_UNDO (WM_USER + 23)
#define EM_SETPASSWORDCHAR (WM_USER + 28)
#define EM_EMPTYUNDOBUFFER (WM_USER + 29)
#define EM_SETREADONLY (WM_USER + 31)

#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602

// List boxes -------------------------------------------------------------------------------
#define LB_ADDSTRING (WM_USER + 1)
#define LB_INSERTSTRING (WM_USER + 2)
#define LB_DELETESTRING (WM_USER + 3)
#define LB_RESETCONTENT (WM_USER + 5)
#define LB_SETSEL (WM_USER + 6)
#define LB_SETCURSEL (WM_USER + 7)
#define LB_GETSEL (WM_USER + 8)
#define LB_GETCURSEL (WM_USER + 9)
#define LB_GETTEXT (WM_USER + 10)
#define LB_GETTEXTLEN (WM_USER + 11)
#define LB_GETCOUNT (WM_USER + 12)
#define LB_SELECTSTRING (WM_USER + 13)
#define LB_DIR (WM_USER + 14)
#define LB_GETTOPINDEX (WM_USER + 15)
#define LB_FINDSTRING (WM_USER + 16)
#define LB_SETTOPINDEX (WM_USER + 24)
#define LB_GETITEMRECT (WM_USER + 25)
#define LB_GETITEMDATA (WM_USER + 26)
#define LB_SETITEMDATA (WM_USER + 27)
#define LB_SETCARETINDEX (WM_USER + 32)
#define LB_GETCARETINDEX (WM_USER + 33)
// A list box with LBS_NODATA: wParam rows, whose text the parent gives (WM_GETLISTROWTEXT).
#define LB_SETCOUNT (WM_USER + 40)

// Sent to the parent of an LBS_NODATA list box for the text of one row it shows: wParam the
// list's identifier, lParam a LISTROWTEXT whose buffer the parent fills, zero-terminated.
#define WM_GETLISTROWTEXT 0x03F0
typedef struct tagLISTROWTEXT {
    HWND hwndList;
    UINT idList;
    int nRow;
    LPSTR lpszText;
    int cchTextMax;
} LISTROWTEXT;

#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// Combo boxes ------------------------------------------------------------------------------
#define CB_GETEDITSEL (WM_USER + 0)
#define CB_LIMITTEXT (WM_USER + 1)
#define CB_SETEDITSEL (WM_USER + 2)
#define CB_ADDSTRING (WM_USER + 3)
#define CB_DELETESTRING (WM_USER + 4)
#define CB_DIR (WM_USER + 5)
#define CB_GETCOUNT (WM_USER + 6)
#define CB_GETCURSEL (WM_USER + 7)
#define CB_GETLBTEXT (WM_USER + 8)
#define CB_GETLBTEXTLEN (WM_USER + 9)
#define CB_INSERTSTRING (WM_USER + 10)
#define CB_RESETCONTENT (WM_USER + 11)
#define CB_FINDSTRING (WM_USER + 12)
#define CB_SELECTSTRING (WM_USER + 13)
#define CB_SETCURSEL (WM_USER + 14)
#define CB_SHOWDROPDOWN (WM_USER + 15)
#define CB_GETITEMDATA (WM_USER + 16)
#define CB_SETITEMDATA (WM_USER + 17)
#define CB_GETDROPPEDCONTROLRECT (WM_USER + 18)
#define CB_GETDROPPEDSTATE (WM_USER + 23)

#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)

#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// Static controls --------------------------------------------------------------------------
#define STM_SETICON (WM_USER + 0)
#define STM_GETICON (WM_USER + 1)

// Directory lists --------------------------------------------------------------------------
// Attribute bits of LB_DIR, CB_DIR and DlgDirList. On this host: DDL_READWRITE lists plain
// files, DDL_DIRECTORY adds the subdirectories and ".." as "[name]", DDL_EXCLUSIVE lists only
// what the other bits name; there are no drives.
#define DDL_READWRITE 0x0000
#define DDL_READONLY 0x0001
#define DDL_HIDDEN 0x0002
#define DDL_SYSTEM 0x0004
#define DDL_DIRECTORY 0x0010
#define DDL_ARCHIVE 0x0020
#define DDL_POSTMSGS 0x2000
#define DDL_DRIVES 0x4000
#define DDL_EXCLUSIVE 0x8000

// pathSpec: a directory, a pattern, or a directory and a pattern ("/home/u/*.bin"). The list
// box (and the static control, when its id is not 0) are filled; the directory becomes the
// list's current one and pathSpec is left holding the pattern alone. FALSE when the directory
// cannot be read.
int DlgDirList(HWND dialog, LPSTR pathSpec, int listBoxId, int staticId, UINT fileType);
// Copies the selected entry to buffer (at most size bytes with the terminator); a directory
// comes back as "name/" and the result is TRUE, a file as its name and FALSE.
BOOL DlgDirSelectEx(HWND dialog, LPSTR buffer, int size, int listBoxId);
BOOL DlgDirSelectComboBoxEx(HWND dialog, LPSTR buffer, int size, int comboBoxId);
// Win16's forms, which assume a buffer of 128 bytes.
BOOL DlgDirSelect(HWND dialog, LPSTR buffer, int listBoxId);
