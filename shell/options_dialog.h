#pragma once
// COptionsDialog: the options dialog, where offsets are chosen to show in hexadecimal or in
// decimal. OK stores the choice in g_bDecimal and lays every document window out again, but only
// when the choice changed; Cancel is the base class's and changes nothing.

// program
#include "res/resource_ids.h"

// platform
#include "platform/afx/dialog.h"

class COptionsDialog : public CModalDialog {
public:
    COptionsDialog() : CModalDialog(IDD_OPTIONS) {}

    BOOL OnInitDialog() override;
    void OnOK() override;
};
