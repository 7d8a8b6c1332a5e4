#pragma once
// COptionsDialog: dialog 200, where offsets are chosen to show in hexadecimal or in decimal.
// OK stores the choice in g_bDecimal and lays every document window out again, but only when
// the choice changed; Cancel is the base class's and changes nothing.

// platform
#include "platform/afx/dialog.h"

class COptionsDialog : public CModalDialog {
public:
    COptionsDialog() : CModalDialog(200) {}

    BOOL OnInitDialog() override;
    void OnOK() override;
};
