#pragma once
// The value inspector's keys of the settings file: "Values" (1 while it was shown) and
// "ValuesWindow" (its left and top on the screen, absent until it was first placed).

// platform
#include "platform/kernel/win_types.h"

struct ValuesSettings {
    BOOL bShown = FALSE;
    BOOL bPlaced = FALSE;  // FALSE: no place stored, the program chooses one
    POINT ptPlace{0, 0};
};

ValuesSettings ReadValuesSettings();
void WriteValuesSettings(const ValuesSettings& settings);
