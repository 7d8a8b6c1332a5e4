/*
 * Defines the shared search state, initially empty, case-insensitive and searching downwards.
 */
#include "search/search_state.h"

BYTE g_searchBytes[kMaxSearchBytes] = {};
short g_searchLength = 0;
BOOL g_bMatchCase = FALSE;
BOOL g_bSearchDown = TRUE;
