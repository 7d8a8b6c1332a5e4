#pragma once
// CPrintAbortDialog: the modeless progress dialog of a print job (IDD_PRINTING). Its cancel
// command (the button, Escape, the system menu's Close) only sets the job's cancel flag; the
// job destroys the dialog when it ends.

// program
#include "res/resource_ids.h"

// platform
#include "platform/afx/dialog.h"

class CPrintJob;

constexpr int kIdPrintTitle = IDC_PRINTING_TITLE;
constexpr int kIdPrintDevice = IDC_PRINTING_DEVICE;
constexpr int kIdPrintPort = IDC_PRINTING_PORT;
constexpr int kIdPrintPage = IDC_PRINTING_PAGE;

class CPrintAbortDialog : public CDialog {
public:
    explicit CPrintAbortDialog(CPrintJob* pJob) : m_pJob(pJob) {}

protected:
    void OnCancelJob();

    DECLARE_MESSAGE_MAP()

private:
    CPrintJob* m_pJob;
};
