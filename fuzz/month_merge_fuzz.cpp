// Month files and conflict copies as another computer and a sync program leave them: naming a conflict copy
// and merging two versions never fails, never invents a line, and never loses a line both sides hold.

#include "FuzzSupport.h"
#include "core/CommaText.h"
#include "core/ConflictCopies.h"
#include "core/LedgerFiles.h"
#include "core/MonthMerge.h"

#include <map>

namespace {

std::map<std::string, int> Count(const std::string& bytes) {
    std::map<std::string, int> n;
    for (std::string& l : SplitLines(bytes)) ++n[std::move(l)];
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider fdp(data, size);
    const std::string name = fdp.ConsumeRandomLengthString(80);
    if (const auto parsed = ParseConflictName(name)) {
        FUZZ_CHECK(IsMonthFileName(parsed->original) || IsSharedPlanningFileName(parsed->original));
        FUZZ_CHECK(parsed->original != name);
    }

    const bool hasBase = fdp.ConsumeBool();
    const std::string base = fdp.ConsumeRandomLengthString(400);
    const std::string ours = fdp.ConsumeRandomLengthString(400);
    const std::string theirs = fdp.ConsumeRemainingBytesAsString();
    const std::optional<std::string_view> b = hasBase ? std::optional<std::string_view>(base) : std::nullopt;

    const MonthMerge m = MonthMerge::Of(b, ours, theirs);
    const auto o = Count(ours), t = Count(theirs), merged = Count(m.Build());
    // Kept without a choice: nothing invented, and every line both sides hold is there.
    for (const auto& [line, n] : merged) {
        const int inOurs = o.count(line) ? o.at(line) : 0, inTheirs = t.count(line) ? t.at(line) : 0;
        FUZZ_CHECK(n <= std::max(inOurs, inTheirs));
    }
    for (const auto& [line, n] : o) {
        const int inTheirs = t.count(line) ? t.at(line) : 0;
        const int kept = merged.count(line) ? merged.at(line) : 0;
        FUZZ_CHECK(kept >= std::min(n, inTheirs));
        if (!hasBase) FUZZ_CHECK(kept >= n);  // a first meeting keeps every line of both
    }
    // Dropping every line of every conflicting day leaves the other days as merged.
    std::vector<DayChoice> none;
    for (const DayConflict& c : m.Conflicts())
        none.push_back({std::vector<bool>(c.ours.size(), false), std::vector<bool>(c.theirs.size(), false)});
    for (const auto& [line, n] : Count(m.Build(none))) FUZZ_CHECK(merged.count(line) && n <= merged.at(line));
    // A version merged with itself is itself.
    FUZZ_CHECK(MonthMerge::Of(b, ours, ours).Build() == ours);
    return 0;
}
