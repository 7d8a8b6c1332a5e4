// Printing on CUPS queues of a private server that the tests start: jobs under their titles,
// their PDF arriving whole, cancelling, choosing the queue in print setup, the server going away.

#include "tests/cups_server.h"
#include "tests/print_fixture.h"

// std
#include <chrono>

namespace app_test {
namespace {

// The printers the setup form's list offers.
std::vector<std::string> ListedPrinters(HWND hSetup) {
    std::vector<std::string> listed;
    HWND hList = GetDlgItem(hSetup, 0x470);
    // Kept in the order of the list, since the setup test checks the entries by position and picks
    // one by moving down. As with list boxes, each text must fit in 255 characters and the
    // terminator.
    for (LRESULT i = 0; i < SendMessage(hList, CB_GETCOUNT, 0, 0); ++i) {
        char sz[256] = "";
        SendMessage(hList, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(sz));
        listed.push_back(sz);
    }
    return listed;
}

class PrintCupsTest : public PrintFixture {
protected:
    void SetUp() override {
        if (std::string missing = CupsServer::Missing(); !missing.empty())
            FAIL() << missing << " is needed: run scripts/setup --test";
        m_cups.emplace(m_dir.Path() + "/cups");
        ASSERT_TRUE(m_cups->Start()) << "the private CUPS server did not start";
    }
    void TearDown() override {
        Stop();
        m_cups.reset();
    }

    // The print dialog's OK with whatever printer it offers; the printer it showed is kept.
    void PlanPrint(std::string* pShown = nullptr, std::function<void(HWND)> progress = nullptr) {
        // Nothing happens yet: the action runs when the dialog opens, so the string pShown points
        // to must live until ChoosePrint has returned.
        OnDialog("Print", [this, pShown](HWND hDlg) {
            if (pShown) {
                char sz[256] = "";
                GetDlgItemText(hDlg, 0x440, sz, sizeof sz);
                *pShown = sz;
            }
            m_session->press("Enter");
        });
        OnDialog(
            "Byteloom Imprimir", progress ? progress : [](HWND) {});
    }

    // Empty until SetUp has found the CUPS programs; the server's files go under the test's own
    // directory.
    std::optional<CupsServer> m_cups;
};

TEST_F(PrintCupsTest, JobUnderItsTitleArrivesWhole) {
    ASSERT_TRUE(m_cups->AddQueue("LASER", true));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open("DATA.BIN", 5000));
    std::string shown;
    PlanPrint(&shown);
    ChoosePrint();
    ForgetProgressDialog();
    // The streamed text is evaluated only if the check fails, and then there is a box, so front()
    // is never called on an empty list.
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
    EXPECT_TRUE(m_unexpected.empty()) << m_unexpected.front();
    // rfind with position 0 can match only at the start, which makes this a test of the prefix;
    // what follows "on " is left open.
    EXPECT_EQ(shown.rfind("Default Printer (LASER on ", 0), 0u) << shown;
    // The queue may still be working when ChoosePrint returns, so the output is read only after
    // this wait.
    CupsServer::Job job = m_cups->WaitForLastJob("LASER");
    EXPECT_EQ(job.title, "Byteloom - DATA.BIN");
    EXPECT_EQ(job.state, IPP_JSTATE_COMPLETED);
    ExpectPrinted(m_cups->Output("LASER"), 0, 5000, false, "on the queue");
    ExpectJobGone();
}

// The number of copies is the printer's to make: the field takes it for a CUPS queue, whose
// job asks for that many, and is greyed for the PDF printer, which writes one file.
TEST_F(PrintCupsTest, CopiesTypedForAQueueAreAskedOfItAndGreyedForPdf) {
    ASSERT_TRUE(m_cups->AddQueue("LASER", true));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open("DATA.BIN", 5000));
    bool bEnabled = false;
    OnDialog("Print", [this, &bEnabled](HWND hDlg) {
        bEnabled = IsWindowEnabled(GetDlgItem(hDlg, edt3));
        SetDlgItemText(hDlg, edt3, "3");
        m_session->press("Enter");
    });
    OnDialog("Byteloom Imprimir", [](HWND) {});
    ChoosePrint();
    ForgetProgressDialog();
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
    EXPECT_TRUE(bEnabled);
    CupsServer::Job job = m_cups->WaitForLastJob("LASER");
    EXPECT_EQ(job.state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(m_cups->JobCopies(job.id), 3);

    // The PDF printer, chosen in print setup: the field is greyed.
    OnDialog("Print Setup", [this](HWND) {
        // "Specific Printer:", then the second entry of its list, after LASER.
        for (const char* key : {"Alt+p", "Tab", "Down", "Enter"}) m_session->press(key);
    });
    ChoosePrintSetup();
    bool bPdfEnabled = true;
    std::string shown;
    OnDialog("Print", [this, &bPdfEnabled, &shown](HWND hDlg) {
        bPdfEnabled = IsWindowEnabled(GetDlgItem(hDlg, edt3));
        char sz[256] = "";
        GetDlgItemText(hDlg, 0x440, sz, sizeof sz);
        shown = sz;
        m_session->press("Escape");
    });
    ChoosePrint();
    EXPECT_EQ(shown.rfind("PDF", 0), 0u) << shown;
    EXPECT_FALSE(bPdfEnabled);
}

// The queue has part of the document while later pages are still being drawn.
TEST_F(PrintCupsTest, JobIsStreamedWhilePrinted) {
    ASSERT_TRUE(m_cups->AddQueue("LASER", true));
    ASSERT_TRUE(Start());
    // 1 << 20 bytes print as 1024 pages, 1024 bytes to a page, which is long enough to look at the
    // spool half way.
    ASSERT_TRUE(Open("BIG.BIN", 1 << 20));
    // If page 500 is never reported this stays -1 and the lower bound below fails.
    long lEarly = -1;
    OnPage([&](long nPages) {
        if (nPages == 500)
            lEarly = m_cups->SpooledBytes();
    });
    PlanPrint();
    ChoosePrint();
    ForgetProgressDialog();
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
    CupsServer::Job job = m_cups->WaitForLastJob("LASER");
    EXPECT_EQ(job.state, IPP_JSTATE_COMPLETED);
    const long lWhole = long(std::filesystem::file_size(m_cups->Output("LASER")));
    // Page 500 of 1024: about half the document is there, less the last chunk in hand.
    EXPECT_GT(lEarly, lWhole / 3) << "by page 500 the server had " << lEarly << " of " << lWhole;
    EXPECT_LT(lEarly, lWhole);
    EXPECT_EQ(PdfPageCount(m_cups->Output("LASER")), 1024);
}

TEST_F(PrintCupsTest, PrintSetupChoiceIsOfferedByTheNextPrint) {
    ASSERT_TRUE(m_cups->AddQueue("ALPHA", true));
    ASSERT_TRUE(m_cups->AddQueue("BETA", false));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open("SETUP.BIN", 300));
    std::vector<std::string> listed;
    OnDialog("Print Setup", [this, &listed](HWND hDlg) {
        // Taken before the keys, as Enter closes the form.
        listed = ListedPrinters(hDlg);
        // "Specific Printer:", then the second entry of its list.
        for (const char* key : {"Alt+p", "Tab", "Down", "Enter"}) m_session->press(key);
    });
    ChoosePrintSetup();
    EXPECT_TRUE(m_unexpected.empty()) << m_unexpected.front();
    // Guards the three indexed checks that follow.
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].rfind("ALPHA on ", 0), 0u);
    EXPECT_EQ(listed[1].rfind("BETA on ", 0), 0u);
    EXPECT_EQ(listed[2], "PDF on FILE:");

    std::string shown;
    PlanPrint(&shown);
    ChoosePrint();
    ForgetProgressDialog();
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
    // A printer picked in the setup is shown by its own name, without the "Default Printer (" seen
    // when nothing was picked.
    EXPECT_EQ(shown.rfind("BETA on ", 0), 0u) << shown;
    EXPECT_EQ(m_cups->WaitForLastJob("BETA").state, IPP_JSTATE_COMPLETED);
    // ALPHA was there to be used as well; an empty queue shows that the job went only to the
    // chosen one.
    EXPECT_TRUE(m_cups->Jobs("ALPHA").empty());
    ExpectPrinted(m_cups->Output("BETA"), 0, 300, false, "on the chosen queue");
}

TEST_F(PrintCupsTest, CancelMidJobCancelsItInCups) {
    ASSERT_TRUE(m_cups->AddQueue("LASER", true));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open("BIG.BIN", 1 << 20));
    int nJobs = 0;
    for (const CancelWay& r : CancelWays(false)) {
        SCOPED_TRACE(r.name);
        m_boxes.clear();
        ResetPrinterCounts();
        OnPage([&r](long nPages) {
            if (nPages == 3)
                r.press(g_pPrintJob->m_hWndAbort);
        });
        PlanPrint();
        ChoosePrint();
        ForgetProgressDialog();
        // Taken when page 3 ends: nothing after that page.
        EXPECT_EQ(GetPrinterCounts().nPages, 3);
        EXPECT_EQ(GetPrinterCounts().nTextOuts, 3L * LinesPerPage());
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0], "Error printing Byteloom - BIG.BIN");
        CupsServer::Job job = m_cups->WaitForLastJob("LASER");
        EXPECT_EQ(job.id, ++nJobs);
        EXPECT_EQ(job.title, "Byteloom - BIG.BIN");
        EXPECT_EQ(job.state, IPP_JSTATE_CANCELED);
        ExpectJobGone();
    }
}

TEST_F(PrintCupsTest, ServerStoppedMidJobIsAPrintError) {
    ASSERT_TRUE(m_cups->AddQueue("LASER", true));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open("BIG.BIN", 1 << 20));
    OnPage([this](long nPages) {
        if (nPages == 3)
            m_cups->Kill();
    });
    PlanPrint();
    auto started = std::chrono::steady_clock::now();
    ChoosePrint();
    ForgetProgressDialog();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0],
              "Error printing Byteloom - BIG.BIN\nThe print server stopped taking the "
              "document.");
    EXPECT_LT(GetPrinterCounts().nPages, 1000) << "printing stopped when the server went";
    ExpectJobGone();
}

// The queue chosen in the dialog is deleted before OK: the user is told, nothing is started.
TEST_F(PrintCupsTest, PrinterGoneBeforeOkIsSaid) {
    ASSERT_TRUE(m_cups->AddQueue("LASER", true));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open("GONE.BIN", 100));
    OnDialog("Print", [this](HWND) {
        EXPECT_TRUE(m_cups->RemoveQueue("LASER"));
        m_session->press("Enter");
    });
    std::string said;
    OnDialog("Print", [this, &said](HWND hBox) {
        for (HWND h = GetWindow(hBox, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
            char sz[256] = "";
            GetWindowText(h, sz, sizeof sz);
            said += sz;
        }
        m_session->press("Enter");
    });
    ChoosePrint();
    EXPECT_TRUE(m_dialogActions.empty());
    EXPECT_NE(said.find("This printer is not available now."), std::string::npos) << said;
    EXPECT_NE(said.find("LASER on "), std::string::npos) << said;
    EXPECT_EQ(GetPrinterCounts().nDocs, 0);
    EXPECT_TRUE(m_boxes.empty());
    ExpectJobGone();
}

TEST_F(PrintCupsTest, WithoutAServerOnlyPdfIsListed) {
    // SetUp has already started the server; it is stopped before the program starts, so the
    // program never sees it.
    m_cups->Stop();
    ASSERT_TRUE(Start());
    std::vector<std::string> listed;
    OnDialog("Print Setup", [this, &listed](HWND hDlg) {
        listed = ListedPrinters(hDlg);
        m_session->press("Escape");
    });
    // "Configuracion Impresora" is the only 'c' of the menu without a document.
    auto started = std::chrono::steady_clock::now();
    m_session->press("Alt+a");
    m_session->press("c");
    EXPECT_TRUE(Idle());
    // A missing server must not hold up the setup form for long.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_TRUE(m_unexpected.empty()) << m_unexpected.front();
    EXPECT_EQ(listed, std::vector<std::string>{"PDF on FILE:"});
}

}  // namespace
}  // namespace app_test
