#pragma once
// Printer device contexts. Each document is a PDF at 300 dpi: HORZRES and VERTRES are the page
// less its margins in those pixels, and a font that asks for no height comes at the device's
// default size of 10 points. The printers are the host's CUPS destinations, where a job is
// streamed as it is produced, and "PDF" on "FILE:", which asks for a file name at STARTDOC and
// writes a temporary file that becomes that file only at EndDoc. Win16's structures, escapes
// and error values.

#include "platform/gdi/gdi.h"

#define CCHDEVICENAME 32

struct DEVMODE {
    char dmDeviceName[CCHDEVICENAME];
    UINT dmSpecVersion;
    UINT dmDriverVersion;
    UINT dmSize;
    UINT dmDriverExtra;
    DWORD dmFields;
    int dmOrientation;
    int dmPaperSize;
    int dmPaperLength;  // tenths of a millimetre
    int dmPaperWidth;
    int dmScale;
    int dmCopies;
    int dmDefaultSource;
    int dmPrintQuality;
    int dmColor;
    int dmDuplex;
};
typedef DEVMODE* LPDEVMODE;

#define DM_SPECVERSION 0x030A
#define DM_ORIENTATION 0x00000001L
#define DM_PAPERSIZE 0x00000002L
#define DM_COPIES 0x00000100L

#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMPAPER_LETTER 1
#define DMPAPER_A4 9

struct DOCINFO {
    int cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput;  // a file to print to instead of the device; null for none
};
typedef DOCINFO* LPDOCINFO;

typedef BOOL (*ABORTPROC)(HDC, int);

// Errors of the document calls and escapes.
#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)
#define SP_OUTOFMEMORY (-5)

// Escapes
#define NEWFRAME 1
#define ABORTDOC 2
#define QUERYESCSUPPORT 8
#define SETABORTPROC 9
#define STARTDOC 10
#define ENDDOC 11

// The drivers of the two kinds of printer, as DEVNAMES names them.
#define PRINTER_DRIVER_CUPS "CUPS"
#define PRINTER_DRIVER_PDF "PDF"
#define PRINTER_PDF_DEVICE "PDF"
#define PRINTER_FILE_PORT "FILE:"

// A DC for the printer `device` of `driver`; init (may be null) chooses paper and orientation.
// Null for a printer that is not there.
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* init);

// The document calls. Each returns a value above 0 on success and an SP_ error below 0.
int SetAbortProc(HDC dc, ABORTPROC abortProc);
int StartDoc(HDC dc, const DOCINFO* docInfo);
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
// Why the last document of dc failed, as a sentence for the user (the disk is full, the
// printer refused the job), copied into lpszText with its terminator; the text's length, 0
// when no cause is known (refused by the program or ended by the abort procedure).
int GetPrinterFailure(HDC dc, LPSTR lpszText, int cbText);
// STARTDOC takes the title (cbInput bytes of it, not needing a terminator), ENDDOC, NEWFRAME
// (EndPage then StartPage), ABORTDOC, SETABORTPROC (lpInData is the ABORTPROC) and
// QUERYESCSUPPORT (lpInData points to the escape number). 0 for an escape not supported.
int Escape(HDC dc, int escape, int cbInput, LPCSTR lpInData, void* lpOutData);
