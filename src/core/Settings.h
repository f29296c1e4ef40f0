#pragma once

#include <array>
#include <string>

#include "core/FileError.h"
#include "core/IniFile.h"

constexpr int kExtSlots = 32;

// The values of ini.ini the program keeps while it runs.
struct Settings {
    int closingDay = 0;  // 0 or 1..28
    bool sime15before = true;
    int slotCount = 0;                             // ExtImg num, written back as read
    std::array<std::string, kExtSlots> slotNames;  // CP932 file names in the pacs folder
};

// Reads section setting (sime, sime15before) and ExtImg (num, keys 0..min(num,32)-1).
Settings ReadSettings(const IniFile& ini);
// The closing steps' writes, in order: clipbmp, displayclip, num, sime, sime15before, the slot keys.
MaybeError WriteSettingsAtClose(IniFile& ini, const Settings& s);
// Only sime and sime15before (before a backup).
MaybeError WriteClosingDay(IniFile& ini, const Settings& s);
