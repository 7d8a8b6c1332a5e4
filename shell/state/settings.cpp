#include "shell/state/settings.h"

// platform
#include "platform/kernel/profile.h"
#include "platform/kernel/strings.h"
#include "platform/kernel/wsprintf.h"
#include "platform/user/user.h"

// std
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kTextSize = 256;

constexpr bool IsScanBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The formatted scan's "%d" repeated into 16-bit integers: blanks, an optional sign, digits.
// It stops at the first text that is not a number and returns how many it stored. Numbers
// beyond 16 bits wrap, so that any text gives a defined result.
int ScanShorts(LPCSTR szText, int16_t* pnValues, int nCount) {
    const char* p = szText;
    for (int n = 0; n < nCount; ++n) {
        while (IsScanBlank(*p)) ++p;
        bool bNegative = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        if (*p < '0' || *p > '9')
            return n;
        uint32_t nValue = 0;
        for (; *p >= '0' && *p <= '9'; ++p) nValue = nValue * 10 + uint32_t(*p - '0');
        if (bNegative)
            nValue = 0 - nValue;
        pnValues[n] = int16_t(uint16_t(nValue));
    }
    return nCount;
}

int ReadInt(LPCSTR szKey, int nDefault) {
    return int(GetPrivateProfileInt(kSettingsSection, szKey, nDefault, kSettingsFile));
}

void WriteInt(LPCSTR szKey, int nValue) {
    char szText[kTextSize];
    wsprintf(szText, "%d", nValue);
    WritePrivateProfileString(kSettingsSection, szKey, szText, kSettingsFile);
}

}  // namespace

FrameSettings ReadFrameSettings() {
    FrameSettings settings{};
    settings.dwStyle = WS_OVERLAPPEDWINDOW;
    settings.bSaveSettings = ReadInt("Save", 1);

    char szWindow[kTextSize];
    GetPrivateProfileString(kSettingsSection, "Window", "0 0 0 0 0", szWindow, kTextSize,
                            kSettingsFile);
    int16_t anWindow[5] = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, 0};
    ScanShorts(szWindow, anWindow, 5);
    settings.rcWindow = {anWindow[0], anWindow[1], anWindow[2], anWindow[3]};
    settings.bZoomed = anWindow[4] != 0;
    if (settings.bZoomed)
        settings.dwStyle = WS_OVERLAPPEDWINDOW | WS_MAXIMIZE;
    if (anWindow[0] == 0 && anWindow[1] == 0 && anWindow[2] == 0 && anWindow[3] == 0)
        settings.rcWindow = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

    settings.bDecimal = ReadInt("Decimal", 0);
    return settings;
}

RECT FitFrameRect(const RECT& rcWindow, SIZE screen) {
    if (rcWindow.left == CW_USEDEFAULT)
        return rcWindow;
    const int cx = std::clamp(rcWindow.right - rcWindow.left,
                              std::min(kMinFrameWidth, int(screen.cx)), int(screen.cx));
    const int cy = std::clamp(rcWindow.bottom - rcWindow.top,
                              std::min(kMinFrameHeight, int(screen.cy)), int(screen.cy));
    const int x = std::clamp(rcWindow.left, 0, int(screen.cx) - cx);
    const int y = std::clamp(rcWindow.top, 0, int(screen.cy) - cy);
    return RECT{x, y, x + cx, y + cy};
}

LOGFONT ReadFontRequest() {
    LOGFONT lf{};
    // Beyond the limit the font code holds a height anyway; the request says so too, so that
    // what is asked for is what is honoured.
    lf.lfHeight = std::clamp(ReadInt("Size", 9), -kMaxFontHeight, kMaxFontHeight);
    GetPrivateProfileString(kSettingsSection, "Font", "Fixedsys", lf.lfFaceName, LF_FACESIZE,
                            kSettingsFile);
    // An empty face name would leave the choice, and so a cell as small as 9 pixels, to the
    // font mapper: it means the default face, as a missing key does.
    if (lf.lfFaceName[0] == '\0')
        lstrcpy(lf.lfFaceName, "Fixedsys");
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfPitchAndFamily = FIXED_PITCH;
    return lf;
}

void WriteSettingsFile(BOOL bSaveSettings, BOOL bAll, const RECT& rcWindow, BOOL bZoomed,
                       BOOL bDecimal, LPCSTR szFaceName, int nCellHeight) {
    WriteInt("Save", bSaveSettings);
    if (!bAll)
        return;

    char szText[kTextSize];
    wsprintf(szText, "%d %d %d %d %d", rcWindow.left, rcWindow.top, rcWindow.right, rcWindow.bottom,
             bZoomed ? 1 : 0);
    WritePrivateProfileString(kSettingsSection, "Window", szText, kSettingsFile);
    WriteInt("Decimal", bDecimal);
    if (szFaceName == nullptr)
        return;

    // A face name taken from a LOGFONT need not end inside its 32 bytes.
    char szFace[LF_FACESIZE];
    size_t nFace = strnlen(szFaceName, LF_FACESIZE - 1);
    std::memcpy(szFace, szFaceName, nFace);
    szFace[nFace] = '\0';
    WritePrivateProfileString(kSettingsSection, "Font", szFace, kSettingsFile);
    WriteInt("Size", nCellHeight);
}
