#pragma once
// The print dialog's pieces that need no window: naming printers, reading the caller's
// DEVNAMES and DEVMODE blocks and writing the choice back into them.

#include "platform/commdlg/print_dlg.h"

// platform
#include "platform/gdi/internal/printers.h"

// std
#include <string>
#include <vector>

namespace platform::commdlg {

// "NAME on PORT".
std::string printerName(const platform::gdi::PrinterInfo& printer);
// As the print form shows it: the first printer is the default one.
std::string printerTitle(const std::vector<platform::gdi::PrinterInfo>& printers, size_t index);

// The printer a DEVNAMES block names, when it is still there; else the default (0).
size_t currentPrinter(const std::vector<platform::gdi::PrinterInfo>& printers, HGLOBAL devNames);
// The DEVMODE block's settings when it belongs to that printer, else the printer's defaults.
DEVMODE modeFor(const platform::gdi::PrinterInfo& printer, HGLOBAL devMode);
// A new printer's defaults, keeping the orientation and copies of `previous`.
DEVMODE defaultMode(const platform::gdi::PrinterInfo& printer, const DEVMODE& previous);

// Writes the choice into pd's blocks, making or resizing them; false when memory ran out.
bool storeChoice(PRINTDLG& pd, const platform::gdi::PrinterInfo& printer, bool isDefault,
                 const DEVMODE& mode);

// Makes the "FILE:" printer ask with the "Print To File" box.
void installPrintToFileBox();

}  // namespace platform::commdlg
