// The printer list: the CUPS server's destinations and the one file printer.

#include "platform/gdi/internal/printers.h"

// std
#include <algorithm>
#include <cstring>

// platform
#include <cups/cups.h>

namespace platform::gdi {

namespace {

OutputFileHook& outputFileHook() {
    static OutputFileHook hook;
    return hook;
}

// A server that accepts the connection and then says nothing is given up on (libcups retries a
// few times, so the list then takes a few seconds).
constexpr double kListTimeoutSeconds = 1;

int giveUp(http_t*, void*) {
    return 0;
}

int paperOfMedia(const char* media) {
    if (!media)
        return DMPAPER_LETTER;
    return std::strstr(media, "a4") || std::strstr(media, "A4") ? DMPAPER_A4 : DMPAPER_LETTER;
}

}  // namespace

std::vector<PrinterInfo> listPrinters() {
    std::vector<PrinterInfo> printers;
    // An explicit connection with a short time limit: a server that is not there must not
    // keep a dialog waiting.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                1000, nullptr);
    if (http) {
        httpSetTimeout(http, kListTimeoutSeconds, giveUp, nullptr);
        cups_dest_t* dests = nullptr;
        int count = cupsGetDests2(http, &dests);
        for (int i = 0; i < count; ++i) {
            const cups_dest_t& d = dests[i];
            if (d.instance)
                continue;
            PrinterInfo p;
            p.driver = PRINTER_DRIVER_CUPS;
            p.device = d.name;
            p.port = cupsServer();
            p.isDefault = d.is_default != 0;
            const char* media = cupsGetOption("media", d.num_options, d.options);
            if (!media)
                media = cupsGetOption("media-default", d.num_options, d.options);
            p.paperSize = paperOfMedia(media);
            printers.push_back(std::move(p));
        }
        cupsFreeDests(count, dests);
        httpClose(http);
        std::stable_partition(printers.begin(), printers.end(),
                              [](const PrinterInfo& p) { return p.isDefault; });
    }
    PrinterInfo pdf;
    pdf.driver = PRINTER_DRIVER_PDF;
    pdf.device = PRINTER_PDF_DEVICE;
    pdf.port = PRINTER_FILE_PORT;
    pdf.isDefault = printers.empty();
    printers.push_back(std::move(pdf));
    return printers;
}

std::unique_ptr<PrinterInfo> findPrinter(const std::string& driver, const std::string& device) {
    if (driver == PRINTER_DRIVER_PDF) {
        if (device != PRINTER_PDF_DEVICE)
            return nullptr;
        auto p = std::make_unique<PrinterInfo>();
        p->driver = PRINTER_DRIVER_PDF;
        p->device = PRINTER_PDF_DEVICE;
        p->port = PRINTER_FILE_PORT;
        return p;
    }
    if (driver != PRINTER_DRIVER_CUPS)
        return nullptr;
    for (PrinterInfo& p : listPrinters())
        if (p.driver == driver && p.device == device)
            return std::make_unique<PrinterInfo>(std::move(p));
    return nullptr;
}

void setOutputFileHook(OutputFileHook hook) {
    outputFileHook() = std::move(hook);
}

bool askOutputFile(const std::string& title, std::string& path) {
    return outputFileHook() && outputFileHook()(title, path);
}

}  // namespace platform::gdi
