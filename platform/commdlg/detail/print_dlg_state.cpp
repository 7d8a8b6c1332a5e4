/*
 * Turns the caller's DEVNAMES and DEVMODE blocks into a printer index and settings, and turns a
 * choice back into blocks. Reading goes through currentPrinter and modeFor, which lays the
 * settings of a matching block over what defaultMode builds; writing goes through storeChoice,
 * which replaces the handles in PRINTDLG. Blocks are locked just long enough to copy data in or
 * out, and index 0 stands for the default printer.
 */
#include "platform/commdlg/detail/print_dlg_state.h"

// platform
#include "platform/kernel/global_memory.h"

// std
#include <cstring>

namespace platform::commdlg {

using platform::gdi::PrinterInfo;

std::string printerName(const PrinterInfo& printer) {
    return printer.device + " on " + printer.port;
}

std::string printerTitle(const std::vector<PrinterInfo>& printers, size_t index) {
    std::string name = printerName(printers[index]);
    return index == 0 ? "Default Printer (" + name + ")" : name;
}

// A block that cannot be locked, one shorter than DEVNAMES and names that match no printer all
// give 0, so the result alone does not tell them from a match on the first printer.
size_t currentPrinter(const std::vector<PrinterInfo>& printers, HGLOBAL devNames) {
    const DWORD size = GlobalSize(devNames);
    const char* block = static_cast<const char*>(GlobalLock(devNames));
    if (!block)
        return 0;
    size_t found = 0;
    // The offsets come from whoever filled the block: read the strings only inside it.
    auto text = [&](WORD offset) -> std::string {
        if (offset >= size)
            return {};
        // A string without a terminator ends where the block does: at offset 30 of 40 bytes, at
        // most 10 are read.
        return std::string(block + offset, strnlen(block + offset, size - offset));
    };
    if (size >= sizeof(DEVNAMES)) {
        DEVNAMES names;
        std::memcpy(&names, block, sizeof names);
        std::string driver = text(names.wDriverOffset);
        std::string device = text(names.wDeviceOffset);
        // Driver and device must both match, the port is not compared, and the last of several
        // matches wins.
        for (size_t i = 0; i < printers.size(); ++i)
            if (printers[i].driver == driver && printers[i].device == device)
                found = i;
    }
    GlobalUnlock(devNames);
    return found;
}

DEVMODE defaultMode(const PrinterInfo& printer, const DEVMODE& previous) {
    DEVMODE mode{};
    // The copy stops one short of the field, whose last byte is already zero, so a long name is
    // cut but still terminated.
    std::strncpy(mode.dmDeviceName, printer.device.c_str(), CCHDEVICENAME - 1);
    mode.dmSpecVersion = DM_SPECVERSION;
    mode.dmSize = sizeof(DEVMODE);
    mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
    mode.dmOrientation =
        previous.dmOrientation == DMORIENT_LANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    mode.dmPaperSize = printer.paperSize;
    mode.dmCopies = previous.dmCopies > 0 ? previous.dmCopies : 1;
    return mode;
}

DEVMODE modeFor(const PrinterInfo& printer, HGLOBAL devMode) {
    DEVMODE mode = defaultMode(printer, DEVMODE{});
    if (GlobalSize(devMode) < sizeof(DEVMODE))
        return mode;
    const auto* given = static_cast<const DEVMODE*>(GlobalLock(devMode));
    if (!given)
        return mode;
    // Compares as many characters as defaultMode stores, so a printer whose name was cut still
    // recognises its own block.
    if (strncmp(given->dmDeviceName, printer.device.c_str(), CCHDEVICENAME - 1) == 0) {
        if (given->dmOrientation == DMORIENT_LANDSCAPE)
            mode.dmOrientation = DMORIENT_LANDSCAPE;
        // Another paper size leaves the printer's own in place.
        if (given->dmPaperSize == DMPAPER_A4 || given->dmPaperSize == DMPAPER_LETTER)
            mode.dmPaperSize = given->dmPaperSize;
        if (given->dmCopies > 0)
            mode.dmCopies = given->dmCopies;
    }
    GlobalUnlock(devMode);
    return mode;
}

namespace {

// The block, grown or made to size; null when neither works.
HGLOBAL sized(HGLOBAL block, DWORD size) {
    if (block && GlobalReAlloc(block, size, GMEM_MOVEABLE))
        return block;
    // The old block is gone after this, so the caller must replace its handle with the returned
    // one, as storeChoice does.
    if (block)
        GlobalFree(block);
    return GlobalAlloc(GHND, size);
}

}  // namespace

bool storeChoice(PRINTDLG& pd, const PrinterInfo& printer, bool isDefault, const DEVMODE& mode) {
    const std::string strings[] = {printer.driver, printer.device, printer.port};
    DWORD size = sizeof(DEVNAMES);
    // One more byte each for the terminator: "PS", "Laser" and "LPT1:" add 3 + 6 + 6 = 15.
    for (const std::string& s : strings) size += DWORD(s.size() + 1);
    pd.hDevNames = sized(pd.hDevNames, size);
    pd.hDevMode = sized(pd.hDevMode, sizeof(DEVMODE));
    char* names = static_cast<char*>(GlobalLock(pd.hDevNames));
    auto* devMode = static_cast<DEVMODE*>(GlobalLock(pd.hDevMode));
    bool ok = names && devMode;
    if (ok) {
        DEVNAMES header{};
        WORD offset = sizeof(DEVNAMES);
        WORD* offsets[] = {&header.wDriverOffset, &header.wDeviceOffset, &header.wOutputOffset};
        // Offsets count from the start of the block: after an 8-byte header those three strings
        // land at 8, 11 and 17.
        for (int i = 0; i < 3; ++i) {
            *offsets[i] = offset;
            std::memcpy(names + offset, strings[i].c_str(), strings[i].size() + 1);
            offset = WORD(offset + strings[i].size() + 1);
        }
        header.wDefault = isDefault ? DN_DEFAULTPRN : 0;
        std::memcpy(names, &header, sizeof header);
        *devMode = mode;
    }
    if (names)
        GlobalUnlock(pd.hDevNames);
    if (devMode)
        GlobalUnlock(pd.hDevMode);
    return ok;
}

}  // namespace platform::commdlg
