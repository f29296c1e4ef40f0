#include "core/Totals.h"

#include <limits>

#include "core/AtomicFile.h"
#include "core/CommaText.h"
#include "core/MonthFile.h"

namespace {

// Adds or subtracts one amount by its category; false on overflow.
bool Accumulate(Money& total, CategoryKind kind, std::string_view amount, bool expenseOnly) {
    if (kind == CategoryKind::None) return true;
    Money v = AmountValue(amount);
    if (kind == CategoryKind::Income) return expenseOnly ? true : CheckedAdd(total, v);
    Money r;
    if (__builtin_sub_overflow(total, v, &r)) return false;
    total = r;
    return true;
}

std::string Label(const char* prefix, const TotalResult& t) {
    if (t.overflow) return std::string(prefix) + "---";
    return std::string(prefix) + FormatTotal(t.total);
}

}  // namespace

namespace {

// Remembers the kind of each category text met, so a month of lines does one list lookup per name.
class KindCache {
public:
    explicit KindCache(const CategoryKinds& kinds) : kinds_(kinds) {}
    CategoryKind Of(std::string_view name) {
        // Sizes and last bytes turn most other names away before a full comparison.
        for (const auto& [n, k] : seen_)
            if (n.size() == name.size() && (name.empty() || n.back() == name.back()) && n == name) return k;
        const CategoryKind k = kinds_.KindOf(name);
        if (seen_.size() < 64) seen_.emplace_back(std::string(name), k);
        return k;
    }

private:
    const CategoryKinds& kinds_;
    std::vector<std::pair<std::string, CategoryKind>> seen_;
};

}  // namespace

TotalResult PeriodTotal(const std::filesystem::path& dataDir, Date first, Date last, const CategoryKinds& kinds,
                        bool expenseOnly) {
    TotalResult res;
    ReadResult r = ReadWholeFile(MonthFilePath(dataDir, first));
    if (r.status == ReadStatus::Failed) {
        res.error = r.error;
        return res;
    }
    ReadResult r2;
    if (Month(last) != Month(first)) {
        r2 = ReadWholeFile(MonthFilePath(dataDir, last));
        if (r2.status == ReadStatus::Failed) {
            res.error = r2.error;
            return res;
        }
    }
    // Lines of either file count when their date field is a whole number inside the period.
    const int lo = YmdNumber(first), hi = YmdNumber(last);
    KindCache cache(kinds);
    auto add = [&](const CommaFields& f) {
        if (res.overflow || f.size() < 2) return;
        std::int32_t d = 0;
        if (!IsWholeNumber(f[0], &d) || d < lo || d > hi) return;
        const std::string_view amount = f.size() > 3 ? f[3] : std::string_view();
        if (!Accumulate(res.total, cache.Of(f[1]), amount, expenseOnly)) res.overflow = true;
    };
    // Date, category, description, amount: the rest of a line is not read.
    if (r.status == ReadStatus::Ok) ForEachLineFields(r.bytes, 4, add);
    if (r2.status == ReadStatus::Ok) ForEachLineFields(r2.bytes, 4, add);
    return res;
}

TotalResult PageTotal(const DayPage& page, const CategoryKinds& kinds, bool expenseOnly) {
    TotalResult res;
    for (const auto& row : page.Rows()) {
        if (!Accumulate(res.total, kinds.KindOf(row[DayPage::kCategory]), row[DayPage::kAmount], expenseOnly)) {
            res.overflow = true;
            return res;
        }
    }
    return res;
}

std::string DayTotalText(const TotalResult& t, bool expenseOnly) {
    return Label(expenseOnly ? "今日の支出 " : "今日の収支 ", t);
}

std::string MonthTotalText(const TotalResult& t, bool expenseOnly) {
    return Label(expenseOnly ? "今月の総支出 " : "今月の収支 ", t);
}
