#include "ui/main/Ledger.h"

#include <algorithm>

#include "categories/SettingDat.h"
#include "core/AccountingPeriod.h"
#include "core/Clock.h"
#include "core/AtomicFile.h"
#include "core/MonthFile.h"
#include "core/StaleTempFiles.h"
#include "ui/common/Skin.h"
#include "ui/main/DayPageModel.h"

namespace {

// The name of a committed cell edit as undo and redo show it.
QString EditStepLabel(int col) {
    static const char* const kLabels[4] = {"費目の変更", "摘要の変更", "金額の変更", "メモの変更"};
    return QString::fromUtf8(kLabels[col]);
}

}  // namespace

Ledger::Ledger(Folders folders, QObject* parent)
    : QObject(parent), folders_(std::move(folders)), seen_(folders_.local) {
    model_ = new DayPageModel(categories_, pictures_, this);
    // Connected before any window connects: the step is recorded before a window repaints.
    connect(model_, &DayPageModel::cellEdited, this, [this](int, int col, const DayPage& before) {
        RecordPageChange(EditStepLabel(col), before);
        RefreshDayTotal();
    });
}

Ledger::~Ledger() { RemoveWriteObserver(this); }

DayPage& Ledger::page() { return model_->page(); }
const DayPage& Ledger::page() const { return model_->page(); }

void Ledger::SetExpenseOnly(bool on) { expenseOnly_ = on; }

// ---- start-up ----

Ledger::Opening Ledger::Open(const std::function<bool()>& finishRestore) {
    Opening o;
    if (auto e = EnsureFolder(folders_.user)) {
        o.stop = Stop::FolderFailed;
        o.error = e;
        return o;
    }
    // Before anything reads the data (setting.dat too may be aside while a restore is cut short).
    if (finishRestore && !finishRestore()) {
        o.stop = Stop::RestoreRefused;
        return o;
    }
    // The whole folder layout is made before setting.dat is looked for, so a first start shows the user
    // where everything lives, the list's place included.
    for (const auto& dir : {folders_.pacs, folders_.data}) {
        if (auto e = EnsureFolder(dir)) {
            o.stop = Stop::FolderFailed;
            o.error = e;
            return o;
        }
    }
    if (!std::filesystem::exists(folders_.user / "setting.dat")) {
        o.stop = Stop::NoSettingDat;
        return o;
    }
    pictures_.CutBuiltins(Artwork::Get().icons);

    ini_ = IniFile(folders_.user / "ini.ini");
    o.iniError = ini_.Load();
    settings_ = ReadSettings(ini_);
    // The icon scratch files are this computer's own: never in a folder a sync program carries.
    (void)EnsureFolder(folders_.scratch);
    pictures_.LoadSlots(settings_, folders_.pacs, folders_.scratch);

    // A save cut short by a crash or a kill leaves its temporary file behind; the single-instance lock makes
    // us the only writer. Done here, not after the first paint: nothing of ours writes yet (a restore started
    // from a nested event loop writes temporaries of its own on a worker).
    RemoveStaleTempFiles(folders_.data);
    RemoveStaleTempFiles(folders_.user);
    // Every write of a shared file, by any window or worker, is remembered as this computer's.
    AddWriteObserver(this, [this](const std::filesystem::path& target, std::string_view bytes) {
        NoteOwnWrite(target, bytes);
    });
    shownDate_ = Clock::Today();
    return o;
}

// ---- the page and the files ----

void Ledger::CommitEdits() { emit editCommitNeeded(); }

MaybeError Ledger::SavePage() {
    CommitEdits();
    DayPage stored;
    if (auto err = StorePage(shownDate_, page(), stored)) return err;
    if (SameStoredEntries(shownDate_, stored, page()))
        baseline_ = page();
    else
        ShowPageOf(std::move(stored));  // merged with another computer's lines: the page shows them
    return std::nullopt;
}

MaybeError Ledger::LoadPage() { return LoadDay(shownDate_); }

MaybeError Ledger::LoadDay(Date date) {
    DayPage fresh;
    // The date changes only with the page: a failed load leaves both on the day shown, so no later save
    // can store one day's rows under another date.
    if (auto err = LoadDayPage(folders_.data, date, fresh)) return err;
    shownDate_ = date;
    ShowPageOf(std::move(fresh));
    return std::nullopt;
}

void Ledger::ShowPageOf(DayPage page) {
    baseline_ = page;
    model_->Reset(std::move(page));
    model_->ShowCategoryPictures();
    emit pageReset();
}

PageResult Ledger::SaveAndReloadPage() {
    if (auto err = SavePage()) return {false, {*err}};
    PageResult r;
    if (auto err = LoadPage()) {
        r.ok = false;
        r.errors.push_back(*err);
    }
    RefreshDayTotal();
    if (auto err = RefreshMonthTotal()) r.errors.push_back(*err);
    return r;
}

PageResult Ledger::ShowPage(Date date) {
    if (auto err = SavePage()) return {false, {*err}};
    return ShowLoadedDay(date);
}

PageResult Ledger::ShowLoadedDay(Date date) {
    PageResult r;
    if (auto err = LoadDay(date)) {
        r.ok = false;
        r.errors.push_back(*err);
    }
    RefreshDayTotal();
    if (auto err = RefreshMonthTotal()) r.errors.push_back(*err);
    emit dayShown(shownDate_);
    return r;
}

TotalResult Ledger::DayTotal() const { return PageTotal(page(), categories_, expenseOnly_); }

void Ledger::RefreshDayTotal() { emit dayTotalChanged(); }

MaybeError Ledger::RefreshMonthTotal() {
    const AccountingPeriod p = PeriodOf(shownDate_, settings_.closingDay, settings_.sime15before);
    monthTotal_ = PeriodTotal(folders_.data, p.firstDay, p.lastDay, categories_, expenseOnly_);
    emit monthTotalChanged();
    return monthTotal_.error;
}

std::optional<std::string> Ledger::ReloadCategories() {
    SettingDatResult r = LoadSettingDat(folders_.user / "setting.dat");
    if (r.status != SettingDatStatus::Ok) return SettingDatMessage(r);
    categories_.LoadFrom(r.table);
    model_->ShowCategoryPictures();
    model_->RefreshAll();
    emit categoriesChanged();
    return std::nullopt;
}

MaybeError Ledger::PostRows(Date date, const std::vector<DayPage::Row>& rows, DayChange* change) {
    if (date != shownDate_) return AppendRowsToStoredDay(folders_.data, date, rows, change);
    CommitEdits();
    DayPage before = page();
    DayPage after = WithRowsAppended(before, rows);
    DayPage stored;
    if (auto err = StorePage(date, after, stored)) return err;
    ShowPageOf(SameStoredEntries(date, stored, after) ? after : stored);
    RefreshDayTotal();
    if (change) *change = DayChange{date, std::move(before), std::move(after)};
    return std::nullopt;
}

// ---- history ----

void Ledger::RecordDayChanges(const QString& label, std::vector<DayChange> changes,
                              std::optional<BookkeepingChange> fixedCosts) {
    changes = MergeDayChanges(std::move(changes));
    if (changes.empty()) return;
    history_.Push(HistoryStep{label, std::move(changes), std::move(fixedCosts)});
    emit historyChanged();
}

void Ledger::RecordPageChange(const QString& label, DayPage before) {
    RecordDayChanges(label, {DayChange{shownDate_, std::move(before), page()}});
}

StepOutcome Ledger::RunStep(StepDirection direction) {
    CommitEdits();  // an edit in progress becomes a step of its own first
    const HistoryStep* next = history_.Next(direction);
    if (!next) return {};
    // A copy: nothing that runs meanwhile may take the step away from under the work.
    const HistoryStep step = *next;
    StepOutcome out = step.Apply(*this, direction);
    if (out.applied) {
        history_.Moved(direction);
        emit historyChanged();
    }
    return out;
}

StepOutcome Ledger::ApplyDayChanges(const std::vector<DayChange>& changes, StepDirection direction,
                                    const std::function<MaybeError()>& beforeWrites) {
    StepOutcome out;
    const auto shown = std::find_if(changes.begin(), changes.end(),
                                    [&](const DayChange& c) { return c.date == shownDate_; });
    if (shown != changes.end()) {
        // Another program may have written the shown day since the page was loaded or saved: its lines
        // are not written over, as on any other day.
        DayPage stored;
        if (auto err = LoadDayPage(folders_.data, shownDate_, stored)) {
            out.error = err;
            return out;
        }
        if (!SameStoredEntries(shownDate_, stored, baseline_)) {
            out.changedElsewhere = shownDate_;
            return out;
        }
    }
    const StepApplyResult r =
        ::ApplyDayChanges(folders_.data, changes, direction, shownDate_, page(), beforeWrites);
    out.changedElsewhere = r.changedElsewhere;
    out.error = r.error;
    out.restoreError = r.restoreError;
    if (!r.ok()) return out;
    out.applied = true;
    if (shown != changes.end()) {
        const bool back = direction == StepDirection::Back;
        const DayPage& now = back ? shown->before : shown->after;
        // From the step's own page: the page just loaded lacks the rows that were never stored.
        out.cell = FirstChangedCell(back ? shown->after : shown->before, now);
        ShowPageOf(now);
    }
    RefreshDayTotal();
    if (auto err = RefreshMonthTotal()) out.fileErrors.push_back(*err);
    emit dayShown(shownDate_);
    return out;
}
