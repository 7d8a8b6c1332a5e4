#pragma once
// The settings file "BYTELOOM.INI", section "Byteloom", in the settings directory: the main
// frame's settings read at its construction, the display font's request, and writing them back.
// A missing file, section or key gives the default; nothing read is checked, and failures to
// write are ignored.

// platform
#include "platform/gdi/gdi.h"
#include "platform/kernel/win_types.h"

inline constexpr char kSettingsFile[] = "BYTELOOM.INI";
inline constexpr char kSettingsSection[] = "Byteloom";

struct FrameSettings {
    BOOL bSaveSettings;  // "Save": write every setting when the program closes
    // "Window": the outer rectangle in screen coordinates. The default (left and top
    // CW_USEDEFAULT, right and bottom 0) lets the window system choose place and size.
    RECT rcWindow;
    BOOL bZoomed;
    DWORD dwStyle;  // WS_OVERLAPPEDWINDOW, with WS_MAXIMIZE when zoomed
    BOOL bDecimal;  // "Decimal"
};

// "Save", "Window" and "Decimal". "Window" is scanned as five decimal numbers (16-bit, as
// written by an earlier run); those its text lacks keep the defaults, and four zeros mean the
// default rectangle. The rectangle is not compared with the screen here: see FitFrameRect.
FrameSettings ReadFrameSettings();

// The smallest frame a start-up makes from a stored rectangle: room for the menu bar and a few
// dump lines.
inline constexpr int kMinFrameWidth = 400;
inline constexpr int kMinFrameHeight = 300;

// A stored rectangle made usable on a screen of that size: at least the minimum (or the whole
// screen, when that is smaller), at most the screen, and wholly on it, so that its caption can
// be reached. The default rectangle is kept.
RECT FitFrameRect(const RECT& rcWindow, SIZE screen);

// The display font's request from "Font" (default "Fixedsys", also for an empty value) and
// "Size" (default 9, the cell height asked for, held within kMaxFontHeight either way): fixed
// pitch, default character set, every other field 0.
LOGFONT ReadFontRequest();

// Writes "Save", then, when bAll, "Window" (left, top, right, bottom, zoomed: the restored
// rectangle whatever the state, so that a maximised or minimised frame comes back usable) and
// "Decimal", then, when a display font exists (szFaceName not null), "Font" and "Size" (the cell
// height of the font obtained). Without a font, "Font" and "Size" keep what the file held. At most
// LF_FACESIZE bytes of szFaceName are read.
void WriteSettingsFile(BOOL bSaveSettings, BOOL bAll, const RECT& rcWindow, BOOL bZoomed,
                       BOOL bDecimal, LPCSTR szFaceName, int nCellHeight);
