#pragma once
// The common dialogs: the open-file dialog (and its save form), GetFileTitle and the extended
// error of the last dialog. Win16's structures, flags and values; paths are host paths in UTF-8.

// platform
#include "platform/kernel/win_types.h"
#include "platform/user/user.h"

typedef UINT (*LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;  // pairs "Text\0*.txt\0All\0*.*\0\0"
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;  // 1-based; the chosen pair on return
    LPSTR lpstrFile;     // in: the initial name (may be empty); out: the full path
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;  // out: the name without its directory (may be null)
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    UINT nFileOffset;     // of the name in lpstrFile
    UINT nFileExtension;  // of the extension after its '.'; of the terminator without one
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
typedef OPENFILENAME* LPOPENFILENAME;

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_ENABLETEMPLATEHANDLE 0x00000080
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_SHAREAWARE 0x00004000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_NOTESTFILECREATE 0x00010000

// Extended errors (CommDlgExtendedError)
#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_GENERALCODES 0x0000
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_NOTEMPLATE 0x0003
#define CDERR_NOHINSTANCE 0x0004
#define CDERR_LOADSTRFAILURE 0x0005
#define CDERR_FINDRESFAILURE 0x0006
#define CDERR_LOADRESFAILURE 0x0007
#define CDERR_LOCKRESFAILURE 0x0008
#define CDERR_MEMALLOCFAILURE 0x0009
#define CDERR_MEMLOCKFAILURE 0x000A
#define CDERR_NOHOOK 0x000B
#define FNERR_FILENAMECODES 0x3000
#define FNERR_SUBCLASSFAILURE 0x3001
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

// Control identifiers of the open-file dialog, as Win16's dialog template numbers them.
#define chx1 0x0410  // read-only check box
#define stc1 0x0440  // current directory
#define stc2 0x0441  // "List Files of Type:"
#define stc3 0x0442  // "File Name:"
#define stc4 0x0443  // "Directories:"
#define lst1 0x0460  // files
#define lst2 0x0461  // directories
#define cmb1 0x0470  // file types
#define edt1 0x0480  // file name

// TRUE with the chosen file in lpstrFile; FALSE when cancelled or on an error, which
// CommDlgExtendedError then names (0 for a cancel). A name longer than nMaxFile - 1 bytes gives
// FNERR_BUFFERTOOSMALL, with the size needed in the first two bytes of lpstrFile as Win16 puts it.
BOOL GetOpenFileName(OPENFILENAME* ofn);
// The same dialog captioned "Save As"; OFN_OVERWRITEPROMPT asks before an existing file is named.
BOOL GetSaveFileName(OPENFILENAME* ofn);
DWORD CommDlgExtendedError();

// The name of the file without its directory: 0 when copied, the size needed (terminator
// included) when size is too small, a negative number for a name that is not a file's.
int GetFileTitle(LPCSTR path, LPSTR buffer, WORD size);
