/*
 * Moves Settings to and from the ini file: ReadSettings fills it at start, WriteSettingsAtClose
 * writes it all back on closing, and WriteClosingDay writes only the closing-day pair.
 */
#include "core/Settings.h"

#include <algorithm>

#include "core/AccountingPeriod.h"

Settings ReadSettings(const IniFile& ini) {
    Settings s;
    s.closingDay = SanitizeClosingDay(ini.ReadInteger("setting", "sime", 0));
    s.sime15before = ini.ReadBool("setting", "sime15before", true);
    s.slotCount = ini.ReadInteger("ExtImg", "num", 0);
    // num is kept as read even outside 0..32, but only the clamped count of slot keys is read, so
    // num 40 reads keys 0..31 and num -3 reads none.
    const int n = std::clamp(s.slotCount, 0, kExtSlots);
    for (int i = 0; i < n; ++i) s.slotNames[i] = ini.ReadString("ExtImg", std::to_string(i), "");
    return s;
}

MaybeError WriteSettingsAtClose(IniFile& ini, const Settings& s) {
    // The first failing write ends the sequence, so the keys after it are not written.
    if (auto e = ini.WriteString("setting", "clipbmp", "")) return e;
    if (auto e = ini.WriteInteger("setting", "displayclip", 0)) return e;
    if (auto e = ini.WriteInteger("ExtImg", "num", s.slotCount)) return e;
    if (auto e = WriteClosingDay(ini, s)) return e;
    const int n = std::clamp(s.slotCount, 0, kExtSlots);
    for (int i = 0; i < n; ++i) {
        if (auto e = ini.WriteString("ExtImg", std::to_string(i), s.slotNames[i])) return e;
    }
    return std::nullopt;
}

MaybeError WriteClosingDay(IniFile& ini, const Settings& s) {
    if (auto e = ini.WriteInteger("setting", "sime", s.closingDay)) return e;
    return ini.WriteBool("setting", "sime15before", s.sime15before);
}
