#pragma once
// Test seam of the printer DCs: make a coming document call fail as a refusing printer would,
// and count what the printers were given. Tests only; one thread, no locks.

enum PrinterCall {
    kPrinterStartDoc,
    kPrinterStartPage,
    kPrinterEndPage,
    kPrinterEndDoc,
    kPrinterWrite,  // handing bytes to the job or the file
    kPrinterCallCount
};

// After nSkip more successful calls of the kind, the next one fails.
void FailPrinterCall(PrinterCall call, int nSkip = 0);
void ClearPrinterFaults();

struct PRINTERCOUNTS {
    long nDocs;        // documents started
    long nPages;       // pages started
    long nTextOuts;    // text drawn on a printer DC
    long nAbortCalls;  // calls of the abort procedure
    long nLiveDCs;     // printer DCs that exist now
};

const PRINTERCOUNTS& GetPrinterCounts();
// Called whenever a printer DC starts a page, with nPages counted so far: a test acts at a
// chosen page without depending on timers. Null removes it.
typedef void (*PRINTERPAGEHOOK)(long nPages);
void SetPrinterPageHook(PRINTERPAGEHOOK hook);
void ResetPrinterCounts();
