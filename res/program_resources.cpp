/*
 * Forwards the embedded script and picture table to RegisterResourceScript and returns its result
 * unchanged.
 */
#include "res/program_resources.h"

BOOL RegisterProgramResources(LPSTR errorText, int errorSize) {
    return RegisterResourceScript(reinterpret_cast<LPCSTR>(g_resourceScript), g_cbResourceScript,
                                  g_resourceFiles, g_nResourceFiles, errorText, errorSize);
}
