#include "shell/options_dialog.h"

// program
#include "res/resource_ids.h"
#include "shell/state/display_state.h"
#include "shell/editor_frame.h"

namespace {

constexpr int kHexadecimal = IDC_OPTIONS_HEXADECIMAL;
constexpr int kDecimal = IDC_OPTIONS_DECIMAL;

}  // namespace

BOOL COptionsDialog::OnInitDialog() {
    CheckRadioButton(kHexadecimal, kDecimal, g_bDecimal == 0 ? kHexadecimal : kDecimal);
    return TRUE;
}

void COptionsDialog::OnOK() {
    const BOOL bDecimal = GetCheckedRadioButton(kHexadecimal, kDecimal) == kDecimal ? 1 : 0;
    // A stored value such as 5 counts as decimal but differs from 1, so it is replaced and
    // the windows follow.
    if (WORD(bDecimal) != WORD(g_bDecimal)) {
        g_bDecimal = bDecimal;
        RefreshAllDocuments();
    }
    EndDialog(IDOK);
}
