/*
 * Loads and stores two keys with the profile calls: a flag written as 1 or 0 and a place written
 * as two decimal numbers.
 */
#include "shell/state/values_settings.h"

// program
#include "shell/state/settings.h"

// platform
#include "platform/kernel/profile.h"
#include "platform/kernel/wsprintf.h"

// std
#include <cstdio>

ValuesSettings ReadValuesSettings() {
    ValuesSettings settings;
    settings.bShown =
        GetPrivateProfileInt(kSettingsSection, "Values", 0, kSettingsFile) != 0 ? TRUE : FALSE;
    char szPlace[64];
    GetPrivateProfileString(kSettingsSection, "ValuesWindow", "", szPlace, sizeof szPlace,
                            kSettingsFile);
    int x, y;
    char cExtra;
    // The place counts only as exactly two numbers: "120 80" gives 2, "120" gives 1 and "120 80 x"
    // gives 3, so the last two leave bPlaced FALSE.
    if (std::sscanf(szPlace, "%d %d %c", &x, &y, &cExtra) == 2) {
        settings.bPlaced = TRUE;
        settings.ptPlace = {x, y};
    }
    return settings;
}

void WriteValuesSettings(const ValuesSettings& settings) {
    WritePrivateProfileString(kSettingsSection, "Values", settings.bShown ? "1" : "0",
                              kSettingsFile);
    // Without a place the stored key is left as it was.
    if (!settings.bPlaced)
        return;
    char szPlace[64];
    wsprintf(szPlace, "%d %d", settings.ptPlace.x, settings.ptPlace.y);
    WritePrivateProfileString(kSettingsSection, "ValuesWindow", szPlace, kSettingsFile);
}
