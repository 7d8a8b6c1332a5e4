/*
 * Defines the shared format number; OnInitMenu ignores the private format while it is 0.
 */
#include "shell/state/clipboard_format.h"

UINT g_cfBinary = 0;
