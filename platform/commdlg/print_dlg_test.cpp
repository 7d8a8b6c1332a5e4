// The print dialog as a user works it, and the DEVMODE and DEVNAMES blocks that carry the
// choice from one call to the next (with no CUPS server, the "PDF" printer is the only one).

#include "platform/commdlg/print_dlg.h"

// platform
#include "platform/afx/print_dialog.h"
#include "platform/commdlg/detail/print_dlg_state.h"
#include "platform/kernel/global_memory.h"
#include "platform/testing/session.h"
#include "platform/user/internal/dialog_state.h"

// std
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// host
#include <cups/cups.h>

namespace platform::commdlg {
namespace {

using platform::gdi::PrinterInfo;

// Drives the real dialogs by key presses and checks what they show and what they leave in the
// PRINTDLG and its memory blocks. The fixture holds one PRINTDLG across several calls, and runKeys
// feeds a key each time the modal loop is idle, letting a test look at the controls first. The
// other tests call the block readers directly with damaged input, or go through CPrintDialog.
std::string textOf(HWND hwnd) {
    char buffer[256];
    GetWindowText(hwnd, buffer, sizeof buffer);
    return buffer;
}

// The fixture owns whatever the dialog left in m_pd: both memory blocks and the last DC are
// released in the destructor.
class PrintDlgTest : public ::testing::Test {
protected:
    PrintDlgTest() {
        ::setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
        // Makes CUPS drop a server it may already have settled on, so that the variable set above
        // takes effect and no real printer enters the list.
        cupsSetServer(nullptr);
        m_pd.lStructSize = sizeof m_pd;
        m_pd.nCopies = 1;
    }
    ~PrintDlgTest() override {
        user::setModalIdleHandler(nullptr);
        if (m_pd.hDC)
            DeleteDC(m_pd.hDC);
        GlobalFree(m_pd.hDevMode);
        GlobalFree(m_pd.hDevNames);
    }

    // One key each time a dialog's loop is idle; what each dialog showed as it was seen.
    BOOL runKeys(std::vector<std::string> keys, const std::function<void(HWND)>& look = nullptr) {
        // The handler refers to this counter and to the arguments, so it must be taken out again
        // before this function returns.
        size_t step = 0;
        user::setModalIdleHandler([&](HWND dialog) {
            if (look)
                look(dialog);
            // Without this a dialog that ignores its last key would keep the loop running for
            // good; ending it turns a hang into a failed test.
            if (step >= keys.size()) {
                ADD_FAILURE() << "the dialog did not end";
                EndDialog(dialog, IDCANCEL);
                return;
            }
            session.press(keys[step++]);
        });
        BOOL r = PrintDlg(&m_pd);
        user::setModalIdleHandler(nullptr);
        return r;
    }

    // Declared before m_pd and set up before the constructor body runs, so the session exists for
    // the whole life of the fixture, including the clean-up in the destructor.
    testing::Session session;
    PRINTDLG m_pd{};
};

TEST_F(PrintDlgTest, RangeChoicesFollowTheFlags) {
    // The last two fields are what the form must show (Selection enabled) and what must come back
    // in Flags. In the last row Alt+e aims at a disabled button, so All stays checked and no
    // PD_SELECTION is returned.
    struct Row {
        const char* name;
        DWORD flags;
        std::vector<std::string> keys;
        bool bSelectionEnabled;
        bool bSelectionOut;
    } rows[] = {
        {"no selection", PD_NOSELECTION | PD_NOPAGENUMS, {"Enter"}, false, false},
        {"selection preselected", PD_SELECTION | PD_NOPAGENUMS, {"Enter"}, true, true},
        {"All chosen instead", PD_SELECTION | PD_NOPAGENUMS, {"Alt+a", "Enter"}, true, false},
        {"Selection refused when disabled", PD_NOSELECTION, {"Alt+e", "Enter"}, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Set afresh for each row, because an accepted dialog writes the chosen range back into
        // Flags.
        m_pd.Flags = r.flags;
        bool bSelectionEnabled = false, bPagesEnabled = true;
        std::string printer;
        // The look function runs before every key, so these variables end up with the state seen
        // just before the last one.
        ASSERT_TRUE(runKeys(r.keys, [&](HWND dialog) {
            bSelectionEnabled = IsWindowEnabled(GetDlgItem(dialog, rad2));
            bPagesEnabled = IsWindowEnabled(GetDlgItem(dialog, rad3));
            printer = textOf(GetDlgItem(dialog, stc1));
        }));
        EXPECT_EQ(bSelectionEnabled, r.bSelectionEnabled);
        EXPECT_EQ(bPagesEnabled, !(r.flags & PD_NOPAGENUMS));
        EXPECT_EQ(printer, "Default Printer (PDF on FILE:)");
        EXPECT_EQ(bool(m_pd.Flags & PD_SELECTION), r.bSelectionOut);
        EXPECT_FALSE(m_pd.hDC);
    }
}

// Three calls share m_pd: the first makes the blocks, the second prints with them and the third
// must open on them.
TEST_F(PrintDlgTest, ChoiceIsKeptInTheBlocksAndReturnsADc) {
    m_pd.Flags = PD_PRINTSETUP;
    // Landscape and A4 in the setup form.
    ASSERT_TRUE(runKeys({"Alt+l", "Alt+z", "Down", "Enter"}));
    auto* names = static_cast<const char*>(GlobalLock(m_pd.hDevNames));
    ASSERT_TRUE(names);
    DEVNAMES dn;
    // The header is copied out, and the strings are then found by their offsets from the start of
    // the block.
    std::memcpy(&dn, names, sizeof dn);
    EXPECT_STREQ(names + dn.wDriverOffset, PRINTER_DRIVER_PDF);
    EXPECT_STREQ(names + dn.wDeviceOffset, PRINTER_PDF_DEVICE);
    EXPECT_STREQ(names + dn.wOutputOffset, PRINTER_FILE_PORT);
    EXPECT_EQ(dn.wDefault, DN_DEFAULTPRN);
    GlobalUnlock(m_pd.hDevNames);
    auto* mode = static_cast<const DEVMODE*>(GlobalLock(m_pd.hDevMode));
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(mode->dmPaperSize, DMPAPER_A4);
    GlobalUnlock(m_pd.hDevMode);

    // The print form then returns a DC with that paper: A4 on its side.
    m_pd.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIES;
    ASSERT_TRUE(runKeys({"Enter"}));
    ASSERT_TRUE(m_pd.hDC);
    // A4 at 300 dots an inch is 3508 by 2480 (297 / 25.4 * 300 = 3507.9), and the long side is
    // horizontal because landscape was kept from the first call.
    EXPECT_EQ(GetDeviceCaps(m_pd.hDC, HORZRES), 3508 - 150);
    EXPECT_EQ(GetDeviceCaps(m_pd.hDC, VERTRES), 2480 - 150);

    // And the setup form opens on it again.
    m_pd.Flags = PD_PRINTSETUP;
    bool bLandscape = false;
    std::string paper;
    // The controls are read before Escape is pressed, so they show how the form opened.
    ASSERT_FALSE(runKeys({"Escape"}, [&](HWND dialog) {
        bLandscape = IsDlgButtonChecked(dialog, rad2) != 0;
        paper = textOf(GetDlgItem(dialog, cmb2));
    }));
    EXPECT_TRUE(bLandscape);
    EXPECT_EQ(paper, "A4 210 x 297 mm");
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "a cancel is no error";
}

// Blocks from elsewhere are read only inside their size: a DEVNAMES whose offsets point past
// its end names no printer, and the default one is taken.
TEST_F(PrintDlgTest, ForeignBlocksAreReadWithinTheirSize) {
    std::vector<PrinterInfo> printers = platform::gdi::listPrinters();
    ASSERT_EQ(printers.size(), 1u);
    // Room for the header and two bytes more, ten in all. The first two offsets point far outside,
    // while 9 is the last byte of the block, which GHND has set to zero.
    HGLOBAL bad = GlobalAlloc(GHND, sizeof(DEVNAMES) + 2);
    auto* dn = static_cast<DEVNAMES*>(GlobalLock(bad));
    *dn = DEVNAMES{0xFFF0, 0x7FFF, 9, 0};
    GlobalUnlock(bad);
    EXPECT_EQ(currentPrinter(printers, bad), 0u);
    // No block at all gives the default printer too.
    EXPECT_EQ(currentPrinter(printers, HGLOBAL()), 0u);
    GlobalFree(bad);
    // Four bytes cannot hold a DEVMODE, so the mode has to come from the printer and not from the
    // block.
    HGLOBAL small = GlobalAlloc(GHND, 4);
    DEVMODE mode = modeFor(printers[0], small);
    EXPECT_EQ(mode.dmOrientation, DMORIENT_PORTRAIT);
    GlobalFree(small);
    // The size is checked before any form is made, so this call needs no key presses.
    m_pd.lStructSize = 12;
    EXPECT_FALSE(PrintDlg(&m_pd));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));
}

TEST_F(PrintDlgTest, ClassLibraryDialogReportsTheChoice) {
    CPrintDialog dlg(FALSE, PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_SELECTION | PD_RETURNDC);
    // Set directly because runKeys calls PrintDlg on m_pd, and this test goes through DoModal.
    user::setModalIdleHandler([&](HWND dialog) { session.press("Enter"); });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    user::setModalIdleHandler(nullptr);
    char sz[64];
    dlg.GetDeviceName(sz, sizeof sz);
    EXPECT_STREQ(sz, "PDF");
    // Four bytes leave room for three characters and the terminator, so "FILE:" becomes "FIL".
    dlg.GetPortName(sz, 4);
    EXPECT_STREQ(sz, "FIL") << "cut to the buffer";
    EXPECT_TRUE(dlg.PrintSelection());
    // The PDF printer cannot copy and the count is asked for in the DEVMODE, so the copies field
    // is disabled and 1 is stored.
    EXPECT_EQ(dlg.GetCopies(), 1);
    ASSERT_TRUE(dlg.GetPrinterDC());
    EXPECT_EQ(GetDeviceCaps(dlg.GetPrinterDC(), TECHNOLOGY), DT_RASPRINTER);
    DeleteDC(dlg.GetPrinterDC());
}

}  // namespace
}  // namespace platform::commdlg
