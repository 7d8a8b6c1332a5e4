#pragma once
// SHELL: files dropped on a window. A window that accepts files receives WM_DROPFILES with a
// drop handle in wParam; it reads the names and the point from the handle, then frees it with
// DragFinish. Names are host paths in UTF-8, unchanged.

// platform
#include "platform/kernel/win_types.h"

#ifndef WS_EX_ACCEPTFILES
#define WS_EX_ACCEPTFILES 0x00000010L
#endif

// Sets or clears the window's WS_EX_ACCEPTFILES style. Files dropped on a window that does not
// accept them go to its nearest ancestor that does.
void DragAcceptFiles(HWND hwnd, BOOL accept);
// index 0xFFFF: the number of files. Otherwise the name of file `index`, cut to size - 1 bytes
// and terminated; returns the length copied, or with a null buffer the length of the whole
// name (without the terminator). 0 for an index past the last or a handle that is not live.
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
// Where the files were let go, in the receiving window's client coordinates; TRUE when that
// was inside its client area. FALSE (and the point untouched) for a handle that is not live.
BOOL DragQueryPoint(HDROP drop, POINT* point);
// Frees the drop; a handle that is not live is ignored.
void DragFinish(HDROP drop);
