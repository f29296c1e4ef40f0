/*
 * Snapshots the ledger's shared files and compares two snapshots: ScanSharedFiles stamps month
 * files and conflict copies in the data folder under "data/" keys, and planning files and conflict
 * copies in the user folder under bare names; ChangedFiles merges two snapshots.
 */
#include "core/SharedFiles.h"

#include "core/LedgerFiles.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

MaybeError AddStamps(const fs::path& dir, const std::string& prefix, bool months, SharedFiles& out) {
    std::error_code ec;
    // A missing folder is no error; it just adds no stamps.
    if (!fs::exists(dir, ec)) return std::nullopt;
    fs::directory_iterator it(dir, ec);
    if (ec) return MakeFileError(dir.string(), ec.value());
    for (const fs::directory_entry& e : it) {
        const std::string name = e.path().filename().string();
        const bool shared = months ? IsMonthFileName(name) : IsSharedPlanningFileName(name);
        if (!shared && !ParseConflictName(name)) continue;
        if (std::optional<FileStamp> s = ReadStamp(e.path())) out.stamps[prefix + name] = *s;
    }
    return std::nullopt;
}

}  // namespace

SharedFiles ScanSharedFiles(const fs::path& userDir, const fs::path& dataDir) {
    SharedFiles out;
    out.error = AddStamps(dataDir, "data/", true, out);
    // The user folder is scanned only if the data folder was listed; conflict copies are always
    // listed, their error kept only when none came before.
    if (!out.error) out.error = AddStamps(userDir, "", false, out);
    ConflictListing copies = ListConflictCopies(userDir, dataDir);
    out.copies = std::move(copies.copies);
    if (!out.error) out.error = copies.error;
    return out;
}

std::vector<std::string> ChangedFiles(const SharedFiles& before, const SharedFiles& now) {
    std::vector<std::string> out;
    auto b = before.stamps.begin(), n = now.stamps.begin();
    while (b != before.stamps.end() || n != now.stamps.end()) {
        // Both maps are in key order, so one merge pass suffices: before {a,b} and now {b,c}, with
        // b unchanged, gives a then c.
        if (n == now.stamps.end() || (b != before.stamps.end() && b->first < n->first)) {
            out.push_back((b++)->first);
        } else if (b == before.stamps.end() || n->first < b->first) {
            out.push_back((n++)->first);
        } else {
            if (!(b->second == n->second)) out.push_back(b->first);
            ++b;
            ++n;
        }
    }
    return out;
}
