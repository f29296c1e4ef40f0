// Every action a user takes, through the real windows (offscreen), timed from the key event to the end of the
// paint it causes: the first time in the process and the median of later times, on 20 years of data and on
// heavy data (40 entries a day), against the budget of one frame (16 ms). The flush to disk of a save is
// counted apart and printed beside it. Then the resident memory over 1,000 day moves and 100 openings of
// every window (budget: 1 MiB growth).
//
//   actions_bench [--data usual|heavy] [--runs N] [--no-memory] [--only TEXT]
// --only times just the actions whose name holds TEXT (for profiling one of them).
//
// Without --data each data set runs in a fresh process, so that "first" is the first time for a user too.
// A new window is one more row in Rows() below: how to open it, and which window's paint ends the clock.
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "GenerateData.h"
#include "ScriptedDialogs.h"
#include "core/AtomicFile.h"
#include "core/Clock.h"
#include "core/Cp932.h"
#include "core/Dates.h"
#include "core/Folders.h"
#include "importing/ColumnMapping.h"
#include "importing/ImportMapFile.h"
#include "importing/StatementTable.h"
#include "planning/FixedCost.h"
#include "ui/common/AppSetup.h"
#include "ui/main/Tmainform.h"
#include "ui/planning/PlanningCommands.h"
#include "ui/tools/Tfindform.h"
#include "ui/tools/ToolCommands.h"

namespace fs = std::filesystem;
using Clk = std::chrono::steady_clock;

namespace {

constexpr double kBudgetMs = 16.0;
constexpr double kMemoryBudgetKib = 1024.0;

double Ms(Clk::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// This thread's processor time: steadier than the wall clock on a machine others are using.
double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// ---- the flush of a save, timed apart: the atomic write's flush calls, wrapped ----

// Flushes on the window thread, subtracted from its work; flushes on a worker (the backup's copy), apart.
Clk::duration gFlushTime{};
double gFlushCpuMs = 0;
std::atomic<long long> gWorkerFlushNs{0};

template <int (*const FileSysCalls::*call)(int)>
int Timed(int fd) {
    const auto t0 = Clk::now();
    const double c0 = CpuMs();
    const int r = (RealFileSysCalls().*call)(fd);
    if (QThread::currentThread() == qApp->thread()) {
        gFlushTime += Clk::now() - t0;
        gFlushCpuMs += CpuMs() - c0;
    } else {
        gWorkerFlushNs += std::chrono::duration_cast<std::chrono::nanoseconds>(Clk::now() - t0).count();
    }
    return r;
}

// ---- the end of the paint an action causes ----

// Which window's paint ends the clock: the main window (day moves), a window other than the main one (a
// window that opens), or none (an action that shows nothing new; the clock ends when the work is done).
enum class Shows { MainWindow, OtherWindow, Nothing };

// Stops the clock the first time an event loop (the main one or a modal window's) is about to wait after the
// watched window has painted. The Unix event dispatcher sends every posted event, the paints among them,
// before it says so.
class PaintClock : public QObject {
public:
    PaintClock(Tmainform& main) : main_(main) {
        qApp->installEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                &PaintClock::AboutToBlock);
    }

    // Starts the clock; onPainted runs once the loop is idle after the paint (a modal window is closed
    // there).
    void Start(Shows shows, std::function<void()> onPainted) {
        shows_ = shows;
        onPainted_ = std::move(onPainted);
        painted_ = false;
        stopped_ = false;
        actionReturned_ = false;
        gFlushTime = {};
        gFlushCpuMs = 0;
        start_ = Clk::now();
        startCpu_ = CpuMs();
    }
    // The action's call has returned: with nothing to paint, the next idle moment ends the clock.
    void ActionReturned() { actionReturned_ = true; }
    bool Stopped() const { return stopped_; }
    // The work: wall and processor time without the flush of saves.
    double WorkMs() const { return Ms(end_ - start_) - FlushMs(); }
    double WorkCpuMs() const { return endCpu_ - startCpu_ - flushCpuAtEnd_; }
    double FlushMs() const { return Ms(flushAtEnd_); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!stopped_ && e->type() == QEvent::Paint && o->isWidgetType()) {
            QWidget* window = static_cast<QWidget*>(o)->window();
            if (shows_ == Shows::MainWindow ? window == &main_ : window != &main_) painted_ = true;
        }
        return false;
    }

private:
    void AboutToBlock() {
        if (stopped_) return;
        if (!painted_ && !(shows_ == Shows::Nothing && actionReturned_)) return;
        end_ = Clk::now();
        endCpu_ = CpuMs();
        flushAtEnd_ = gFlushTime;
        flushCpuAtEnd_ = gFlushCpuMs;
        stopped_ = true;
        if (onPainted_) QTimer::singleShot(0, onPainted_);
    }

    Tmainform& main_;
    Shows shows_ = Shows::MainWindow;
    std::function<void()> onPainted_;
    bool painted_ = false, stopped_ = true, actionReturned_ = false;
    Clk::time_point start_, end_;
    double startCpu_ = 0, endCpu_ = 0;
    Clk::duration flushAtEnd_{};
    double flushCpuAtEnd_ = 0;
};

// Lets every pending event and paint through.
void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Closes the modal window on top the way a user does, with Esc; one that ignores Esc is rejected.
void CloseModal() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) return;
    QTest::keyClick(w, Qt::Key_Escape);
    if (w->isVisible())
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
}

// ---- the actions ----

struct Bench {
    Tmainform& main;
    ScriptedDialogs& dialogs;
    fs::path backupFolder;
    fs::path statement;  // a card statement of a few hundred lines, its mapping remembered
};

std::string Sj(const char* utf8) { return *Utf8ToCp932(utf8); }

// The n-th expense category of the bench's table (CP932).
std::string ExpenseCategory(int n) {
    static const CellTable t = BenchCategoryTable();
    for (int i = 1;; ++i)
        if (t.At(0, i) == Sj("支出") && n-- == 0) return t.At(1, i);
}

// Fifteen fixed costs from January of the shown year: posted through the shown day (the window lists them and
// nothing is due), or never posted (the confirmation lists six months of them).
void PutFixedCosts(Bench& b, bool due) {
    static const char* const names[] = {"家賃", "電気", "ガス", "水道", "電話", "保険", "新聞", "会費"};
    std::vector<FixedCost> list;
    for (int i = 0; i < 15; ++i) {
        FixedCost c;
        c.category = ExpenseCategory(i % 4);
        c.description = Sj(names[i % 8]);
        c.amount = std::to_string(1000 + 250 * i);
        c.day = i == 14 ? FixedCost::kLastDay : 1 + 2 * i;
        c.startYear = 2014;
        if (!due) c.doneThrough = MakeDate(2014, 6, 14);
        list.push_back(c);
    }
    if (WriteFixedCosts(FixedCostFilePath(b.main.ledger().folders().user), list)) std::abort();
}

// A statement of 300 card lines over the shown month and the two before it, and its mapping remembered, so
// that Ctrl+I goes straight to the review.
fs::path WriteStatement(const fs::path& folder, const fs::path& user) {
    std::string s = "ご利用日,ご利用店名,ご利用金額,支払区分,備考\n";
    for (int i = 0; i < 300; ++i)
        s += "2014/0" + std::to_string(4 + i / 100) + "/" + std::to_string(1 + i % 28) + "," +
             (i % 3 ? "ショップ" + std::to_string(i % 40) : std::string("コーヒー")) + "," +
             std::to_string(100 + 37 * i) + ",1回,\n";
    const fs::path file = folder / "statement.csv";
    if (WriteFileAtomic(file, s)) std::abort();
    const StatementTableResult read = ReadStatementTable(s);
    ImportMapFile map;
    if (read.error || !map.Put(read.table, GuessMapping(read.table)) || map.Save(user)) std::abort();
    return file;
}

QWidget* KeyTarget(Tmainform& main) {
    QWidget* w = QApplication::focusWidget();
    return w && w->window() == &main ? w : &main;
}
void Key(Tmainform& main, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(KeyTarget(main), key, mods);
}
// A menu item without a short cut, as the main menu triggers it.
void MenuItem(Tmainform& main, const char* text) {
    for (QAction* a : main.actions())
        if (a->text() == QString::fromUtf8(text)) return a->trigger();
    std::fprintf(stderr, "no menu item %s\n", text);
    std::abort();
}

// Writes one entry on the day as a step of its own, the first time a day is asked for.
void RecordStepOnce(Bench& b, Date day) {
    static std::vector<Date> done;
    if (std::find(done.begin(), done.end(), day) != done.end()) return;
    done.push_back(day);
    DayChange change;
    if (b.main.ledger().PostRows(day, {{ExpenseCategory(0), Sj("取り消す記入"), "1234", ""}}, &change))
        std::abort();
    std::vector<DayChange> changes;
    changes.push_back(std::move(change));
    b.main.ledger().RecordDayChanges(QStringLiteral("記入"), std::move(changes));
}

// What a sync program does with the other computer's version of a file: a new file renamed over the name,
// unseen by this program's own write path.
void WriteFromOutside(const fs::path& file, const std::string& bytes) {
    const fs::path tmp = file.parent_path() / (".outside-" + file.filename().string());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    fs::rename(tmp, file);
}

// The shown month's file as the bench generated it, and with one more line of the other computer's on the
// shown day: the ledger's reaction to a changed file or a conflict copy is timed on each.
struct OutsideChange {
    fs::path month, copy;
    std::string original;
    int round = 0;

    explicit OutsideChange(const Folders& f)
        : month(f.data / "201406.csv"), copy(f.data / "201406.sync-conflict-20140614-101010-ABCDEFG.csv") {
        original = ReadWholeFile(month, FileKind::MonthFile).bytes;
    }
    // One line more on the shown day, a new one each time.
    std::string Added(const char* who) {
        return original + "20140614," + ExpenseCategory(0) + "," + who + "," + std::to_string(100 + ++round) +
               ",\r\n";
    }
};
OutsideChange& Outside(Bench& b) {
    static OutsideChange change(b.main.ledger().folders());
    return change;
}
// The month file put back as generated, and taken in untimed.
void PutBack(Bench& b) {
    WriteFromOutside(Outside(b).month, Outside(b).original);
    b.main.LookAtSharedFiles();
}

struct Row {
    const char* name;
    Shows shows;
    std::function<void(Bench&)> act;      // the key press (a modal window runs inside it until closed)
    std::function<void(Bench&)> prepare;  // before each timing, untimed (may be empty)
    std::function<void(Bench&)> after;    // after each timing, untimed (may be empty)
    bool modal = false;                   // closed with Esc once painted
    bool inMemoryLoop = true;             // opened 100 times in the memory run
    // Work that goes on behind a window it shows (the backup's copy): the clock above ends once that window
    // is painted; the time until the action's call returns is printed on a line of its own.
    bool untilDone = false;
};

std::vector<Row> Rows() {
    bool forward = true;
    return {
        {"day move (PageDown/PageUp)", Shows::MainWindow,
         [forward](Bench& b) mutable {
             Key(b.main, forward ? Qt::Key_PageDown : Qt::Key_PageUp);
             forward = !forward;
         }},
        {"today (Home)", Shows::MainWindow, [](Bench& b) { Key(b.main, Qt::Key_Home); },
         [](Bench& b) { Key(b.main, Qt::Key_PageDown); }},
        {"calendar (Ctrl+K)",
         Shows::OtherWindow,
         [](Bench& b) { Key(b.main, Qt::Key_K, Qt::ControlModifier); },
         {},
         {},
         true},
        {"month summary (Ctrl+G)",
         Shows::OtherWindow,
         [](Bench& b) { Key(b.main, Qt::Key_G, Qt::ControlModifier); },
         {},
         {},
         true},
        {"month graph (Ctrl+M)",
         Shows::OtherWindow,
         [](Bench& b) { Key(b.main, Qt::Key_M, Qt::ControlModifier); },
         {},
         {},
         true},
        {"category editor (Ctrl+H)",
         Shows::OtherWindow,
         [](Bench& b) { Key(b.main, Qt::Key_H, Qt::ControlModifier); },
         {},
         {},
         true},
        {"search, open (Ctrl+F)",
         Shows::OtherWindow,
         [](Bench& b) { Key(b.main, Qt::Key_F, Qt::ControlModifier); },
         {},
         [](Bench& b) { b.main.searchWindow()->reject(); }},
        {"search, find-next (Enter)",
         Shows::MainWindow,
         [](Bench& b) { QTest::keyClick(b.main.searchWindow()->FindEdit(), Qt::Key_Return); },
         [](Bench& b) {
             Tfindform* f = b.main.searchWindow();
             if (f->isVisible()) return;
             RunSearch(*b.main.searchWindow());
             f->AwaitIndex();  // the index is built while the user types
             f->FindEdit()->setText(QStringLiteral("コーヒー"));
         },
         {},
         false,
         false},
        {"export options (menu)",
         Shows::OtherWindow,
         [](Bench& b) { MenuItem(b.main, "CSV書き出し"); },
         {},
         {},
         true},
        {"print preview (menu)",
         Shows::OtherWindow,
         [](Bench& b) { MenuItem(b.main, "家計簿印刷"); },
         {},
         {},
         true},
        // Timed until the progress window is painted; the copy goes on behind it on a worker.
        {"backup (menu)",
         Shows::Nothing,
         [](Bench& b) {
             b.dialogs.AnswerPath(QString::fromStdString(b.backupFolder.string()));
             MenuItem(b.main, "バックアップ作成");
         },
         {},
         {},
         false,
         false,
         true},
        {"budgets (Ctrl+B)",
         Shows::OtherWindow,
         [](Bench& b) { Key(b.main, Qt::Key_B, Qt::ControlModifier); },
         {},
         {},
         true},
        {"fixed costs (Ctrl+R)",
         Shows::OtherWindow,
         [](Bench& b) { Key(b.main, Qt::Key_R, Qt::ControlModifier); },
         [](Bench& b) { PutFixedCosts(b, false); },
         {},
         true},
        {"fixed costs due, listed",
         Shows::OtherWindow,
         [](Bench& b) { RunFixedCostCheck(b.main.ledger(), &b.main); },
         [](Bench& b) { PutFixedCosts(b, true); },
         {},
         true},
        {"year (Ctrl+E)",
         Shows::OtherWindow,
         [](Bench& b) { Key(b.main, Qt::Key_E, Qt::ControlModifier); },
         {},
         {},
         true},
        {"import review (Ctrl+I)",
         Shows::OtherWindow,
         [](Bench& b) {
             b.dialogs.AnswerPath(QString::fromStdString(b.statement.string()));
             Key(b.main, Qt::Key_I, Qt::ControlModifier);
         },
         {},
         {},
         true},
        // The look the watch takes every second when nothing changed: the stamps of every shared file.
        {"look, nothing changed",
         Shows::Nothing,
         [](Bench& b) { b.main.LookAtSharedFiles(); },
         {},
         {},
         false,
         false},
        // The watch found the shown month's file changed by the other computer: the page shows its new line.
        {"month file changed outside",
         Shows::MainWindow,
         [](Bench& b) { b.main.LookAtSharedFiles(); },
         [](Bench& b) {
             PutBack(b);
             WriteFromOutside(Outside(b).month, Outside(b).Added("outside"));
         },
         {},
         false,
         false},
        // Both computers added a line to the shown day while apart; the sync program kept the other's version
        // under the name and set this one's aside as a conflict copy: merged with no question, stored, the
        // copy removed, the page showing both lines.
        {"conflict copy merged", Shows::MainWindow, [](Bench& b) { b.main.LookAtSharedFiles(); },
         [](Bench& b) {
             PutBack(b);
             const std::string own = Outside(b).Added("own");
             if (WriteFileAtomic(Outside(b).month, own)) std::abort();  // this computer's save
             WriteFromOutside(Outside(b).month, Outside(b).Added("outside"));
             WriteFromOutside(Outside(b).copy, own);
         },
         [](Bench& b) {
             if (fs::exists(Outside(b).copy)) {
                 std::fprintf(stderr, "the conflict copy was not merged\n");
                 std::abort();
             }
         },
         false, false},
        // One step on the shown day, taken back and made again; then one in March, so each undo and redo
        // moves from the shown day (today) to that month.
        {"undo, same day (Ctrl+Z)", Shows::MainWindow,
         [](Bench& b) { Key(b.main, Qt::Key_Z, Qt::ControlModifier); },
         [](Bench& b) { RecordStepOnce(b, MakeDate(2014, 6, 14)); },
         [](Bench& b) { Key(b.main, Qt::Key_Y, Qt::ControlModifier); }, false, false},
        {"redo, same day (Ctrl+Y)",
         Shows::MainWindow,
         [](Bench& b) { Key(b.main, Qt::Key_Y, Qt::ControlModifier); },
         [](Bench& b) { Key(b.main, Qt::Key_Z, Qt::ControlModifier); },
         {},
         false,
         false},
        {"undo, other month (Ctrl+Z)", Shows::MainWindow,
         [](Bench& b) { Key(b.main, Qt::Key_Z, Qt::ControlModifier); },
         [](Bench& b) {
             RecordStepOnce(b, MakeDate(2014, 3, 10));
             Key(b.main, Qt::Key_Home);
         },
         [](Bench& b) { Key(b.main, Qt::Key_Y, Qt::ControlModifier); }, false, false},
        {"redo, other month (Ctrl+Y)",
         Shows::MainWindow,
         [](Bench& b) { Key(b.main, Qt::Key_Y, Qt::ControlModifier); },
         [](Bench& b) {
             Key(b.main, Qt::Key_Z, Qt::ControlModifier);
             Key(b.main, Qt::Key_Home);
         },
         {},
         false,
         false},
    };
}

// Times one action: from its key to the end of the paint it causes, the flush of saves apart.
struct Timing {
    double ms = 0, cpuMs = 0, flushMs = 0;
    // From the key until the action's call returns: wall, the window thread's processor time, and the
    // flushes on a worker.
    double doneMs = 0, doneCpuMs = 0, workerFlushMs = 0;
};
Timing TimeOnce(PaintClock& clock, Bench& b, Row& row) {
    if (row.prepare) row.prepare(b);
    // What a window manager does when a window closes: the main window is active again.
    if (!b.main.isActiveWindow()) QApplication::setActiveWindow(&b.main);
    Settle();
    clock.Start(row.shows, row.modal ? std::function<void()>(CloseModal) : nullptr);
    gWorkerFlushNs = 0;
    const auto start = Clk::now();
    const double startCpu = CpuMs();
    row.act(b);
    const double doneMs = Ms(Clk::now() - start), doneCpuMs = CpuMs() - startCpu;
    clock.ActionReturned();
    if (!clock.Stopped()) {
        QEventLoop wait;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
            if (clock.Stopped()) wait.quit();
        });
        poll.start(0);
        QTimer::singleShot(20000, &wait, [&] {
            std::fprintf(stderr, "%s: no paint within 20 s\n", row.name);
            std::abort();
        });
        wait.exec();
    }
    if (row.after) row.after(b);
    Settle();
    return {clock.WorkMs(), clock.WorkCpuMs(), clock.FlushMs(), doneMs, doneCpuMs, gWorkerFlushNs / 1e6};
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

long RssKib() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
    std::fclose(f);
    return kib;
}
double HeapKib() { return mallinfo2().uordblks / 1024.0; }

int RunDataSet(const std::string& which, int runs, bool memory, const std::string& only) {
    const bool heavy = which == "heavy";
    const auto t0 = Clk::now();
    const fs::path root = fs::temp_directory_path() / ("mimosa-actions-" + std::to_string(::getpid()));
    const fs::path user = root / "user";
    fs::create_directories(user);
    SaveSettingDat(user / "setting.dat", BenchCategoryTable());
    const GeneratedLedger ledger =
        GenerateLedger(user / "data", 20, 2024, 1, heavy ? kHeavyEntriesPerDay : kUsualEntriesPerDay);
    std::printf(
        "\n%s data: 20 years, %zu entries, %zu month files, %.1f MB (written in %.1f s); shown day "
        "2014/06/14\n",
        heavy ? "heavy" : "usual", ledger.entries, ledger.files.size(), ledger.bytes / 1e6,
        Ms(Clk::now() - t0) / 1000);

    ActiveFileSysCalls().fdatasync = Timed<&FileSysCalls::fdatasync>;
    ActiveFileSysCalls().fsyncDir = Timed<&FileSysCalls::fsyncDir>;
    int status = 0;
    {
        ScriptedDialogs dialogs;
        // This computer's own folders beside the ledger, as a real start has them: without a scratch folder
        // the search has nowhere to keep its index and finds nothing.
        auto main = std::make_unique<Tmainform>(
            Folders{user, user / "data", user / "pacs", root / "local", root / "scratch"});
        if (!main->FormCreate()) return 1;
        main->show();
        QApplication::setActiveWindow(main.get());
        Settle();
        Bench b{*main, dialogs, root / "backups", WriteStatement(root, user)};
        PaintClock clock(*main);
        std::vector<Row> rows = Rows();
        if (!only.empty()) {
            std::erase_if(rows,
                          [&](const Row& r) { return std::string(r.name).find(only) == std::string::npos; });
            memory = false;
        }

        // Wall time from the key to the end of the paint, and this thread's processor time over the same span
        // (the steadier figure on a busy machine); the budget holds when either is within it.
        std::printf("%-28s %15s %15s %9s  %s\n", "", "first", "later (median)", "flush", "");
        std::printf("%-28s %7s %7s %7s %7s %9s  %s\n", "action", "wall ms", "cpu ms", "wall ms", "cpu ms",
                    "wall ms", "budget 16 ms");
        for (Row& row : rows) {
            const Timing first = TimeOnce(clock, b, row);
            std::vector<double> later, laterCpu, flush, done, doneCpu, workerFlush;
            for (int i = 0; i < runs; ++i) {
                const Timing t = TimeOnce(clock, b, row);
                later.push_back(t.ms);
                laterCpu.push_back(t.cpuMs);
                flush.push_back(t.flushMs);
                done.push_back(t.doneMs);
                doneCpu.push_back(t.doneCpuMs);
                workerFlush.push_back(t.workerFlushMs);
            }
            const bool over = std::min(first.ms, first.cpuMs) > kBudgetMs ||
                              std::min(Median(later), Median(laterCpu)) > kBudgetMs;
            std::printf("%-28s %7.2f %7.2f %7.2f %7.2f %9.2f  %s\n", row.name, first.ms, first.cpuMs,
                        Median(later), Median(laterCpu), Median(flush), over ? "OVER" : "ok");
            if (over) status = 2;
            if (row.untilDone)
                std::printf("%-28s %7.2f %7.2f %7.2f %7.2f %9.2f  %s\n", "  until the copy is done",
                            first.doneMs, first.doneCpuMs, Median(done), Median(doneCpu), Median(workerFlush),
                            "flush on the worker");
        }
        if (main->searchWindow()->isVisible()) main->searchWindow()->reject();

        if (memory) {
            // After the timings every window has been opened before: what stays is growth, not a first use.
            auto line = [&](const std::string& what, long rss, double heap) {
                const bool over = rss > kMemoryBudgetKib;
                std::printf("%-44s resident %+7ld KiB, heap in use %+7.0f KiB  %s\n", what.c_str(), rss, heap,
                            over ? "OVER (budget 1 MiB)" : "ok");
                if (over) status = 2;
            };
            Settle();
            malloc_trim(0);
            std::printf("\nresident memory %.1f MiB after the timings above\n", RssKib() / 1024.0);
            long rssBefore = RssKib(), rssFirst = rssBefore;
            double heapBefore = HeapKib(), heapFirst = heapBefore;
            for (Row& row : rows) {
                if (!row.inMemoryLoop) continue;
                const bool dayMove = &row == &rows[0];
                const int times = dayMove ? 1000 : 100;
                for (int i = 0; i < times; ++i) TimeOnce(clock, b, row);
                Settle();
                malloc_trim(0);
                const long rss = RssKib();
                const double heap = HeapKib();
                line(std::to_string(times) + " x " + row.name + ":", rss - rssBefore, heap - heapBefore);
                rssBefore = rss;
                heapBefore = heap;
            }
            line("all of them:", rssBefore - rssFirst, heapBefore - heapFirst);
        }
        main.reset();
    }
    ActiveFileSysCalls() = RealFileSysCalls();
    std::error_code ec;
    fs::remove_all(root, ec);
    return status;
}

// Runs this program again for one data set, so that each starts cold.
int RunChild(const char* self, const char* which, const std::vector<std::string>& extra) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<const char*> args = {self, "--data", which};
        for (const std::string& a : extra) args.push_back(a.c_str());
        args.push_back(nullptr);
        execv("/proc/self/exe", const_cast<char* const*>(args.data()));
        _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : 1;
}

}  // namespace

// The offscreen platform cannot raise a window or pass on size hints; the windows ask all the time.
void QuietRaise(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (text.contains(QLatin1String("This plugin does not support"))) return;
    std::fprintf(stderr, "%s%s\n", type == QtDebugMsg ? "" : "Qt: ", qPrintable(text));
}

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string data;
    int runs = 20;
    bool memory = true;
    std::string only;
    std::vector<std::string> passOn;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--data") && i + 1 < argc)
            data = argv[++i];
        else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            passOn.push_back("--runs"), passOn.push_back(argv[i + 1]), runs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            passOn.push_back("--only"), passOn.push_back(argv[i + 1]), only = argv[++i];
        else if (!std::strcmp(argv[i], "--no-memory"))
            memory = false, passOn.push_back(argv[i]);
        else if (std::strncmp(argv[i], "--benchmark_", 12) !=
                 0) {  // scripts/bench hands those to every program
            std::fprintf(stderr, "usage: %s [--data usual|heavy] [--runs N] [--no-memory] [--only TEXT]\n",
                         argv[0]);
            return 1;
        }
    }
    if (data.empty()) {
        const int a = RunChild(argv[0], "usual", passOn);
        passOn.push_back("--no-memory");  // the memory run once, on the usual data
        const int b = RunChild(argv[0], "heavy", passOn);
        return std::max(a, b);
    }

    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_NO_GLIB", "1", 1);  // the Unix dispatcher: "about to block" means every posted event is sent
    setenv("XDG_DATA_HOME", fs::temp_directory_path().c_str(), 0);
    qInstallMessageHandler(QuietRaise);
    QApplication app(argc, argv);
    SetUpApplication(app);
    Clock::Set([] {
        std::tm t{};
        t.tm_year = 114;
        t.tm_mon = 5;
        t.tm_mday = 14;
        t.tm_hour = 12;
        return t;
    });
    return RunDataSet(data, runs, memory, only);
}
