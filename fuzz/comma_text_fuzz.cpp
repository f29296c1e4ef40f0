// Splitting any line never fails, and joining fields the format can express splits back to those fields.

#include <vector>

#include "FuzzSupport.h"
#include "core/CommaText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> split = SplitCommaText(raw);
    for (const std::string& f : split) FUZZ_CHECK(f.find('\0') == std::string::npos);
    // The allocation-free splitter gives the very same fields, also when reused.
    static CommaFields fast;
    fast.Split(raw);
    FUZZ_CHECK(fast.size() == split.size());
    for (size_t i = 0; i < split.size(); ++i) FUZZ_CHECK(fast[i] == split[i]);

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
