#include "tools/Backup.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <system_error>

#include "core/AtomicFile.h"
#include "core/Folders.h"
#include "tools/SearchIndex.h"

namespace fs = std::filesystem;

namespace {

const char* const kStoredFiles[] = {"ini.ini", "setting.dat"};

bool IsDir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

void RemoveTree(const fs::path& p) {
    std::error_code ec;
    fs::remove_all(p, ec);
}

// A name inside dir that nothing holds yet, so that files kept by an earlier failed restore are never
// overwritten.
fs::path FreshPath(const fs::path& dir, const std::string& base) {
    fs::path p = dir / base;
    std::error_code ec;
    for (int i = 1; fs::exists(p, ec) || ec; ++i) {
        p = dir / (base + "." + std::to_string(i));
        ec.clear();
    }
    return p;
}

// Flushes a folder's entries (the renames in it) to disk; the error when that could not be done.
MaybeError SyncFolder(const fs::path& dir) {
    FileSysCalls& sys = ActiveFileSysCalls();
    int fd = sys.open(dir.c_str(), O_RDONLY | O_DIRECTORY, 0);
    if (fd < 0) return MakeFileError(dir.string(), errno);
    const int rc = sys.fsyncDir(fd);
    const int err = errno;
    sys.close(fd);
    if (rc != 0) return MakeFileError(dir.string(), err);
    return std::nullopt;
}

// Renames done so far, undone in reverse order when a later step fails.
class MoveLog {
public:
    explicit MoveLog(std::vector<FileError>& failures) : failures_(failures) {}

    bool Move(const fs::path& from, const fs::path& to) {
        if (ActiveFileSysCalls().rename(from.c_str(), to.c_str()) != 0) {
            failures_.push_back(MakeFileError(to.string(), errno));
            return false;
        }
        done_.push_back({from, to});
        return true;
    }

    // True when every move was undone.
    bool Undo() {
        bool whole = true;
        for (auto it = done_.rbegin(); it != done_.rend(); ++it) {
            if (ActiveFileSysCalls().rename(it->second.c_str(), it->first.c_str()) != 0) {
                failures_.push_back(MakeFileError(it->first.string(), errno));
                whole = false;
            }
        }
        done_.clear();
        return whole;
    }

private:
    std::vector<FileError>& failures_;
    std::vector<std::pair<fs::path, fs::path>> done_;
};

}  // namespace

std::string BackupFolderName(const std::tm& now) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d_%02d%02d%02d", now.tm_year + 1900, now.tm_mon + 1,
                  now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
    return std::string("ミモザ出納帳2 バックアップデータ ") + stamp;
}

BackupReport MakeBackup(const fs::path& userDir, const fs::path& chosenDir, const std::tm& now) {
    BackupReport report;
    report.target = chosenDir / BackupFolderName(now);
    EnsureFolder(report.target);
    if (!IsDir(report.target)) return report;
    report.folderCreated = true;

    const fs::path targetData = report.target / "data";
    if (MaybeError err = EnsureFolder(targetData); err && !IsDir(targetData)) {
        report.failures.push_back(*err);
    } else {
        CsvListing listing = ListCsvFiles(userDir / "data");
        if (listing.error) report.failures.push_back(*listing.error);
        for (const fs::path& file : listing.files) {
            if (MaybeError e = CopyFileAtomic(file, targetData / file.filename())) report.failures.push_back(*e);
        }
    }
    for (const char* name : kStoredFiles) {
        if (MaybeError e = CopyFileAtomic(userDir / name, report.target / name)) report.failures.push_back(*e);
    }
    return report;
}

bool IsRestorableBackup(const fs::path& backupDir, const fs::path& userDir) {
    return IsDir(backupDir / "data") && IsDir(userDir / "data") && IsFile(backupDir / "ini.ini") &&
           IsFile(backupDir / "setting.dat");
}

RestoreReport RestoreBackup(const fs::path& backupDir, const fs::path& userDir) {
    RestoreReport report;
    if (!IsRestorableBackup(backupDir, userDir)) return report;
    report.status = RestoreStatus::Unchanged;
    const fs::path dataDir = userDir / "data";

    // 1. Copy the backup into a staging folder; the current data is not touched yet.
    const fs::path staging = FreshPath(userDir, "~restore.tmp");
    if (MaybeError err = EnsureFolder(staging / "data")) {
        report.failures.push_back(*err);
        RemoveTree(staging);
        return report;
    }
    CsvListing backupFiles = ListCsvFiles(backupDir / "data");
    if (backupFiles.error) report.failures.push_back(*backupFiles.error);
    for (const fs::path& file : backupFiles.files) {
        if (MaybeError e = CopyFileAtomic(file, staging / "data" / file.filename())) report.failures.push_back(*e);
    }
    for (const char* name : kStoredFiles) {
        if (MaybeError e = CopyFileAtomic(backupDir / name, staging / name)) report.failures.push_back(*e);
    }
    CsvListing currentFiles = ListCsvFiles(dataDir);
    if (currentFiles.error) report.failures.push_back(*currentFiles.error);
    const fs::path old = FreshPath(userDir, "~restore_old.tmp");
    if (report.failures.empty()) {
        if (MaybeError err = EnsureFolder(old)) report.failures.push_back(*err);
    }
    if (!report.failures.empty()) {
        RemoveTree(staging);
        RemoveTree(old);
        return report;
    }

    // 2. Swap by renames inside the user folder: the current files go aside, the staged ones take their place.
    MoveLog log(report.failures);
    bool ok = true;
    for (const fs::path& file : currentFiles.files) {
        if (!(ok = log.Move(file, old / file.filename()))) break;
    }
    if (ok) {
        for (const fs::path& file : backupFiles.files) {
            if (!(ok = log.Move(staging / "data" / file.filename(), dataDir / file.filename()))) break;
        }
    }
    for (const char* name : kStoredFiles) {
        if (!ok) break;
        if (IsFile(userDir / name) && !(ok = log.Move(userDir / name, old / name))) break;
        ok = log.Move(staging / name, userDir / name);
    }

    if (!ok) {
        if (log.Undo()) {
            RemoveTree(old);
        } else {
            report.status = RestoreStatus::PartlyRestored;
            report.keptFolder = old;
        }
        RemoveTree(staging);
        return report;
    }

    // The backup's files are in place; a folder that could not be flushed may lose them in a power cut, so
    // the user hears of it along with the result.
    if (MaybeError e = SyncFolder(dataDir)) report.failures.push_back(*e);
    if (MaybeError e = SyncFolder(userDir)) report.failures.push_back(*e);
    RemoveTree(staging);
    RemoveTree(old);
    report.status = RestoreStatus::Restored;
    return report;
}
