#pragma once
// The nested message pump of a long operation (a search, a print job) that lets the user act
// between its steps.

// platform
#include "platform/afx/wnd.h"

// Handles the messages waiting in the queue and returns. A request to quit is left for the
// message loop; messages meant for *phDlg (a modeless progress dialog, read afresh for every
// message, as a message may end it) go through its dialog keys; the pump stops early once *pbStop
// becomes nonzero. Returns FALSE when pWnd, the window the operation works for, was destroyed by
// one of the messages (its handle may then name another window already), so that the caller touches
// none of its members.
BOOL AfxPumpWaitingMessages(const CWnd* pWnd, const HWND* phDlg = nullptr,
                            const BOOL* pbStop = nullptr);
