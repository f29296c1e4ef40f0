#include "planning/SpendingCache.h"

#include <chrono>

#include "core/PeriodLines.h"
#include "reports/EntryScan.h"
#include "reports/ReportMath.h"

namespace {

// A file written again within one tick of the file system's clock may keep its stamp. Two seconds is the
// coarsest tick of the file systems a ledger may live on (FAT on a memory stick); a period whose files are
// younger than that is summed again next time.
constexpr std::int64_t kSettleNs = 2'000'000'000;

std::int64_t NowNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

MaybeError SpendingCache::Sums(MonthFileTexts& texts, const std::filesystem::path& dataDir,
                               const AccountingPeriod& period, const CategoryList& categories,
                               std::vector<std::optional<Money>>& out) {
    if (dataDir != dataDir_ || categories.Names() != names_) {
        kept_.clear();
        dataDir_ = dataDir;
        names_ = categories.Names();
    }
    std::vector<std::optional<FileStamp>> stamps;
    for (const std::filesystem::path& file : PeriodFiles(dataDir, period)) stamps.push_back(ReadStamp(file));
    const std::pair<int, int> key{YmdNumber(period.firstDay), YmdNumber(period.lastDay)};
    if (const auto it = kept_.find(key); it != kept_.end() && it->second.stamps == stamps) {
        out = it->second.sums;
        return std::nullopt;
    }

    CategorySums sums(categories);
    if (MaybeError error = ForEachPeriodLine(
            texts, dataDir, period, PeriodDates::InPeriod,
            [&](std::string_view, const std::vector<std::string>& fields) { sums.AddLine(fields); }))
        return error;
    ++periodsRead_;
    out.clear();
    for (int p = 0; p < categories.Count(); ++p)
        out.push_back(sums.OverflowAt(p) ? std::nullopt : std::optional<Money>(RoundToCents(sums.SumAt(p))));

    const std::int64_t settled = NowNs() - kSettleNs;
    bool keep = true;
    for (const std::optional<FileStamp>& s : stamps) keep = keep && (!s || s->modifiedNs < settled);
    if (keep) {
        kept_[key] = Kept{std::move(stamps), out};
    } else {
        kept_.erase(key);
    }
    return std::nullopt;
}
