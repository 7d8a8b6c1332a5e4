// The main frame's dialog commands: options, display font and the about box.

#include "shell/editor_frame.h"

// program
#include "res/resource_ids.h"
#include "shell/state/display_state.h"
#include "shell/dump_frame.h"
#include "shell/options_dialog.h"

// platform
#include "platform/afx/font_dialog.h"

// std
#include <algorithm>

void CEditorFrame::OnOptions() {
    COptionsDialog dialog;
    dialog.DoModal();
}

namespace {

// Smaller faces are unreadable on any screen.
constexpr int kMinFontPoints = 6;

// The largest size at which a dump line and a scroll bar (80 cells of a fixed-pitch face, each
// about six tenths of the size wide) still fit across the screen: larger, the document
// windows show a part of each line only.
int LargestUsableFontPoints() {
    HDC hDC = ::GetDC(HWND());
    const int nDpi = hDC ? ::GetDeviceCaps(hDC, LOGPIXELSY) : 96;
    if (hDC)
        ::ReleaseDC(HWND(), hDC);
    const int nScreen = ::GetSystemMetrics(SM_CXSCREEN);
    const long lPoints = long(nScreen) * 72 * 10 / (80L * 6 * std::max(nDpi, 1));
    return int(std::clamp(lPoints, long(kMinFontPoints) + 2, 72L));
}

}  // namespace

void CEditorFrame::OnFont() {
    if (!g_pActiveDoc || g_fontDisplay.GetSafeHandle() == HFONT())
        return;
    LOGFONT lf{};
    if (g_fontDisplay.GetObject(sizeof lf, &lf) <= 0)
        return;
    lf.lfWeight = FW_NORMAL;
    // A face with sizes of its own (Fixedsys) gives another cell than was asked for: the
    // dialog opens on the size that is shown.
    if (g_cyChar > 0)
        lf.lfHeight = g_cyChar;
    CFontDialog dialog(&lf, CF_SCREENFONTS | CF_FIXEDPITCHONLY | CF_LIMITSIZE);
    dialog.m_cf.nSizeMin = kMinFontPoints;
    dialog.m_cf.nSizeMax = LargestUsableFontPoints();
    if (dialog.DoModal() != IDOK)
        return;
    g_pActiveDoc->m_view.CreateViewFont(&dialog.m_lf);
    RefreshAllDocuments();
}

void CEditorFrame::OnAbout() {
    CModalDialog dialog(IDD_ABOUT);
    dialog.DoModal();
}
