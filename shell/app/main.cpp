// The program's entry.

#include "shell/editor_app.h"

// platform
#include "platform/driver/x11/x11_driver.h"

// The one application object, made during static initialisation like the display values it
// starts with.
CEditorApp theApp;

int main(int argc, char** argv) {
    platform::registerX11Driver();
    return AfxWinMain(argc, argv);
}
