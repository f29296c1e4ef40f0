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

TotalResult PeriodTotal(const std::filesystem::path& dataDir, Date first, Date last, const CategoryKinds& kinds,
                        bool expenseOnly) {
    TotalResult res;
    std::vector<std::string> lines;
    ReadResult r = ReadWholeFile(MonthFilePath(dataDir, first));
    if (r.status == ReadStatus::Failed) {
        res.error = r.error;
        return res;
    }
    if (r.status == ReadStatus::Ok) lines = SplitLines(r.bytes);
    if (Month(last) != Month(first)) {
        ReadResult r2 = ReadWholeFile(MonthFilePath(dataDir, last));
        if (r2.status == ReadStatus::Failed) {
            res.error = r2.error;
            return res;
        }
        if (r2.status == ReadStatus::Ok) {
            for (auto& l : SplitLines(r2.bytes)) {
                auto f = SplitCommaText(l);
                if (!f.empty() && IsWholeNumber(f[0])) lines.push_back(std::move(l));
            }
        }
    }
    const int lo = YmdNumber(first), hi = YmdNumber(last);
    for (const auto& line : lines) {
        auto f = SplitCommaText(line);
        if (f.empty()) continue;
        std::int32_t d = 0;
        if (!IsWholeNumber(f[0], &d) || d < lo || d > hi) continue;
        if (f.size() < 2) continue;
        const std::string_view amount = f.size() > 3 ? std::string_view(f[3]) : std::string_view();
        if (!Accumulate(res.total, kinds.KindOf(f[1]), amount, expenseOnly)) {
            res.overflow = true;
            return res;
        }
    }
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
