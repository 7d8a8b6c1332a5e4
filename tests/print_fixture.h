#pragma once
// For the printing tests: the program with a file open, printed through the menus and the
// print dialogs as a user prints it, and what was printed read back with pdftotext and pdfinfo.

#include "tests/app_fixture.h"

// program
#include "print/print_job.h"

// platform
#include "platform/gdi/printer.h"
#include "platform/gdi/printer_faults.h"

// std
#include <cstdio>

// host
#include <cups/cups.h>
#include <sstream>

namespace app_test {

inline std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// A dump line as the screen shows it, built here independently of the program.
inline std::string ExpectedLine(long lLine, long lEnd, bool bDecimal) {
    char sz[32];
    std::snprintf(sz, sizeof sz, bDecimal ? "%08lu  " : "%08lX  ", lLine);
    std::string line(76, ' ');
    line.replace(0, 10, sz);
    for (int i = 0; i < 16 && lLine + i < lEnd; ++i) {
        BYTE b = PatternByte(lLine + i);
        std::snprintf(sz, sizeof sz, "%02X", b);
        line.replace(size_t(10 + 3 * i + (i >= 8)), 2, sz);
        line[size_t(60 + i)] = b >= 0x20 && b <= 0x7F ? char(b) : '.';
    }
    return line;
}

// DEL is printable by the dump's rule but no face has a glyph for it: the PDF shows the missing
// glyph, which pdftotext reads as U+FFFD.
inline std::string AsExtracted(std::string line) {
    for (size_t i = line.find('\x7F'); i != std::string::npos; i = line.find('\x7F', i + 3))
        line.replace(i, 1, "\xEF\xBF\xBD");
    return line;
}

// The printed pages: the lines of each page, without the margin's indent and trailing blanks.
inline std::vector<std::vector<std::string>> PrintedPages(const std::string& pdf) {
    // The default font advances 25 dots at 300 dpi: 6 points.
    std::string text = RunCommand("pdftotext -fixed 6 '" + pdf + "' - 2>&1");
    std::vector<std::vector<std::string>> pages(1);
    std::istringstream in(text);
    std::string line;
    size_t indent = std::string::npos;
    while (std::getline(in, line)) {
        while (!line.empty() && line[0] == '\f') {
            pages.emplace_back();
            line.erase(0, 1);
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (line.empty())
            continue;
        if (indent == std::string::npos)
            indent = line.find_first_not_of(' ');
        pages.back().push_back(line.substr(std::min(indent, line.size())));
    }
    while (!pages.empty() && pages.back().empty()) pages.pop_back();
    return pages;
}

inline int PdfPageCount(const std::string& pdf) {
    std::istringstream in(RunCommand("pdfinfo '" + pdf + "' 2>/dev/null"));
    std::string key;
    int pages = -1;
    while (in >> key)
        if (key == "Pages:")
            in >> pages;
    return pages;
}

inline std::string PdfTitle(const std::string& pdf) {
    std::istringstream in(RunCommand("pdfinfo '" + pdf + "' 2>/dev/null"));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Title:", 0) == 0)
            return line.substr(line.find_first_not_of(' ', 6));
    return "";
}

// Lines on a page of the default printer, measured as the program measures them.
inline int LinesPerPage() {
    HDC hDC = CreateDC(PRINTER_DRIVER_PDF, PRINTER_PDF_DEVICE, PRINTER_FILE_PORT, nullptr);
    HFONT hFont = CreateFont(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH, nullptr);
    HFONT hOld = SelectObject(hDC, hFont);
    int n = GetDeviceCaps(hDC, VERTRES) / HIWORD(GetTextExtent(hDC, "CC", 2));
    SelectObject(hDC, hOld);
    DeleteObject(hFont);
    DeleteDC(hDC);
    return n;
}

// What a test does as the printer starts a page (pages counted since ResetPrinterCounts).
inline std::function<void(long)> g_pageAction;
inline void RunPageAction(long nPages) {
    if (g_pageAction)
        g_pageAction(nPages);
}

class PrintFixture : public AppFixture {
protected:
    PrintFixture() {
        // No host printer takes part: a server that is not there, unless a test starts one.
        ::setenv("CUPS_SERVER", (m_dir.Path() + "/no-cups.sock").c_str(), 1);
        cupsSetServer(nullptr);
        ClearPrinterFaults();
        ResetPrinterCounts();
    }
    ~PrintFixture() override {
        ClearPrinterFaults();
        SetPrinterPageHook(nullptr);
        g_pageAction = nullptr;
    }
    void OnPage(std::function<void(long)> action) {
        g_pageAction = std::move(action);
        SetPrinterPageHook(&RunPageAction);
    }

    HWND Open(const std::string& name, long lLength) {
        std::string path = m_dir.MakePatternFile(name, lLength);
        g_pMainFrame->OpenDocument(path.c_str(), FALSE);
        EXPECT_TRUE(Idle());
        return ActiveDocument();
    }
    CDumpView& View() { return Doc(ActiveDocument())->m_view; }
    void Select(long lFrom, long lTo) {
        View().MoveCaret(lFrom, 0, TRUE);
        View().m_extending = TRUE;
        View().MoveCaret(lTo, 0, TRUE);
        View().m_extending = FALSE;
    }

    // Keys for the print command ("&imprimir") and print setup, in the document menu.
    void ChoosePrint() {
        m_session->press("Alt+a");
        m_session->press("i");
        EXPECT_TRUE(Idle());
    }
    void ChoosePrintSetup() {
        // "Cerrar" takes the first 'c', "Configurar Impresora" the second.
        for (const char* key : {"Alt+a", "c", "c", "Enter"}) m_session->press(key);
        EXPECT_TRUE(Idle());
    }

    // Plans the print dialog (the keys, then Enter), the file name and the progress dialog.
    void PlanPrintToFile(const std::string& path, std::vector<std::string> dialogKeys = {},
                         std::function<void(HWND)> progress = nullptr) {
        OnDialog("Print", [this, dialogKeys](HWND) {
            for (const std::string& k : dialogKeys) m_session->press(k);
            m_session->press("Enter");
        });
        OnDialog("Print To File", [this, path](HWND) {
            m_session->type(path);
            m_session->press("Enter");
        });
        OnDialog(
            "Byteloom Imprimir", progress ? progress : [](HWND) {});
    }
    // The progress dialog may end before the user looked at it.
    void ForgetProgressDialog() {
        while (!m_dialogActions.empty() && m_dialogActions.front().first == "Byteloom Imprimir")
            m_dialogActions.pop_front();
    }
    std::string PrintToFile(const std::string& name, std::vector<std::string> dialogKeys = {}) {
        std::string out = m_dir.Path() + "/" + name;
        PlanPrintToFile(out, std::move(dialogKeys));
        ChoosePrint();
        ForgetProgressDialog();
        return out;
    }

    void ExpectPrinted(const std::string& pdf, long lFrom, long lEnd, bool bDecimal,
                       const char* szWhat) {
        SCOPED_TRACE(szWhat);
        const int nPerPage = LinesPerPage();
        auto pages = PrintedPages(pdf);
        const long nLines = (lEnd - (lFrom & ~15L) + 15) / 16;
        ASSERT_EQ(long(pages.size()), (nLines + nPerPage - 1) / nPerPage);
        EXPECT_EQ(PdfPageCount(pdf), int(pages.size()));
        long lLine = lFrom & ~15L;
        for (size_t p = 0; p < pages.size(); ++p) {
            for (size_t i = 0; i < pages[p].size(); ++i, lLine += 16) {
                std::string expected = AsExtracted(ExpectedLine(lLine, lEnd, bDecimal));
                while (!expected.empty() && expected.back() == ' ') expected.pop_back();
                ASSERT_EQ(pages[p][i], expected) << "page " << p + 1 << " line " << i;
            }
            if (p + 1 < pages.size()) {
                EXPECT_EQ(long(pages[p].size()), nPerPage) << "page " << p + 1 << " is full";
            }
        }
        EXPECT_EQ(lLine, ((lEnd + 15) & ~15L)) << "every line printed, once";
    }

    // After every ending: the frame takes input again, no printer DC or progress dialog is left.
    void ExpectJobGone() {
        EXPECT_TRUE(IsWindowEnabled(m_hFrame));
        EXPECT_EQ(GetPrinterCounts().nLiveDCs, 0);
        ASSERT_TRUE(g_pPrintJob);
        EXPECT_FALSE(g_pPrintJob->m_pDC);
        EXPECT_FALSE(g_pPrintJob->m_pAbortDlg);
        EXPECT_FALSE(g_pPrintJob->m_hWndAbort);
    }

    // The ways a user cancels a job from its progress dialog: the button, Escape and, with
    // bSystemMenu, the system menu's Close.
    struct CancelWay {
        const char* name;
        std::function<void(HWND)> press;
    };
    std::vector<CancelWay> CancelWays(bool bSystemMenu) {
        std::vector<CancelWay> ways = {
            {"the Cancelar button",
             [this](HWND hDlg) {
                 m_session->click(GetDlgItem(hDlg, IDCANCEL), POINT{8, 6});
             }},
            {"Escape", [this](HWND) { m_session->press("Escape"); }},
        };
        if (bSystemMenu)
            ways.push_back(
                {"the system menu's Close", [this](HWND) { m_session->press("Alt+F4"); }});
        return ways;
    }
};

}  // namespace app_test
