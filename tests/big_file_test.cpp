// A sparse file of a TiB in decimal mode, as a user works it: the last line's thirteen-digit
// offset on the screen in full, Ctrl+End to its last byte, a digit typed there and saved.

#include "tests/app_fixture.h"
#include "view/dump_line_columns.h"

// program
#include "view/dump_line.h"

// host
#include <sys/stat.h>

namespace app_test {
namespace {

constexpr long kTiB = 1L << 40;

LRESULT RefProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class BigFileTest : public AppFixture {
protected:
    // The pixels of text drawn in the display font's normal colours by a window of the
    // test's own, row by row over one line.
    std::vector<COLORREF> Reference(const std::string& text) {
        WNDCLASS wc{};
        wc.lpfnWndProc = RefProc;
        wc.lpszClassName = "BigFileRef";
        RegisterClass(&wc);
        const int cx = int(text.size()) * g_cxChar;
        HWND hRef = CreateWindow("BigFileRef", "", WS_POPUP | WS_VISIBLE, 0, 0, cx, g_cyChar,
                                 HWND(), HMENU(), HINSTANCE(), nullptr);
        HDC dc = GetDC(hRef);
        HGDIOBJ hOld = SelectObject(dc, HGDIOBJ(WORD(g_fontDisplay.GetSafeHandle())));
        SetTextColor(dc, g_rgbWindowText);
        SetBkColor(dc, g_rgbWindow);
        RECT rc{0, 0, cx, g_cyChar};
        ExtTextOut(dc, 0, 0, ETO_OPAQUE, &rc, text.data(), UINT(text.size()), nullptr);
        SelectObject(dc, hOld);
        ReleaseDC(hRef, dc);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < g_cyChar; ++y)
            for (int x = 0; x < cx; ++x) pixels.push_back(m_session->backingPixel(hRef, {x, y}));
        DestroyWindow(hRef);
        EXPECT_TRUE(Idle());
        return pixels;
    }
    // The pixels of a row of the view as it painted them (the screen adds the caret), over
    // nColumns cells.
    std::vector<COLORREF> OnScreen(HWND hView, int nRow, int nColumns) {
        std::vector<COLORREF> pixels;
        for (int y = nRow * g_cyChar; y < (nRow + 1) * g_cyChar; ++y)
            for (int x = 0; x < nColumns * g_cxChar; ++x)
                pixels.push_back(m_session->backingPixel(hView, {x, y}));
        return pixels;
    }
};

TEST_F(BigFileTest, ATibInDecimalShowsItsLastOffsetInFullAndSavesATypedDigit) {
    std::string path = m_dir.MakeSparseFile("tib.img", kTiB);
    PutSetting("Decimal", "1");
    ASSERT_TRUE(Start());
    g_pMainFrame->OpenDocument(path.c_str(), FALSE);
    ASSERT_TRUE(Idle());
    HWND hDoc = ActiveDocument();
    ASSERT_NE(Doc(hDoc), nullptr);
    CDumpView& view = Doc(hDoc)->m_view;
    HWND hView = view.GetSafeHwnd();
    ASSERT_EQ(GetFocus(), hView);
    ASSERT_TRUE(g_bDecimal);
    EXPECT_STREQ(Doc(hDoc)->m_statusLine.m_szText,
                 "File length: 1099511627776 Offset dec: 0         hex: 0       ");

    m_session->press("Ctrl+End");
    ASSERT_TRUE(Idle());
    EXPECT_EQ(view.m_caretOffset, kTiB - 1);
    EXPECT_EQ(view.m_nibble, 1);
    EXPECT_STREQ(Doc(hDoc)->m_statusLine.m_szText,
                 "File length: 1099511627776 Offset dec: 1099511627775  hex: FFFFFFFFFF");
    // Thirteen digits and a blank: the panes stand four columns further right.
    const int nRow = view.m_lines - 1;
    ASSERT_GT(nRow, 0);
    const std::string kZeros = "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00";
    const std::string lastLine = "1099511627760 " + kZeros + "  " + std::string(16, '.');
    ASSERT_GE(view.m_columns, int(lastLine.size()));
    // Every cell but the caret's (the system caret inverts it) and the caret's companion, the
    // last character, which the caret colours.
    const int nCaretColumn = DumpPairColumn(15) + 4 + 1;
    const size_t nWidth = (lastLine.size() - 1) * size_t(g_cxChar);
    std::vector<COLORREF> want = Reference(lastLine.substr(0, lastLine.size() - 1));
    std::vector<COLORREF> got = OnScreen(hView, nRow, int(lastLine.size()) - 1);
    ASSERT_EQ(got.size(), want.size());
    int nFirstDiffering = -1;
    for (size_t i = 0; i < got.size(); ++i) {
        const int nColumn = int(i % nWidth) / g_cxChar;
        if (nColumn != nCaretColumn && got[i] != want[i] &&
            (nFirstDiffering < 0 || nColumn < nFirstDiffering))
            nFirstDiffering = nColumn;
    }
    EXPECT_EQ(nFirstDiffering, -1) << "the last line does not show \"" << lastLine << "\"";
    EXPECT_EQ(m_session->caret().pos.x, nCaretColumn * g_cxChar);
    EXPECT_EQ(m_session->caret().pos.y, nRow * g_cyChar);

    m_session->type("7");
    ASSERT_TRUE(Idle());
    EXPECT_EQ(view.m_caretOffset, kTiB - 1);
    ASSERT_TRUE(Choose(IDM_FILE_SAVE));
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(ReadDisk(path, kTiB - 2, 2), (std::vector<BYTE>{0x00, 0x07}));
    // Back to hexadecimal the offsets take ten digits: the lines narrow to one column more
    // than the narrowest, and nothing of the wider ones is left beside them.
    g_bDecimal = FALSE;
    RefreshAllDocuments();
    ASSERT_TRUE(Idle());
    for (int nColumn = kDumpLineColumns + 1; nColumn < int(lastLine.size()); ++nColumn)
        for (int y = nRow * g_cyChar; y < (nRow + 1) * g_cyChar; ++y)
            for (int x = nColumn * g_cxChar; x < (nColumn + 1) * g_cxChar; ++x)
                ASSERT_EQ(m_session->backingPixel(hView, {x, y}), g_rgbWindow)
                    << "column " << nColumn;
    EXPECT_EQ(m_session->caret().pos.x, (DumpPairColumn(15) + 1 + 1) * g_cxChar);

    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, kTiB);
}

}  // namespace
}  // namespace app_test
