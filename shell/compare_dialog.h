#pragma once
// CCompareDialog: the two document windows to compare, chosen from two lists of the open
// ones, or the first and a file to open with "Otro archivo...". OK is greyed while both lists
// name the same window.

// platform
#include "platform/afx/dialog.h"

// std
#include <string>
#include <vector>

class CCompareDialog : public CModalDialog {
public:
    // docs: the document windows, in the order the lists show them; hActive is chosen first.
    CCompareDialog(std::vector<HWND> docs, HWND hActive);

    // The dialog's result when the second is a file to open, named by m_strPath: the
    // button's number.
    static const int kOpenFile;

    HWND m_hFirst = HWND();
    HWND m_hSecond = HWND();
    std::string m_strPath;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnOpenFile();
    // OK only for two different windows.
    void OnChoice();

    DECLARE_MESSAGE_MAP()

private:
    HWND Chosen(int nList);

    std::vector<HWND> m_docs;
    HWND m_hActive;
};
