#pragma once
// The search string and its two options, one set for the whole program: find next in one
// document window goes on with what was last searched for in another. Never saved.

// platform
#include "platform/kernel/win_types.h"

constexpr int kMaxSearchBytes = 256;

extern BYTE g_searchBytes[kMaxSearchBytes];
extern short g_searchLength;  // 0 to kMaxSearchBytes
extern BOOL g_bMatchCase;     // FALSE: 'a' to 'z' compare as their capitals
extern BOOL g_bSearchDown;    // TRUE: towards the end of the file
