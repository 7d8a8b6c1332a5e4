#pragma once
// Parses a resource script into a ResourceSet. The syntax, RC-like:
//
//   #define IDM_OPEN 100                 // names for numbers; also usable in expressions
//   InitMenu MENU                        // a resource is named by a name, number or "text"
//   BEGIN                                // BEGIN/END or { }
//       POPUP "&Archivo"
//       BEGIN
//           MENUITEM "&Abrir...\tCtrl+O", IDM_OPEN, GRAYED   // also CHECKED, INACTIVE,
//           MENUITEM SEPARATOR                               // MENUBREAK, MENUBARBREAK, HELP
//       END
//   END
//   Keys ACCELERATORS
//   BEGIN
//       "^Z", 200, NOINVERT              // a character: ^X is Ctrl+X, "a" is the letter
//       VK_F3, 301, VIRTKEY, SHIFT       // a virtual key, with CONTROL, SHIFT, ALT, NOINVERT
//   END
//   100 DIALOG 50, 82, 221, 106          // position and size in dialog units
//   STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION
//   CAPTION "Find"
//   FONT 8, "MS Sans Serif"
//   BEGIN
//       LTEXT "&Text", -1, 5, 6, 23, 8
//       EDITTEXT 101, 32, 4, 184, 12, ES_AUTOHSCROLL
//       CONTROL "Up", 104, "BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, 107, 57, 29, 10
//   END
//   AppIcon ICON "app_32.png", "app_16.png"   // PNG pictures, one per size
//
// A short control form's style is added to its default style; NOT removes a bit from it
// ("AUTORADIOBUTTON ..., NOT WS_TABSTOP"). Every control has WS_CHILD | WS_VISIBLE. A dialog
// without STYLE is WS_POPUP | WS_BORDER | WS_SYSMENU; CAPTION adds WS_CAPTION.
// Texts are UTF-8 in double quotes with \n \t \r \\ \" and "" for a quote. Comments are // and
// /* */. Keywords are matched without regard to case, defined and built-in names with it.

// platform
#include "platform/rc/resource_set.h"
// std
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ResourceScriptError {
    int line = 0;
    int column = 0;
    std::string message;  // what was expected and what was found

    // "line 3, column 12: expected ..."
    std::string text() const;
};

// The bytes of a file that a script names (an icon's picture), or nothing when there is none.
using ResourceFileSource = std::function<std::optional<std::vector<BYTE>>(std::string_view)>;

struct ResourceScriptParse {
    std::optional<ResourceSet> resources;  // set when the script was well formed
    ResourceScriptError error;             // otherwise, the first fault
};

// Limits that keep hostile scripts from exhausting memory or the stack.
struct ResourceLimits {
    static constexpr size_t kMaxScriptBytes = 4 * 1024 * 1024;
    static constexpr int kMaxMenuDepth = 8;         // popups inside popups
    static constexpr int kMaxExpressionDepth = 32;  // parentheses and unary operators
    static constexpr size_t kMaxItems = 65536;      // menu items, entries, controls, defines
    static constexpr size_t kMaxResources = 4096;
    static constexpr size_t kMaxDialogControls = 255;  // a Win16 template counts them in a byte
    static constexpr size_t kMaxIconImages = 8;
    static constexpr size_t kMaxIconFileBytes = 1024 * 1024;
    static constexpr int kMaxIconSize = 256;
    static constexpr size_t kMaxNameBytes = 255;
};

// Never throws; a script that cannot be read as a whole gives an error and no resources.
ResourceScriptParse parseResourceScript(std::string_view text, const ResourceFileSource& files);

}  // namespace platform
