// What the screen shows after windows move, change size, stack again and turn into icons: it
// must be exactly what painting every window afresh draws. The documents here are built as a
// program's are: a clipping document window with a text view and a status strip, each painting
// its own lines without erasing, so a pixel left behind by any move shows as a difference.

#include "platform/user/mdi.h"

// platform
#include "platform/testing/session.h"
#include "platform/user/user.h"

// std
#include <functional>
#include <random>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace platform::user {
namespace {

// Taken from the bottom of a document's client area for the status strip; the view gets the rest.
constexpr int kStatusHeight = 22;

// Holds up to 63 characters and cuts longer titles. The view and the status strip both call it on
// their parent, so the text they paint follows the document's title.
std::string titleOf(HWND hwnd) {
    char text[64] = {};
    GetWindowText(hwnd, text, int(sizeof text));
    return text;
}

// A view's first line and the version of its text, which the random walk below changes.
constexpr const char* kTopProp = "test.top";
constexpr const char* kVersionProp = "test.version";

// Opaque lines naming the document and the line, in a colour of the document's own.
void paintLines(HWND hwnd, const std::string& name, COLORREF back) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SetBkColor(dc, back);
    const int top = int(GetProp(hwnd, kTopProp));
    const std::string version =
        GetProp(hwnd, kVersionProp) ? std::to_string(GetProp(hwnd, kVersionProp)) : "";
    // Rows step by exactly the height they fill, and the last one may run past the bottom, so no
    // gap is left. That matters because the windows painted here don't erase, and an unpainted
    // pixel would keep its old content.
    for (int y = 0, n = top; y < rc.bottom; y += tm.tmHeight, ++n) {
        const std::string line = name + " line " + std::to_string(n) + version;
        RECT row{0, y, rc.right, y + tm.tmHeight};
        // ETO_OPAQUE fills the whole row with the background colour, including the two pixels left
        // of the text and the space after it. This takes the place of erasing.
        ExtTextOut(dc, 2, y, ETO_OPAQUE, &row, line.c_str(), UINT(line.size()), nullptr);
    }
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

// Hashes the name and takes seven bits for each channel, offset by 128 to keep the colour light.
// For "a" the hash is 97, which gives 225, 128, 128. Names that differ by one in the last
// character get nearly the same colour: doc0 has red 248 and doc1 red 249, so there it is the text
// that tells them apart.
COLORREF colorOf(const std::string& name) {
    unsigned h = 0;
    for (char c : name) h = h * 31 + unsigned(c);
    return RGB(128 + h % 128, 128 + (h / 128) % 128, 128 + (h / 16384) % 128);
}

LRESULT viewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            const std::string name = titleOf(GetParent(hwnd));
            paintLines(hwnd, name, colorOf(name));
            return 0;
        }
        // Claims the background is erased without drawing anything, so stale pixels stay visible
        // until paintLines covers them.
        case WM_ERASEBKGND:
            return 1;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Paints like the view, but in grey and with a prefix, so a strip mixed up with a view or with
// another document's strip shows as a difference.
LRESULT statusProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            paintLines(hwnd, "status of " + titleOf(GetParent(hwnd)), RGB(192, 192, 192));
            return 0;
        case WM_ERASEBKGND:
            return 1;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

LRESULT docProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            // Both children start with no size; the WM_SIZE case below lays them out. The ids 1
            // and 2 are how it finds them, and the random walk also looks up the view by id 1.
            CreateWindow("RepaintView", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd, HMENU(WORD(1)),
                         HINSTANCE(), nullptr);
            CreateWindow("RepaintStatus", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                         HMENU(WORD(2)), HINSTANCE(), nullptr);
            return 0;
        case WM_SIZE:
            // The layout is skipped for an icon, so the children keep the sizes they had.
            if (wParam != SIZE_MINIMIZED) {
                const int cx = LOWORD(lParam), cy = HIWORD(lParam);
                // For a client area of 300 by 200 the view is 178 high and the strip starts at
                // 178. When the area is lower than the strip, the view shrinks to zero and the
                // strip starts at 0 instead of a negative position.
                MoveWindow(GetDlgItem(hwnd, 1), 0, 0, cx, std::max(0, cy - kStatusHeight), TRUE);
                MoveWindow(GetDlgItem(hwnd, 2), 0, std::max(0, cy - kStatusHeight), cx,
                           kStatusHeight, TRUE);
            }
            // DefMDIChildProc must see WM_SIZE even after the layout is done, since it keeps the
            // MDI state for maximised documents.
            return DefMDIChildProc(hwnd, message, wParam, lParam);
        default:
            return DefMDIChildProc(hwnd, message, wParam, lParam);
    }
}

// Set while the frame handles WM_CREATE and replaced by the next test's frame. It is null for
// messages that reach a frame earlier than that in the first test.
HWND g_client;

LRESULT frameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        CLIENTCREATESTRUCT ccs{HMENU(), 0xFF00};
        // The client is created without a size, as DefFrameProc fits it to the frame on WM_SIZE.
        // Document ids start at 0xFF00, clear of the client's own id 1.
        g_client = CreateWindow("MDICLIENT", "", WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0,
                                0, hwnd, HMENU(WORD(1)), HINSTANCE(), &ccs);
        // Returning -1 makes the creation of the frame fail, so no frame exists without its
        // client.
        return g_client ? 0 : -1;
    }
    return DefFrameProc(hwnd, g_client, message, wParam, lParam);
}

class Repaint : public ::testing::Test {
public:
    // One WNDCLASS is filled step by step, and a field stays set for the classes registered after
    // it. The order therefore matters: the cursor reaches all four classes, the icon and
    // background just the document class.
    void SetUp() override {
        WNDCLASS wc{};
        wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
        wc.lpfnWndProc = frameProc;
        wc.lpszClassName = "RepaintFrame";
        RegisterClass(&wc);
        wc.lpfnWndProc = viewProc;
        wc.lpszClassName = "RepaintView";
        RegisterClass(&wc);
        wc.lpfnWndProc = statusProc;
        wc.lpszClassName = "RepaintStatus";
        RegisterClass(&wc);
        wc.lpfnWndProc = docProc;
        wc.hIcon = LoadIcon(HINSTANCE(), IDI_APPLICATION);
        wc.hbrBackground = HBRUSH(WORD(COLOR_WINDOW + 1));
        wc.lpszClassName = "RepaintDoc";
        RegisterClass(&wc);
        // This call also creates the MDI client, through frameProc, so create and send can be used
        // once it returns.
        m_frame = CreateWindow("RepaintFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 10,
                               10, 700, 520, HWND(), HMENU(), HINSTANCE(), nullptr);
        ShowWindow(m_frame, SW_SHOWNORMAL);
        ASSERT_TRUE(m_session.runUntilIdle());
    }

    // The last two values of rc are used as width and height, not as right and bottom edges. The
    // title needs to live only as long as the call, since SendMessage returns after the client has
    // made the window. Success is not checked here; the caller gets whatever handle came back.
    HWND create(const std::string& title,
                RECT rc = {CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT}) {
        MDICREATESTRUCT mcs{"RepaintDoc", title.c_str(), HINSTANCE(), rc.left, rc.top,
                            rc.right,     rc.bottom,     0,           0};
        HWND h(WORD(SendMessage(g_client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs))));
        m_session.runUntilIdle();
        return h;
    }
    // The document travels in wParam, so messages that concern no single document go out with zero
    // there.
    void send(UINT message, HWND doc = HWND(), LPARAM lParam = 0) {
        SendMessage(g_client, message, WPARAM(WORD(doc)), lParam);
    }

    // Built with the fixture, so it exists before SetUp registers classes, and a new one is made
    // for each test.
    testing::Session m_session;
    HWND m_frame;
};

// Each row works one arrangement on three documents, with its screen checked after every step.
struct Step {
    const char* name;
    // Gets the fixture and the documents as arguments, so the rows need no captures.
    std::function<void(Repaint&, const std::vector<HWND>&)> act;
};

// The rows build on one another: "restore the icon" needs the earlier "minimise", and "size one in
// place" needs the position that "move one" gave. Adding or moving a row changes what the later
// ones test.
TEST_F(Repaint, ScreenEqualsAFullRepaintAfterEveryArrangement) {
    // Beta covers 40 to 400 across and 60 to 320 down, so it overlaps both alpha and gamma and a
    // change of order uncovers something.
    std::vector<HWND> docs = {create("alpha", {0, 0, 300, 200}), create("beta", {40, 60, 360, 260}),
                              create("gamma", {300, 120, 330, 240})};
    for (HWND d : docs) ASSERT_TRUE(IsWindow(d));
    // Checked before the first step, so that a difference already there is not blamed on
    // "maximise".
    ASSERT_TRUE(testing::screenIsFullRepaint(m_session)) << "as created";
    const Step steps[] = {
        {"maximise", [](Repaint& t, auto& d) { t.send(WM_MDIMAXIMIZE, d[2]); }},
        {"restore from maximised", [](Repaint& t, auto& d) { t.send(WM_MDIRESTORE, d[2]); }},
        {"cascade", [](Repaint& t, auto&) { t.send(WM_MDICASCADE); }},
        {"tile", [](Repaint& t, auto&) { t.send(WM_MDITILE, HWND(), MDITILE_HORIZONTAL); }},
        {"activate one below", [](Repaint& t, auto& d) { t.send(WM_MDIACTIVATE, d[0]); }},
        {"minimise", [](Repaint&, auto& d) { ShowWindow(d[1], SW_MINIMIZE); }},
        {"tile above the icon",
         [](Repaint& t, auto&) { t.send(WM_MDITILE, HWND(), MDITILE_HORIZONTAL); }},
        {"restore the icon", [](Repaint& t, auto& d) { t.send(WM_MDIRESTORE, d[1]); }},
        {"maximise a restored one", [](Repaint& t, auto& d) { t.send(WM_MDIMAXIMIZE, d[0]); }},
        {"restore it again", [](Repaint& t, auto& d) { t.send(WM_MDIRESTORE, d[0]); }},
        {"move one", [](Repaint&, auto& d) { MoveWindow(d[2], 17, 23, 250, 180, TRUE); }},
        {"size one in place", [](Repaint&, auto& d) { MoveWindow(d[2], 17, 23, 200, 240, TRUE); }},
        {"frame narrower",
         [](Repaint& t, auto&) { MoveWindow(t.m_frame, 30, 20, 520, 480, TRUE); }},
        {"frame wider", [](Repaint& t, auto&) { MoveWindow(t.m_frame, 5, 5, 760, 560, TRUE); }},
    };
    for (const Step& step : steps) {
        step.act(*this, docs);
        // An expectation and not an assertion, so the remaining arrangements still run after one
        // fails.
        EXPECT_TRUE(testing::screenIsFullRepaint(m_session)) << "after " << step.name;
    }
}

// Random arrangements, scrolls and new text, the screen checked after every step: text drawn
// again where it stood must never be taken for what the screen still shows.
TEST_F(Repaint, ScreenEqualsAFullRepaintThroughARandomWalk) {
    std::vector<HWND> docs;
    for (int i = 0; i < 5; ++i)
        docs.push_back(create("doc" + std::to_string(i), {20 * i, 15 * i, 260, 200}));
    // The seed is fixed so that a run can be repeated up to the step a failure names. An extra
    // call to pick shifts all the choices after it.
    std::mt19937 rng(20261224);
    // Gives 0 to n - 1; n must be above zero.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto viewOf = [](HWND doc) { return GetDlgItem(doc, 1); };
    int lineHeight = 0;
    {
        HDC dc = GetDC(viewOf(docs[0]));
        // The same font as in paintLines, because scrolling has to move the pixels by exactly the
        // height of a painted row. With another height the moved lines would not stand where a
        // repaint puts them.
        HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        lineHeight = tm.tmHeight;
        SelectObject(dc, old);
        ReleaseDC(viewOf(docs[0]), dc);
    }
    for (int step = 0; step < 300; ++step) {
        HWND doc = docs[size_t(pick(int(docs.size())))];
        HWND view = viewOf(doc);
        // Gives 0 to 8, and 8 falls to the default case.
        const int what = pick(9);
        switch (what) {
            case 0:
                // The width runs from 120 to 419 and the height from 80 to 329, so documents
                // overlap in many ways.
                MoveWindow(doc, pick(300), pick(200), 120 + pick(300), 80 + pick(250), TRUE);
                break;
            case 1:
                send(WM_MDIACTIVATE, doc);
                break;
            case 2:
                ShowWindow(doc, SW_MINIMIZE);
                break;
            case 3:
                send(WM_MDIRESTORE, doc);
                break;
            case 4:
                // Restores for 1, 2 and 3 and maximises for 0, one time in four.
                send(pick(4) ? WM_MDIRESTORE : WM_MDIMAXIMIZE, doc);
                break;
            case 5:
                send(pick(2) ? WM_MDICASCADE : WM_MDITILE, HWND(), MDITILE_HORIZONTAL);
                break;
            case 6: {  // scroll by whole lines, as a view does
                // From -3 to 3, with 0 leaving the view where it is.
                const int lines = pick(7) - 3;
                SetProp(view, kTopProp, GetProp(view, kTopProp) - lines);
                ScrollWindow(view, 0, lines * lineHeight, nullptr, nullptr);
                break;
            }
            case 7:  // new text: all of it is painted again
                SetProp(view, kVersionProp, GetProp(view, kVersionProp) + 1);
                InvalidateRect(view, nullptr, FALSE);
                break;
            default: {  // the same text painted again over itself, in part or whole
                // The part is made of whole rows: with 2 and then 1 picked, it starts at row 2 and
                // covers rows 2 and 3.
                RECT part{0, pick(8) * lineHeight, 400, 0};
                part.bottom = part.top + (1 + pick(4)) * lineHeight;
                InvalidateRect(view, pick(2) ? &part : nullptr, pick(2));
                break;
            }
        }
        m_session.runUntilIdle();
        // Stops at the first difference, since later steps start from this screen and would add
        // little. The step and action in the message show where to look.
        ASSERT_TRUE(testing::screenIsFullRepaint(m_session))
            << "step " << step << ", action " << what;
    }
}

// Eleven is prime, so no grid of several equal rows and columns holds the documents exactly, and
// tiling has to deal with the uneven rest.
TEST_F(Repaint, ElevenTiledDocumentsAllShowTheirOwnLines) {
    std::vector<HWND> docs;
    for (int i = 0; i < 11; ++i) docs.push_back(create("doc" + std::to_string(i)));
    send(WM_MDITILE, HWND(), MDITILE_HORIZONTAL);
    EXPECT_TRUE(testing::screenIsFullRepaint(m_session)) << "after tile";
    send(WM_MDICASCADE);
    EXPECT_TRUE(testing::screenIsFullRepaint(m_session)) << "after cascade";
    // The screen is compared after the last one, with all eleven as icons.
    for (HWND d : docs) ShowWindow(d, SW_MINIMIZE);
    EXPECT_TRUE(testing::screenIsFullRepaint(m_session)) << "all minimised";
    send(WM_MDIICONARRANGE);
    EXPECT_TRUE(testing::screenIsFullRepaint(m_session)) << "icons arranged";
}

TEST_F(Repaint, AMinimisedDocumentShowsItsClassIcon) {
    HWND doc = create("iconic", {20, 20, 300, 200});
    ShowWindow(doc, SW_MINIMIZE);
    ASSERT_TRUE(m_session.runUntilIdle());
    RECT icon;
    GetWindowRect(doc, &icon);
    const int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
    // The loops below walk cx by cy pixels from the window's corner; if it were narrower they
    // would compare pixels outside it.
    ASSERT_EQ(icon.right - icon.left, cx);
    // The same icon drawn on a popup of its own, over the workspace colour an icon stands on.
    HWND ref = CreateWindow("RepaintView", "", WS_POPUP | WS_VISIBLE, 800, 600, cx, cy, HWND(),
                            HMENU(), HINSTANCE(), nullptr);
    // The popup's class paints lines of text. That first paint has to be over before the icon is
    // drawn, or it would cover the reference.
    ASSERT_TRUE(m_session.runUntilIdle());
    HDC dc = GetDC(ref);
    HBRUSH workspace = CreateSolidBrush(GetSysColor(COLOR_APPWORKSPACE));
    RECT all{0, 0, cx, cy};
    // Replaces the text just painted, so the icon's transparent parts show the workspace colour.
    FillRect(dc, &all, workspace);
    DeleteObject(workspace);
    DrawIcon(dc, 0, 0, HICON(GetClassWord(doc, GCW_HICON)));
    ReleaseDC(ref, dc);
    int differing = 0, ink = 0;
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) {
            // The reference is read from the popup's backing and the document from the screen, so
            // what stands in front of the popup doesn't matter.
            const COLORREF want = m_session.backingPixel(ref, POINT{x, y});
            differing += m_session.screenPixel(POINT{icon.left + x, icon.top + y}) != want;
            // Counts the reference pixels that are not plain workspace.
            ink += want != GetSysColor(COLOR_APPWORKSPACE);
        }
    // Guards against an empty match: without it, a blank reference would equal a blank window. For
    // an icon of 32 by 32, more than 128 pixels must be drawn.
    EXPECT_GT(ink, cx * cy / 8) << "the reference shows no icon";
    EXPECT_EQ(differing, 0) << "pixels of the minimised window that are not its icon's";
}

}  // namespace
}  // namespace platform::user
