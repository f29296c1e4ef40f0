// The search, export, backup and restore commands driven through the main window with scripted dialogs.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "MainformStart.h"
#include "ModalScript.h"
#include "ScriptedDialogs.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "core/AccountingPeriod.h"
#include "core/AtomicFile.h"
#include "core/Folders.h"
#include "ui/common/ProgressWindow.h"
#include "ui/main/Tmainform.h"
#include "ui/tools/Tfindform.h"
#include "ui/tools/ToolCommands.h"
#include "ui/tools/Tsaveform.h"

namespace fs = std::filesystem;

namespace {

// Converts a filesystem path to the QString that dialog answers and expected message texts are
// compared against. The path's native string is read as UTF-8, as QString::fromStdString does.
QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

// Each test writes its month files first, then starts the main window. It scripts every dialog
// through the dialogs member and owns the window, so the window's life ends inside the test run.
class ToolsUiTest : public ::testing::Test {
protected:
    // Destroys the main window while the clock, user environment and dialog script it uses are
    // still alive.
    void TearDown() override { form.reset(); }

    // Tests write the month files the window should find before calling this.
    Tmainform& Start() {
        form = StartMainform();
        return *form;
    }

    // The month is named by year and month, so "200901" gives 200901.csv in the data folder. The
    // lines are given in UTF-8 and stored as Sj returns them, the same form the expected contents
    // below are built with.
    void WriteMonth(const char* ym, const std::string& utf8Lines) {
        WriteFileBytes(env.dataDir() / (std::string(ym) + ".csv"), Sj(utf8Lines));
    }
    // Raw bytes of a month file, for exact comparison with Sj-built expectations.
    std::string Month(const char* ym) { return ReadFileBytes(env.dataDir() / (std::string(ym) + ".csv")); }

    // Runs the export with the options window answered by a key press after choosing `mode` (0: keep).
    void Export(int mode, Qt::Key key) {
        // The options window is answered from inside its modal run. The script checks that it is
        // the main window's own export options instance and keeps its message for the caller. It
        // sets the chosen radio button before the key press, so mode 0 leaves whatever the
        // previous export chose.
        const ModalScript options = WhenModal<Tsaveform>([&](Tsaveform& w) {
            EXPECT_EQ(&w, form->exportOptions());
            shownMessage = w.Label3()->text();
            if (mode > 0) w.RadioButton(mode)->setChecked(true);
            // The key goes to radio button 1 whatever mode was chosen, only as a widget to receive
            // Return or Escape.
            Press(w.RadioButton(1), key);
        });
        // The checks after Export rely on this returning only once the options, any save dialog
        // and any write are over.
        form->CsvExportClick();
        // Fails the test if the options window never came up, so a click that returns early is
        // caught.
        EXPECT_TRUE(options.Done());
    }

    // The window opens on 20 January 2009, and the backup folder name takes its stamp
    // 20090120_101112 from this time.
    FixedClock now{2009, 1, 20, 10, 11, 12};
    TestUserEnv env;
    // Records each message shown (caption, text, icon, buttons) and answers path dialogs with what
    // AnswerPath set.
    ScriptedDialogs dialogs;
    std::unique_ptr<Tmainform> form;
    // Label3's text as the options window showed it during the last Export.
    QString shownMessage;
};

// Three matches exist: two lines on 5 January and one on 3 February. Each find is one stop, so 5
// January is shown twice before the page moves on to February.
TEST_F(ToolsUiTest, SearchMovesDayByDayAndReportsTheEnd) {
    WriteMonth("200901", "20090105,食費,パン,300,\r\n20090105,食費,パン屋,500,\r\n");
    WriteMonth("200902", "20090203,食費,菓子パン,200,\r\n");
    Tmainform& main = Start();
    // An unsaved line on the shown day, 20 January: the first move the search makes must store it.
    main.ledger().page().SetCell(0, 0, Sj("食費"));
    main.ledger().page().SetCell(0, 2, "100");

    // The search window is not modal, so RunSearch hands back control while it stays open.
    RunSearch(*main.searchWindow());
    Tfindform* find = main.searchWindow();
    ASSERT_TRUE(find->isVisible());
    EXPECT_FALSE(find->isModal());
    // The index is built off the window thread; everything below needs it complete.
    find->AwaitIndex();
    // The index is this computer's scratch file: nothing of it lands in the ledger folder a sync may carry.
    EXPECT_TRUE(fs::exists(main.ledger().folders().scratch / "~searchindex.tmp"));
    // Nor in the user folder that holds the settings.
    EXPECT_FALSE(fs::exists(env.userDir() / "~searchindex.tmp"));
    // With the index done but no text entered, find-next stays disabled.
    EXPECT_FALSE(find->FindNextButton()->isEnabled());

    find->FindEdit()->setText(QStringLiteral("パン"));
    // Return in the edit box runs the first find, from 20 January back to the first match on 5
    // January.
    Press(find->FindEdit(), Qt::Key_Return);
    EXPECT_EQ(main.ledger().shownDate(), MakeDate(2009, 1, 5));
    EXPECT_EQ(main.labelDate()->text(), QStringLiteral("2009/01/05 (月)"));
    // The day that was left was saved first.
    EXPECT_EQ(Month("200901"),
              Sj("20090105,食費,パン,300,\r\n20090105,食費,パン屋,500,\r\n20090120,食費,,100,\r\n"));

    // The second 5 January line is its own stop, so the page stays on that day; the next find
    // reaches 3 February.
    find->FindDialog1Find();
    EXPECT_EQ(main.ledger().shownDate(), MakeDate(2009, 1, 5));
    find->FindDialog1Find();
    EXPECT_EQ(main.ledger().shownDate(), MakeDate(2009, 2, 3));
    // No message while matches remain.
    EXPECT_TRUE(dialogs.shown.empty());

    // Past the last match, each further find stays on 3 February and shows the not-found message
    // once per press, without wrapping to the start.
    for (int i = 0; i < 2; ++i) {
        find->FindDialog1Find();
        EXPECT_EQ(main.ledger().shownDate(), MakeDate(2009, 2, 3));
        ASSERT_EQ(dialogs.shown.size(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(dialogs.shown.back().caption, QStringLiteral("検索結果"));
        EXPECT_EQ(dialogs.shown.back().text, QStringLiteral("パン は見つかりませんでした。"));
        EXPECT_EQ(dialogs.shown.back().icon, Dialogs::Icon::Information);
    }

    // Closing empties the index. Opening again reuses the same window and builds a new index that
    // includes the line saved on 20 January.
    find->reject();
    EXPECT_FALSE(find->isVisible());
    EXPECT_EQ(find->Session().Index().Size(), 0u);
    RunSearch(*main.searchWindow());
    EXPECT_EQ(main.searchWindow(), find);
    EXPECT_EQ(find->Session().Index().Size(), 4u);  // now with the saved 20 January line
}

// The index is built on a worker: the box shows first, and a data folder that cannot be listed is named once,
// when the index is done, from the window thread.
TEST_F(ToolsUiTest, SearchNamesWhatItCouldNotReadOnceTheIndexIsDone) {
    WriteMonth("200901", "20090105,食費,パン,300,\r\n");
    Tmainform& main = Start();
    // The data folder is turned into a plain file after start, so the index cannot list it.
    fs::remove_all(env.dataDir());
    WriteFileBytes(env.dataDir(), "not a folder");

    RunSearch(*main.searchWindow());
    Tfindform* find = main.searchWindow();
    EXPECT_TRUE(find->isVisible());
    // The message comes when the worker's index is done, not during RunSearch, so the test waits
    // for it.
    WaitUntil([&] { return !dialogs.shown.empty(); });
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(
        QStringLiteral("次のファイルを読み込めなかったため、検索の対象になりません。\n") + Q(env.dataDir())))
        << dialogs.shown[0].text.toStdString();

    find->FindEdit()->setText(QStringLiteral("パン"));
    // A find over the empty index gives only the not-found message.
    find->FindDialog1Find();
    ASSERT_EQ(dialogs.shown.size(), 2u);  // not named again, and nothing found
    EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("パン は見つかりませんでした。"));
    find->reject();
}

// Expected in mode 1: lines sorted by date, the 食費 line written as -300 with no memo field, and
// the 給料 line kept with 200000 and its memo.
TEST_F(ToolsUiTest, ExportWritesTheShownMonthInTheChosenMode) {
    WriteMonth("200901", "20090125,給料,一月分,200000,振込\r\n20090105,食費,パン,300,\r\n");
    Tmainform& main = Start();
    const fs::path target = env.root() / "out.csv";

    // The save dialog will answer with out.csv under the test root.
    dialogs.AnswerPath(Q(target));
    Export(1, Qt::Key_Return);
    EXPECT_EQ(shownMessage, QStringLiteral("1月分をcsvファイルに書き出します。"));
    // The save dialog starts in the user folder with the shown month's file name.
    EXPECT_EQ(dialogs.lastStartPath, Q(env.userDir() / "200901.csv"));
    EXPECT_EQ(dialogs.lastFilter, QStringLiteral("CSVファイル(*.csv)"));
    EXPECT_EQ(ReadFileBytes(target), Sj("20090105,食費,パン,-300\r\n20090125,給料,一月分,200000,振込\r\n"));
    // Exporting leaves the shown day at 20 January.
    EXPECT_EQ(main.ledger().shownDate(), MakeDate(2009, 1, 20));

    // Esc: no save dialog (the script has no answer for one) and nothing written; the choice stays.
    WriteFileBytes(target, "kept");
    // Mode 0 keeps radio button 1 from the first export; Escape ends the export before any save
    // dialog.
    Export(0, Qt::Key_Escape);
    EXPECT_EQ(ReadFileBytes(target), "kept");
    EXPECT_TRUE(main.exportOptions()->RadioButton(1)->isChecked());

    // Cancelling the save dialog writes nothing either.
    dialogs.AnswerPath(QString());
    // Mode 3 is chosen this time, but the empty path ends the export with no message.
    Export(3, Qt::Key_Return);
    EXPECT_EQ(ReadFileBytes(target), "kept");
    EXPECT_TRUE(dialogs.shown.empty());
}

// Three targets are refused: the month file itself, a symlink to it, and the settings file. For
// the symlink, the warning names the file the link resolves to.
TEST_F(ToolsUiTest, ExportRefusesToWriteOverAMonthFileOrTheSettings) {
    WriteMonth("200901", "20090105,食費,パン,300,\r\n");
    Start();
    const std::string month = Month("200901");
    const fs::path link = env.root() / "link.csv";
    // The link points at the data folder's month file, so refusing by name alone would not catch
    // it.
    fs::create_symlink(env.dataDir() / "200901.csv", link);
    WriteFileBytes(env.userDir() / "ini.ini", "[setting]\r\n");
    for (const fs::path& target : {env.dataDir() / "200901.csv", link, env.userDir() / "ini.ini"}) {
        // Cleared each round so that exactly one warning per target can be asserted.
        dialogs.shown.clear();
        dialogs.AnswerPath(Q(target));
        Export(1, Qt::Key_Return);
        ASSERT_EQ(dialogs.shown.size(), 1u) << target;
        EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("警告"));
        EXPECT_TRUE(dialogs.shown[0].text.contains(
            Q(target.filename() == "link.csv" ? env.dataDir() / "200901.csv" : target)));
    }
    // None of the three was written, and the link was not replaced by a regular file.
    EXPECT_EQ(Month("200901"), month);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(env.userDir() / "ini.ini"), "[setting]\r\n");
}

// With closing day 25 and the window on 20 January, the period runs from 26 December to 25
// January: 25 December and 26 January fall outside. Mode 3 writes expense and income in separate
// fields, so 2 sits in the fourth field with an empty fifth, and 200000 sits in the fifth.
TEST_F(ToolsUiTest, ExportWithClosingDayUsesTheNamingMonthAndTheDaysOfThePeriod) {
    WriteMonth("200812", "20081225,食費,外,1,\r\n20081226,食費,内,2,\r\n");
    WriteMonth("200901", "20090125,給料,一月分,200000,\r\n20090126,食費,外,3,\r\n");
    Tmainform& main = Start();
    main.ledger().settings().closingDay = 25;
    const fs::path target = env.root() / "out.csv";

    dialogs.AnswerPath(Q(target));
    Export(3, Qt::Key_Return);
    // The expected start name follows the naming month that PeriodOf gives for this period.
    const AccountingPeriod p = PeriodOf(MakeDate(2009, 1, 20), 25, true);
    EXPECT_EQ(dialogs.lastStartPath, Q(env.userDir() / (FormatYm(p.namingDate) + ".csv")));
    EXPECT_EQ(ReadFileBytes(target), Sj("20081226,食費,内,2,,\r\n20090125,給料,一月分,,200000,\r\n"));
}

// The closing day and sime15before are set only in memory, so the backup's ini.ini must be written
// from them.
TEST_F(ToolsUiTest, BackupWritesTheClosingDayAndCopiesIntoATimeStampedFolder) {
    WriteMonth("200901", "20090105,食費,パン,300,\r\n");
    Tmainform& main = Start();
    main.ledger().settings().closingDay = 25;
    main.ledger().settings().sime15before = false;
    const fs::path chosen = env.root() / "backups";
    // The folder the backup makes inside the chosen one, stamped with the fixed clock.
    const fs::path target = chosen / "ミモザ出納帳2 バックアップデータ 20090120_101112";

    dialogs.AnswerPath(Q(chosen));
    main.BackupClick();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The folder dialog starts in Documents when that folder exists, otherwise in the home folder.
    EXPECT_EQ(dialogs.lastStartPath, QDir(documents).exists() ? documents : QDir::homePath());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("\"") + Q(target) + QStringLiteral("\" フォルダにバックアップを作成しました。"));
    const std::string ini = ReadFileBytes(target / "ini.ini");
    EXPECT_NE(ini.find("sime=25\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("sime15before=0\r\n"), std::string::npos) << ini;
    EXPECT_EQ(ReadFileBytes(target / "data" / "200901.csv"), Month("200901"));
    // setting.dat is copied byte for byte from the user folder.
    EXPECT_EQ(ReadFileBytes(target / "setting.dat"), ReadFileBytes(env.userDir() / "setting.dat"));

    dialogs.shown.clear();
    // An empty answer cancels without any message.
    dialogs.AnswerPath(QString());
    main.BackupClick();
    EXPECT_TRUE(dialogs.shown.empty());

    // Choosing an existing plain file as the folder gives a refusal, not a copy.
    WriteFileBytes(env.root() / "a file", "x");
    dialogs.AnswerPath(Q(env.root() / "a file"));
    main.BackupClick();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("この場所には保存できません。別の場所を指定してください。"));
}

// Replaces the write call: every write fails with -1 and ENOSPC, as on a full disk.
long FailingWrite(int, const void*, unsigned long) {
    errno = ENOSPC;
    return -1;
}

TEST_F(ToolsUiTest, BackupWithFailedCopiesIsNotReportedAsMade) {
    WriteMonth("200901", "20090105,食費,パン,300,\r\n");
    Tmainform& main = Start();
    dialogs.AnswerPath(Q(env.root()));
    // The table is copied and restored by value, so later tests get the real calls back.
    FileSysCalls saved = ActiveFileSysCalls();
    ActiveFileSysCalls().write = FailingWrite;
    // Called directly with the ledger and the main window as parent; the chosen folder is the test
    // root.
    RunBackup(main.ledger(), &main);
    ActiveFileSysCalls() = saved;

    ASSERT_EQ(dialogs.shown.size(), 1u);
    const QString text = dialogs.shown[0].text;
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("警告"));
    // A failed backup must not use the success wording, and the warning names both the month file
    // and setting.dat.
    EXPECT_FALSE(text.contains(QStringLiteral("作成しました")));
    EXPECT_TRUE(text.contains(QStringLiteral("200901.csv")));
    EXPECT_TRUE(text.contains(QStringLiteral("setting.dat")));
}

// The backup's file calls, watched: which thread makes them, whether one is under way, and (on the worker) a
// write that fails. Each flush takes a while, as on a real disk, so that the window has time to show.
struct BackupCalls {
    // Thread that called Reset; a call from any other thread counts as the worker's.
    static inline std::thread::id windowThread;
    // onWindowThreadDuringCopy: calls on the window thread once the worker has begun.
    static inline std::atomic<int> onWorker{0}, onWindowThreadDuringCopy{0}, underWay{0}, workerWrites{0};
    static inline int failWorkerWriteAt = 0;  // 1-based; 0: never

    // Call on the window thread before the hooks are installed. It also clears counters left over
    // from the previous case.
    static void Reset() {
        windowThread = std::this_thread::get_id();
        onWorker = onWindowThreadDuringCopy = underWay = workerWrites = 0;
        failWorkerWriteAt = 0;
    }
    // A call on the worker always counts. A window-thread call counts only after some worker call
    // has been seen, so calls made before the copy began are ignored.
    static bool OnWorker() {
        const bool worker = std::this_thread::get_id() != windowThread;
        if (worker)
            ++onWorker;
        else if (onWorker > 0)
            ++onWindowThreadDuringCopy;
        return worker;
    }
    // The member pointer picks which int(int) call of FileSysCalls is wrapped, so one body serves
    // both fdatasync and fsyncDir. underWay stays above zero through the sleep and the real call.
    template <int (*const FileSysCalls::*call)(int)>
    static int SlowFlush(int fd) {
        ++underWay;
        OnWorker();
        // 20 ms per flush keeps the progress window up long enough for a 5 ms poll to see it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Goes to the real table: calling through the active table would lead straight back here.
        const int r = (RealFileSysCalls().*call)(fd);
        --underWay;
        return r;
    }
    static long Write(int fd, const void* buf, unsigned long n) {
        // Only worker writes are counted. With failWorkerWriteAt 1, the worker's first write
        // fails; 0 never matches, since the count starts at 1.
        if (OnWorker() && ++workerWrites == failWorkerWriteAt) {
            errno = ENOSPC;
            return -1;
        }
        return RealFileSysCalls().write(fd, buf, n);
    }
};

// Records, as each message comes up, whether the copy was still under way, whether the backup folder stood
// under its name, and whether the progress window was still open.
class WatchedDialogs : public ScriptedDialogs {
public:
    // State at the moment a message is about to show.
    struct Moment {
        bool copyUnderWay, folderThere, progressOpen;
    };
    std::vector<Moment> moments;
    fs::path folder;

    QMessageBox::StandardButton Message(QWidget* parent, const QString& caption, const QString& text,
                                        QMessageBox::StandardButtons buttons, Icon icon) override {
        // Taken before the base class records and answers the message: whether a flush is running,
        // whether the stamped folder exists, and whether a ProgressWindow is the active modal
        // widget.
        moments.push_back({BackupCalls::underWay > 0, fs::exists(folder),
                           qobject_cast<ProgressWindow*>(QApplication::activeModalWidget()) != nullptr});
        return ScriptedDialogs::Message(parent, caption, text, buttons, icon);
    }
};

// The copy runs on a worker behind a modal progress window; the outcome is told, with the same words as
// always, only once the worker has ended: the folder is whole when success is told, and absent when a failed
// copy is, the failure naming the file and the reason.
TEST_F(ToolsUiTest, BackupCopiesOnAWorkerBehindAProgressWindowAndTellsTheOutcomeAfterIt) {
    WriteMonth("200901", "20090105,食費,パン,300,\r\n");
    Tmainform& main = Start();
    const fs::path chosen = env.root() / "backups";
    // The chosen folder exists from the start, so it can be checked empty after a failed attempt.
    fs::create_directories(chosen);
    const fs::path target = chosen / "ミモザ出納帳2 バックアップデータ 20090120_101112";

    struct Case {
        const char* name;
        int failWorkerWriteAt;
        bool made;
    };
    // The second case fails the worker's first write, which the failure text below expects on
    // data/200901.csv.
    for (const Case& c : {Case{"whole copy", 0, true}, Case{"the first file cannot be written", 1, false}}) {
        SCOPED_TRACE(c.name);
        // The fixed clock gives both cases the same folder name, so it is cleared first.
        fs::remove_all(target);
        WatchedDialogs watched;
        watched.folder = target;
        watched.AnswerPath(Q(chosen));
        const FileSysCalls saved = ActiveFileSysCalls();
        BackupCalls::Reset();
        BackupCalls::failWorkerWriteAt = c.failWorkerWriteAt;
        // Writes are watched for their thread and can fail; the flushes are slowed.
        ActiveFileSysCalls().write = BackupCalls::Write;
        ActiveFileSysCalls().fdatasync = BackupCalls::SlowFlush<&FileSysCalls::fdatasync>;
        ActiveFileSysCalls().fsyncDir = BackupCalls::SlowFlush<&FileSysCalls::fsyncDir>;

        // What the user sees while the copy runs.
        QString shownText;
        bool modal = false;
        QTimer look;
        // Polled while BackupClick runs: records the progress text, and whether the window is
        // modal and parented to the main window.
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (auto* w = qobject_cast<ProgressWindow*>(QApplication::activeModalWidget())) {
                shownText = w->Text()->text();
                modal = w->isModal() && w->parentWidget() == &main;
            }
        });
        look.start(5);
        // Returns after the worker has ended and the outcome was told; the timer fires during the
        // call because events keep being processed.
        main.BackupClick();
        look.stop();
        ActiveFileSysCalls() = saved;

        EXPECT_EQ(shownText, QStringLiteral("バックアップを作成しています…"));
        EXPECT_TRUE(modal);
        EXPECT_GT(BackupCalls::onWorker, 0);
        // No file call on the window thread once the worker had started.
        EXPECT_EQ(BackupCalls::onWindowThreadDuringCopy, 0);

        ASSERT_EQ(watched.shown.size(), 1u);
        ASSERT_EQ(watched.moments.size(), 1u);
        // The single message came after the copy ended and the progress window closed.
        EXPECT_FALSE(watched.moments[0].copyUnderWay);
        EXPECT_FALSE(watched.moments[0].progressOpen);
        EXPECT_EQ(watched.moments[0].folderThere, c.made);
        const QString text = watched.shown[0].text;
        if (c.made) {
            EXPECT_EQ(text, QStringLiteral("\"") + Q(target) +
                                QStringLiteral("\" フォルダにバックアップを作成しました。"));
            EXPECT_EQ(ReadFileBytes(target / "data" / "200901.csv"), Month("200901"));
        } else {
            EXPECT_EQ(watched.shown[0].caption, QStringLiteral("警告"));
            EXPECT_TRUE(text.startsWith(QStringLiteral("\"") + Q(target) +
                                        QStringLiteral("\" フォルダにバックアップを作成できませんでした。")));
            // The failure line is the path, a colon and a space, then the reason MakeFileError
            // gives for ENOSPC.
            EXPECT_TRUE(text.contains(Q(target / "data" / "200901.csv") + QStringLiteral(": ") +
                                      QString::fromStdString(MakeFileError("", ENOSPC).reason)));
            EXPECT_FALSE(fs::exists(target));
            EXPECT_TRUE(fs::is_empty(chosen));  // nor anything of the attempt beside it
        }
    }
}

class RestoreUiTest : public ToolsUiTest {
protected:
    // Current data: January and February plus an ini with sime=0. The backup holds only December
    // 2008, sime=10 with sime15before=1, and the same setting.dat.
    void SetUp() override {
        ToolsUiTest::SetUp();
        WriteMonth("200901", "20090105,食費,パン,300,\r\n");
        WriteMonth("200902", "20090201,食費,弁当,500,\r\n");
        WriteFileBytes(env.userDir() / "ini.ini", "[setting]\r\nsime=0\r\n");
        backup = env.root() / "backup";
        WriteFileBytes(backup / "data" / "200812.csv", Sj("20081231,食費,蕎麦,800,\r\n"));
        WriteFileBytes(backup / "ini.ini", "[setting]\r\nsime=10\r\nsime15before=1\r\n");
        WriteFileBytes(backup / "setting.dat", ReadFileBytes(env.userDir() / "setting.dat"));
    }
    // The two sentences are joined by a lone carriage return.
    const QString kConfirm = QStringLiteral(
        "バックアップデータを読み込みます。現在のデータはすべて上書きされますがよろしいですか？\r"
        "読み込み後はソフトの再起動が必要です");
    fs::path backup;
};

TEST_F(RestoreUiTest, CancelOrNoBackupChangesNothing) {
    Tmainform& main = Start();
    const std::string jan = Month("200901");

    // An empty folder answer ends the restore before any confirmation.
    dialogs.AnswerPath(QString());
    main.RestoreClick();
    EXPECT_TRUE(dialogs.shown.empty());

    dialogs.AnswerPath(Q(backup));
    // Cancel at the confirmation stops the restore.
    dialogs.Answer(QMessageBox::Cancel);
    main.RestoreClick();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("確認"));
    EXPECT_EQ(dialogs.shown[0].text, kConfirm);
    EXPECT_EQ(dialogs.shown[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);

    // With the backup's data folder gone, confirming leads to a third message, 'no data'. January
    // is unchanged and the window stays open.
    fs::remove_all(backup / "data");
    dialogs.AnswerPath(Q(backup));
    dialogs.Answer(QMessageBox::Ok);
    main.RestoreClick();
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[2].text, QStringLiteral("データが存在しません"));
    EXPECT_EQ(Month("200901"), jan);
    EXPECT_TRUE(main.isVisible());
}

TEST_F(RestoreUiTest, RestoreReplacesTheDataAndEndsWithoutClosingSteps) {
    Tmainform& main = Start();
    main.ledger().page().SetCell(0, 0, Sj("食費"));
    main.ledger().page().SetCell(0, 2,
                                 "999");  // an unsaved edit of 20 January: must not reach the restored files

    dialogs.AnswerPath(Q(backup));
    dialogs.Answer(QMessageBox::Ok);
    // The restore runs on a worker behind a progress window, as the backup does; its flushes are slowed so
    // the window can be seen.
    const FileSysCalls saved = ActiveFileSysCalls();
    // Marks this as the window thread. Only the flushes are wrapped; writes go through unchanged.
    BackupCalls::Reset();
    ActiveFileSysCalls().fdatasync = BackupCalls::SlowFlush<&FileSysCalls::fdatasync>;
    ActiveFileSysCalls().fsyncDir = BackupCalls::SlowFlush<&FileSysCalls::fsyncDir>;
    QString shownText;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (auto* w = qobject_cast<ProgressWindow*>(QApplication::activeModalWidget()))
            shownText = w->Text()->text();
    });
    look.start(5);
    main.RestoreClick();
    look.stop();
    ActiveFileSysCalls() = saved;
    EXPECT_EQ(shownText, QStringLiteral("バックアップデータを読み込んでいます…"));
    EXPECT_GT(BackupCalls::onWorker, 0);
    EXPECT_EQ(BackupCalls::onWindowThreadDuringCopy, 0);

    // Confirmation and completion are the only messages, and the main window is hidden afterwards.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("データ読み込み完了。ソフトを再起動してください。"));
    EXPECT_FALSE(main.isVisible());

    std::vector<std::string> names;
    // The data folder ends up holding exactly the backup's month files: January and February are
    // gone.
    for (const auto& e : fs::directory_iterator(env.dataDir())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"200812.csv"});
    EXPECT_EQ(ReadFileBytes(env.userDir() / "ini.ini"), ReadFileBytes(backup / "ini.ini"));
    // Destroying the window must write nothing back: ini.ini still equals the backup's, and the
    // unsaved January edit does not recreate 200901.csv.
    form.reset();
    EXPECT_EQ(ReadFileBytes(env.userDir() / "ini.ini"), ReadFileBytes(backup / "ini.ini"));
    EXPECT_FALSE(fs::exists(env.dataDir() / "200901.csv"));
}

}  // namespace
