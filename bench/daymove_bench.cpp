// A day move (save the shown page, load the next day, both totals) and a month total on 20 years of
// generated data, each beside the raw read of the month files it touches. Budget: a day move in 0.5 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <cstdlib>

#include "GenerateData.h"
#include "RatioReporter.h"
#include "core/AccountingPeriod.h"
#include "core/AtomicFile.h"
#include "core/Clock.h"
#include "core/MonthFile.h"
#include "core/Totals.h"
#include "ui/common/AppSetup.h"
#include "ui/main/Tmainform.h"

namespace fs = std::filesystem;

namespace {

constexpr int kYears = 20;
const Date kDay = MakeDate(2014, 6, 14);

struct Fixture {
    ScratchLedger data{kYears, 2024};
    CategoryList categories = BenchCategories();
};
Fixture& Data() {
    static Fixture f;
    return f;
}

void BM_DayMove_RawRead(benchmark::State& state) {
    const fs::path dir = Data().data.ledger().dataDir;
    const int closing = static_cast<int>(state.range(0));
    const AccountingPeriod p = PeriodOf(kDay, closing, true);
    for (auto _ : state) {
        std::size_t n =
            ReadWholeFile(MonthFilePath(dir, kDay), FileKind::MonthFile).bytes.size();   // the save reads it
        n += ReadWholeFile(MonthFilePath(dir, kDay), FileKind::MonthFile).bytes.size();  // the load reads it
        for (const fs::path& f : PeriodFiles(dir, p)) n += ReadWholeFile(f, FileKind::MonthFile).bytes.size();
        benchmark::DoNotOptimize(n);
    }
}

// The core of a day move: what ShowPage does below the window.
void BM_DayMove(benchmark::State& state) {
    const fs::path dir = Data().data.ledger().dataDir;
    const int closing = static_cast<int>(state.range(0));
    const CategoryList& cats = Data().categories;
    Date shown = kDay;
    DayPage page;
    (void)LoadDayPage(dir, shown, page);
    for (auto _ : state) {
        if (SaveDayPage(dir, shown, page)) state.SkipWithError("save failed");
        shown = shown == kDay ? AddDays(kDay, 1) : kDay;
        (void)LoadDayPage(dir, shown, page);
        const AccountingPeriod p = PeriodOf(shown, closing, true);
        benchmark::DoNotOptimize(PageTotal(page, cats, false).total);
        benchmark::DoNotOptimize(PeriodTotal(dir, p.firstDay, p.lastDay, cats, false).total);
    }
}

void BM_MonthTotal_RawRead(benchmark::State& state) {
    const fs::path dir = Data().data.ledger().dataDir;
    const AccountingPeriod p = PeriodOf(kDay, static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        std::size_t n = 0;
        for (const fs::path& f : PeriodFiles(dir, p)) n += ReadWholeFile(f, FileKind::MonthFile).bytes.size();
        benchmark::DoNotOptimize(n);
    }
}

void BM_MonthTotal(benchmark::State& state) {
    const fs::path dir = Data().data.ledger().dataDir;
    const AccountingPeriod p = PeriodOf(kDay, static_cast<int>(state.range(0)), true);
    for (auto _ : state)
        benchmark::DoNotOptimize(PeriodTotal(dir, p.firstDay, p.lastDay, Data().categories, false).total);
}

// The whole move through the main window (offscreen): save, load, grid refresh, labels.
void BM_DayMove_Window(benchmark::State& state) {
    static Tmainform* form = [] {
        const fs::path user = Data().data.root() / "user";
        fs::create_directories(user);
        SaveSettingDat(user / "setting.dat", BenchCategoryTable());
        fs::remove_all(user / "data");
        fs::create_directory_symlink(Data().data.ledger().dataDir, user / "data");
        Folders f{user, user / "data", user / "pacs"};
        auto* w = new Tmainform(f);
        if (!w->FormCreate()) std::abort();
        w->show();
        return w;
    }();
    for (auto _ : state) {
        form->SpeedButton2Click();
        form->SpeedButton1Click();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

BENCHMARK(BM_DayMove_RawRead)->Arg(0)->Arg(25)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DayMove)->Arg(0)->Arg(25)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonthTotal_RawRead)->Arg(0)->Arg(25)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonthTotal)->Arg(0)->Arg(25)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DayMove_Window)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    SetUpApplication(app);
    FixClockAt(2014, 6, 14);
    const std::string data = LedgerDescription(Data().data.ledger(), kYears);
    // The day move's budget is a time (0.5 ms), read off the table; its ratio is shown for reference.
    return RunBenchmarksWithRatios(
        argc, argv, data.c_str(),
        {{"BM_DayMove/0", "BM_DayMove_RawRead/0", "day move, calendar month", 0},
         {"BM_DayMove/25", "BM_DayMove_RawRead/25", "day move, closing day 25", 0},
         {"BM_MonthTotal/0", "BM_MonthTotal_RawRead/0", "month total, calendar month", 3},
         {"BM_MonthTotal/25", "BM_MonthTotal_RawRead/25", "month total, closing day 25", 3}});
}
