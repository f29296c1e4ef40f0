// ini.ini as anyone may have edited it: reading never fails, the text survives a load and save unchanged
// but for line ends, and a written key reads back without disturbing the settings around it.

#include "FuzzSupport.h"
#include "core/IniFile.h"
#include "core/MonthFile.h"
#include "core/Settings.h"

namespace {

bool SameSettings(const Settings& a, const Settings& b) {
    return a.closingDay == b.closingDay && a.sime15before == b.sime15before && a.slotCount == b.slotCount &&
           a.slotNames == b.slotNames;
}

std::string Name(FuzzedDataProvider& fdp, const char* prefix) {
    static const char kAlnum[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
    std::string s = prefix;
    const int n = fdp.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < n; ++i) s += kAlnum[fdp.ConsumeIntegralInRange<size_t>(0, sizeof kAlnum - 2)];
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider fdp(data, size);
    const std::string value = fdp.ConsumeRandomLengthString(60);
    const std::string section = fdp.ConsumeBool() ? Name(fdp, "setting") : Name(fdp, "s");
    const std::string key = Name(fdp, "k");
    const std::string content = fdp.ConsumeRemainingBytesAsString();

    const std::filesystem::path path = ScratchDir() / "ini.ini";
    PutFile(path, content);
    IniFile ini(path);
    FUZZ_CHECK(!ini.Load());
    FUZZ_CHECK(ini.Serialize() == JoinLines(SplitLines(content)));
    const Settings before = ReadSettings(ini);
    FUZZ_CHECK(before.closingDay >= 0 && before.closingDay <= 28);
    (void)ini.ReadBool("setting", "displayclip", false);
    (void)ini.ReadString("setting", "clipbmp", "");

    // A value as the program writes one: one line, no blanks around it.
    if (value.find_first_of("\r\n") != std::string::npos || value.empty() || value.front() == ' ' ||
        value.front() == '\t' || value.back() == ' ' || value.back() == '\t')
        return 0;
    FUZZ_CHECK(!ini.WriteString(section, key, value));
    FUZZ_CHECK(ini.ReadString(section, key, "") == value);
    FUZZ_CHECK(SameSettings(ReadSettings(ini), before));

    IniFile again;
    again.Parse(ini.Serialize());
    FUZZ_CHECK(again.ReadString(section, key, "") == value);
    FUZZ_CHECK(SameSettings(ReadSettings(again), before));
    IniFile reloaded(path);
    FUZZ_CHECK(!reloaded.Load());
    FUZZ_CHECK(reloaded.Serialize() == ini.Serialize());
    return 0;
}
