#pragma once
// The font dialog's own controls: the sample, and the edit line over a list that makes each
// of its three fields.

#include "platform/user/user.h"

namespace platform::commdlg {

// Draws its text in the font it is given (WM_SETFONT), centred both ways and cut at its edges.
inline constexpr const char* kFontSampleClass = "platform.FontSample";
// Registers the sample's class where it is not yet; false when it cannot be.
bool registerFontSampleClass();

// Makes the edit control the field of a simple combo box over the dialog's list listId: the
// arrow and page keys move the list's selection and tell the dialog as a click in the list
// would (LBN_SELCHANGE).
void attachListToField(HWND edit, WORD listId);

}  // namespace platform::commdlg
