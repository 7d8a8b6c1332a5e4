// The main frame's dialog commands: options, display font and the about box.

#include "shell/editor_frame.h"

// program
#include "res/resource_ids.h"
#include "shell/state/display_state.h"
#include "shell/dump_frame.h"
#include "shell/options_dialog.h"

// platform
#include "platform/afx/font_dialog.h"

void CEditorFrame::OnOptions() {
    COptionsDialog dialog;
    dialog.DoModal();
}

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
    CFontDialog dialog(&lf, CF_SCREENFONTS | CF_FIXEDPITCHONLY);
    if (dialog.DoModal() != IDOK)
        return;
    g_pActiveDoc->m_view.CreateViewFont(&dialog.m_lf);
    RefreshAllDocuments();
}

void CEditorFrame::OnAbout() {
    CModalDialog dialog(IDD_ABOUT);
    dialog.DoModal();
}
