#pragma once
// PrintDlg: the common print dialog (printer, range, copies and a "Setup..." button) and its
// setup form (printer list, paper size, orientation). The choice lives in the caller's
// DEVMODE and DEVNAMES blocks, so the next call opens on it. Win16's structures and flags.

// platform
#include "platform/commdlg/commdlg.h"
#include "platform/gdi/printer.h"

typedef UINT (*LPPRINTHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT (*LPSETUPHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct PRINTDLG {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;   // a DEVMODE; made by the dialog when null
    HGLOBAL hDevNames;  // a DEVNAMES; made by the dialog when null
    HDC hDC;            // out, with PD_RETURNDC
    DWORD Flags;
    UINT nFromPage;
    UINT nToPage;
    UINT nMinPage;
    UINT nMaxPage;
    UINT nCopies;
    HINSTANCE hInstance;
    LPARAM lCustData;
    LPPRINTHOOKPROC lpfnPrintHook;
    LPSETUPHOOKPROC lpfnSetupHook;
    LPCSTR lpPrintTemplateName;
    LPCSTR lpSetupTemplateName;
    HGLOBAL hPrintTemplate;
    HGLOBAL hSetupTemplate;
};
typedef PRINTDLG* LPPRINTDLG;

// Offsets of the three strings from the start of the block.
struct DEVNAMES {
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;
};
typedef DEVNAMES* LPDEVNAMES;
#define DN_DEFAULTPRN 0x0001

#define PD_ALLPAGES 0x00000000L
#define PD_SELECTION 0x00000001L
#define PD_PAGENUMS 0x00000002L
#define PD_NOSELECTION 0x00000004L
#define PD_NOPAGENUMS 0x00000008L
#define PD_COLLATE 0x00000010L
#define PD_PRINTTOFILE 0x00000020L
#define PD_PRINTSETUP 0x00000040L
#define PD_NOWARNING 0x00000080L
#define PD_RETURNDC 0x00000100L
#define PD_RETURNIC 0x00000200L
#define PD_RETURNDEFAULT 0x00000400L
#define PD_SHOWHELP 0x00000800L
#define PD_USEDEVMODECOPIES 0x00040000L
#define PD_DISABLEPRINTTOFILE 0x00080000L
#define PD_HIDEPRINTTOFILE 0x00100000L

#define PDERR_PRINTERCODES 0x1000
#define PDERR_SETUPFAILURE 0x1001
#define PDERR_RETDEFFAILURE 0x1003
#define PDERR_CREATEICFAILURE 0x100A
#define PDERR_PRINTERNOTFOUND 0x100B

// Control identifiers of the print and setup forms.
#define psh1 0x0400  // "Setup..."
#define rad1 0x0420  // All / Portrait
#define rad2 0x0421  // Selection / Landscape
#define rad3 0x0422  // Pages / Default printer
#define rad4 0x0423  // Specific printer
#define grp1 0x0430
#define grp2 0x0431
#define edt2 0x0481
#define edt3 0x0482
#define cmb2 0x0471

// TRUE when the user chose OK: the printer in hDevNames and hDevMode, the range in Flags
// (PD_SELECTION), the copies in nCopies (or in the DEVMODE with PD_USEDEVMODECOPIES) and, with
// PD_RETURNDC, a printer DC in hDC that the caller deletes. FALSE for Cancel or an error
// (CommDlgExtendedError: 0 for Cancel). Also installs the "Print To File" box that the "FILE:"
// printer opens at STARTDOC.
BOOL PrintDlg(PRINTDLG* pd);
