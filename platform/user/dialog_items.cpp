// The item functions: controls of a dialog by identifier.

// platform
#include "platform/user/internal/dialog_state.h"

// std
#include <cstdio>
#include <string>

// Finds a dialog's controls by identifier and passes text, numbers, check states and messages to
// and from them. Nearly all of the functions go through GetDlgItem, which searches the direct
// children in sibling order and gives the first match; CheckRadioButton walks the children itself.
// A missing control is tolerated throughout: setters do nothing and getters return 0. Identifiers
// are compared as 16-bit values in GetDlgItem, so -1 looks for 65535.
HWND GetDlgItem(HWND dialog, int id) {
    if (!IsWindow(dialog))
        return HWND();
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetDlgCtrlID(c) == WORD(id))
            return c;
    return HWND();
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    if (HWND c = GetDlgItem(dialog, id))
        SetWindowText(c, text);
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    // Emptied first, so a missing control leaves the caller an empty string.
    buffer[0] = 0;
    HWND c = GetDlgItem(dialog, id);
    return c ? GetWindowText(c, buffer, size) : 0;
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    char text[16];
    // Only the low 16 bits count: 65535 is written as "-1" when signed and as "65535" when not.
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", int(short(WORD(value))));
    else
        std::snprintf(text, sizeof text, "%u", unsigned(WORD(value)));
    SetDlgItemText(dialog, id, text);
}

// A result of 0 may be a real zero or a failure; only translated tells them apart, so it stays
// FALSE until every check has passed.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated)
        *translated = FALSE;
    char text[64];
    if (!GetDlgItem(dialog, id))
        return 0;
    GetDlgItemText(dialog, id, text, sizeof text);
    std::string s = text;
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (isSigned && i < s.size() && s[i] == '-') {
        negative = true;
        ++i;
    }
    long value = 0;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        value = value * 10 + (s[i] - '0');
        // Checked at each digit, so a long run of digits stops here before value can overflow.
        if (value > 65535)
            return 0;
        ++i;
        ++digits;
    }
    while (i < s.size() && s[i] == ' ') ++i;
    // Refuses text without digits, such as "-", and text with something left over, such as "1 2".
    if (digits == 0 || i != s.size())
        return 0;
    if (negative)
        value = -value;
    // The signed limits are tested after negation, so "-32768" passes and "32768" does not.
    if (isSigned ? (value < -32768 || value > 32767) : value > 65535)
        return 0;
    if (translated)
        *translated = TRUE;
    return UINT(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND c = GetDlgItem(dialog, id);
    if (!c)
        return FALSE;
    SendMessage(c, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND c = GetDlgItem(dialog, id);
    return c ? UINT(SendMessage(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    if (!IsWindow(dialog))
        return FALSE;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        int id = GetDlgCtrlID(c);
        // One pass both sets and clears; if check lies outside first..last, the whole range ends
        // up unchecked.
        if (id >= first && id <= last)
            SendMessage(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SendMessage(c, message, wParam, lParam) : 0;
}
