/*
 * Runs printer DCs end to end on the "PDF" printer, writing real files into a scratch directory
 * and reading them back with the pdfinfo, pdftotext and pdffonts tools. The tests cover page
 * metrics, the default font, when the output file appears, and clean-up after each way a document
 * can die. Failures are injected through FailPrinterCall. Faults, counters and the file-name hook
 * are process-wide, so the fixture resets them around each test.
 */
#include "platform/gdi/printer.h"

// platform
#include "platform/gdi/internal/printers.h"
#include "platform/gdi/printer_faults.h"

// std
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// host
#include <sys/wait.h>
#include <unistd.h>

// gtest
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Returns what the command printed to standard output. Its exit status is ignored, so a missing
// tool shows up as empty text.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

int PageCount(const std::string& pdf) {
    std::istringstream in(run("pdfinfo '" + pdf + "' 2>/dev/null"));
    std::string key;
    // Stays -1 when pdfinfo prints no page count, as for a missing or broken file, so a failed
    // read cannot pass for an empty document.
    int pages = -1;
    while (in >> key)
        if (key == "Pages:")
            in >> pages;
    return pages;
}

class PrinterDcTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files,
        // which FileCount depends on.
        m_dir = fs::temp_directory_path() / ("printer_dc_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        ClearPrinterFaults();
        ResetPrinterCounts();
    }
    void TearDown() override {
        ClearPrinterFaults();
        // A test's hook can capture its local variables by reference, so it must not outlive the
        // test.
        platform::gdi::setOutputFileHook(nullptr);
        fs::remove_all(m_dir);
    }
    std::string Path(const char* name) const { return (m_dir / name).string(); }
    static HDC Pdf(const DEVMODE* mode = nullptr) {
        return CreateDC(PRINTER_DRIVER_PDF, PRINTER_PDF_DEVICE, PRINTER_FILE_PORT, mode);
    }
    // The files in the directory, temporary ones included.
    size_t FileCount() const {
        // Names with a leading dot are counted too, which is how a leftover temporary is noticed.
        return size_t(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }
    fs::path m_dir;
};

// Height 0 asks for the device's default size, and only the pitch is specified.
HFONT DefaultFixedFont() {
    return CreateFont(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH, nullptr);
}

TEST_F(PrinterDcTest, DescribesA300DpiPageLessItsMargins) {
    // Expected sizes are paper dots less 75 on each side. A4 is 595.28 by 841.89 points, which
    // times 300/72 rounds to 2480 by 3508.
    struct Case {
        const char* name;
        int paper;
        int orientation;
        int horz;
        int vert;
    } cases[] = {
        {"letter", DMPAPER_LETTER, DMORIENT_PORTRAIT, 2550 - 150, 3300 - 150},
        {"a4", DMPAPER_A4, DMORIENT_PORTRAIT, 2480 - 150, 3508 - 150},
        {"letter landscape", DMPAPER_LETTER, DMORIENT_LANDSCAPE, 3300 - 150, 2550 - 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DEVMODE mode{};
        // Without these bits CreateDC would ignore both members and every case would get the
        // default page.
        mode.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
        mode.dmPaperSize = c.paper;
        mode.dmOrientation = c.orientation;
        HDC dc = Pdf(&mode);
        ASSERT_TRUE(dc);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
        EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.horz);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.vert);
        EXPECT_TRUE(DeleteDC(dc));
    }
    EXPECT_FALSE(CreateDC(PRINTER_DRIVER_PDF, "nonesuch", PRINTER_FILE_PORT, nullptr));
    EXPECT_FALSE(CreateDC("nodriver", PRINTER_PDF_DEVICE, PRINTER_FILE_PORT, nullptr));
}

// The device's default fixed-pitch font is a 10-point monospace face: 12 characters to the
// inch, every one advancing by the same whole number of dots.
TEST_F(PrinterDcTest, DefaultFixedPitchFontIsTenPointMonospace) {
    HDC dc = Pdf();
    HFONT font = DefaultFixedFont();
    HFONT old = SelectObject(dc, font);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    // The bit has the reverse of its name's sense: it is set for variable-pitch fonts and clear
    // for fixed ones.
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    // 300 dots to the inch over 12 characters is 25 dots each.
    EXPECT_NEAR(tm.tmAveCharWidth, 25, 1);
    // The em is about 42 dots, and the line height should be near it, with some room for the
    // face's own ascent and descent.
    EXPECT_GT(tm.tmHeight, 40);
    EXPECT_LT(tm.tmHeight, 60);
    DWORD extent = GetTextExtent(dc, "CC", 2);
    // Width is in the low word and height in the high word. Exactly twice the average width means
    // the advances are whole dots with nothing lost to rounding.
    EXPECT_EQ(LOWORD(extent), 2 * tm.tmAveCharWidth);
    EXPECT_EQ(HIWORD(extent), tm.tmHeight);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
}

TEST_F(PrinterDcTest, WritesTheDocumentToTheFileAtEndDocOnly) {
    std::string out = Path("out.pdf");
    HDC dc = Pdf();
    HFONT font = DefaultFixedFont();
    SelectObject(dc, font);
    int abortCalls = 0;
    // An ABORTPROC is a plain function pointer, so the lambda cannot capture; it reaches the
    // counter through this static.
    static int* s_calls;
    s_calls = &abortCalls;
    ASSERT_GT(SetAbortProc(dc,
                           [](HDC, int) -> BOOL {
                               ++*s_calls;
                               return TRUE;
                           }),
              0);
    DOCINFO info{sizeof(DOCINFO), "Byteloom - TITLE.BIN", out.c_str()};
    ASSERT_GT(StartDoc(dc, &info), 0);
    for (int page = 1; page <= 3; ++page) {
        ASSERT_GT(StartPage(dc), 0);
        std::string line = "page " + std::to_string(page) + "  AB  CD";
        TextOut(dc, 0, 0, line.c_str(), int(line.size()));
        ASSERT_GT(EndPage(dc), 0);
    }
    EXPECT_FALSE(fs::exists(out)) << "the file appears only when the document is complete";
    ASSERT_GT(EndDoc(dc), 0);
    // Each EndPage calls the procedure once. The count is a lower bound because every 64 KB chunk
    // written adds another call.
    EXPECT_GE(abortCalls, 3) << "the abort procedure runs between pages";
    DeleteDC(dc);
    DeleteObject(font);

    ASSERT_TRUE(fs::exists(out));
    // Only the finished file is left, so the temporary became it and was not merely copied.
    EXPECT_EQ(FileCount(), 1u);
    std::string info2 = run("pdfinfo '" + out + "'");
    EXPECT_EQ(PageCount(out), 3);
    EXPECT_NE(info2.find("Byteloom - TITLE.BIN"), std::string::npos) << info2;
    // Six points is the width of one character, 25 dots at 300 dpi; with it pdftotext keeps the
    // double spaces that the searches below look for.
    std::string text = run("pdftotext -fixed 6 '" + out + "' -");
    EXPECT_NE(text.find("page 1  AB  CD"), std::string::npos) << text;
    EXPECT_NE(text.find("page 3  AB  CD"), std::string::npos) << text;
    std::string fonts = run("pdffonts '" + out + "'");
    EXPECT_NE(fonts.find("Mono"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find(" yes "), std::string::npos) << "the font is embedded: " << fonts;
}

// Abandoned in every way, a document leaves no file, not even a temporary one.
TEST_F(PrinterDcTest, AbandonedDocumentsLeaveNoFile) {
    struct Case {
        const char* name;
        int how;
    } cases[] = {{"AbortDoc", 0}, {"DeleteDC", 1}, {"abort procedure", 2}, {"write fails", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = Path("gone.pdf");
        HDC dc = Pdf();
        if (c.how == 2)
            SetAbortProc(dc, [](HDC, int) -> BOOL { return FALSE; });
        DOCINFO info{sizeof(DOCINFO), "doc", out.c_str()};
        ASSERT_GT(StartDoc(dc, &info), 0);
        ASSERT_GT(StartPage(dc), 0);
        TextOut(dc, 0, 0, "text", 4);
        // Case 1 has no branch: DeleteDC below meets an open page and must abandon the document
        // itself.
        if (c.how == 0) {
            EXPECT_GT(AbortDoc(dc), 0);
        } else if (c.how == 2) {
            // EndPage already drops the document when the procedure says stop. StartPage then
            // finds none, yet AbortDoc still succeeds, so a program's usual clean-up call does not
            // report a second error.
            EXPECT_EQ(EndPage(dc), SP_APPABORT);
            EXPECT_LT(StartPage(dc), 0);
            EXPECT_GT(AbortDoc(dc), 0);
        } else if (c.how == 3) {
            // One short page stays below the 64 KB chunk, so EndPage writes nothing and succeeds;
            // the fault strikes when EndDoc flushes the rest.
            FailPrinterCall(kPrinterWrite);
            EXPECT_GT(EndPage(dc), 0);
            EXPECT_LT(EndDoc(dc), 0);
        }
        EXPECT_TRUE(DeleteDC(dc));
        EXPECT_EQ(FileCount(), 0u);
    }
    EXPECT_EQ(GetPrinterCounts().nLiveDCs, 0);
}

// A job killed before its end leaves its temporary behind; the next print to that folder
// removes it, and only it: a running process's temporary, another name and a link stay.
TEST_F(PrinterDcTest, TheNextPrintRemovesTemporariesOfProcessesThatAreGone) {
    // A child that has exited and been waited for gives a process id that was real and is now
    // gone. Without waitpid it would linger as a zombie and its id would still exist.
    pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    auto touch = [&](const std::string& name) { std::ofstream(Path(name.c_str())) << "%PDF"; };
    const std::string stale = ".old.pdf.byteloom-" + std::to_string(gone) + "-a1B2c3";
    // The parent process is still running, so a temporary carrying its id must be left alone.
    const std::string live = ".mine.pdf.byteloom-" + std::to_string(::getppid()) + "-x9Y8z7";
    const std::string other = ".notes.txt.swp";
    touch(stale);
    touch(live);
    touch(other);
    // The link's name matches a dead process's temporary in every part, so only its being a link
    // can save it.
    fs::create_symlink(Path(other.c_str()),
                       Path((".link.pdf.byteloom-" + std::to_string(gone) + "-q1w2e3").c_str()));

    std::string out = Path("new.pdf");
    HDC dc = Pdf();
    DOCINFO info{sizeof(DOCINFO), "doc", out.c_str()};
    ASSERT_GT(StartDoc(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    // The job's own temporary says whose it is.
    bool bOwn = false;
    // Looked for while the page is open, since EndDoc renames the temporary. rfind with position 0
    // tests for a prefix; the random ending is not checked.
    for (const auto& entry : fs::directory_iterator(m_dir))
        bOwn = bOwn || entry.path().filename().string().rfind(
                           ".new.pdf.byteloom-" + std::to_string(::getpid()) + "-", 0) == 0;
    EXPECT_TRUE(bOwn) << "no temporary named after the job's process";
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);

    EXPECT_FALSE(fs::exists(Path(stale.c_str()))) << "the dead process's temporary stayed";
    EXPECT_TRUE(fs::exists(Path(live.c_str())));
    EXPECT_TRUE(fs::exists(Path(other.c_str())));
    EXPECT_TRUE(
        fs::is_symlink(Path((".link.pdf.byteloom-" + std::to_string(gone) + "-q1w2e3").c_str())));
    EXPECT_TRUE(fs::exists(out));
}

TEST_F(PrinterDcTest, PrinterFileAsksForTheNameAndFailsWhenRefused) {
    std::string out = Path("asked.pdf");
    std::string askedTitle;
    bool give = false;
    // The hook fills in a path even when it refuses, so the first STARTDOC must go by the returned
    // false alone.
    platform::gdi::setOutputFileHook([&](const std::string& title, std::string& path) {
        askedTitle = title;
        path = out;
        return give;
    });
    HDC dc = Pdf();
    char title[] = {'J', 'o', 'b', '!'};  // not terminated: the escape's count says how long
    // The count of 3 leaves out the '!', so the hook must see "Job"; reading on to a terminator
    // would run past the array.
    EXPECT_LT(Escape(dc, STARTDOC, 3, title, nullptr), 0);
    EXPECT_EQ(askedTitle, "Job");
    give = true;
    // The same DC is used again: a cancelled question leaves it idle and ready for another
    // document.
    ASSERT_GT(Escape(dc, STARTDOC, 3, title, nullptr), 0);
    ASSERT_GT(StartPage(dc), 0);
    // Ends page one and opens page two, hence the two pages expected at the end.
    ASSERT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
    DeleteDC(dc);
    EXPECT_EQ(PageCount(out), 2);
}

TEST_F(PrinterDcTest, RefusedCallsFailAndLeaveTheDcUsable) {
    std::string out = Path("after.pdf");
    HDC dc = Pdf();
    DOCINFO info{sizeof(DOCINFO), "doc", out.c_str()};
    // The fault is used up by one call, so the second StartDoc below goes through.
    FailPrinterCall(kPrinterStartDoc);
    EXPECT_LT(StartDoc(dc, &info), 0);
    EXPECT_LT(StartPage(dc), 0) << "no page without a document";
    ASSERT_GT(StartDoc(dc, &info), 0);
    // With one call skipped, the first StartPage passes and the second fails.
    FailPrinterCall(kPrinterStartPage, 1);
    EXPECT_GT(StartPage(dc), 0);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_LT(StartPage(dc), 0);
    // A refused page leaves the document open, so there is still one to abort, and its temporary
    // must go.
    EXPECT_GT(AbortDoc(dc), 0);
    EXPECT_EQ(FileCount(), 0u);
    ASSERT_GT(StartDoc(dc, &info), 0) << "the next document starts afresh";
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0) << "EndDoc closes an open page";
    DeleteDC(dc);
    EXPECT_TRUE(fs::exists(out));
}

}  // namespace
