// Printing to the "PDF" printer as a user does: the print command, the print dialog, the file
// name box, the progress dialog; then the PDF read back line by line.

#include "tests/print_fixture.h"

// platform
#include "platform/kernel/file_faults.h"

// std
#include <chrono>
#include <cstring>
#include <filesystem>

// host
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace app_test {
namespace {

class PrintTest : public PrintFixture {};

TEST_F(PrintTest, WholeFileAsDumpLines) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open("DATA.BIN", 1000));
    std::string pdf = PrintToFile("whole.pdf");
    EXPECT_TRUE(m_unexpected.empty()) << m_unexpected.front();
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
    ExpectPrinted(pdf, 0, 1000, false, "whole file");
    EXPECT_EQ(PdfTitle(pdf), "Byteloom - DATA.BIN");
    ExpectJobGone();
    EXPECT_TRUE(m_dialogActions.empty());
}

TEST_F(PrintTest, RangesAndRadix) {
    ASSERT_TRUE(Start());
    const int nPerPage = LinesPerPage();
    ASSERT_GT(nPerPage, 40);
    struct Row {
        const char* name;
        long lLength;
        long lSelFrom, lSelTo;  // -1: no selection
        bool bDecimal;
        std::vector<std::string> keys;  // in the print dialog
        long lFrom, lEnd;               // what must be printed
    };
    const long lPage = 16L * nPerPage;
    const Row rows[] = {
        {"selection of three lines", 256, 0x25, 0x47, false, {}, 0x25, 0x48},
        {"selection given backwards", 256, 0x47, 0x25, false, {}, 0x25, 0x48},
        {"All chosen over the selection", 256, 0x25, 0x47, false, {"Alt+a"}, 0, 256},
        {"decimal offsets", 5000, -1, -1, true, {}, 0, 5000},
        {"longer than a page", lPage + 40, -1, -1, false, {}, 0, lPage + 40},
        {"exactly one page: no empty page after it", lPage, -1, -1, false, {}, 0, lPage},
        {"one byte", 1, -1, -1, false, {}, 0, 1},
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string name = "F" + std::to_string(++n) + ".BIN";
        ASSERT_TRUE(Open(name, r.lLength));
        if (r.lSelFrom >= 0)
            Select(r.lSelFrom, r.lSelTo);
        g_bDecimal = r.bDecimal;
        std::string pdf = PrintToFile(name + ".pdf", r.keys);
        g_bDecimal = FALSE;
        EXPECT_TRUE(m_unexpected.empty()) << m_unexpected.front();
        EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
        ExpectPrinted(pdf, r.lFrom, r.lEnd, r.bDecimal, r.name);
        ExpectJobGone();
    }
}

// What the user sees of the progress dialog each time a page starts; the counter is set
// after the page has started, so it shows the page before (1 for the first).
TEST_F(PrintTest, ProgressDialogCountsPagesAndTheFrameIsDisabledMeanwhile) {
    ASSERT_TRUE(Start());
    const int nPerPage = LinesPerPage();
    const int nPages = 5;
    ASSERT_TRUE(Open("PAGES.BIN", 16L * nPerPage * (nPages - 1) + 16));
    std::vector<int> shown;
    std::vector<std::string> fields;
    bool bFrameEnabled = false;
    OnPage([&](long) {
        HWND hDlg = g_pPrintJob->m_hWndAbort;
        shown.push_back(int(GetDlgItemInt(hDlg, 605, nullptr, TRUE)));
        bFrameEnabled = bFrameEnabled || IsWindowEnabled(m_hFrame) || !IsWindowVisible(hDlg);
        fields.clear();
        char sz[64];
        for (int id : {601, 602, 603}) {
            GetDlgItemText(hDlg, id, sz, sizeof sz);
            fields.push_back(sz);
        }
    });
    std::string out = m_dir.Path() + "/pages.pdf";
    PlanPrintToFile(out);
    ChoosePrint();
    ForgetProgressDialog();
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
    EXPECT_EQ(PdfPageCount(out), nPages);
    EXPECT_EQ(shown, (std::vector<int>{1, 1, 2, 3, 4}));
    EXPECT_FALSE(bFrameEnabled) << "the frame is disabled and the progress dialog shown";
    EXPECT_EQ(fields, (std::vector<std::string>{"Byteloom - PAGES.BIN", "PDF", "FILE:"}));
    ExpectJobGone();
}

// A long file name is cut so that the title keeps to its 31 characters.
TEST_F(PrintTest, LongCaptionIsCutToTheTitle) {
    ASSERT_TRUE(Start());
    struct Row {
        const char* name;
        std::string file;
        std::string title;
    } rows[] = {
        {"fits", "ABCDEFGH.BIN", "Byteloom - ABCDEFGH.BIN"},
        {"cut", "a-rather-long-file-name-for-a-title.bin", "Byteloom - a-rather-long-file-n"},
        // 'a' and nine two-byte letters fill 19 of the 20 bytes: the tenth is not cut in two.
        {"cut between characters",
         "a\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1.bin",
         "Byteloom - a\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1"},
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(Open(r.file, 20));
        std::string pdf = PrintToFile("title" + std::to_string(++n) + ".pdf");
        EXPECT_EQ(PdfTitle(pdf), r.title);
        EXPECT_EQ(std::string(g_pPrintJob->m_szTitle), r.title);
        EXPECT_LE(std::string(g_pPrintJob->m_szTitle).size(), 31u);
    }
}

TEST_F(PrintTest, CancelledDialogsPrintNothing) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open("X.BIN", 100));
    OnDialog("Print", [this](HWND) { m_session->press("Escape"); });
    ChoosePrint();
    EXPECT_EQ(GetPrinterCounts().nDocs, 0);
    EXPECT_TRUE(m_boxes.empty());

    // Cancelled at the file name, the job fails as any STARTDOC that fails.
    OnDialog("Print", [this](HWND) { m_session->press("Enter"); });
    OnDialog("Print To File", [this](HWND) { m_session->press("Escape"); });
    OnDialog("Byteloom Imprimir", [](HWND) {});
    ChoosePrint();
    ForgetProgressDialog();
    EXPECT_EQ(GetPrinterCounts().nDocs, 0);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], "Error printing Byteloom - X.BIN");
    EXPECT_TRUE(m_unexpected.empty()) << m_unexpected.front();
    ExpectJobGone();
}

// Failures of the printer or of the file, each ending with the right message, the frame
// enabled and nothing of the job left.
TEST_F(PrintTest, FailuresEndTheJobAndSaySo) {
    ASSERT_TRUE(Start());
    const int nPerPage = LinesPerPage();
    struct Row {
        const char* name;
        std::function<void()> arm;
        std::string message;
        bool bFileLeft;
    };
    const std::string kError = "Error printing Byteloom - FAIL.BIN";
    const Row rows[] = {
        {"STARTDOC refused", [] { FailPrinterCall(kPrinterStartDoc); }, kError, false},
        {"first StartPage refused", [] { FailPrinterCall(kPrinterStartPage); }, kError, false},
        {"StartPage refused between pages", [] { FailPrinterCall(kPrinterStartPage, 1); }, kError,
         false},
        {"EndPage refused between pages", [] { FailPrinterCall(kPrinterEndPage); }, kError, false},
        {"the output refused", [] { FailPrinterCall(kPrinterWrite); }, kError, false},
        {"EndDoc refused", [] { FailPrinterCall(kPrinterEndDoc); }, kError, false},
    };
    ASSERT_TRUE(Open("FAIL.BIN", 16L * nPerPage * 2 + 16));
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        m_boxes.clear();
        std::string out = m_dir.Path() + "/fail" + std::to_string(++n) + ".pdf";
        PlanPrintToFile(out);
        r.arm();
        ChoosePrint();
        ForgetProgressDialog();
        // The file name box is not reached when STARTDOC is refused before it.
        if (!m_dialogActions.empty() && m_dialogActions.front().first == "Print To File") {
            m_dialogActions.pop_front();
            ForgetProgressDialog();
        }
        ClearPrinterFaults();
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0], r.message);
        EXPECT_EQ(std::filesystem::exists(out), r.bFileLeft);
        EXPECT_TRUE(m_unexpected.empty()) << m_unexpected.front();
        ExpectJobGone();
    }
    // Only the PDF was written in the directory: no temporary file survived.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
        EXPECT_EQ(entry.path().filename().string().rfind(".fail", 0), std::string::npos)
            << entry.path();
}

// Another program cuts the file short as it prints: no invented zeros reach
// the printer, the job fails with the reason, and the user is told of the change.
TEST_F(PrintTest, AFileShortenedByAnotherProgramIsAPrintError) {
    ASSERT_TRUE(Start());
    const long lPage = 16L * LinesPerPage();
    struct Row {
        const char* name;
        long nTruncateAtPage;
    } rows[] = {{"before the first line", 1}, {"at page 2", 2}};
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        m_boxes.clear();
        ASSERT_TRUE(Open("SHORT" + std::to_string(n) + ".BIN", 6 * lPage));
        const std::string path = View().m_path;
        const long lKeep = lPage + 100;
        ResetPrinterCounts();
        OnPage([&](long nPages) {
            if (nPages == r.nTruncateAtPage) {
                EXPECT_EQ(::truncate(path.c_str(), lKeep), 0);
            }
        });
        std::string out = PrintToFile("short" + std::to_string(n++) + ".pdf");
        SetPrinterPageHook(nullptr);
        EXPECT_FALSE(std::filesystem::exists(out));
        ASSERT_EQ(m_boxes.size(), 2u);
        EXPECT_NE(m_boxes[0].find("Its length is now " + std::to_string(lKeep) + " bytes"),
                  std::string::npos)
            << m_boxes[0];
        EXPECT_EQ(m_boxes[1], "Error printing Byteloom - SHORT" + std::to_string(n - 1) +
                                  ".BIN\nThe file was changed by another program.");
        EXPECT_TRUE(m_unexpected.empty()) << m_unexpected.front();
        ExpectJobGone();
    }
}

// A read error at a line is reported as a file error; the pages so far are completed.
TEST_F(PrintTest, ReadErrorIsAFileErrorAndEndsThePrint) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open("READ.BIN", 8192 + 1600));
    std::string out = m_dir.Path() + "/read.pdf";
    PlanPrintToFile(out);
    // The first 8192 bytes are in the read window already; the next read fails.
    FailFileCall(kFileRead, EIO);
    ChoosePrint();
    ForgetProgressDialog();
    ClearFileFaults();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].rfind("File error:", 0), 0u) << m_boxes[0];
    EXPECT_NE(m_boxes[0].find(View().m_path), std::string::npos) << m_boxes[0];
    auto pages = PrintedPages(out);
    ASSERT_FALSE(pages.empty());
    long nPrinted = 0;
    for (const auto& p : pages) nPrinted += long(p.size());
    EXPECT_EQ(nPrinted, 8192 / 16) << "every line before the failed read, and no other";
    ExpectJobGone();
}

}  // namespace
}  // namespace app_test

namespace app_test {
namespace {

// The user cancels as page 3 starts; what the printer had been given is counted when the
// progress dialog has handled the command.
struct Canceller {
    bool bHandled = false;
    PRINTERCOUNTS atCancel{};
    WNDPROC pfnOld = nullptr;
};
Canceller* g_pCanceller = nullptr;

LRESULT CancelSpy(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT r = CallWindowProc(g_pCanceller->pfnOld, hWnd, message, wParam, lParam);
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL && !g_pCanceller->bHandled) {
        g_pCanceller->bHandled = true;
        g_pCanceller->atCancel = GetPrinterCounts();
    }
    return r;
}

class PrintCancelTest : public PrintFixture {
protected:
    // Prints a large file, the user pressing at the start of page 3.
    std::string PrintAndCancel(const std::string& name, std::function<void(HWND)> press,
                               Canceller& c) {
        g_pCanceller = &c;
        OnPage([&c, press](long nPages) {
            if (nPages != 3)
                return;
            HWND hDlg = g_pPrintJob->m_hWndAbort;
            c.pfnOld = reinterpret_cast<WNDPROC>(
                SetWindowLongPtr(hDlg, GWL_WNDPROC, reinterpret_cast<LPARAM>(&CancelSpy)));
            press(hDlg);
        });
        std::string out = m_dir.Path() + "/" + name + ".pdf";
        PlanPrintToFile(out);
        ChoosePrint();
        g_pCanceller = nullptr;
        ForgetProgressDialog();
        return out;
    }
};

TEST_F(PrintCancelTest, CancelStopsBeforeTheNextLineAndSaysSo) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open("BIG.BIN", 1 << 20));
    int n = 0;
    for (const CancelWay& r : CancelWays(true)) {
        SCOPED_TRACE(r.name);
        m_boxes.clear();
        ResetPrinterCounts();
        Canceller c;
        std::string out = PrintAndCancel("big" + std::to_string(++n), r.press, c);
        ASSERT_TRUE(c.bHandled);
        EXPECT_EQ(c.atCancel.nPages, 3) << "handled when page 3 ended";
        EXPECT_EQ(GetPrinterCounts().nTextOuts, c.atCancel.nTextOuts)
            << "no line printed after the cancel was handled";
        EXPECT_EQ(GetPrinterCounts().nPages, 3) << "no page started after it";
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0], "Error printing Byteloom - BIG.BIN");
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_TRUE(m_unexpected.empty()) << m_unexpected.front();
        ExpectJobGone();
    }
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
        EXPECT_EQ(entry.path().filename().string().rfind(".big", 0), std::string::npos)
            << "a temporary file was left: " << entry.path();
}

}  // namespace
}  // namespace app_test

namespace app_test {
namespace {

class PrintServerTest : public PrintFixture {};

// A server that takes the connection and never answers costs a few seconds, not the program.
TEST_F(PrintServerTest, SilentServerListsOnlyPdfAndDoesNotHang) {
    std::string path = m_dir.Path() + "/silent.sock";
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 8), 0);
    ::setenv("CUPS_SERVER", path.c_str(), 1);
    cupsSetServer(nullptr);

    ASSERT_TRUE(Start());
    std::vector<std::string> listed;
    OnDialog("Print Setup", [this, &listed](HWND hDlg) {
        HWND hList = GetDlgItem(hDlg, 0x470);
        for (LRESULT i = 0; i < SendMessage(hList, CB_GETCOUNT, 0, 0); ++i) {
            char sz[256] = "";
            SendMessage(hList, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(sz));
            listed.push_back(sz);
        }
        m_session->press("Escape");
    });
    auto started = std::chrono::steady_clock::now();
    m_session->press("Alt+a");
    m_session->press("c");
    EXPECT_TRUE(Idle());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_TRUE(m_unexpected.empty()) << m_unexpected.front();
    EXPECT_EQ(listed, std::vector<std::string>{"PDF on FILE:"});
    ::close(fd);
}

}  // namespace
}  // namespace app_test

namespace app_test {
namespace {

// While the file name box is open over it, the progress dialog is on the screen: the frame is
// not raised above it, not even when the host gives the frame the focus (as X11 does when the
// pointer rests on it and no window manager runs).
TEST_F(PrintTest, ProgressDialogStaysOnTopOfTheFrameUnderTheFileNameBox) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open("SHOWN.BIN", 100));
    int nShown = 0, nHidden = 0;
    std::string out = m_dir.Path() + "/shown.pdf";
    OnDialog("Print", [this](HWND) { m_session->press("Enter"); });
    bool bBoxActive = false;
    OnDialog("Print To File", [&](HWND hBox) {
        HWND hDlg = g_pPrintJob->m_hWndAbort;
        RECT rcFrame;
        GetWindowRect(m_hFrame, &rcFrame);
        m_session->host().hostFocus(
            m_session->host().surfaceAt(POINT{rcFrame.right - 20, rcFrame.bottom - 20}), true);
        m_session->runFor(30);
        bBoxActive = GetActiveWindow() == hBox;
        RECT rcDlg, rcBox;
        GetWindowRect(hDlg, &rcDlg);
        GetWindowRect(hBox, &rcBox);
        // Points of the dialog outside the box show the dialog's own pixels.
        for (int y = rcDlg.top + 2; y < rcDlg.bottom - 2; y += 3)
            for (int x = rcDlg.left + 2; x < rcDlg.right - 2; x += 3) {
                POINT pt{x, y};
                if (PtInRect(&rcBox, pt))
                    continue;
                POINT client = pt;
                ScreenToClient(hDlg, &client);
                RECT rcClient;
                GetClientRect(hDlg, &rcClient);
                if (!PtInRect(&rcClient, client))
                    continue;
                if (m_session->screenPixel(pt) == m_session->backingPixel(hDlg, client))
                    ++nShown;
                else
                    ++nHidden;
            }
        if (!bBoxActive) {
            // The keys would go elsewhere and the box wait for ever.
            EndDialog(hBox, IDCANCEL);
            return;
        }
        m_session->type(out);
        m_session->press("Enter");
    });
    OnDialog("Byteloom Imprimir", [](HWND) {});
    ChoosePrint();
    ForgetProgressDialog();
    EXPECT_GT(nShown, 100);
    EXPECT_EQ(nHidden, 0) << "the progress dialog was covered where the box is not";
    EXPECT_TRUE(bBoxActive) << "the disabled frame hands activation down to the box";
}

}  // namespace
}  // namespace app_test

namespace app_test {
namespace {

// Offsets past nine digits widen the printed lines as they widen the screen's.
TEST_F(PrintTest, LongOffsetsWidenThePrintedLines) {
    ASSERT_TRUE(Start());
    const long lLength = 100000000000L;  // the last line's offset has eleven decimal digits
    std::string path = m_dir.MakeSparseFile("HUGE.BIN", lLength);
    g_pMainFrame->OpenDocument(path.c_str(), FALSE);
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(ActiveDocument());
    Select(lLength - 20, lLength - 1);
    g_bDecimal = TRUE;
    std::string pdf = PrintToFile("huge.pdf");
    g_bDecimal = FALSE;
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
    auto pages = PrintedPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    std::string zeros16 = "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00";
    ASSERT_EQ(pages[0].size(), 2u);
    // Every digit of the offset and a blank, then the hexadecimal pane two columns further
    // right.
    EXPECT_EQ(pages[0][0].rfind("99999999968", 0), 0u) << pages[0][0];
    EXPECT_NE(pages[0][0].find(zeros16 + "  ................"), std::string::npos) << pages[0][0];
    EXPECT_EQ(pages[0][0].find(zeros16), 12u)
        << "the pane starts at column 10 + 2: " << pages[0][0];
    EXPECT_EQ(pages[0][1].rfind("99999999984", 0), 0u) << pages[0][1];
    EXPECT_EQ(pages[0][1].size(), pages[0][0].size()) << "the last line is whole";
}

}  // namespace
}  // namespace app_test
