#pragma once
// The program's resources. A Win16 program carries its menus, accelerator tables, dialogs and
// icons inside its executable; here the program embeds a resource script and the pictures it
// names, and registers them once at start, before it loads any resource.

// platform
#include "platform/kernel/win_types.h"
#include "platform/user/resource_constants.h"

// A file that the script names (an icon's picture), by the name the script gives it.
struct RESOURCEFILE {
    LPCSTR lpszName;
    const BYTE* lpData;
    DWORD cbData;
};

// Parses the script and makes its resources the ones that LoadMenu, LoadAccelerators, the dialog
// functions and LoadIcon serve. A malformed script returns FALSE and leaves the resources as they
// were; errorText (when not null) then receives the line, the column and what was expected,
// truncated to errorSize bytes with its terminator.
BOOL RegisterResourceScript(LPCSTR script, DWORD length, const RESOURCEFILE* files, UINT count,
                            LPSTR errorText, int errorSize);
