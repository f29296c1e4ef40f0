#include "tools/Backup.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <system_error>
#include <utility>
#include <unistd.h>

#include "core/AtomicFile.h"
#include "core/Folders.h"
#include "core/MonthFile.h"
#include "tools/SearchIndex.h"

namespace fs = std::filesystem;

namespace {

bool IsDir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// The root files are read as what they hold, each up to the size its kind allows.
FileKind KindOfRootFile(const fs::path& name) {
    if (name == "ini.ini") return FileKind::Settings;
    if (name == "setting.dat") return FileKind::CategoryList;
    if (name == "importmap.csv") return FileKind::ImportMap;
    return FileKind::PlanningFile;
}

// A month file goes into data/ of the backup; everything else sits at its root.
FileKind KindOfCopy(const fs::path& rel) {
    return rel.has_parent_path() ? FileKind::MonthFile : KindOfRootFile(rel);
}

void RemoveTree(const fs::path& p) {
    std::error_code ec;
    fs::remove_all(p, ec);
}

// Flushes a folder's entries (the renames in it) to disk; the error when that could not be done.
MaybeError SyncFolder(const fs::path& dir) {
    FileSysCalls& sys = ActiveFileSysCalls();
    int fd = sys.open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return MakeFileError(dir.string(), errno);
    const int rc = sys.fsyncDir(fd);
    const int err = errno;
    if (sys.close(fd) != 0 && rc == 0) return MakeFileError(dir.string(), errno);
    if (rc != 0) return MakeFileError(dir.string(), err);
    return std::nullopt;
}

bool Move(const fs::path& from, const fs::path& to, std::vector<FileError>& failures) {
    if (ActiveFileSysCalls().rename(from.c_str(), to.c_str()) != 0) {
        failures.push_back(MakeFileError(to.string(), errno));
        return false;
    }
    return true;
}

// ---- backup ----

// Puts the finished copy under its final name; a backup of the same second there is swapped out and removed.
MaybeError GiveFinalName(const fs::path& staging, const fs::path& target) {
    if (!Exists(target)) {
        if (ActiveFileSysCalls().rename(staging.c_str(), target.c_str()) != 0)
            return MakeFileError(target.string(), errno);
        return std::nullopt;
    }
    if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
        // A file system without the swap: the older copy steps aside first.
        const fs::path aside = staging.string() + "-old";
        if (ActiveFileSysCalls().rename(target.c_str(), aside.c_str()) != 0)
            return MakeFileError(target.string(), errno);
        if (ActiveFileSysCalls().rename(staging.c_str(), target.c_str()) != 0) {
            const int err = errno;
            ActiveFileSysCalls().rename(aside.c_str(), target.c_str());
            return MakeFileError(target.string(), err);
        }
        RemoveTree(aside);
        return std::nullopt;
    }
    RemoveTree(staging);  // it holds the older copy now
    return std::nullopt;
}

// ---- restore ----

constexpr const char* kJournal = "~restore.journal";
constexpr const char* kNewFolder = ".restore-new";
constexpr const char* kOldFolder = ".restore-old";

// Where a restore stages the backup's files and puts the current ones aside: beside the files they replace,
// so that every swap is a rename within one file system.
struct RestorePlaces {
    fs::path user, data, newData, oldData, newRoot, oldRoot, journal;
};

RestorePlaces PlacesOf(const fs::path& userDir) {
    std::error_code ec;
    fs::path data = fs::canonical(userDir / "data", ec);
    if (ec) data = userDir / "data";
    return {userDir,
            data,
            data / kNewFolder,
            data / kOldFolder,
            userDir / kNewFolder,
            userDir / kOldFolder,
            userDir / kJournal};
}

// The journal: the stage reached and the names the backup brings, one per line.
//   staging: copies are being made; nothing current has moved.
//   swap:    the copies are whole; renames are under way (undone at the next start).
//   done:    the backup's files are in place; only the staging folders are left to remove.
//   undone:  the files from before are back in place; only the staging folders are left to remove.
struct Journal {
    std::string stage;
    std::vector<std::string> dataNames, rootNames;
};

std::string JournalText(const Journal& j) {
    std::string out = "stage=" + j.stage + "\r\n";
    for (const auto& n : j.dataNames) out += "data=" + n + "\r\n";
    for (const auto& n : j.rootNames) out += "root=" + n + "\r\n";
    return out;
}

bool ParseJournal(const std::string& bytes, Journal& j) {
    for (const std::string& line : SplitLines(bytes)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) return false;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (value.empty() || value.find('/') != std::string::npos || value == "." || value == "..") {
            if (key != "stage") return false;
        }
        if (key == "stage")
            j.stage = value;
        else if (key == "data")
            j.dataNames.push_back(value);
        else if (key == "root")
            j.rootNames.push_back(value);
        else
            return false;
    }
    return j.stage == "staging" || j.stage == "swap" || j.stage == "done" || j.stage == "undone";
}

MaybeError WriteJournal(const RestorePlaces& at, Journal& j, const char* stage) {
    j.stage = stage;
    return WriteFileAtomic(at.journal, JournalText(j));
}

bool SyncAll(const RestorePlaces& at, std::vector<FileError>& failures) {
    for (const fs::path& dir : {at.data, at.oldData, at.newData, at.user, at.oldRoot, at.newRoot}) {
        if (MaybeError e = SyncFolder(dir)) {
            failures.push_back(*e);
            return false;
        }
    }
    return true;
}

// The current files go aside, the staged ones take their place.
bool SwapIn(const RestorePlaces& at, const Journal& j, std::vector<FileError>& failures) {
    CsvListing current = ListCsvFiles(at.data);
    if (current.error) {
        failures.push_back(*current.error);
        return false;
    }
    for (const fs::path& f : current.files)
        if (!Move(f, at.oldData / f.filename(), failures)) return false;
    for (const std::string& n : j.dataNames)
        if (!Move(at.newData / n, at.data / n, failures)) return false;
    for (const std::string& n : j.rootNames) {
        if (IsFile(at.user / n) && !Move(at.user / n, at.oldRoot / n, failures)) return false;
        if (!Move(at.newRoot / n, at.user / n, failures)) return false;
    }
    return SyncAll(at, failures);
}

// Puts the files from before back, from any point of SwapIn, and may run again after a cut: a staged name
// that is in place but no longer in its staging folder has been moved in and goes back first; then
// everything put aside returns. Stops at the first failure, so nothing from before is written over.
bool SwapBack(const RestorePlaces& at, const Journal& j, std::vector<FileError>& failures) {
    for (const std::string& n : j.dataNames) {
        if (IsFile(at.data / n) && !Exists(at.newData / n) && !Move(at.data / n, at.newData / n, failures))
            return false;
    }
    std::error_code ec;
    for (fs::directory_iterator it(at.oldData, ec), end; !ec && it != end; it.increment(ec)) {
        if (!Move(it->path(), at.data / it->path().filename(), failures)) return false;
    }
    for (const std::string& n : j.rootNames) {
        if (IsFile(at.user / n) && !Exists(at.newRoot / n) && !Move(at.user / n, at.newRoot / n, failures))
            return false;
        if (IsFile(at.oldRoot / n) && !Move(at.oldRoot / n, at.user / n, failures)) return false;
    }
    return SyncAll(at, failures);
}

// Removes the staging folders, then the journal: what a finished or undone restore leaves.
void CleanUp(const RestorePlaces& at, std::vector<FileError>& failures) {
    for (const fs::path& dir : {at.newData, at.oldData, at.newRoot, at.oldRoot}) RemoveTree(dir);
    if (::unlink(at.journal.c_str()) != 0 && errno != ENOENT)
        failures.push_back(MakeFileError(at.journal.string(), errno));
    if (MaybeError e = SyncFolder(at.user)) failures.push_back(*e);
}

// Undoes a swap under way and records that; false when the files could not all be put back. The journal
// says "swap" first: after a failed write of "done" the disk may hold either stage, and the files are put
// back only once it cannot say "done" any more.
bool Undo(const RestorePlaces& at, Journal& j, std::vector<FileError>& failures) {
    if (MaybeError e = WriteJournal(at, j, "swap")) {
        failures.push_back(*e);
        return false;
    }
    if (!SwapBack(at, j, failures)) return false;
    // Until "undone" is on disk the swap may be undone again, which needs the staging folders.
    if (MaybeError e = WriteJournal(at, j, "undone")) {
        failures.push_back(*e);
        return false;
    }
    CleanUp(at, failures);
    return true;
}

}  // namespace

std::string BackupFolderName(const std::tm& now) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d_%02d%02d%02d", now.tm_year + 1900, now.tm_mon + 1,
                  now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
    return std::string("ミモザ出納帳2 バックアップデータ ") + stamp;
}

BackupReport MakeBackup(const fs::path& userDir, const fs::path& chosenDir, const std::tm& now,
                        const BackupProgress& progress) {
    BackupReport report;
    const std::string name = BackupFolderName(now);
    report.target = chosenDir / name;
    EnsureFolder(chosenDir);
    if (!IsDir(chosenDir)) return report;
    std::string pattern = (chosenDir / ("." + name + ".tmp-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return report;
    const fs::path staging = pattern;
    report.folderCreated = true;

    // What is copied where: the month files (when the data folder could be made), then the root files.
    std::vector<std::pair<fs::path, fs::path>> copies;  // from, path inside the backup
    if (MaybeError err = EnsureFolder(staging / "data")) {
        err->path = (report.target / "data").string();
        report.failures.push_back(*err);
    } else {
        CsvListing listing = ListCsvFiles(userDir / "data");
        if (listing.error) report.failures.push_back(*listing.error);
        for (const fs::path& file : listing.files)
            copies.emplace_back(file, fs::path("data") / file.filename());
    }
    for (const char* file : kRequiredUserFiles) copies.emplace_back(userDir / file, file);
    for (const char* file : kOptionalUserFiles)
        if (Exists(userDir / file)) copies.emplace_back(userDir / file, file);

    if (progress) progress(0, copies.size());
    for (size_t i = 0; i < copies.size(); ++i) {
        const auto& [from, rel] = copies[i];
        // Errors name the files as they would stand in the backup folder.
        if (MaybeError e = CopyFileAtomic(from, staging / rel, KindOfCopy(rel))) {
            e->path = (report.target / rel).string();
            report.failures.push_back(*e);
        }
        if (progress) progress(i + 1, copies.size());
    }

    if (report.failures.empty()) {
        for (const fs::path& dir : {staging / "data", staging}) {
            if (MaybeError e = SyncFolder(dir)) {
                e->path = report.target.string();
                report.failures.push_back(*e);
                break;
            }
        }
    }
    if (report.failures.empty()) {
        if (MaybeError e = GiveFinalName(staging, report.target)) report.failures.push_back(*e);
    }
    if (!report.failures.empty()) {
        // An incomplete copy never carries a backup's name.
        RemoveTree(staging);
        return report;
    }
    // The backup is whole under its name; a folder that could not be flushed may lose it in a power cut.
    if (MaybeError e = SyncFolder(chosenDir)) {
        e->path = report.target.string();
        report.failures.push_back(*e);
    }
    return report;
}

bool IsRestorableBackup(const fs::path& backupDir, const fs::path& userDir) {
    bool all = IsDir(backupDir / "data") && IsDir(userDir / "data");
    for (const char* file : kRequiredUserFiles) all = all && IsFile(backupDir / file);
    return all;
}

RestoreReport RestoreBackup(const fs::path& backupDir, const fs::path& userDir) {
    RestoreReport report;
    if (!IsRestorableBackup(backupDir, userDir)) return report;
    report.status = RestoreStatus::Unchanged;
    const RestorePlaces at = PlacesOf(userDir);
    if (Exists(at.journal)) {
        // An earlier restore is still to be finished (start-up does it): never start a second one over it.
        report.failures.push_back(MakeFileError(at.journal.string(), EBUSY));
        return report;
    }
    for (const fs::path& dir : {at.newData, at.oldData, at.newRoot, at.oldRoot}) RemoveTree(dir);

    Journal j;
    CsvListing backupFiles = ListCsvFiles(backupDir / "data");
    if (backupFiles.error) report.failures.push_back(*backupFiles.error);
    for (const fs::path& f : backupFiles.files) j.dataNames.push_back(f.filename().string());
    for (const char* file : kRequiredUserFiles) j.rootNames.push_back(file);
    // A file the backup lacks (an older backup) leaves the current one of that name alone.
    for (const char* file : kOptionalUserFiles)
        if (IsFile(backupDir / file)) j.rootNames.push_back(file);
    if (!report.failures.empty()) return report;

    // 1. Copy the backup into the staging folders; the current data is not touched yet.
    if (MaybeError e = WriteJournal(at, j, "staging")) {
        report.failures.push_back(*e);
        std::vector<FileError> ignored;
        CleanUp(at, ignored);
        return report;
    }
    for (const fs::path& dir : {at.newData, at.oldData, at.newRoot, at.oldRoot}) {
        if (MaybeError e = EnsureFolder(dir)) report.failures.push_back(*e);
    }
    if (report.failures.empty()) {
        for (const std::string& n : j.dataNames)
            if (MaybeError e = CopyFileAtomic(backupDir / "data" / n, at.newData / n, FileKind::MonthFile))
                report.failures.push_back(*e);
        for (const std::string& n : j.rootNames)
            if (MaybeError e = CopyFileAtomic(backupDir / n, at.newRoot / n, KindOfRootFile(n)))
                report.failures.push_back(*e);
    }
    if (report.failures.empty()) {
        if (MaybeError e = WriteJournal(at, j, "swap")) report.failures.push_back(*e);
    }
    if (!report.failures.empty()) {
        CleanUp(at, report.failures);
        return report;
    }

    // 2. Swap by renames; from here a cut is undone at the next start.
    if (SwapIn(at, j, report.failures)) {
        if (MaybeError e = WriteJournal(at, j, "done")) {
            report.failures.push_back(*e);
        } else {
            CleanUp(at, report.failures);
            report.status = RestoreStatus::Restored;
            return report;
        }
    }
    report.status = Undo(at, j, report.failures) ? RestoreStatus::Unchanged : RestoreStatus::Unfinished;
    return report;
}

RecoveryReport FinishInterruptedRestore(const fs::path& userDir) {
    RecoveryReport report;
    const RestorePlaces at = PlacesOf(userDir);
    ReadResult r = ReadWholeFile(at.journal, FileKind::RestoreJournal);
    if (r.status == ReadStatus::Missing) return report;
    report.outcome = InterruptedRestore::Failed;
    if (r.status == ReadStatus::Failed) {
        report.failures.push_back(r.error);
        return report;
    }
    Journal j;
    if (!ParseJournal(r.bytes, j)) {
        report.failures.push_back(MakeFileError(at.journal.string(), EBADMSG));
        return report;
    }
    if (j.stage == "done") {
        CleanUp(at, report.failures);
        report.outcome = InterruptedRestore::Completed;
        return report;
    }
    if (j.stage == "staging" || j.stage == "undone") {
        // Nothing current had moved, or everything is back.
        CleanUp(at, report.failures);
        report.outcome = InterruptedRestore::Undone;
        return report;
    }
    if (Undo(at, j, report.failures)) report.outcome = InterruptedRestore::Undone;
    return report;
}
