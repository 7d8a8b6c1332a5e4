#pragma once
// The program's private clipboard format, shared by the main frame (which registers it at
// start-up and offers Paste by it) and the byte view (which copies and pastes with it).

// platform
#include "platform/kernel/win_types.h"

// "Byteloom binary data", registered at start-up; 0 before.
extern UINT g_cfBinary;
