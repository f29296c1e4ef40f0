// An undo and a redo that each move the main window to a day in another month (save the shown page, load the
// step's day, check it, write it, both totals), on 20 years of generated data, beside the raw read of the
// files they touch. Budget: one frame (16 ms) each. The flush to disk is timed apart: the main figures run
// with the flushes left out, the "/flush" one with them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "GenerateData.h"
#include "RatioReporter.h"
#include "core/AccountingPeriod.h"
#include "core/AtomicFile.h"
#include "core/Clock.h"
#include "core/MonthFile.h"
#include "ui/common/AppSetup.h"
#include "ui/main/Tmainform.h"

namespace fs = std::filesystem;

namespace {

constexpr int kYears = 20;
const Date kShown = MakeDate(2014, 6, 14);
const Date kStepDay = MakeDate(2014, 3, 10);  // another month, another accounting period

struct Fixture {
    ScratchLedger data{kYears, 2024};
};
Fixture& Data() {
    static Fixture f;
    return f;
}

// The main window on the generated data, showing kShown, with one recorded step: an amount changed on
// kStepDay, already saved.
Tmainform& Window() {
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
        DayChange step{kStepDay, {}, {}};
        if (LoadDayPage(f.data, kStepDay, step.before)) std::abort();
        step.after = step.before;
        step.after.SetCell(0, DayPage::kAmount, "12345");
        if (SaveDayPage(f.data, kStepDay, step.after)) std::abort();
        w->ledger().RecordDayChanges(QStringLiteral("金額の変更"), {step});
        return w;
    }();
    return *form;
}

// Leaves the flushes out for the benchmark's run when asked.
struct FlushChoice {
    explicit FlushChoice(bool flush) {
        if (!flush) LeaveOutFlushes();
    }
    ~FlushChoice() { ActiveFileSysCalls() = RealFileSysCalls(); }
};

// The files an undo there reads: the shown month (its save), the step's month (the load, the check and the
// write read it), and the step's accounting period for the month total.
void BM_UndoAcrossMonths_RawRead(benchmark::State& state) {
    const fs::path dir = Data().data.ledger().dataDir;
    const AccountingPeriod p = PeriodOf(kStepDay, static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        std::size_t n = ReadWholeFile(MonthFilePath(dir, kShown), FileKind::MonthFile).bytes.size();
        n += ReadWholeFile(MonthFilePath(dir, kStepDay), FileKind::MonthFile).bytes.size();
        n += ReadWholeFile(MonthFilePath(dir, kStepDay), FileKind::MonthFile).bytes.size();
        n += ReadWholeFile(MonthFilePath(dir, p.firstDay), FileKind::MonthFile).bytes.size();
        if (Month(p.lastDay) != Month(p.firstDay))
            n += ReadWholeFile(MonthFilePath(dir, p.lastDay), FileKind::MonthFile).bytes.size();
        benchmark::DoNotOptimize(n);
    }
}

// One undo and one redo per iteration, each started from kShown; the moves back to kShown are not timed.
void BM_UndoAcrossMonths(benchmark::State& state) {
    Tmainform& form = Window();
    form.ledger().settings().closingDay = static_cast<int>(state.range(0));
    const FlushChoice flush(state.range(1) != 0);
    for (auto _ : state) {
        form.UndoClick();
        state.PauseTiming();
        const bool undone = form.ledger().shownDate() == kStepDay &&
                            form.ledger().page().Cell(0, DayPage::kAmount) != "12345";
        form.ledger().ShowPage(kShown);
        state.ResumeTiming();
        form.RedoClick();
        state.PauseTiming();
        const bool redone = form.ledger().shownDate() == kStepDay &&
                            form.ledger().page().Cell(0, DayPage::kAmount) == "12345";
        form.ledger().ShowPage(kShown);
        state.ResumeTiming();
        if (!undone || !redone) {
            state.SkipWithError("the step did not apply");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

BENCHMARK(BM_UndoAcrossMonths_RawRead)->Arg(0)->Arg(25)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoAcrossMonths)
    ->ArgNames({"closing", "flush"})
    ->Args({0, 0})
    ->Args({25, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    SetUpApplication(app);
    FixClockAt(Year(kShown), Month(kShown), Day(kShown));
    const std::string data = LedgerDescription(Data().data.ledger(), kYears);
    // The budget is a time (16 ms per undo or redo), read off the table (time per iteration / 2).
    return RunBenchmarksWithRatios(argc, argv, data.c_str(),
                                   {{"BM_UndoAcrossMonths/closing:0/flush:0", "BM_UndoAcrossMonths_RawRead/0",
                                     "undo + redo, calendar month", 0},
                                    {"BM_UndoAcrossMonths/closing:25/flush:0",
                                     "BM_UndoAcrossMonths_RawRead/25", "undo + redo, closing day 25", 0}});
}
