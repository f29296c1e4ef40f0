/*
 * Builds the year sheet from twenty-four consecutive accounting periods ending with the one that
 * contains reference: the earlier twelve are last year and the later twelve this year. SumMonth
 * sums each period as the month summary would, into per-category, income, expense and balance
 * figures, and their tooLarge flag marks a sum out of range. BuildYearSheet then decides from
 * today which months are finished and have entries. It fills one row per category for this year
 * and three total rows that compare both years month by month. Any read error stops the build and
 * leaves only the error set.
 */
#include "reports/YearSheet.h"

#include "core/MonthFileTexts.h"
#include "core/PeriodLines.h"
#include "reports/EntryScan.h"
#include "reports/ReportMath.h"

namespace {

YearFigure Plus(YearFigure a, YearFigure b) {
    // tooLarge is sticky: once either side is marked, or the addition fails, the result is 0 with
    // the flag set.
    if (a.tooLarge || b.tooLarge || !CheckedAdd(a.value, b.value)) return {0, true};
    return a;
}

YearFigure Minus(YearFigure a, YearFigure b) {
    if (a.tooLarge || b.tooLarge || !CheckedSubtract(a.value, b.value)) return {0, true};
    return a;
}

// The total and the average of a row whose month cells are filled.
void FinishRow(YearFigures& row, const std::array<bool, kYearMonths>& averaged) {
    row.total = {};
    YearFigure sum;
    int count = 0;
    for (int m = 0; m < kYearMonths; ++m) {
        // The total covers all twelve months, finished or not.
        row.total = Plus(row.total, row.months[m]);
        if (!averaged[m]) continue;
        sum = Plus(sum, row.months[m]);
        ++count;
    }
    row.average.reset();
    if (count == 0) return;
    // The average rounds half away from zero over the averaged months only: sums of 100 and 101
    // units over 2 months give 100.5, stored as 101. When no month is averaged, the average stays
    // empty.
    row.average = sum.tooLarge ? YearFigure{0, true} : YearFigure{RoundHalfAway(sum.value, count), false};
}

YearFigures Difference(const YearFigures& a, const YearFigures& b) {
    YearFigures d;
    for (int m = 0; m < kYearMonths; ++m) d.months[m] = Minus(a.months[m], b.months[m]);
    d.total = Minus(a.total, b.total);
    // A difference of averages exists only when both rows have one.
    if (a.average && b.average) d.average = Minus(*a.average, *b.average);
    return d;
}

// One accounting month summed as the month summary sums it.
struct MonthFigures {
    std::vector<YearFigure> categories;  // by list position
    YearFigure income, expense, balance;
    // Set by any line the loader delivers, even one whose category is not listed or whose amount
    // adds nothing.
    bool anyEntry = false;
};

MaybeError SumMonth(MonthFileTexts& texts, const std::filesystem::path& dataDir,
                    const AccountingPeriod& period, const CategoryList& categories, MonthFigures& out) {
    CategorySums sums(categories);
    const MaybeError error = ForEachPeriodLine(texts, dataDir, period, PeriodDates::InPeriod,
                                               [&](std::string_view, const std::vector<std::string>& fields) {
                                                   out.anyEntry = true;
                                                   sums.AddLine(fields);
                                               });
    // On a read error the figures are left unfinished; BuildYearSheet then returns without using
    // them.
    if (error) return error;
    for (int p = 0; p < categories.Count(); ++p) {
        const bool income = categories.IsIncome(p);
        // The summary keeps each expense sum rounded to cents and adds the income sums as they are.
        const YearFigure cell = sums.OverflowAt(p)
                                    ? YearFigure{0, true}
                                    : YearFigure{income ? sums.SumAt(p) : RoundToCents(sums.SumAt(p)), false};
        out.categories.push_back(cell);
        YearFigure& total = income ? out.income : out.expense;
        total = Plus(total, cell);
    }
    // The balance is income minus expense, with the expense built from the rounded cells.
    out.balance = Minus(out.income, out.expense);
    return std::nullopt;
}

}  // namespace

std::array<AccountingPeriod, 2 * kYearMonths> YearSheetPeriods(Date reference, int closingDay,
                                                               bool sime15before) {
    std::array<AccountingPeriod, 2 * kYearMonths> periods;
    // The last slot is the period containing reference; each earlier one contains the day before
    // its successor's first day, so the 24 periods run back without gaps or overlaps.
    periods.back() = PeriodOf(reference, closingDay, sime15before);
    for (int k = 2 * kYearMonths - 2; k >= 0; --k)
        periods[k] = PeriodOf(AddDays(periods[k + 1].firstDay, -1), closingDay, sime15before);
    return periods;
}

Date YearSheetStep(Date reference, int years, int closingDay, bool sime15before) {
    // Stepped one accounting month at a time: a calendar year from a day near a closing day can land in
    // the accounting month next to the one meant.
    AccountingPeriod p = PeriodOf(reference, closingDay, sime15before);
    // With zero years this returns the first day of reference's own period; each year walks twelve
    // periods forward or back.
    for (int i = 0; i < kYearMonths * (years < 0 ? -years : years); ++i) {
        const Date next = years < 0 ? AddDays(p.firstDay, -1) : AddDays(p.lastDay, 1);
        p = PeriodOf(next, closingDay, sime15before);
    }
    return p.firstDay;
}

YearSheet BuildYearSheet(const std::filesystem::path& dataDir, Date reference, int closingDay,
                         bool sime15before, const CategoryList& categories, Date today) {
    YearSheet sheet;
    const auto periods = YearSheetPeriods(reference, closingDay, sime15before);
    // One MonthFileTexts is handed to all 24 reads.
    MonthFileTexts texts;
    std::array<MonthFigures, 2 * kYearMonths> sums;
    for (int k = 0; k < 2 * kYearMonths; ++k) {
        if (MaybeError error = SumMonth(texts, dataDir, periods[k], categories, sums[k])) {
            sheet.error = std::move(error);
            return sheet;
        }
    }

    for (int m = 0; m < kYearMonths; ++m) {
        const int last = m, now = kYearMonths + m;
        sheet.lastYear[m] = periods[last];
        sheet.months[m] = periods[now];
        // A month counts as not over while today is on or before its last day.
        sheet.notOver[m] = today <= periods[now].lastDay;
        // Only finished months with at least one entry enter the average.
        sheet.averaged[m] = !sheet.notOver[m] && sums[now].anyEntry;
        // Last year's months follow the same rule, also judged against today.
        sheet.lastYearAveraged[m] = today > periods[last].lastDay && sums[last].anyEntry;
    }

    for (int p = 0; p < categories.Count(); ++p) {
        YearCategoryRow row{p, categories.Name(p), categories.IsIncome(p), {}};
        // Category rows carry this year only, slots 12..23 of the sums.
        for (int m = 0; m < kYearMonths; ++m) row.figures.months[m] = sums[kYearMonths + m].categories[p];
        FinishRow(row.figures, sheet.averaged);
        sheet.categories.push_back(std::move(row));
    }

    // Pairs a total row with the MonthFigures member that feeds it, so one loop fills income,
    // expense and balance.
    struct Total {
        YearTotalRow* row;
        YearFigure MonthFigures::*figure;
    };
    for (const Total& t :
         {Total{&sheet.income, &MonthFigures::income}, Total{&sheet.expense, &MonthFigures::expense},
          Total{&sheet.balance, &MonthFigures::balance}}) {
        for (int m = 0; m < kYearMonths; ++m) {
            t.row->thisYear.months[m] = sums[kYearMonths + m].*t.figure;
            // sums[m] is the same accounting month one year earlier.
            t.row->lastYear.months[m] = sums[m].*t.figure;
        }
        FinishRow(t.row->thisYear, sheet.averaged);
        FinishRow(t.row->lastYear, sheet.lastYearAveraged);
        // The change row is this year minus last year, for each month, for the total and, where
        // both exist, for the average.
        t.row->change = Difference(t.row->thisYear, t.row->lastYear);
    }
    return sheet;
}
