// Importing a 10,000-line card statement against 20 years of ledger: read, map, guess, duplicate check and
// the review window shown; then the store of every line, day by day, through the main window.
#include <QApplication>

#include <cstdio>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <random>

#include <benchmark/benchmark.h>

#include "GenerateData.h"
#include "RatioReporter.h"
#include "core/AtomicFile.h"
#include "core/Clock.h"
#include "core/CommaText.h"
#include "core/Cp932.h"
#include "core/MonthFile.h"
#include "importing/ColumnMapping.h"
#include "importing/ImportRows.h"
#include "importing/LedgerIndex.h"
#include "importing/StatementTable.h"
#include "ui/common/AppSetup.h"
#include "ui/importing/Timportform.h"
#include "ui/main/Tmainform.h"

namespace fs = std::filesystem;

namespace {

constexpr int kYears = 20;
constexpr int kLines = 10000;

// A card statement of the ledger's last year, so that the duplicate check reads every month it covers and
// weighs each line against its day's entries: a heading block, then kLines lines over 12 months, half of
// them with descriptions the ledger knows.
std::string MakeStatement() {
    const char* const known[] = {"朝食",     "昼食", "夕食", "電車",   "バス",
                                 "コーヒー", "本",   "薬",   "電気代", "Taxi"};
    std::mt19937 rng(7);
    std::string s =
        "カード名称,ミモザカード\nお支払日,2024/12/27\n\nご利用日,ご利用店名,ご利用金額,支払区分,備考\n";
    char line[160];
    for (int i = 0; i < kLines; ++i) {
        const int month = 1 + i * 12 / kLines;
        const int day = 1 + static_cast<int>(rng() % 28);
        const std::string desc = rng() % 2 ? known[rng() % 10] : "ショップ" + std::to_string(rng() % 500);
        std::snprintf(line, sizeof line, "2024/%02d/%02d,%s,\"%s\",1回,\n", month, day, desc.c_str(),
                      FormatGrouped0(static_cast<Money>(100 + rng() % 20000) * kMoneyScale).c_str());
        s += line;
    }
    return s;
}

struct Fixture {
    ScratchLedger data{kYears, 2024};
    CategoryList categories = BenchCategories();
    std::string statement = MakeStatement();
};
Fixture& Data() {
    static Fixture f;
    return f;
}

std::vector<ReviewRow> ReadAndReview(const Fixture& f) {
    StatementTableResult read = ReadStatementTable(f.statement);
    if (read.error) std::abort();
    const ColumnMapping m = GuessMapping(read.table);
    std::vector<StatementLine> lines = ApplyMapping(read.table, m);
    LedgerIndex ledger;
    if (ledger.Load(f.data.ledger().dataDir, lines)) std::abort();
    return MakeReviewRows(std::move(lines), ledger, f.categories);
}

// How many statement lines get the category a guess over the whole ledger gives (the review looks at the
// latest year only).
int SameGuessesAsWholeLedger(const Fixture& f) {
    LedgerIndex whole;
    std::vector<std::string> fields;
    for (const fs::path& p : f.data.ledger().files) {
        ForEachLine(ReadWholeFile(p, FileKind::MonthFile).bytes, [&](std::string_view line) {
            SplitCommaText(line, fields);
            if (fields.size() >= 4) whole.AddEntry(fields[0], fields[1], fields[2], fields[3]);
        });
    }
    int same = 0;
    for (const ReviewRow& r : ReadAndReview(f)) {
        const std::optional<std::string> d = Utf8ToCp932(r.line.description);
        same += d && Cp932ToUtf8(whole.GuessCategory(*d, f.categories)) == r.category;
    }
    return same;
}

// How many statement lines the review starts as possible duplicates.
int PossibleDuplicates(const Fixture& f) {
    int n = 0;
    for (const ReviewRow& r : ReadAndReview(f)) n += r.duplicate ? 1 : 0;
    return n;
}

// The raw read of the ledger, for orientation.
void BM_Import_RawRead(benchmark::State& state) {
    for (auto _ : state) {
        size_t n = 0;
        for (const fs::path& p : Data().data.ledger().files)
            n += ReadWholeFile(p, FileKind::MonthFile).bytes.size();
        benchmark::DoNotOptimize(n);
    }
}

// Read, map, guess, duplicates (no window).
void BM_Import_Review(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ReadAndReview(Data()).size());
}

// The same with the review window made and shown (offscreen).
void BM_Import_Shown(benchmark::State& state) {
    for (auto _ : state) {
        Timportform form(ReadAndReview(Data()), Data().categories);
        form.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form.isVisible());
    }
}

// The statement's rows as reviewed, every one checked and filed under the first category.
std::vector<ReviewRow> AllChecked(const Fixture& f) {
    std::vector<ReviewRow> rows = ReadAndReview(f);
    for (ReviewRow& r : rows) {
        r.category = Cp932ToUtf8(f.categories.Name(0));
        r.checked = true;
    }
    return rows;
}

// A fresh copy of the generated ledger in user, open in a main window.
std::unique_ptr<Tmainform> FreshCopy(const Fixture& f, const fs::path& user) {
    fs::remove_all(user);
    fs::create_directories(user);
    fs::copy(f.data.ledger().dataDir, user / "data");
    SaveSettingDat(user / "setting.dat", BenchCategoryTable());
    // This computer's own folders beside the ledger, as a real start has them (the search index needs one).
    auto main = std::make_unique<Tmainform>(Folders{
        user, user / "data", user / "pacs", user.parent_path() / "local", user.parent_path() / "scratch"});
    if (!main->FormCreate()) std::abort();
    return main;
}

// Every line stored, day by day, into a fresh copy of the ledger through the main window. Arg 0: with the
// flushes to disk (two per day); arg 1: the flushes left out, the in-process work alone.
void BM_Import_Store(benchmark::State& state) {
    const Fixture& f = Data();
    if (state.range(0) == 1) {
        LeaveOutFlushes();
    }
    const std::vector<ReviewRow> rows = AllChecked(f);
    const auto days = RowsByDay(rows, f.categories);
    const fs::path user = f.data.root() / "store";
    std::unique_ptr<Tmainform> main;
    for (auto _ : state) {
        state.PauseTiming();
        main.reset();
        main = FreshCopy(f, user);
        state.ResumeTiming();
        std::vector<DayChange> changes;
        for (const auto& [date, dayRows] : days) {
            DayChange c;
            if (main->ledger().PostRows(date, dayRows, &c)) std::abort();
            changes.push_back(std::move(c));
        }
        main->ledger().RecordDayChanges(QStringLiteral("明細の取り込み"), std::move(changes));
        main->ledger().RefreshMonthTotal();
    }
    main.reset();
    ActiveFileSysCalls() = RealFileSysCalls();
    state.SetItemsProcessed(state.iterations() * static_cast<long>(rows.size()));
}

// The store as the import does it: the shown day through the main window, every other day with one write per
// month file. Args as for BM_Import_Store.
void BM_Import_StoreByMonth(benchmark::State& state) {
    const Fixture& f = Data();
    if (state.range(0) == 1) {
        LeaveOutFlushes();
    }
    const std::vector<ReviewRow> rows = AllChecked(f);
    const auto days = RowsByDay(rows, f.categories);
    const fs::path user = f.data.root() / "store";
    std::unique_ptr<Tmainform> main;
    for (auto _ : state) {
        state.PauseTiming();
        main.reset();
        main = FreshCopy(f, user);
        state.ResumeTiming();
        std::vector<DayChange> changes;
        std::vector<DayRows> others;
        for (const auto& [date, dayRows] : days) {
            if (date != main->ledger().shownDate()) {
                others.push_back({date, dayRows});
                continue;
            }
            DayChange c;
            if (main->ledger().PostRows(date, dayRows, &c)) std::abort();
            changes.push_back(std::move(c));
        }
        StoredDays written = AppendRowsToStoredDays(user / "data", others);
        if (written.error) std::abort();
        for (DayChange& c : written.changes) changes.push_back(std::move(c));
        main->ledger().RecordDayChanges(QStringLiteral("明細の取り込み"), std::move(changes));
        main->ledger().RefreshMonthTotal();
    }
    main.reset();
    ActiveFileSysCalls() = RealFileSysCalls();
    state.SetItemsProcessed(state.iterations() * static_cast<long>(rows.size()));
}

BENCHMARK(BM_Import_RawRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import_Review)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import_Shown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import_Store)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Import_StoreByMonth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    SetUpApplication(app);
    FixClockAt(2025, 12, 31);
    const std::string data =
        LedgerDescription(Data().data.ledger(), kYears) + "; statement " + std::to_string(kLines) +
        " lines; guessed as from the whole ledger: " + std::to_string(SameGuessesAsWholeLedger(Data())) +
        " of " + std::to_string(kLines) +
        "; possible duplicates: " + std::to_string(PossibleDuplicates(Data()));
    // Budgets are times (shown ≤ 500 ms, stored ≤ 1 s), read off the table.
    return RunBenchmarksWithRatios(
        argc, argv, data.c_str(),
        {{"BM_Import_Shown", "BM_Import_RawRead", "statement shown / raw ledger read", 0}});
}
