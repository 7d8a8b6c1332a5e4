// The options dialog, the font dialog and the about box, as a user works them: what they open
// on, what every document window shows afterwards, and what reaches the settings file.

#include "tests/app_fixture.h"
#include "view/reference_row.h"

// program
#include "view/dump_line.h"

// platform
#include "platform/commdlg/choose_font.h"

// std
#include <cstring>
#include <filesystem>
#include <map>

namespace app_test {
namespace {

// WM_SIZE messages each spied-on document window got.
std::map<WORD, WNDPROC> g_docProcs;
// Both maps are keyed by the low word of the window handle. Indexing a window that has had no
// WM_SIZE yields 0, so the tests can read a count without looking for the entry first.
std::map<WORD, int> g_docSizes;

// Counts, then hands every message unchanged to the procedure that OpenTwo saved, so the window
// behaves as before. The g_docProcs entry must stay for as long as the window is subclassed:
// indexing a missing one would insert a null procedure and call that.
LRESULT DocSpy(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SIZE)
        ++g_docSizes[WORD(hWnd)];
    return CallWindowProc(g_docProcs[WORD(hWnd)], hWnd, message, wParam, lParam);
}

std::string TextOf(HWND hDialog, int nID) {
    char sz[256] = "";
    GetDlgItemText(hDialog, nID, sz, sizeof sz);
    return sz;
}

// Reads the items in list order. LB_GETTEXT is told no buffer size, so each item must fit in 255
// characters and the terminator.
std::vector<std::string> ListOf(HWND hDialog, int nID) {
    std::vector<std::string> items;
    HWND hList = GetDlgItem(hDialog, nID);
    for (LRESULT i = 0; i < SendMessage(hList, LB_GETCOUNT, 0, 0); ++i) {
        char sz[256] = "";
        SendMessage(hList, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(sz));
        items.push_back(sz);
    }
    return items;
}

class OptionsFontTest : public AppFixture {
protected:
    ~OptionsFontTest() override {
        // The spied-on windows go in Stop, still through the spy.
        Stop();
        g_docProcs.clear();
        g_docSizes.clear();
    }

    // Two document windows, tiled so that both are on the screen, the second active; both
    // are spied on from here.
    std::vector<HWND> OpenTwo() {
        for (const char* name : {"first", "second"}) {
            std::string path = m_dir.MakePatternFile(name, 3000);
            g_pMainFrame->OpenDocument(path.c_str(), FALSE);
            EXPECT_TRUE(Idle());
        }
        EXPECT_TRUE(Choose(IDM_WINDOW_TILE));
        std::vector<HWND> docs = Documents();
        EXPECT_EQ(docs.size(), 2u);
        for (HWND h : docs)
            g_docProcs[WORD(h)] = reinterpret_cast<WNDPROC>(
                SetWindowLongPtr(h, GWL_WNDPROC, reinterpret_cast<LPARAM>(&DocSpy)));
        g_docSizes.clear();
        return docs;
    }

    // Whether the view's row shows exactly the text drawn by a reference ExtTextOut in the
    // display font and the normal colours, pixel for pixel at the cell positions.
    ::testing::AssertionResult RowShows(HWND hDoc, int nRow, const std::string& text) {
        if (!m_hRef) {
            WNDCLASS wc{};
            wc.lpfnWndProc = DefWindowProc;
            wc.lpszClassName = "OptionsFontRef";
            RegisterClass(&wc);
            m_hRef = CreateWindow("OptionsFontRef", "", WS_POPUP, 0, 0, 1200, 200, HWND(), HMENU(),
                                  HINSTANCE(), nullptr);
            ShowWindow(m_hRef, SW_SHOWNA);
        }
        return ViewRowShows(*m_session, m_hRef, Doc(hDoc)->m_view.GetSafeHwnd(), nRow, text);
    }
    // The second line's offset as the radix shows it.
    static std::string SecondOffset(bool bDecimal) { return bDecimal ? "00000016" : "00000010"; }

    // Null until RowShows first needs it. A test that stops and starts the program again must set
    // it back to null, so that the new run gets a window of its own.
    HWND m_hRef = HWND();
};

TEST_F(OptionsFontTest, TheOptionsDialogChangesTheRadixOfEveryWindowOnlyWhenItDiffers) {
    struct Case {
        const char* name;
        const char* szStored;  // "Decimal" in the settings file, or null
        std::vector<std::string> keys;
        int nCheckedOnOpen;
        BOOL bDecimalAfter;
        bool bLaidOut;
        const char* szWritten;
    };
    const Case cases[] = {
        {"hexadecimal_to_decimal", nullptr, {"Down", "Enter"}, 301, 1, true, "1"},
        {"ok_unchanged", nullptr, {"Enter"}, 301, 0, false, "0"},
        {"cancel_after_changing", nullptr, {"Down", "Escape"}, 301, 0, false, "0"},
        {"close_command_after_changing", nullptr, {"Down", "Alt+F4"}, 301, 0, false, "0"},
        {"stored_five_ok_stores_one", "5", {"Enter"}, 302, 1, true, "1"},
        {"stored_five_back_to_hexadecimal", "5", {"Space", "Enter"}, 302, 0, true, "0"},
        {"stored_five_cancel_keeps_five", "5", {"Escape"}, 302, 5, false, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.szStored)
            PutSetting("Decimal", c.szStored);
        ASSERT_TRUE(Start());
        std::vector<HWND> docs = OpenTwo();
        int nChecked = 0;
        bool bButtonsShown = true;
        OnDialog("Byteloom opciones", [&](HWND hDialog) {
            for (int id : {301, 302}) {
                if (IsDlgButtonChecked(hDialog, id))
                    nChecked = id;
                // Each button shows inside the group box that lies over it.
                HWND hButton = GetDlgItem(hDialog, id);
                RECT rc;
                GetClientRect(hButton, &rc);
                bool bInk = false;
                for (int y = 0; y < rc.bottom && !bInk; ++y)
                    for (int x = 0; x < rc.right && !bInk; ++x)
                        bInk = m_session->backingPixel(hButton, POINT{x, y}) ==
                               GetSysColor(COLOR_WINDOWTEXT);
                bButtonsShown = bButtonsShown && bInk;
            }
            for (const std::string& key : c.keys) m_session->press(key);
        });
        ASSERT_TRUE(Choose(IDM_OPTIONS_SETTINGS));
        EXPECT_TRUE(m_unexpected.empty());
        EXPECT_EQ(nChecked, c.nCheckedOnOpen);
        EXPECT_TRUE(bButtonsShown);
        EXPECT_EQ(g_bDecimal, c.bDecimalAfter);
        for (HWND h : docs) {
            EXPECT_EQ(g_docSizes[WORD(h)] > 0, c.bLaidOut) << Title(h);
            EXPECT_TRUE(RowShows(h, 1, SecondOffset(c.bDecimalAfter != 0))) << Title(h);
        }
        ASSERT_TRUE(Choose(IDM_FILE_EXIT));
        EXPECT_EQ(Setting("Decimal"), std::string(c.szWritten));
        Stop();
        std::filesystem::remove_all(m_config);
        g_docProcs.clear();
        g_docSizes.clear();
        m_hRef = HWND();
    }
}

TEST_F(OptionsFontTest, TheFontDialogOffersFixedFacesAtTheCurrentSizeAndChangesEveryWindow) {
    PutSetting("Font", "DejaVu Sans Mono");
    PutSetting("Size", "17");
    ASSERT_TRUE(Start());
    std::vector<HWND> docs = OpenTwo();
    ASSERT_EQ(g_cyChar, 17);

    // The current face at its size; then the user asks for another size in bold.
    std::vector<std::string> shown, faces;
    OnDialog("Font", [&](HWND hDialog) {
        shown = {TextOf(hDialog, cmb1), TextOf(hDialog, cmb2), TextOf(hDialog, cmb3)};
        faces = ListOf(hDialog, lst1);
        m_session->press("Alt+Y");
        m_session->type("Bold");
        m_session->press("Alt+S");
        m_session->type("14");
        m_session->press("Enter");
    });
    ASSERT_TRUE(Choose(IDM_OPTIONS_FONT));
    EXPECT_TRUE(m_unexpected.empty());
    EXPECT_EQ(shown, (std::vector<std::string>{"DejaVu Sans Mono", "Regular", "10"}));
    EXPECT_NE(std::find(faces.begin(), faces.end(), "Fixedsys"), faces.end());
    EXPECT_EQ(std::find(faces.begin(), faces.end(), "DejaVu Sans"), faces.end());

    // Every window, the inactive one too, is laid out with the new cell and shows it.
    LOGFONT lf{};
    g_fontDisplay.GetObject(sizeof lf, &lf);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_GT(g_cyChar, 17);
    EXPECT_EQ(lf.lfHeight, g_cyChar);
    for (HWND h : docs) {
        CDumpView& view = Doc(h)->m_view;
        RECT rc;
        view.GetClientRect(&rc);
        EXPECT_GT(g_docSizes[WORD(h)], 0) << Title(h);
        EXPECT_EQ(view.m_lines, rc.bottom / g_cyChar) << Title(h);
        EXPECT_TRUE(RowShows(h, 1, SecondOffset(false))) << Title(h);
    }

    // A bold display font opens as regular; Cancel changes nothing.
    const int nCell = g_cyChar;
    OnDialog("Font", [&](HWND hDialog) {
        shown = {TextOf(hDialog, cmb1), TextOf(hDialog, cmb2), TextOf(hDialog, cmb3)};
        m_session->press("Alt+S");
        m_session->type("20");
        m_session->press("Escape");
    });
    g_docSizes.clear();
    ASSERT_TRUE(Choose(IDM_OPTIONS_FONT));
    EXPECT_EQ(shown, (std::vector<std::string>{"DejaVu Sans Mono", "Regular", "14"}));
    EXPECT_EQ(g_cyChar, nCell);
    for (HWND h : docs) EXPECT_EQ(g_docSizes[WORD(h)], 0) << Title(h);

    ASSERT_TRUE(Choose(IDM_FILE_EXIT));
    EXPECT_EQ(Setting("Font"), std::string("DejaVu Sans Mono"));
    EXPECT_EQ(Setting("Size"), std::to_string(nCell));
}

// Fixedsys comes at one size whatever was asked for (9 by default): the dialog opens on the
// size the dump is drawn at, in the face that draws it.
TEST_F(OptionsFontTest, TheDefaultFontOpensAtTheSizeItIsShownAt) {
    ASSERT_TRUE(Start());
    OpenTwo();
    ASSERT_EQ(g_cyChar, 16);
    std::vector<std::string> shown;
    OnDialog("Font", [&](HWND hDialog) {
        shown = {TextOf(hDialog, cmb1), TextOf(hDialog, cmb3)};
        m_session->press("Escape");
    });
    ASSERT_TRUE(Choose(IDM_OPTIONS_FONT));
    // Terminus' 16-pixel strike is 12 points at 96 dpi.
    EXPECT_EQ(shown, (std::vector<std::string>{"Terminus", "12"}));
}

TEST_F(OptionsFontTest, CellsTooSmallOrTooLargeAreHonouredAndDrawnOnlyInsideTheView) {
    ASSERT_TRUE(Start());
    std::vector<HWND> docs = OpenTwo();
    HWND hDoc = docs.back();
    CDumpFrame* pDoc = Doc(hDoc);
    RECT rcStatus;
    GetClientRect(pDoc->m_statusLine.GetSafeHwnd(), &rcStatus);
    auto statusPixels = [&] {
        std::vector<COLORREF> px;
        HWND hStatus = pDoc->m_statusLine.GetSafeHwnd();
        for (int y = 0; y < rcStatus.bottom; y += 2)
            for (int x = 0; x < rcStatus.right; x += 3)
                px.push_back(m_session->backingPixel(hStatus, POINT{x, y}));
        for (int y = 0; y < 200; ++y) px.push_back(m_session->backingPixel(hDoc, POINT{1, y}));
        return px;
    };
    const std::vector<COLORREF> before = statusPixels();
    RECT rcScreen;
    GetWindowRect(GetDesktopWindow(), &rcScreen);

    // The font dialog offers no such sizes; a settings file can still ask for them.
    struct Case {
        const char* name;
        int nHeight;
        bool bSmall;
    };
    for (const Case& c :
         {Case{"under_four_pixels", -1, true}, Case{"wider_than_the_screen", -200, false}}) {
        SCOPED_TRACE(c.name);
        LOGFONT lf{};
        lf.lfHeight = c.nHeight;
        lf.lfPitchAndFamily = FIXED_PITCH;
        std::strcpy(lf.lfFaceName, "DejaVu Sans Mono");
        pDoc->m_view.CreateViewFont(&lf);
        RefreshAllDocuments();
        ASSERT_TRUE(Idle());
        if (c.bSmall)
            EXPECT_LT(g_cyChar, 4);
        else
            EXPECT_GT(76 * g_cxChar, rcScreen.right - rcScreen.left);
        EXPECT_GE(g_cxChar, 1);
        EXPECT_GE(g_cyChar, 1);
        for (HWND h : docs) {
            CDumpView& view = Doc(h)->m_view;
            RECT rc;
            view.GetClientRect(&rc);
            EXPECT_EQ(view.m_lines, rc.bottom / g_cyChar) << Title(h);
            EXPECT_EQ(view.m_columns, rc.right / g_cxChar) << Title(h);
        }
        // Scrolling either way still works and stays inside the file.
        pDoc->m_view.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
        pDoc->m_view.SendMessage(WM_VSCROLL, SB_THUMBPOSITION | (1024 << 16), 0);
        ASSERT_TRUE(Idle());
        EXPECT_LE(pDoc->m_view.m_topOffset, pDoc->m_view.m_maxTopOffset);
        EXPECT_GE(pDoc->m_view.m_topOffset, 0);
        EXPECT_EQ(statusPixels(), before);
    }
}

// Sizes that would leave no dump line whole on the screen, or nothing readable, are refused
// with the range the dialog takes, and the dialog stays open on the font shown.
TEST_F(OptionsFontTest, TheFontDialogTakesOnlySizesThatStayUsable) {
    ASSERT_TRUE(Start());
    OpenTwo();
    const int nCell = g_cyChar;
    // 80 cells of about six tenths of the size across the screen.
    HDC hDC = GetDC(HWND());
    const int nDpi = GetDeviceCaps(hDC, LOGPIXELSY);
    ReleaseDC(HWND(), hDC);
    const int nMax = GetSystemMetrics(SM_CXSCREEN) * 72 * 10 / (80 * 6 * nDpi);
    const std::string range =
        "The size must be a whole number of points from 6 to " + std::to_string(nMax) + ".";
    for (const std::string& points :
         std::vector<std::string>{"1", "5", "200", std::to_string(nMax + 1)}) {
        SCOPED_TRACE(points);
        std::string refusal;
        OnDialog("Font", [&](HWND) {
            m_session->press("Alt+S");
            m_session->type(points);
            m_session->press("Enter");
        });
        OnDialog("Font", [&](HWND hBox) {
            for (HWND h = GetWindow(hBox, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
                char szClass[32] = "", szText[256] = "";
                GetClassName(h, szClass, sizeof szClass);
                GetWindowText(h, szText, sizeof szText);
                if (std::string(szClass) == "STATIC")
                    refusal += szText;
            }
            m_session->press("Enter");
        });
        OnDialog("Font", [&](HWND) { m_session->press("Escape"); });
        ASSERT_TRUE(Choose(IDM_OPTIONS_FONT));
        EXPECT_EQ(refusal, range);
        EXPECT_EQ(g_cyChar, nCell);
    }
    // The largest size is taken.
    OnDialog("Font", [&](HWND) {
        m_session->press("Alt+F");
        m_session->type("DejaVu Sans Mono");
        m_session->press("Alt+S");
        m_session->type(std::to_string(nMax));
        m_session->press("Enter");
    });
    ASSERT_TRUE(Choose(IDM_OPTIONS_FONT));
    EXPECT_TRUE(m_unexpected.empty()) << m_unexpected.front();
    EXPECT_GT(g_cyChar, nCell);
}

// A new font or radix lays every window out again; the caret's line stays in view in each.
TEST_F(OptionsFontTest, TheCaretsLineStaysInViewAfterANewFontOrRadix) {
    ASSERT_TRUE(Start());
    std::vector<HWND> docs = OpenTwo();
    // In each window the caret on its last whole line.
    for (HWND h : docs) {
        CDumpView& view = Doc(h)->m_view;
        view.MoveCaret(view.m_topOffset + long(view.m_lines - 1) * 16 + 5, 0, TRUE);
    }
    ASSERT_TRUE(Idle());
    auto inView = [](const CDumpView& view) {
        return view.m_caretOffset >= view.m_topOffset &&
               view.m_caretOffset < view.m_topOffset + long(view.m_lines) * 16;
    };
    OnDialog("Font", [&](HWND) {
        m_session->press("Alt+F");
        m_session->type("DejaVu Sans Mono");
        m_session->press("Alt+S");
        m_session->type("16");
        m_session->press("Enter");
    });
    ASSERT_TRUE(Choose(IDM_OPTIONS_FONT));
    for (HWND h : docs) {
        const CDumpView& view = Doc(h)->m_view;
        EXPECT_TRUE(inView(view)) << Title(h) << ": caret " << view.m_caretOffset << ", top "
                                  << view.m_topOffset << ", " << view.m_lines << " lines";
        // The system caret stands on the caret's cell in the active window.
        if (h == ActiveDocument()) {
            POINT hexCell, charCell;
            ASSERT_TRUE(view.OffsetToCells(view.m_caretOffset, hexCell, charCell));
            EXPECT_EQ(m_session->caret().pos.y, hexCell.y);
        }
    }
    // Back to a small font and down to the end; decimal offsets, then: still in view.
    for (HWND h : docs) {
        CDumpView& view = Doc(h)->m_view;
        view.MoveCaret(view.m_file.m_lLength - 1, 0, TRUE);
    }
    OnDialog("Byteloom opciones", [&](HWND) {
        m_session->press("Down");
        m_session->press("Enter");
    });
    ASSERT_TRUE(Choose(IDM_OPTIONS_SETTINGS));
    ASSERT_TRUE(g_bDecimal);
    for (HWND h : docs) EXPECT_TRUE(inView(Doc(h)->m_view)) << Title(h);
    g_bDecimal = FALSE;
}

TEST_F(OptionsFontTest, TheAboutBoxOpensFromBothMenusAndClosesWithAceptarOrEscape) {
    ASSERT_TRUE(Start());
    // Without a document comes first: the one opened in the second pass stays open, and the
    // program isn't restarted in between.
    for (bool bWithDocument : {false, true}) {
        if (bWithDocument) {
            std::string path = m_dir.MakePatternFile("f", 100);
            g_pMainFrame->OpenDocument(path.c_str(), FALSE);
            ASSERT_TRUE(Idle());
            ASSERT_TRUE(ShowsMainMenu());
        } else {
            ASSERT_TRUE(ShowsInitMenu());
        }
        for (bool bClick : {true, false}) {
            SCOPED_TRACE(std::string(bWithDocument ? "main menu" : "init menu") +
                         (bClick ? ", Aceptar" : ", Escape"));
            std::vector<std::string> texts;
            bool bIcon = false;
            OnDialog("Informacion   ", [&](HWND hDialog) {
                // Walks the child windows in their z-order, which is what the checks on the first
                // and last text depend on. A control that answers STM_GETICON holds the icon, and
                // its text is left out.
                for (HWND h = GetWindow(hDialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
                    char sz[256] = "";
                    GetWindowText(h, sz, sizeof sz);
                    if (SendMessage(h, STM_GETICON, 0, 0))
                        bIcon = true;
                    else if (sz[0])
                        texts.push_back(sz);
                }
                HWND hOK = GetDlgItem(hDialog, IDOK);
                RECT rc;
                GetClientRect(hOK, &rc);
                if (bClick)
                    m_session->click(hOK, POINT{rc.right / 2, rc.bottom / 2});
                else
                    m_session->press("Escape");
            });
            // The help popup is the last of the bar; its one item starts with an 'e'.
            m_commands.clear();
            m_session->press("Alt+a");
            // Alt+a opens the first popup, and each Right moves one along the bar: five steps with
            // a document open, one without.
            for (int i = 0; i < (bWithDocument ? 5 : 1); ++i) m_session->press("Right");
            m_session->press("e");
            ASSERT_TRUE(Idle());
            ASSERT_EQ(m_commands, std::vector<UINT>{900});
            EXPECT_TRUE(m_unexpected.empty());
            EXPECT_TRUE(bIcon);
            // Asserted and not just expected, because front() and back() below need a text to be
            // there.
            ASSERT_GE(texts.size(), 3u);
            EXPECT_EQ(texts.front(), "Byteloom");
            EXPECT_EQ(texts.back(), "Aceptar");
            EXPECT_NE(std::find(texts.begin(), texts.end(), "2026"), texts.end());
            EXPECT_EQ(GetActiveWindow(), m_hFrame);
            EXPECT_EQ(bWithDocument, ShowsMainMenu());
        }
    }
}

}  // namespace
}  // namespace app_test
