#pragma once
// CEditorApp: the application object. Its start-up registers the resources, makes and shows
// the main frame, opens the file the command line names and registers the private clipboard
// format.

// platform
#include "platform/afx/app.h"

class CEditorApp : public CWinApp {
public:
    CEditorApp() = default;

    BOOL InitInstance() override;
    int ExitInstance() override;
};
