#pragma once
// For the byte view's tests: a headless session with a host window of its own colour (so that
// anything the view leaves unpainted shows), a view over a file on disk, reading cells of the
// screen at g_cxChar/g_cyChar positions, and a user who reads every message box and answers it
// with Enter.

// program
#include "shell/state/display_state.h"
#include "store/byte_file_test_util.h"
#include "view/dump_line.h"
#include "view/dump_view.h"
#include "view/reference_row.h"

// platform
#include "platform/kernel/file_faults.h"
#include "platform/testing/session.h"

// std
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// host
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace view_test {

// Everything in these tests, the byte file's wait cursor included, runs on the headless
// screen, also where a display is set.
inline const bool g_bHeadless = ::setenv("BYTELOOM_DRIVER", "headless", 1) == 0;

// Not a colour the view ever uses: where it shows, the view painted nothing.
constexpr COLORREF kHostColour = RGB(0, 128, 128);

inline LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class ViewFixture;
inline ViewFixture* g_pFixture = nullptr;
inline void ReadBoxTimer(HWND, UINT, UINT, DWORD);

class ViewFixture : public ::testing::Test {
protected:
    ViewFixture() {
        // An empty settings directory: the display font comes from the defaults.
        std::string config = m_dir.Path() + "/config";
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        g_bDecimal = FALSE;
        ClearFileFaults();
        g_pFixture = this;

        // GDI objects outlive sessions; window classes do not.
        static HBRUSH s_hbrHost = CreateSolidBrush(kHostColour);
        WNDCLASS wc{};
        wc.lpfnWndProc = HostProc;
        wc.hbrBackground = s_hbrHost;
        wc.lpszClassName = "ViewTestHost";
        RegisterClass(&wc);
        // Made first, so that the host is the active window.
        m_hRef = CreateWindow("ViewTestHost", "", WS_POPUP | WS_VISIBLE, 0, 710, 1000, 50, HWND(),
                              HMENU(), HINSTANCE(), nullptr);
        m_hHost = CreateWindow("ViewTestHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 700, HWND(),
                               HMENU(), HINSTANCE(), nullptr);
        // A user who reads every message box that opens and answers it with Enter.
        SetTimer(m_hHost, 1, 5, &ReadBoxTimer);
        m_view = std::make_unique<CDumpView>();
    }
    ~ViewFixture() override {
        m_view.reset();
        ClearFileFaults();
        g_pFixture = nullptr;
    }

public:
    // Called while a modal loop runs: records the text of a message box seen for the first
    // time and presses Enter on it.
    void ReadBox() {
        HWND hBox = GetActiveWindow();
        char szText[512] = "";
        if (!hBox || hBox == m_hLastBox || hBox == m_hHost || hBox == m_hRef)
            return;
        GetWindowText(hBox, szText, sizeof szText);
        if (std::string(szText) != "Byteloom")
            return;
        m_hLastBox = hBox;
        for (HWND h = GetWindow(hBox, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
            char szClass[32] = "";
            GetClassName(h, szClass, sizeof szClass);
            if (std::string(szClass) == "STATIC") {
                GetWindowText(h, szText, sizeof szText);
                m_boxes.push_back(szText);
            }
        }
        m_session.press("Enter");
    }

protected:
    // A file of lLength bytes that holds no data blocks (reads as zeros).
    std::string MakeSparseFile(const std::string& name, long lLength) {
        return m_dir.MakeSparseFile(name, lLength);
    }
    static void PutByte(const std::string& path, long lOffset, BYTE byte) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        bool ok = fd >= 0 && ::pwrite(fd, &byte, 1, lOffset) == 1;
        if (fd >= 0)
            ::close(fd);
        if (!ok)
            throw std::runtime_error("cannot write " + path);
    }

    // Opens the file and creates the view's window: nLines whole lines, room for nColumns
    // cells beside the scroll bar.
    void Show(const std::string& path, int nLines, int nColumns = 80) {
        ASSERT_TRUE(m_view->OpenFile(path.c_str(), FALSE));
        CRect rc(0, 0, nColumns * g_cxChar + GetSystemMetrics(SM_CXVSCROLL), nLines * g_cyChar);
        ASSERT_TRUE(m_view->Create(NULL, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, rc,
                                   CWnd::FromHandle(m_hHost), 1));
        ASSERT_TRUE(m_session.runUntilIdle());
    }
    HWND View() const { return m_view->GetSafeHwnd(); }

    // Repaints at once what is invalid.
    void Paint() { ::UpdateWindow(View()); }
    void RepaintAll() {
        ::InvalidateRect(View(), nullptr, FALSE);
        Paint();
    }

    COLORREF Pixel(int x, int y) const { return m_session.backingPixel(View(), POINT{x, y}); }

    // The colours of the cells [nColumn, nColumn + nCells) of a row, with their pixel counts.
    std::map<COLORREF, int> CellColours(int nRow, int nColumn, int nCells = 1) const {
        std::map<COLORREF, int> colours;
        for (int y = nRow * g_cyChar; y < (nRow + 1) * g_cyChar; ++y)
            for (int x = nColumn * g_cxChar; x < (nColumn + nCells) * g_cxChar; ++x)
                ++colours[Pixel(x, y)];
        return colours;
    }
    // The colour most of the cell shows.
    COLORREF Background(int nRow, int nColumn, int nCells = 1) const {
        auto colours = CellColours(nRow, nColumn, nCells);
        auto most = colours.begin();
        for (auto it = colours.begin(); it != colours.end(); ++it)
            if (it->second > most->second)
                most = it;
        return most->first;
    }
    // Whether the cell shows anything besides its background: a glyph's ink.
    bool HasInk(int nRow, int nColumn, int nCells = 1) const {
        return CellColours(nRow, nColumn, nCells).size() > 1;
    }
    bool HasPixelOf(int nRow, int nColumn, COLORREF rgb, int nCells = 1) const {
        return CellColours(nRow, nColumn, nCells).count(rgb) > 0;
    }

    // Whether the row shows exactly the text drawn in the normal colours by a reference
    // ExtTextOut of its own, cell for cell.
    ::testing::AssertionResult RowShows(int nRow, const std::string& text) {
        return ViewRowShows(m_session, m_hRef, View(), nRow, text);
    }
    // The dump line the view should show for lLine.
    std::string LineText(long lLine) {
        char szLine[kDumpLineMaxColumns + 1];
        BuildDumpLine(szLine, m_view->Layout(), m_view->m_file, lLine, m_view->m_file.m_lLength);
        return szLine;
    }

    TempDir m_dir;
    platform::testing::Session m_session;
    HWND m_hRef;  // where reference text is drawn
    HWND m_hHost;
    HWND m_hLastBox = HWND();
    std::vector<std::string> m_boxes;  // the texts of the message boxes shown, in order
    std::unique_ptr<CDumpView> m_view;
};

inline void ReadBoxTimer(HWND, UINT, UINT, DWORD) {
    if (g_pFixture)
        g_pFixture->ReadBox();
}

}  // namespace view_test
