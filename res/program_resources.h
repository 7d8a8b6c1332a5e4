#pragma once
// The program's resource script and its pictures, embedded by the build.

// platform
#include "platform/user/resource.h"

extern const BYTE g_resourceScript[];  // followed by a zero byte
extern const DWORD g_cbResourceScript;
extern const RESOURCEFILE g_resourceFiles[];
extern const UINT g_nResourceFiles;

// Registers the embedded script once at start; FALSE, with the reason in errorText, when it
// cannot be read (the build's tests make sure it can).
BOOL RegisterProgramResources(LPSTR errorText, int errorSize);
