#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "categories/CategoryList.h"
#include "categories/CategoryPictures.h"
#include "core/Dates.h"
#include "core/DayPage.h"
#include "core/DayPosting.h"
#include "core/DaySteps.h"
#include "core/FileError.h"
#include "core/Folders.h"
#include "core/IniFile.h"
#include "core/LastSeen.h"
#include "core/MonthMerge.h"
#include "core/Settings.h"
#include "core/SharedFiles.h"
#include "core/Totals.h"
#include "planning/SpendingCache.h"
#include "ui/main/History.h"

class DayPageModel;
class FolderWatch;
class QTimer;

// What a step on the page met: the files that failed, in the order they failed, and whether it went through
// (for a day move: the day is shown; for a save and reload: the page is what its file holds).
struct PageResult {
    bool ok = true;
    std::vector<FileError> errors;
};

// Lines that two versions of a file disagree on, for the user to settle.
struct SettleRequest {
    enum class Kind {
        PageSave,   // the shown day's page saved over its month file changed by another program
        CopyMerge,  // a conflict copy merged into its file
    };
    Kind kind = Kind::PageSave;
    std::string file;  // the file's name, e.g. "202412.csv"
    // For a conflict copy: ours are the file's lines and theirs the copy's, and ownCopy tells that the copy
    // holds this computer's version. For a page: ours are the page's lines, theirs the file's.
    bool ownCopy = false;
    std::vector<DayConflict> conflicts;
};
// The user's choices, one per conflict; nullopt when the user put the question off.
using Settler = std::function<std::optional<std::vector<DayChoice>>(const SettleRequest&)>;

// What one look at the shared files found and did.
struct SharedFilesCheck {
    std::vector<std::string> changed;  // shared files another program changed, by path in the ledger folder
    int merged = 0;                    // conflict copies merged into their files (or found to add nothing)
    int putOff = 0;                    // conflict copies the user put off: asked again at the next start
    bool pageReloaded = false;         // the shown page now shows the file's new lines
    std::vector<FileError> errors;     // each told once
};

// The open ledger: folders, settings and ini.ini, the category list and pictures, the shown day and its page,
// the page's stored lines as last loaded or saved, and the history of changes. It loads, saves, moves days,
// posts rows and applies history steps, and tells the windows what changed by signals. Errors come back as
// values; the windows decide what the user sees. It holds no widget.
class Ledger : public QObject {
    Q_OBJECT
public:
    explicit Ledger(Folders folders, QObject* parent = nullptr);
    ~Ledger() override;

    // ---- start-up ----
    enum class Stop { None, FolderFailed, RestoreRefused, NoSettingDat };
    struct Opening {
        Stop stop = Stop::None;
        MaybeError error;     // the folder that could not be made
        MaybeError iniError;  // ini.ini could not be read; the settings are the defaults
    };
    // The start-up steps about data, in order: the user folder, finishRestore (a restore cut short is
    // finished or undone there before anything reads the data; false stops), the data folders, setting.dat
    // present, ini.ini and the settings, the pictures, temporaries of cut-short saves removed, today as the
    // shown date.
    Opening Open(const std::function<bool()>& finishRestore);

    // ---- what the ledger holds ----
    const Folders& folders() const { return folders_; }
    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }
    IniFile& ini() { return ini_; }
    const CategoryList& categories() const { return categories_; }
    const CategoryPictures& pictures() const { return pictures_; }
    Date shownDate() const { return shownDate_; }
    DayPageModel* model() const { return model_; }
    DayPage& page();
    const DayPage& page() const;
    // The shown day's stored lines as the page was last loaded or saved: what its month file holds unless
    // another program changed it since.
    const DayPage& baseline() const { return baseline_; }
    bool expenseOnly() const { return expenseOnly_; }
    void SetExpenseOnly(bool on);
    const History& history() const { return history_; }
    // Each accounting month's spending as the budget window last summed it, for its next opening.
    SpendingCache& spending() { return spending_; }

    // ---- the page and the files ----
    // Has the windows commit a cell edit in progress (editCommitNeeded), so what the page holds is whole.
    void CommitEdits();
    // Commits edits and saves the shown page.
    MaybeError SavePage();
    MaybeError LoadPage();
    // Loads date's page and makes date the shown date; on failure both stay as they were.
    MaybeError LoadDay(Date date);
    // Save, load again, both totals: what reports do before they read the files. Stops when the save fails.
    PageResult SaveAndReloadPage();
    // The day move: save the shown page, set the date, load, day total, month total, date shown. A page
    // that could not be saved stays, so nothing typed is lost.
    PageResult ShowPage(Date date);
    // Loads date after a window that saved the page itself (the calendar): load, totals, date shown.
    PageResult ShowLoadedDay(Date date);
    // The windows show the shown date again (dayShown).
    void ShowDate() { emit dayShown(shownDate_); }
    // The totals are read again and told (dayTotalChanged, monthTotalChanged).
    void RefreshDayTotal();
    MaybeError RefreshMonthTotal();
    TotalResult DayTotal() const;
    const TotalResult& MonthTotal() const { return monthTotal_; }
    // Loads setting.dat again and sets every row's picture; the message why it could not be read.
    std::optional<std::string> ReloadCategories();

    // Appends whole entries to a day with the day-page rules: the shown day through the page itself (saved at
    // once), another day through its stored page. The caller shows the month total again when done.
    MaybeError PostRows(Date date, const std::vector<DayPage::Row>& rows, DayChange* change = nullptr);

    // ---- history ----
    // Records changes made to stored days outside the page (a whole posting or import), and the bookkeeping
    // of the fixed costs it posted, as one step.
    void RecordDayChanges(const QString& label, std::vector<DayChange> changes,
                          std::optional<BookkeepingChange> fixedCosts = std::nullopt);
    // Records the change from before to the shown page as one step.
    void RecordPageChange(const QString& label, DayPage before);
    // Takes the last step back, or makes the step taken back again, on its day.
    StepOutcome Undo() { return RunStep(StepDirection::Back); }
    StepOutcome Redo() { return RunStep(StepDirection::Forward); }

    // For the steps: puts the days of changes to their other side (beforeWrites runs once every day is
    // checked, before the first month file is written). The shown day is refused when its month file no
    // longer holds the baseline (another program wrote it). Once applied the page shows the step's page and
    // the totals and date are told again.
    StepOutcome ApplyDayChanges(const std::vector<DayChange>& changes, StepDirection direction,
                                const std::function<MaybeError()>& beforeWrites = {});

    // ---- files another computer changed (through a sync program) ----
    // How the windows take part: whether a cell is being edited (an edit the page does not hold yet), and
    // how the user settles lines two versions disagree on. Without a settler a page keeps both sides' lines
    // and a conflict copy waits.
    void SetEditingProbe(std::function<bool()> probe) { editing_ = std::move(probe); }
    void SetSettler(Settler settler) { settler_ = std::move(settler); }
    // One look at the shared files: month files, planning files, the category list and the settings another
    // program changed, and the conflict copies beside them, merged. The first look takes in what is there
    // and merges the copies; later looks read only what changed since. The shown page follows a change of
    // its day when the user has no unsaved edit on it; the totals, categories and settings follow too.
    SharedFilesCheck CheckSharedFiles();
    // Looks again whenever a folder changes and, since folder watches miss a rename on some file systems,
    // every second too. Each look's outcome comes as sharedFilesChecked.
    void StartWatching();

signals:
    // An editor open on the page should commit now.
    void editCommitNeeded();
    // The page was replaced as a whole (a load, a posting on the shown day, a step).
    void pageReset();
    // The shown date is to be shown (the last step of a day move).
    void dayShown(Date date);
    void dayTotalChanged();
    void monthTotalChanged();
    void categoriesChanged();
    void historyChanged();
    // A look at the shared files (by the watch) changed something or met errors.
    void sharedFilesChecked(const SharedFilesCheck& check);

private:
    StepOutcome RunStep(StepDirection direction);
    void ShowPageOf(DayPage page);
    // Writes page as date's lines into its month file; when another program changed the day since the page
    // was loaded, the day is merged (asking the user about conflicting lines). stored gets what the file's
    // day now holds.
    MaybeError StorePage(Date date, const DayPage& page, DayPage& stored);
    void NoteOwnWrite(const std::filesystem::path& target, std::string_view bytes);
    void FollowChanges(const std::vector<std::string>& changed, SharedFilesCheck& out);
    void LookFromWatch();

    Folders folders_;
    Settings settings_;
    IniFile ini_;
    CategoryList categories_;
    CategoryPictures pictures_;
    Date shownDate_{};
    DayPageModel* model_ = nullptr;
    DayPage baseline_;
    bool expenseOnly_ = false;
    TotalResult monthTotal_;
    History history_;
    SpendingCache spending_;

    LastSeen seen_;
    SharedFiles known_;
    bool looked_ = false;
    bool checking_ = false;
    std::set<std::string> putOff_;  // conflict copies (by path) the user put off in this run
    std::set<std::string> retry_;   // conflict copies whose merge failed to read or write: tried at each look
    std::set<std::pair<std::string, std::string>> told_;  // errors of the watch already told
    std::mutex ownWriteMutex_;
    std::vector<FileError> ownWriteErrors_;  // this computer's memory of a write could not be kept
    std::function<bool()> editing_;
    Settler settler_;
    FolderWatch* watch_ = nullptr;
    QTimer* lookTimer_ = nullptr;
    QTimer* settleTimer_ = nullptr;
};
