/*
 * Storage for the dialogs' shared search state; case is ignored at first.
 */
#include "search/find_state.h"

BYTEPATTERN g_findPattern;
BYTEPATTERN g_replacePattern;
BOOL g_bFindMatchCase = FALSE;
