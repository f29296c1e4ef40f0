#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "categories/CategoryList.h"
#include "core/AccountingPeriod.h"
#include "core/Amount.h"
#include "core/FileError.h"
#include "core/FileStamp.h"
#include "core/MonthFileTexts.h"

// Each category's spending in accounting months as the month summary counts it, kept from one opening of the
// budget window to the next. A budget that has carried over for years sums every month since it was switched
// on; kept, a month is summed again only when one of its month files changed.
class SpendingCache {
public:
    // The sums of period by category list position (each rounded to cents; nullopt where it left the 64-bit
    // range): kept ones while the period's month files keep their stamps, else read through texts. A file
    // that cannot be read gives its error and no sums.
    MaybeError Sums(MonthFileTexts& texts, const std::filesystem::path& dataDir,
                    const AccountingPeriod& period, const CategoryList& categories,
                    std::vector<std::optional<Money>>& out);

    // How many periods were summed from their files rather than taken as kept.
    int PeriodsRead() const { return periodsRead_; }

private:
    struct Kept {
        std::vector<std::optional<FileStamp>> stamps;  // of the period's month files; nullopt: no such file
        std::vector<std::optional<Money>> sums;
    };

    std::filesystem::path dataDir_;
    std::vector<std::string> names_;            // the category list the sums are by
    std::map<std::pair<int, int>, Kept> kept_;  // by the period's first and last day (yyyymmdd)
    int periodsRead_ = 0;
};
