// The program's entry.

#include "shell/editor_app.h"

// The one application object, made during static initialisation like the display values it
// starts with.
CEditorApp theApp;

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
