// Splitting any line never fails, and joining fields the format can express splits back to those fields.

#include <algorithm>
#include <vector>

#include "FuzzSupport.h"
#include "core/CommaText.h"
#include "core/MonthFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> split = SplitCommaText(raw);
    for (const std::string& f : split) FUZZ_CHECK(f.find('\0') == std::string::npos);
    // The allocation-free splitter gives the very same fields, also when reused.
    static CommaFields fast;
    fast.Split(raw);
    FUZZ_CHECK(fast.size() == split.size());
    for (size_t i = 0; i < split.size(); ++i) FUZZ_CHECK(fast[i] == split[i]);
    // Asked for the first few fields only, it gives exactly those.
    const size_t want = size % 6;
    fast.Split(raw, want);
    FUZZ_CHECK(fast.size() == std::min(want, split.size()));
    for (size_t i = 0; i < fast.size(); ++i) FUZZ_CHECK(fast[i] == split[i]);

    // The quick line finder gives the non-empty lines the plain one gives.
    std::vector<std::string> lines;
    for (const std::string& l : SplitLines(raw))
        if (!l.empty()) lines.push_back(l);
    size_t k = 0;
    ForEachNonEmptyLine(raw, [&](std::string_view l) {
        FUZZ_CHECK(k < lines.size() && l == lines[k]);
        ++k;
    });
    FUZZ_CHECK(k == lines.size());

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
