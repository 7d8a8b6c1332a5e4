/*
 * Gives the plain display values their start: hexadecimal offsets, no character cell.
 */
#include "shell/state/display_state.h"

BOOL g_bDecimal = FALSE;
int g_cxChar = 0;
int g_cyChar = 0;
