#include "core/LedgerMove.h"

#include "core/AtomicFile.h"
#include "core/Folders.h"
#include "core/LedgerFiles.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kRootFiles[] = {"ini.ini", "setting.dat", "budget.csv", "fixedcost.csv",
                                      "importmap.csv"};

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The files to copy, as paths relative to the ledger folder.
std::vector<fs::path> LedgerFiles(const fs::path& from, std::vector<FileError>& failures) {
    std::vector<fs::path> out;
    for (const char* name : kRootFiles)
        if (IsFile(from / name)) out.emplace_back(name);
    CsvListing months = ListCsvFiles(from / "data");
    if (months.error) failures.push_back(*months.error);
    for (const fs::path& p : months.files) out.push_back(fs::path("data") / p.filename());
    std::error_code ec;
    if (fs::is_directory(from / "pacs", ec)) {
        std::vector<fs::path> icons;
        for (fs::directory_iterator it(from / "pacs", ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code fe;
            if (it->is_regular_file(fe)) icons.push_back(fs::path("pacs") / it->path().filename());
        }
        if (ec) failures.push_back(MakeFileError((from / "pacs").string(), ec.value()));
        std::sort(icons.begin(), icons.end());
        out.insert(out.end(), icons.begin(), icons.end());
    }
    return out;
}

// Byte-for-byte equality of two files; the failure names the file that could not be read or the copy that
// differs.
MaybeError SameBytes(const fs::path& source, const fs::path& copy, FileKind kind,
                     const std::string* sourceBytes = nullptr) {
    ReadResult s;
    if (!sourceBytes) {
        s = ReadWholeFile(source, kind);
        if (s.status == ReadStatus::Failed) return s.error;
        if (s.status == ReadStatus::Missing) return MakeFileError(source.string(), ENOENT);
        sourceBytes = &s.bytes;
    }
    ReadResult c = ReadWholeFile(copy, kind);
    if (c.status == ReadStatus::Failed) return c.error;
    if (c.status == ReadStatus::Missing) return MakeFileError(copy.string(), ENOENT);
    // The copy no longer matches: a failing disk, or the source changed while the ledger was copied.
    if (c.bytes != *sourceBytes) return FileError{copy.string(), "The copy differs from the original"};
    return std::nullopt;
}

}  // namespace

bool HoldsLedger(const fs::path& dir) {
    std::error_code ec;
    return IsFile(dir / "setting.dat") && fs::is_directory(dir / "data", ec);
}

LedgerCopyReport CopyLedger(const fs::path& from, const fs::path& to, const LedgerCopyProgress& progress) {
    LedgerCopyReport report;
    std::error_code ec;
    if (fs::equivalent(from, to, ec)) {
        report.status = LedgerCopyStatus::SameFolder;
        return report;
    }
    const std::vector<fs::path> files = LedgerFiles(from, report.failures);
    if (!report.failures.empty()) return report;
    // Never over another ledger's files: the target is checked whole before anything is written.
    for (const fs::path& rel : files)
        if (Exists(to / rel)) report.clashes.push_back(to / rel);
    if (HoldsLedger(to) && report.clashes.empty()) report.clashes.push_back(to / "setting.dat");
    if (!report.clashes.empty()) {
        report.status = LedgerCopyStatus::TargetHoldsFiles;
        return report;
    }

    // What is made at the target, to be taken away again when the copy fails.
    std::vector<fs::path> madeFolders, madeFiles;
    auto ensure = [&](const fs::path& dir) -> bool {
        std::vector<fs::path> missing;
        for (fs::path p = dir; !p.empty() && !Exists(p); p = p.parent_path()) {
            missing.push_back(p);
            if (p == p.parent_path()) break;
        }
        if (MaybeError e = EnsureFolder(dir)) {
            report.failures.push_back(*e);
            return false;
        }
        madeFolders.insert(madeFolders.end(), missing.rbegin(), missing.rend());  // in the order made
        return true;
    };
    auto undo = [&] {
        for (const fs::path& f : madeFiles) fs::remove(f, ec);
        for (auto d = madeFolders.rbegin(); d != madeFolders.rend(); ++d)
            fs::remove(*d, ec);  // only when empty
        report.status = LedgerCopyStatus::Failed;
        return report;
    };

    if (progress) progress(0, files.size());
    if (!ensure(to / "data")) return undo();
    for (size_t i = 0; i < files.size(); ++i) {
        const fs::path& rel = files[i];
        if (rel.has_parent_path() && !ensure(to / rel.parent_path())) return undo();
        const FileKind kind = KindOfLedgerFile(rel);
        ReadResult r = ReadWholeFile(from / rel, kind);
        if (r.status != ReadStatus::Ok) {
            report.failures.push_back(
                r.status == ReadStatus::Failed ? r.error : MakeFileError((from / rel).string(), ENOENT));
            return undo();
        }
        // Nothing stood there before, so whatever a failed write left under the name (a flush of the folder
        // can fail after the rename) is ours to take away.
        madeFiles.push_back(to / rel);
        if (MaybeError e = WriteFileAtomic(to / rel, r.bytes)) {
            report.failures.push_back(*e);
            return undo();
        }
        if (MaybeError e = SameBytes(from / rel, to / rel, kind, &r.bytes)) {
            report.failures.push_back(*e);
            return undo();
        }
        if (progress) progress(i + 1, files.size());
    }
    for (const fs::path& rel : files) {
        if (MaybeError e = SameBytes(from / rel, to / rel, KindOfLedgerFile(rel))) {
            report.failures.push_back(*e);
            return undo();
        }
    }
    report.status = LedgerCopyStatus::Copied;
    return report;
}
