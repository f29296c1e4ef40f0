// The budget window opening on 20 years of generated data (budget: one frame, 16 ms), and ten monthly fixed
// costs never posted for 20 years (2,400 due entries): finding and listing them (budget: well under a second)
// and writing them (budget: under a second, flushes to disk included).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "GenerateData.h"
#include "RatioReporter.h"
#include "categories/SettingDat.h"
#include "core/AtomicFile.h"
#include "core/Clock.h"
#include "core/MonthFile.h"
#include "planning/BudgetTable.h"
#include "planning/FixedCost.h"
#include "planning/FixedCostPosting.h"
#include "ui/common/AppSetup.h"
#include "ui/planning/Tbudgetform.h"
#include "ui/planning/Tfixedpostform.h"

namespace fs = std::filesystem;

namespace {

// Ten templates due every month from the first generated year to kToday give 10 × 12 × 20 = 2,400
// due entries, the count that BM_FixedCostList and BM_FixedCostWrite check.
constexpr int kYears = 20;
constexpr int kLastYear = 2024;
const Date kToday = MakeDate(2024, 12, 31);
const Date kReference = MakeDate(2014, 6, 15);

// Built once through Data(): the generated ledger, a budget file in user, and ten monthly
// fixed-cost templates.
struct Fixture {
    ScratchLedger data{kYears, kLastYear};
    CategoryList categories = BenchCategories();
    fs::path user;
    std::vector<FixedCost> templates;
    Fixture() {
        user = data.root() / "user";
        fs::create_directories(user);
        BudgetBook book;
        // Only categories that are not income get a budget, and it grows with the index: p = 2
        // gives 30,000 × kMoneyScale.
        for (int p = 0; p < categories.Count(); ++p)
            if (!categories.IsIncome(p)) book.Set(categories.Name(p), 10000 * kMoneyScale * (p + 1));
        // BM_BudgetTable and the budget window read this file, so a failed write stops the run
        // instead of timing an empty book.
        if (WriteBudgets(BudgetFilePath(user), book)) std::abort();
        for (int i = 0; i < 10; ++i) {
            FixedCost c;
            c.category = categories.Name(i);
            c.description = "fixed" + std::to_string(i);
            c.amount = std::to_string(1000 + i);
            // Days 1, 4, 7 … 25 for templates 0 to 8; template 9 falls on the last day of each
            // month.
            c.day = i == 9 ? FixedCost::kLastDay : 1 + 3 * i;
            // 2024 − 20 + 1 = 2005, so every template is due in every month of the generated
            // years.
            c.startYear = kLastYear - kYears + 1;
            c.startMonth = 1;
            templates.push_back(c);
        }
    }
};

// The function-local static builds the fixture on first use; main's LedgerDescription call makes
// that happen before any timing starts.
const Fixture& Data() {
    static const Fixture fixture;
    return fixture;
}

ReportSources Sources(int closingDay) {
    ReportSources s;
    s.dataDir = Data().data.ledger().dataDir;
    s.closingDay = closingDay;
    // Points into the static fixture, which lives to the end of the program.
    s.categories = &Data().categories;
    return s;
}

void BM_Budget_RawRead(benchmark::State& state) {
    const AccountingPeriod p = PeriodOf(kReference, static_cast<int>(state.range(0)), true);
    const fs::path dir = Data().data.ledger().dataDir;
    for (auto _ : state) {
        std::size_t bytes = ReadWholeFile(MonthFilePath(dir, p.firstDay), FileKind::MonthFile).bytes.size();
        // A period that crosses a month boundary, as a closing day can make it, spans two month
        // files, so the second one is read as well.
        if (Month(p.lastDay) != Month(p.firstDay))
            bytes += ReadWholeFile(MonthFilePath(dir, p.lastDay), FileKind::MonthFile).bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_BudgetTable(benchmark::State& state) {
    const Fixture& f = Data();
    const BudgetBook book = ReadBudgets(BudgetFilePath(f.user)).book;
    for (auto _ : state) {
        BudgetTable t = MakeBudgetTable(f.data.ledger().dataDir, kReference, static_cast<int>(state.range(0)),
                                        true, f.categories, book, kReference);
        benchmark::DoNotOptimize(t.rows.data());
    }
}

// From the key to the window on screen: built, budgets read, month summed, table filled, shown and painted.
void BM_BudgetWindowOpen(benchmark::State& state) {
    const ReportSources sources = Sources(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Tbudgetform w(sources, Data().user);
        if (!w.Load(kReference)) std::abort();
        w.show();
        QCoreApplication::processEvents();
        // grab() renders the window, so painting is part of the time.
        benchmark::DoNotOptimize(w.grab());
    }
}

// Finding the 2,400 due entries (every month file read once) and building the confirmation window.
void BM_FixedCostList(benchmark::State& state) {
    const Fixture& f = Data();
    for (auto _ : state) {
        const DueList due = FindDue(f.data.ledger().dataDir, f.templates, kToday);
        // Aborting on any other count keeps the timings tied to the stated 2,400 entries.
        if (due.entries.size() != 2400) std::abort();
        Tfixedpostform w(f.templates, due.entries, kToday);
        w.show();
        QCoreApplication::processEvents();
    }
}

// A fresh copy of the ledger per run (not timed); then every due entry posted month by month and the
// bookkeeping written. Arg 0: flushes to disk skipped, the in-process work alone; arg 1: the real writes.
void BM_FixedCostWrite(benchmark::State& state) {
    const Fixture& f = Data();
    // Kept so that the calls are restored after the loop and the left-out flushes of arg 0 do not
    // carry into later benchmarks.
    const FileSysCalls saved = ActiveFileSysCalls();
    if (state.range(0) == 0) {
        LeaveOutFlushes();
    }
    const fs::path work = f.data.root() / "post";
    for (auto _ : state) {
        // Each run starts from an unposted copy of the ledger, so FindDue finds all 2,400 entries
        // again; the copy itself is not timed.
        state.PauseTiming();
        fs::remove_all(work);
        fs::create_directories(work);
        fs::copy(f.data.ledger().dataDir, work / "data");
        state.ResumeTiming();
        // Works on a copy, so whatever RecordHandled and WriteFixedCosts do to the list leaves the
        // fixture's templates unchanged for the next run.
        std::vector<FixedCost> list = f.templates;
        const DueList due = FindDue(work / "data", list, kToday);
        std::map<int, std::map<Date, std::vector<DayPage::Row>>> months;
        for (const DueEntry& e : due.entries)
            months[Year(e.date) * 100 + static_cast<int>(Month(e.date))][e.date].push_back(
                list[e.templateIndex].Row());
        std::vector<DayRows> rows;
        for (const auto& [ym, days] : months)
            for (const auto& [date, r] : days) rows.push_back({date, r});
        // Takes all days together, as against the one write per day in BM_FixedCostWrite_PerDay.
        StoredDays written = AppendRowsToStoredDays(work / "data", rows);
        if (written.error) std::abort();
        const std::vector<DayChange>& changes = written.changes;
        RecordHandled(list, due.entries, {}, {});
        if (WriteFixedCosts(FixedCostFilePath(work), list)) std::abort();
        if (changes.size() != 2400) std::abort();
    }
    ActiveFileSysCalls() = saved;
}

// The same entries each through its own day load and save: one month file write per day.
void BM_FixedCostWrite_PerDay(benchmark::State& state) {
    const Fixture& f = Data();
    const fs::path work = f.data.root() / "post1";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(work);
        fs::create_directories(work);
        fs::copy(f.data.ledger().dataDir, work / "data");
        state.ResumeTiming();
        const DueList due = FindDue(work / "data", f.templates, kToday);
        std::map<Date, std::vector<DayPage::Row>> days;
        // Entries that fall on the same date are grouped, so each date gets one
        // AppendRowsToStoredDay call.
        for (const DueEntry& e : due.entries) days[e.date].push_back(f.templates[e.templateIndex].Row());
        for (const auto& [date, rows] : days)
            if (AppendRowsToStoredDay(work / "data", date, rows)) std::abort();
    }
}

BENCHMARK(BM_Budget_RawRead)->Arg(0)->Arg(25)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BudgetTable)->Arg(0)->Arg(25)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BudgetWindowOpen)->Arg(0)->Arg(25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FixedCostList)->Unit(benchmark::kMillisecond);
// The iteration count is fixed because every run copies the whole 20-year ledger.
BENCHMARK(BM_FixedCostWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FixedCostWrite_PerDay)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // Offscreen unless the caller picks a platform, so the windows open without a display.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    SetUpApplication(app);
    // The same day as kReference.
    FixClockAt(2014, 6, 15);
    const std::string data = LedgerDescription(Data().data.ledger(), kYears);
    return RunBenchmarksWithRatios(
        argc, argv, data.c_str(),
        {{"BM_BudgetTable/0", "BM_Budget_RawRead/0", "budget table, calendar month", 0},
         {"BM_BudgetTable/25", "BM_Budget_RawRead/25", "budget table, closing day 25", 0}});
}
