#pragma once
// What the find-all and replace dialogs were last given, for the next time they open; one set
// for the whole program, as the search string is. Never saved.

// program
#include "search/byte_pattern.h"

extern BYTEPATTERN g_findPattern;
extern BYTEPATTERN g_replacePattern;
extern BOOL g_bFindMatchCase;
