// Printer DCs: a PDF surface per document, its bytes handed to the printer's output as cairo
// produces them, the abort procedure called between pages and while the output takes them.

#include "platform/gdi/printer.h"

// platform
#include "platform/gdi/internal/dc.h"
#include "platform/gdi/internal/printers.h"
#include "platform/gdi/printer_faults.h"

// std
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

// platform
#include <cairo-pdf.h>

namespace platform::gdi {

namespace {

// Counters shared by all printer DCs in the process; they change only here and are read through
// GetPrinterCounts.
PRINTERCOUNTS g_counts = {};
PRINTERPAGEHOOK g_pageHook = nullptr;

// One injected failure for one kind of call. While armed, `skip` counts the calls that still pass
// before one fails.
struct PendingFault {
    bool armed = false;
    int skip = 0;
};
PendingFault g_faults[kPrinterCallCount];

// Tells whether this call must fail, using up the fault as it goes. With skip = 1 the first call
// passes and lowers skip to 0, the second fails and disarms, and the third passes again.
bool takeFault(PrinterCall call) {
    PendingFault& f = g_faults[call];
    if (!f.armed)
        return false;
    if (f.skip > 0) {
        --f.skip;
        return false;
    }
    f.armed = false;
    return true;
}

constexpr int kDpi = 300;
// A quarter inch all round: about what printers cannot reach anyway, so a PDF and a printed
// page carry the same lines.
constexpr int kMargin = kDpi / 4;
constexpr double kDefaultPoints = 10;
// Bytes gathered before they go to the output (and the abort procedure gets a turn).
constexpr size_t kChunk = 64 * 1024;

struct Paper {
    double width = 612;  // points
    double height = 792;
};

// Any size other than A4 is laid out as Letter, and any orientation other than landscape as
// portrait. CreateDC stores the printer's own default size unchecked, so other values can arrive
// here.
Paper paperOf(const DEVMODE& mode) {
    Paper p = mode.dmPaperSize == DMPAPER_A4 ? Paper{595.28, 841.89} : Paper{612, 792};
    if (mode.dmOrientation == DMORIENT_LANDSCAPE)
        std::swap(p.width, p.height);
    return p;
}

// Points to the nearest printer dot: an A4 width of 595.28 points is 2480.33 dots and gives 2480,
// its height of 841.89 is 3507.88 and gives 3508.
int toDots(double points) {
    return int(points * kDpi / 72 + 0.5);
}

// The document side of a printer DC, owned by its Dc through `extension`. cairo writes the PDF
// into take, which gathers chunks for m_output; the public methods move the state and report
// failures seen on the way.
class PrinterDc : public DcExtension {
public:
    // StartDoc goes from Idle to Document, StartPage to Page and EndPage back to Document. EndDoc
    // is accepted in Document or Page, and ending or abandoning a document returns to Idle.
    enum class State { Idle, Document, Page };

    PrinterDc(PrinterInfo printer, const DEVMODE& mode)
        : m_printer(std::move(printer)), m_mode(mode) {
        ++g_counts.nLiveDCs;
    }
    ~PrinterDc() override {
        // An open document's surface still has this object as its write closure, so it must be
        // finished before the object goes.
        abandon();
        --g_counts.nLiveDCs;
    }

    void textDrawn() override { ++g_counts.nTextOuts; }
    const std::string& failure() const { return m_failure; }

    // Called once the handle table has issued a handle, since the abort procedure is given it.
    // Until then m_dc is null, which is harmless because an idle object's abandon returns before
    // using it.
    void attach(HDC handle, Dc* dc) {
        m_handle = handle;
        m_dc = dc;
    }
    Paper paper() const { return paperOf(m_mode); }
    // Accepted in every state and kept from one document to the next; null removes the procedure.
    int setAbortProc(ABORTPROC proc) {
        m_abortProc = proc;
        return 1;
    }

    int startDoc(const DOCINFO* info) {
        if (m_state != State::Idle)
            return SP_ERROR;
        // Both strings are copied, so the caller's DOCINFO is not needed after this call.
        std::string title = info && info->lpszDocName ? info->lpszDocName : "";
        std::string target = info && info->lpszOutput ? info->lpszOutput : "";
        // "FILE:" names the port and not a file, so it counts as no output given: the PDF printer
        // then asks for a name and a CUPS printer makes a job.
        if (target == PRINTER_FILE_PORT)
            target.clear();
        if (takeFault(kPrinterStartDoc))
            return SP_ERROR;
        if (target.empty() && m_printer.driver == PRINTER_DRIVER_PDF &&
            !askOutputFile(title, target))
            return SP_USERABORT;
        m_output = target.empty() ? cupsOutput(m_printer.device, std::max(1, m_mode.dmCopies))
                                  : fileOutput(target);
        m_failure.clear();
        // A failed open leaves nothing behind, so dropping the output is enough. Once it has
        // succeeded, each failing path must call cancel.
        if (!m_output->open(title)) {
            m_failure = m_output->failure();
            m_output.reset();
            return SP_ERROR;
        }
        Paper p = paper();
        // The page size is in points, as cairo's PDF surfaces measure it. `this` is the closure,
        // so the object must not move or die before the surface is finished.
        cairo_surface_t* pdf =
            cairo_pdf_surface_create_for_stream(&PrinterDc::take, this, p.width, p.height);
        cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, title.c_str());
        cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_CREATOR, "Byteloom");
        // These flags outlive the document that set them, and abortDoc relies on that. Left set,
        // m_discard would swallow the new document's bytes and m_failed would refuse them.
        m_failed = false;
        m_userAborted = false;
        m_discard = false;
        m_buffer.clear();
        if (!m_dc->retarget(pdf)) {
            cairo_surface_destroy(pdf);
            m_output->cancel();
            m_output.reset();
            return SP_ERROR;
        }
        m_pdf = pdf;
        m_state = State::Document;
        ++g_counts.nDocs;
        return 1;
    }

    int startPage() {
        if (m_state != State::Document)
            return SP_ERROR;
        // The abort procedure may have said stop while drawing pushed bytes out; the document is
        // ended here, at the next call, outside cairo's write callback.
        if (m_userAborted) {
            abandon();
            return SP_APPABORT;
        }
        if (takeFault(kPrinterStartPage))
            return SP_ERROR;
        // Only the state changes, as the PDF surface is already on a blank page. The hook gets the
        // running count since the last reset, across documents and DCs.
        m_state = State::Page;
        ++g_counts.nPages;
        if (g_pageHook)
            g_pageHook(g_counts.nPages);
        return 1;
    }

    int endPage() {
        if (m_state != State::Page)
            return SP_ERROR;
        if (takeFault(kPrinterEndPage))
            return SP_ERROR;
        // Emitting the page can run take, and so a flush and the abort procedure, before this
        // returns. A refused write shows up in the surface's status, read below.
        cairo_show_page(m_dc->cr());
        m_state = State::Document;
        if (cairo_surface_status(m_pdf) != CAIRO_STATUS_SUCCESS)
            m_failed = true;
        callAbortProc();
        if (m_userAborted) {
            abandon();
            return SP_APPABORT;
        }
        return m_failed ? SP_ERROR : 1;
    }

    int endDoc() {
        if (m_state == State::Idle)
            return SP_ERROR;
        if (m_userAborted) {
            abandon();
            return SP_APPABORT;
        }
        // A page still open is emitted as if EndPage had been called, though without its separate
        // call of the abort procedure.
        if (m_state == State::Page)
            cairo_show_page(m_dc->cr());
        if (takeFault(kPrinterEndDoc))
            m_failed = true;
        // The order matters: cairo writes the end of the PDF only when the surface is finished,
        // flush then sends the last bytes short of a full chunk, and only then may the output
        // complete the job.
        cairo_surface_finish(m_pdf);
        if (cairo_surface_status(m_pdf) != CAIRO_STATUS_SUCCESS)
            m_failed = true;
        if (!m_failed)
            flush();
        if (m_failed || !m_output->finish()) {
            // If m_failed is clear, finish itself refused, so its reason is fetched now. Otherwise
            // flush has already stored the reason, if there was one.
            if (!m_failed)
                m_failure = m_output->failure();
            abandon();
            return SP_ERROR;
        }
        m_output.reset();
        endSurface();
        return 1;
    }

    int abortDoc() {
        // A document the abort procedure abandoned is already gone; aborting it succeeds.
        if (m_state == State::Idle && !m_output)
            return m_userAborted ? 1 : SP_ERROR;
        abandon();
        return 1;
    }

    // Ends the document without output: nothing more reaches the printer, the job is
    // cancelled or the temporary file removed.
    void abandon() {
        if (m_state == State::Idle && !m_output)
            return;
        // Finishing the surface makes cairo write out the rest of the PDF. With m_discard set
        // first, take accepts and drops those bytes instead of sending them to an output about to
        // be cancelled.
        m_discard = true;
        if (m_pdf)
            cairo_surface_finish(m_pdf);
        if (m_output)
            m_output->cancel();
        m_output.reset();
        endSurface();
    }

private:
    // cairo's write callback. An error returned here puts the surface into an error state, which
    // endPage and endDoc look for.
    static cairo_status_t take(void* closure, const unsigned char* data, unsigned int length) {
        auto* self = static_cast<PrinterDc*>(closure);
        if (self->m_discard)
            return CAIRO_STATUS_SUCCESS;
        if (self->m_failed)
            return CAIRO_STATUS_WRITE_ERROR;
        self->m_buffer.insert(self->m_buffer.end(), data, data + length);
        // The whole buffer goes at once, not exactly kChunk: pieces of 40,000 and 30,000 bytes
        // leave as one write of 70,000, since the first stays below 65,536.
        if (self->m_buffer.size() >= kChunk) {
            self->flush();
            self->callAbortProc();
        }
        return self->m_failed ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
    }

    void flush() {
        // After a failure nothing more is written, as a document with a gap in it is useless. An
        // empty buffer also leaves an armed write fault waiting.
        if (m_buffer.empty() || m_failed || !m_output)
            return;
        // An injected fault leaves m_failure empty, so GetPrinterFailure reports no known cause.
        if (takeFault(kPrinterWrite)) {
            m_failed = true;
        } else if (!m_output->write(m_buffer.data(), m_buffer.size())) {
            m_failed = true;
            m_failure = m_output->failure();
        }
        m_buffer.clear();
    }

    // Only records the answer. It can run inside take, in the middle of cairo's writing, where the
    // surface must not be torn down; the document calls act on m_userAborted later.
    void callAbortProc() {
        if (!m_abortProc || m_userAborted || m_inAbortProc)
            return;
        ++g_counts.nAbortCalls;
        // Keeps the procedure from being entered again when something it does pushes out more
        // bytes.
        m_inAbortProc = true;
        BOOL goOn = m_abortProc(m_handle, m_failed ? SP_ERROR : 0);
        m_inAbortProc = false;
        if (!goOn)
            m_userAborted = true;
    }

    // Back to a surface that writes nothing, for measuring until the next document.
    void endSurface() {
        m_state = State::Idle;
        m_buffer.clear();
        m_buffer.shrink_to_fit();
        if (!m_pdf)
            return;
        Paper p = paper();
        cairo_surface_t* idle =
            cairo_pdf_surface_create_for_stream(nullptr, nullptr, p.width, p.height);
        // The Dc must be off the document's surface before our reference to that goes. The idle
        // surface has the same page size, so the DC stays usable, and the Dc holds it after our
        // reference is dropped.
        m_dc->retarget(idle);
        cairo_surface_destroy(idle);
        cairo_surface_destroy(m_pdf);
        m_pdf = nullptr;
    }

    PrinterInfo m_printer;
    DEVMODE m_mode;
    HDC m_handle;
    Dc* m_dc = nullptr;
    ABORTPROC m_abortProc = nullptr;
    State m_state = State::Idle;
    std::unique_ptr<PrintOutput> m_output;
    cairo_surface_t* m_pdf = nullptr;  // our reference to the document's surface
    std::vector<unsigned char> m_buffer;
    bool m_failed = false;       // the output refused bytes
    bool m_userAborted = false;  // the abort procedure said stop
    bool m_discard = false;
    bool m_inAbortProc = false;
    std::string m_failure;  // the output's reason for the last failure
};

// Null for a stale handle and for a DC that is not a printer's; the document calls turn that into
// SP_ERROR.
PrinterDc* printerOf(HDC dc) {
    Dc* d = findDc(dc);
    return d ? dynamic_cast<PrinterDc*>(d->extension.get()) : nullptr;
}

}  // namespace

}  // namespace platform::gdi

using namespace platform::gdi;

// Replaces a fault already pending for the same call; with nSkip at 0 the very next such call
// fails.
void FailPrinterCall(PrinterCall call, int nSkip) {
    if (call < 0 || call >= kPrinterCallCount)
        return;
    g_faults[call] = PendingFault{true, nSkip};
}

void ClearPrinterFaults() {
    for (PendingFault& f : g_faults) f = PendingFault{};
}

void SetPrinterPageHook(PRINTERPAGEHOOK hook) {
    g_pageHook = hook;
}

const PRINTERCOUNTS& GetPrinterCounts() {
    return g_counts;
}

void ResetPrinterCounts() {
    // Living DCs still subtract themselves when they are destroyed, so zeroing this count would
    // drive it below zero.
    long live = g_counts.nLiveDCs;
    g_counts = PRINTERCOUNTS{};
    g_counts.nLiveDCs = live;
}

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* init) {
    if (!driver || !device)
        return HDC();
    std::unique_ptr<PrinterInfo> printer = findPrinter(driver, device);
    if (!printer)
        return HDC();
    DEVMODE mode{};
    // The structure starts zeroed and one byte is held back, so a longer name is cut and still
    // terminated.
    std::strncpy(mode.dmDeviceName, device, CCHDEVICENAME - 1);
    mode.dmSpecVersion = DM_SPECVERSION;
    mode.dmSize = sizeof(DEVMODE);
    mode.dmOrientation = DMORIENT_PORTRAIT;
    mode.dmPaperSize = printer->paperSize;
    mode.dmCopies = 1;
    // Only members flagged in dmFields count, and an unusable value keeps the default instead of
    // failing the call. Copies are held to 999.
    if (init) {
        if ((init->dmFields & DM_ORIENTATION) &&
            (init->dmOrientation == DMORIENT_PORTRAIT || init->dmOrientation == DMORIENT_LANDSCAPE))
            mode.dmOrientation = init->dmOrientation;
        if ((init->dmFields & DM_PAPERSIZE) &&
            (init->dmPaperSize == DMPAPER_LETTER || init->dmPaperSize == DMPAPER_A4))
            mode.dmPaperSize = init->dmPaperSize;
        if ((init->dmFields & DM_COPIES) && init->dmCopies > 0)
            mode.dmCopies = std::min(init->dmCopies, 999);
    }
    auto extension = std::make_unique<PrinterDc>(std::move(*printer), mode);
    Paper paper = extension->paper();

    DcTarget target;
    target.surface =
        cairo_pdf_surface_create_for_stream(nullptr, nullptr, paper.width, paper.height);
    // Logical (0,0) lies 75 dots in from the paper's corner, and the extent loses the margin on
    // both sides: Letter's 2550 by 3300 dots become 2400 by 3150.
    target.origin = POINT{kMargin, kMargin};
    target.dpi = kDpi;
    target.extent = SIZE{toDots(paper.width) - 2 * kMargin, toDots(paper.height) - 2 * kMargin};
    auto dc = std::make_shared<Dc>(target, true);
    if (!dc->ok())
        return HDC();
    // Ten points at 300 dpi, about 41.67 dots, for fonts that ask for no height.
    dc->setDefaultEm(kDefaultPoints * kDpi / 72);
    Dc* raw = dc.get();
    HDC handle(dcTable().add(std::move(dc)));
    if (!handle)
        return HDC();
    extension->attach(handle, raw);
    raw->extension = std::move(extension);
    return handle;
}

int SetAbortProc(HDC dc, ABORTPROC abortProc) {
    PrinterDc* p = printerOf(dc);
    return p ? p->setAbortProc(abortProc) : SP_ERROR;
}

int StartDoc(HDC dc, const DOCINFO* docInfo) {
    PrinterDc* p = printerOf(dc);
    return p ? p->startDoc(docInfo) : SP_ERROR;
}

int StartPage(HDC dc) {
    PrinterDc* p = printerOf(dc);
    return p ? p->startPage() : SP_ERROR;
}

int EndPage(HDC dc) {
    PrinterDc* p = printerOf(dc);
    return p ? p->endPage() : SP_ERROR;
}

int EndDoc(HDC dc) {
    PrinterDc* p = printerOf(dc);
    return p ? p->endDoc() : SP_ERROR;
}

int AbortDoc(HDC dc) {
    PrinterDc* p = printerOf(dc);
    return p ? p->abortDoc() : SP_ERROR;
}

int GetPrinterFailure(HDC dc, LPSTR lpszText, int cbText) {
    PrinterDc* p = printerOf(dc);
    if (!p || !lpszText || cbText <= 0)
        return 0;
    const std::string& text = p->failure();
    // One byte is kept for the terminator: with cbText 5, "Disk full" is copied as "Disk" and 4 is
    // returned.
    const size_t n = std::min(text.size(), size_t(cbText - 1));
    std::memcpy(lpszText, text.data(), n);
    lpszText[n] = '\0';
    return int(n);
}

int Escape(HDC dc, int escape, int cbInput, LPCSTR lpInData, void* lpOutData) {
    // Escape answers 0 for a handle that is no printer, where the direct calls give SP_ERROR.
    if (!printerOf(dc))
        return 0;
    switch (escape) {
        case QUERYESCSUPPORT: {
            if (!lpInData || cbInput < int(sizeof(int)))
                return 0;
            int asked = 0;
            // Copied bytewise because the caller's pointer need not be aligned for an int. The
            // list below must match the cases of the outer switch.
            std::memcpy(&asked, lpInData, sizeof asked);
            switch (asked) {
                case NEWFRAME:
                case ABORTDOC:
                case QUERYESCSUPPORT:
                case SETABORTPROC:
                case STARTDOC:
                case ENDDOC:
                    return 1;
                default:
                    return 0;
            }
        }
        case STARTDOC: {
            // The title need not be terminated: cbInput says how long it is.
            std::string title;
            if (lpInData && cbInput > 0)
                title.assign(lpInData, strnlen(lpInData, size_t(cbInput)));
            // `info` borrows the title's characters, which live until StartDoc has returned. With
            // no output named, the printer decides where the document goes.
            DOCINFO info{sizeof(DOCINFO), title.c_str(), nullptr};
            return StartDoc(dc, &info);
        }
        case ENDDOC:
            return EndDoc(dc);
        case NEWFRAME: {
            // A new page is open afterwards, so the last page of a document should end with
            // EndPage or ENDDOC; another NEWFRAME would add a blank one.
            int r = EndPage(dc);
            return r < 0 ? r : StartPage(dc);
        }
        case ABORTDOC:
            return AbortDoc(dc);
        case SETABORTPROC:
            // The pointer is itself the procedure, not the address of one.
            return SetAbortProc(dc, reinterpret_cast<ABORTPROC>(const_cast<char*>(lpInData)));
        default:
            return 0;
    }
}
