// Splitting any line never fails, and joining fields the format can express splits back to those fields.

#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "core/CommaText.h"
#include "core/MonthFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> split = SplitCommaText(raw);
    for (const std::string& f : split) FUZZ_CHECK(f.find('\0') == std::string::npos);
    // A vector reused from an earlier input holds exactly this input's fields.
    static std::vector<std::string> reused;
    SplitCommaText(raw, reused);
    FUZZ_CHECK(reused == split);
    // Views into a line without a double quote are the same fields.
    static std::vector<std::string_view> views;
    if (SplitBareCommaText(raw, views))
        FUZZ_CHECK(std::vector<std::string>(views.begin(), views.end()) == split);

    // The lines, each followed by CR LF, give the text with every line end made CR LF.
    std::string normalised;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' || raw[i] == '\n') {
            normalised += "\r\n";
            if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
        } else {
            normalised += raw[i];
        }
    }
    if (!raw.empty() && raw.back() != '\r' && raw.back() != '\n') normalised += "\r\n";
    std::string joined;
    ForEachLine(raw, [&](std::string_view l) {
        FUZZ_CHECK(l.find_first_of("\r\n") == std::string_view::npos);
        joined.append(l);
        joined += "\r\n";
    });
    FUZZ_CHECK(joined == normalised);

    FuzzedDataProvider fdp(data, size);
    std::vector<std::string> fields;
    const int count = fdp.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < count; ++i) fields.push_back(fdp.ConsumeRandomLengthString(40));
    bool expressible = true;
    for (const std::string& f : fields) expressible = expressible && IsCleanCp932(f);
    // A trailing empty field stands for nothing, except when it is the only field.
    if (fields.size() > 1 && fields.back().empty()) expressible = false;
    if (!expressible) return 0;
    const std::string line = JoinCommaText(fields);
    FUZZ_CHECK(SplitCommaText(line) == fields);
    return 0;
}
