#pragma once
// The printers GDI can open, and where a document's bytes go: a CUPS job or a file.

#include "platform/gdi/printer.h"

// std
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::gdi {

struct PrinterInfo {
    std::string driver;  // PRINTER_DRIVER_CUPS or PRINTER_DRIVER_PDF
    std::string device;  // the CUPS destination's name, or "PDF"
    std::string port;    // the CUPS server's address, or "FILE:"
    bool isDefault = false;
    int paperSize = DMPAPER_LETTER;  // the destination's default medium
};

// The CUPS destinations of the server that libcups names (the default one first), then "PDF".
// A server that is not there costs at most about a second and lists nothing.
std::vector<PrinterInfo> listPrinters();
// The printer of that driver and device, or null.
std::unique_ptr<PrinterInfo> findPrinter(const std::string& driver, const std::string& device);

// Asks the user for the file a "FILE:" document goes to; false when the user cancelled.
// Installed by the common dialogs; without it, a document without DOCINFO's lpszOutput fails.
using OutputFileHook = std::function<bool(const std::string& title, std::string& path)>;
void setOutputFileHook(OutputFileHook hook);
bool askOutputFile(const std::string& title, std::string& path);

// The bytes of one document.
class PrintOutput {
public:
    virtual ~PrintOutput() = default;
    // Makes the job or the temporary file; false with nothing left behind.
    virtual bool open(const std::string& title) = 0;
    virtual bool write(const unsigned char* data, size_t length) = 0;
    // The job is complete: submitted, or renamed into place.
    virtual bool finish() = 0;
    // The job is cancelled, or the temporary file removed.
    virtual void cancel() = 0;

    // Why the last call that returned false failed, as a sentence for the user; empty when
    // the cause is not known.
    const std::string& failure() const { return m_failure; }

protected:
    std::string m_failure;
};

std::unique_ptr<PrintOutput> fileOutput(const std::string& path);
std::unique_ptr<PrintOutput> cupsOutput(const std::string& destination, int copies);

}  // namespace platform::gdi
