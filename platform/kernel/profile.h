#pragma once
// Win16's private profile files ("INI" files). A file name without a directory lives in the
// settings directory ($XDG_CONFIG_HOME/byteloom, or ~/.config/byteloom), which the first write
// creates. Section and key names match without regard to ASCII case; the first occurrence
// counts; values lose the blanks around them. A missing file, section or key gives the default.
// A file longer than 1 MiB is no settings file: it reads as empty and no write touches it.

// platform
#include "platform/kernel/win_types.h"

// The value's leading decimal digits, after an optional sign: "12abc" is 12, "-5" is -5 (as a
// UINT, so it reads back as -5 in an int), a value with no digits is 0, a value beyond the
// range of int is held at INT_MAX or INT_MIN. A missing key gives nDefault.
UINT GetPrivateProfileInt(LPCSTR szSection, LPCSTR szKey, int nDefault, LPCSTR szFile);

// Copies the value (or szDefault, or "" for a null default) into szBuffer, cut to
// nSize - 1 bytes and terminated; returns the count copied. A null szKey lists the section's
// keys, a null szSection lists the sections: each name followed by a zero byte and the list by
// one more; a list that does not fit is cut, still ends in two zero bytes, and gives nSize - 2.
int GetPrivateProfileString(LPCSTR szSection, LPCSTR szKey, LPCSTR szDefault, LPSTR szBuffer,
                            int nSize, LPCSTR szFile);

// Sets the key to szValue; a null szValue removes the key, a null szKey the whole section.
// Other sections, keys, comments and the order of lines stay as they were. FALSE when the file
// cannot be written (and then it is as it was), or when a name or the value holds a line break
// (or a key holds '='), which would not read back.
BOOL WritePrivateProfileString(LPCSTR szSection, LPCSTR szKey, LPCSTR szValue, LPCSTR szFile);
