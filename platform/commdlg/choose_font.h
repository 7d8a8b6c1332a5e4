#pragma once
// ChooseFont: the common font dialog, Windows 3.1's layout and keyboard. The faces are the
// host's fontconfig families (each once) and the platform's own "Fixedsys"; sizes are in
// points. The LOGFONT that comes back asks for the character cell in pixels of the font shown
// in the sample, as a positive height, so that the same request gives the same cell wherever
// it is made again (a view, a settings file read at the next start). Only where the font
// mapper would give another cell for that request (a bitmap face's strike) does it ask for
// the character height instead.
//
// Flags honoured: CF_SCREENFONTS (CF_PRINTERFONTS lists the same faces: there are no printer
// fonts of their own), CF_FIXEDPITCHONLY, CF_INITTOLOGFONTSTRUCT, CF_LIMITSIZE. There are no
// effects, no Apply or Help buttons, no hook and no custom template.

// platform
#include "platform/commdlg/commdlg.h"
#include "platform/gdi/gdi.h"

typedef UINT (*LPCFHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct CHOOSEFONT {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    LOGFONT* lpLogFont;  // in with CF_INITTOLOGFONTSTRUCT; out: the choice
    int iPointSize;      // out: tenths of a point
    DWORD Flags;
    COLORREF rgbColors;
    LPARAM lCustData;
    LPCFHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    HINSTANCE hInstance;
    LPSTR lpszStyle;
    UINT nFontType;  // out
    int nSizeMin;    // points, with CF_LIMITSIZE
    int nSizeMax;
};
typedef CHOOSEFONT* LPCHOOSEFONT;

#define CF_SCREENFONTS 0x00000001L
#define CF_PRINTERFONTS 0x00000002L
#define CF_BOTH (CF_SCREENFONTS | CF_PRINTERFONTS)
#define CF_SHOWHELP 0x00000004L
#define CF_ENABLEHOOK 0x00000008L
#define CF_ENABLETEMPLATE 0x00000010L
#define CF_ENABLETEMPLATEHANDLE 0x00000020L
#define CF_INITTOLOGFONTSTRUCT 0x00000040L
#define CF_USESTYLE 0x00000080L
#define CF_EFFECTS 0x00000100L
#define CF_APPLY 0x00000200L
#define CF_ANSIONLY 0x00000400L
#define CF_NOVECTORFONTS 0x00000800L
#define CF_NOSIMULATIONS 0x00001000L
#define CF_LIMITSIZE 0x00002000L
#define CF_FIXEDPITCHONLY 0x00004000L
#define CF_WYSIWYG 0x00008000L
#define CF_FORCEFONTEXIST 0x00010000L
#define CF_SCALABLEONLY 0x00020000L
#define CF_TTONLY 0x00040000L
#define CF_NOFACESEL 0x00080000L
#define CF_NOSTYLESEL 0x00100000L
#define CF_NOSIZESEL 0x00200000L

#define SIMULATED_FONTTYPE 0x8000
#define PRINTER_FONTTYPE 0x4000
#define SCREEN_FONTTYPE 0x2000
#define BOLD_FONTTYPE 0x0100
#define ITALIC_FONTTYPE 0x0200
#define REGULAR_FONTTYPE 0x0400

#define CFERR_CHOOSEFONTCODES 0x2000
#define CFERR_NOFONTS 0x2001
#define CFERR_MAXLESSTHANMIN 0x2002

// Control identifiers of the font dialog. The three fields are each an edit line over a list,
// as Win16's simple combo boxes are.
#define cmb2 0x0471  // style field (cmb1, the face field, is the open dialog's number too)
#define cmb3 0x0472  // size field
#define lst3 0x0462  // size list (lst1 faces, lst2 styles)
#define stc5 0x0444  // the sample text
#define stc6 0x0445  // what kind of font it is
#define grp2 0x0431  // the sample's frame

// TRUE with the choice in *lpLogFont, iPointSize and nFontType; FALSE when cancelled (then
// CommDlgExtendedError is 0) or on an error it names.
BOOL ChooseFont(CHOOSEFONT* cf);
