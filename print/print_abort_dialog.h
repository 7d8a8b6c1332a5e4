#pragma once
// CPrintAbortDialog: the modeless progress dialog of a print job (resource 600). Its cancel
// command (the button, Escape, the system menu's Close) only sets the job's cancel flag; the
// job destroys the dialog when it ends.

// platform
#include "platform/afx/dialog.h"

class CPrintJob;

// Fields of dialog 600.
constexpr int kIdPrintTitle = 601;
constexpr int kIdPrintDevice = 602;
constexpr int kIdPrintPort = 603;
constexpr int kIdPrintPage = 605;

class CPrintAbortDialog : public CDialog {
public:
    explicit CPrintAbortDialog(CPrintJob* pJob) : m_pJob(pJob) {}

protected:
    void OnCancelJob();

    DECLARE_MESSAGE_MAP()

private:
    CPrintJob* m_pJob;
};
