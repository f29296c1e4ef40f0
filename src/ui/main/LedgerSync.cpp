// The ledger's part in living in a folder a sync program keeps in step: saving a page over a day another
// computer changed, noticing files changed from outside, and merging conflict copies.
#include <QString>
#include <QTimer>

#include <algorithm>

#include "categories/SettingDat.h"
#include "core/AtomicFile.h"
#include "core/CommaText.h"
#include "core/ConflictMerging.h"
#include "core/LedgerFiles.h"
#include "core/MonthFile.h"
#include "ui/main/DayPageModel.h"
#include "ui/main/FolderWatch.h"
#include "ui/main/Ledger.h"

namespace fs = std::filesystem;

namespace {

// How often the stamps are looked at besides the folder watch, and how long the watch waits for a burst of
// changes (a sync program's temporary file, then its rename) to end.
constexpr int kLookEveryMs = 1000;
constexpr int kSettleMs = 150;

bool SameFolder(const fs::path& a, const fs::path& b) { return a.lexically_normal() == b.lexically_normal(); }

}  // namespace

// ---- saving over another computer's change ----

MaybeError Ledger::StorePage(Date date, const DayPage& page, DayPage& stored) {
    const fs::path file = MonthFilePath(folders_.data, date);
    const ReadResult now = ReadWholeFile(file, FileKind::MonthFile);
    if (now.status == ReadStatus::Failed) return now.error;
    const DayPage fileDay = now.status == ReadStatus::Ok ? DayPageFromMonthBytes(now.bytes, date) : DayPage();
    // The base is the page as loaded; another day than the shown one was loaded just now.
    const DayPage& base = date == shownDate_ ? baseline_ : fileDay;
    if (SameStoredEntries(date, fileDay, base)) {
        if (auto err = SaveDayPage(folders_.data, date, page)) return err;
        stored = page;
        return std::nullopt;
    }
    PageMerge merge = MergeShownDay(now.bytes, date, base, page);
    if (merge.conflict) {
        SettleRequest ask;
        ask.kind = SettleRequest::Kind::PageSave;
        ask.file = file.filename().string();
        ask.conflicts.push_back(*merge.conflict);
        std::optional<std::vector<DayChoice>> choices;
        if (settler_) choices = settler_(ask);
        // Put off, the day keeps the lines of both sides: nothing either computer wrote is lost.
        const DayChoice choice = choices && !choices->empty() ? choices->front() : DayChoice{};
        merge.fileLines = ReplaceDayLines(SplitLines(now.bytes), date, SettleDay(*merge.conflict, choice));
    }
    const std::string bytes = JoinLines(merge.fileLines);
    if (now.status != ReadStatus::Ok || bytes != now.bytes) {
        if (auto err = WriteFileAtomic(file, bytes)) return err;
    }
    stored = DayPageFromMonthBytes(bytes, date);
    return std::nullopt;
}

// ---- this computer's memory of its own writes ----

void Ledger::NoteOwnWrite(const fs::path& target, std::string_view bytes) {
    const std::string name = target.filename().string();
    const bool shared = (SameFolder(target.parent_path(), folders_.data) && IsMonthFileName(name)) ||
                        (SameFolder(target.parent_path(), folders_.user) && IsSharedPlanningFileName(name));
    if (!shared) return;
    if (MaybeError e = seen_.NoteWritten(name, bytes)) {
        std::lock_guard lock(ownWriteMutex_);
        ownWriteErrors_.push_back(*e);
    }
}

// ---- noticing changes and merging conflict copies ----

SharedFilesCheck Ledger::CheckSharedFiles() {
    SharedFilesCheck out;
    // A merge window open from an earlier look runs the event loop: no look inside another.
    if (checking_) return out;
    checking_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{checking_};
    {
        std::lock_guard lock(ownWriteMutex_);
        out.errors.swap(ownWriteErrors_);
    }

    // Read what changed between two looks at this program's own writes: a write of ours seen before its
    // memory is kept would pass for another computer's.
    const WriteActivity before = CurrentWriteActivity();
    if (before.inProgress) return out;
    SharedFiles now = ScanSharedFiles(folders_.user, folders_.data);
    if (now.error) out.errors.push_back(*now.error);
    std::vector<std::string> changed = looked_ ? ChangedFiles(known_, now) : std::vector<std::string>{};
    // A file whose conflict copy came or went is looked at again: with a copy beside it the file is no
    // version both computers had, without one it may be.
    std::set<std::string> examine;
    for (const std::string& path : changed) {
        const fs::path rel(path);
        const std::string name = rel.filename().string();
        if (IsMonthFileName(name) || IsSharedPlanningFileName(name)) {
            examine.insert(path);
        } else if (auto parsed = ParseConflictName(name)) {
            examine.insert((rel.parent_path() / parsed->original).string());
        }
    }
    struct Seen {
        std::string path, name;
        ReadResult read;
    };
    std::vector<Seen> reads;
    for (const std::string& path : examine) {
        const fs::path rel(path);
        reads.push_back(
            {path, rel.filename().string(), ReadWholeFile(folders_.user / rel, KindOfLedgerFile(rel))});
    }
    if (!(CurrentWriteActivity() == before)) return out;  // looked at again next time
    const bool first = !looked_;
    known_ = std::move(now);
    looked_ = true;

    auto hasCopy = [&](const std::string& path) {
        return std::any_of(known_.copies.begin(), known_.copies.end(), [&](const ConflictCopy& c) {
            return SameFolder(c.original, folders_.user / path);
        });
    };
    for (const Seen& s : reads) {
        if (s.read.status == ReadStatus::Failed) {
            out.errors.push_back(s.read.error);
            continue;
        }
        const ReadResult last = seen_.Last(s.name);
        if (last.status == ReadStatus::Failed) {
            out.errors.push_back(last.error);
            continue;
        }
        const bool missing = s.read.status == ReadStatus::Missing;
        if (missing ? last.status == ReadStatus::Missing
                    : last.status == ReadStatus::Ok && last.bytes == s.read.bytes)
            continue;  // this computer's own write, or nothing new
        out.changed.push_back(s.path);
        // The sync program's pick between two versions made apart is no version both computers had.
        if (!missing && !hasCopy(s.path)) {
            if (MaybeError e = seen_.NoteRead(s.name, s.read.bytes)) out.errors.push_back(*e);
        }
    }

    // The copies: all of them at the first look, later those whose copy or file changed.
    bool stored = false;
    for (const ConflictCopy& copy : std::vector<ConflictCopy>(known_.copies)) {
        const std::string copyPath = copy.copy.lexically_relative(folders_.user).string();
        const std::string filePath = copy.original.lexically_relative(folders_.user).string();
        if (putOff_.count(copyPath)) continue;
        if (!first && !retry_.count(copyPath) && !std::count(changed.begin(), changed.end(), copyPath) &&
            !std::count(changed.begin(), changed.end(), filePath))
            continue;
        CopyPlan plan = PlanCopyMerge(copy, seen_);
        std::string merged = plan.merged;
        switch (plan.step) {
            case CopyPlan::Step::Leave:
                continue;
            case CopyPlan::Step::Failed:
                out.errors.push_back(plan.error);
                retry_.insert(copyPath);
                continue;
            case CopyPlan::Step::Remove:
            case CopyPlan::Step::Store:
                break;
            case CopyPlan::Step::Ask: {
                SettleRequest ask;
                ask.kind = SettleRequest::Kind::CopyMerge;
                ask.file = plan.name;
                ask.ownCopy = plan.ownCopy;
                ask.conflicts = plan.conflicts;
                std::optional<std::vector<DayChoice>> choices;
                if (settler_) choices = settler_(ask);
                if (!choices) {
                    putOff_.insert(copyPath);
                    ++out.putOff;
                    continue;
                }
                merged = SettledBytes(plan, *choices);
                break;
            }
        }
        const CopyStore r = StoreCopyMerge(plan, merged, seen_);
        // A failed write of a merge that asked nothing is tried again at every look (told once); a copy
        // changed meanwhile is looked at again because it changed.
        if (r.error) {
            out.errors.push_back(*r.error);
            // Settled by the user, it is not asked again every second: the next start asks.
            if (plan.step == CopyPlan::Step::Ask)
                putOff_.insert(copyPath);
            else
                retry_.insert(copyPath);
        }
        if (!r.stored) continue;
        retry_.erase(copyPath);
        stored = true;
        ++out.merged;
        if (merged != plan.fileBytes && !std::count(out.changed.begin(), out.changed.end(), filePath))
            out.changed.push_back(filePath);
    }
    if (stored) known_ = ScanSharedFiles(folders_.user, folders_.data);  // our own writes: nothing new

    FollowChanges(out.changed, out);
    // Each error once: the watch looks every second.
    std::erase_if(out.errors, [this](const FileError& e) {
        return !told_.insert({e.path, e.reason}).second;
    });
    return out;
}

void Ledger::FollowChanges(const std::vector<std::string>& changed, SharedFilesCheck& out) {
    if (changed.empty()) return;
    bool months = false, categories = false, settings = false;
    const std::string shownFile = MonthFilePath(folders_.data, shownDate_).filename().string();
    bool shownChanged = false;
    for (const std::string& path : changed) {
        const std::string name = fs::path(path).filename().string();
        months = months || IsMonthFileName(name);
        shownChanged = shownChanged || name == shownFile;
        categories = categories || name == "setting.dat";
        settings = settings || name == "ini.ini";
    }
    if (settings) {
        // The closing day is shared; the ledger keeps what it holds in memory and writes it back at closing,
        // so it takes the other computer's choice now.
        IniFile fresh(folders_.user / "ini.ini");
        if (MaybeError e = fresh.Load()) {
            out.errors.push_back(*e);
        } else {
            const Settings read = ReadSettings(fresh);
            settings_.closingDay = read.closingDay;
            settings_.sime15before = read.sime15before;
            ini_ = std::move(fresh);
        }
    }
    if (categories) {
        if (auto why = ReloadCategories())
            out.errors.push_back({(folders_.user / "setting.dat").string(), *why});
    }
    if (shownChanged) {
        DayPage stored;
        if (MaybeError e = LoadDayPage(folders_.data, shownDate_, stored)) {
            out.errors.push_back(*e);
        } else if (!SameStoredEntries(shownDate_, stored, baseline_)) {
            const bool unsaved =
                !SameStoredEntries(shownDate_, page(), baseline_) || (editing_ && editing_());
            // An unsaved edit keeps the page; its save merges the other computer's lines in.
            if (!unsaved) {
                ShowPageOf(std::move(stored));
                out.pageReloaded = true;
            }
        }
    }
    if (months || settings || shownChanged) {
        RefreshDayTotal();
        if (MaybeError e = RefreshMonthTotal()) out.errors.push_back(*e);
    }
}

void Ledger::StartWatching() {
    if (lookTimer_) return;
    lookTimer_ = new QTimer(this);
    lookTimer_->setInterval(kLookEveryMs);
    connect(lookTimer_, &QTimer::timeout, this, &Ledger::LookFromWatch);
    lookTimer_->start();
    settleTimer_ = new QTimer(this);
    settleTimer_->setSingleShot(true);
    settleTimer_->setInterval(kSettleMs);
    connect(settleTimer_, &QTimer::timeout, this, &Ledger::LookFromWatch);
    watch_ = new FolderWatch(this);
    for (const fs::path& dir : {folders_.user, folders_.data}) watch_->Add(dir);
    connect(watch_, &FolderWatch::changed, settleTimer_, qOverload<>(&QTimer::start));
}

void Ledger::LookFromWatch() {
    const SharedFilesCheck check = CheckSharedFiles();
    if (!check.changed.empty() || check.merged || check.putOff || !check.errors.empty())
        emit sharedFilesChecked(check);
}
