/*
 * Plans and stores the merge of one conflict copy into its shared file. PlanCopyMerge reads the
 * file and the copy and decides whether this computer takes the copy on, claiming it in LastSeen
 * if so. Month files are merged day by day against the last agreed version; other files are kept
 * whole or handed to the user. SettledBytes turns the user's choices into bytes. StoreCopyMerge
 * rereads both files and writes only if they still match what the plan read, then removes the copy
 * and drops the claim.
 */
#include "core/ConflictMerging.h"

#include "core/AtomicFile.h"
#include "core/CommaText.h"
#include "core/LedgerFiles.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Whether every line of part stands in whole, counting repeated lines.
bool HoldsEveryLine(const std::vector<std::string>& whole, std::vector<std::string> part) {
    // std::includes needs both ranges sorted, and on sorted ranges it counts repeats: whole {a, b}
    // does not hold part {a, a}.
    std::vector<std::string> w = whole;
    std::sort(w.begin(), w.end());
    std::sort(part.begin(), part.end());
    return std::includes(w.begin(), w.end(), part.begin(), part.end());
}

// The file without days (a planning file, the category list, the settings): one side when only it moved
// from the base, else the user's lines.
void PlanWholeFile(CopyPlan& plan, const std::optional<std::string>& base) {
    // The copy still equals the agreed base, so only the file moved. When the base equals both
    // sides, this branch wins and nothing is written.
    if (base && *base == plan.copyBytes) {
        plan.step = CopyPlan::Step::Remove;
        plan.merged = plan.fileBytes;
        return;
    }
    if (base && *base == plan.fileBytes) {
        plan.step = CopyPlan::Step::Store;
        plan.merged = plan.copyBytes;
        return;
    }
    // With no base, or with both sides changed, one conflict named "" carries the whole file's
    // lines on each side.
    plan.step = CopyPlan::Step::Ask;
    plan.conflicts.push_back(DayConflict{"", SplitLines(plan.fileBytes), SplitLines(plan.copyBytes)});
}

}  // namespace

CopyPlan PlanCopyMerge(const ConflictCopy& copy, LastSeen& seen) {
    CopyPlan plan;
    plan.copy = copy;
    plan.name = copy.original.filename().string();
    // A month name is looked up under data/ and any other name bare, matching the folders
    // ListConflictCopies searches.
    const FileKind kind =
        KindOfLedgerFile(IsMonthFileName(plan.name) ? fs::path("data") / plan.name : fs::path(plan.name));
    const ReadResult file = ReadWholeFile(copy.original, kind);
    const ReadResult theirs = ReadWholeFile(copy.copy, kind);
    // Either failed read ends the plan with step still at its default, Failed, and the read's
    // error.
    for (const ReadResult* r : {&file, &theirs}) {
        if (r->status == ReadStatus::Failed) {
            plan.error = r->error;
            return plan;
        }
    }
    if (theirs.status == ReadStatus::Missing) {  // gone meanwhile (merged by the other computer)
        plan.step = CopyPlan::Step::Leave;
        return plan;
    }
    plan.fileExists = file.status == ReadStatus::Ok;
    plan.fileBytes = file.bytes;
    plan.copyBytes = theirs.bytes;

    // For a month file, adding nothing means a merge with no base builds exactly the file's bytes.
    // For other files, every copy line, repeats counted, must already be in the file.
    const bool month = IsMonthFileName(plan.name);
    // Nothing to add: whoever sees it first removes it, with no memory needed.
    if (plan.fileExists &&
        (month ? MonthMerge::Of(std::nullopt, plan.fileBytes, plan.copyBytes).Build() == plan.fileBytes
               : HoldsEveryLine(SplitLines(plan.fileBytes), SplitLines(plan.copyBytes)))) {
        plan.step = CopyPlan::Step::Remove;
        plan.merged = plan.fileBytes;
        return plan;
    }

    const std::string copyName = copy.copy.filename().string();
    const ReadResult last = seen.Last(plan.name);
    // ownCopy holds only when the remembered last version is byte-for-byte the copy.
    plan.ownCopy = last.status == ReadStatus::Ok && last.bytes == plan.copyBytes;
    // A Failed read of the memory is neither ownCopy nor Missing, so such a copy is left unless it
    // was claimed earlier.
    const bool ours = plan.ownCopy || last.status == ReadStatus::Missing || seen.Claimed(copyName);
    if (!ours) {
        plan.step = CopyPlan::Step::Leave;
        return plan;
    }
    if (MaybeError e = seen.Claim(copyName)) {
        // Without the claim a later pass could leave the copy to the other computer: merge nothing now.
        plan.error = *e;
        return plan;
    }

    // An agreed version that cannot be read gives no base: a file without days then always goes to
    // Ask.
    const ReadResult agreed = seen.Agreed(plan.name);
    std::optional<std::string> base;
    if (agreed.status == ReadStatus::Ok) base = agreed.bytes;
    if (!month) {
        PlanWholeFile(plan, base);
        return plan;
    }
    plan.monthMerge = MonthMerge::Of(base ? std::optional<std::string_view>(*base) : std::nullopt,
                                     plan.fileBytes, plan.copyBytes);
    // A clean merge over a missing file is always Store, so the file gets created.
    if (plan.monthMerge->Clean()) {
        plan.merged = plan.monthMerge->Build();
        plan.step =
            plan.fileExists && plan.merged == plan.fileBytes ? CopyPlan::Step::Remove : CopyPlan::Step::Store;
        return plan;
    }
    plan.step = CopyPlan::Step::Ask;
    plan.conflicts = plan.monthMerge->Conflicts();
    return plan;
}

std::string SettledBytes(const CopyPlan& plan, const std::vector<DayChoice>& choices) {
    // A month plan is rebuilt through its MonthMerge even when it was clean.
    if (plan.monthMerge) return plan.monthMerge->Build(choices);
    if (plan.conflicts.empty()) return plan.merged;
    // A file without days has at most its one whole-file conflict; with no choice given, a default
    // DayChoice settles it.
    return JoinLines(SettleDay(plan.conflicts.front(), choices.empty() ? DayChoice{} : choices.front()));
}

CopyStore StoreCopyMerge(const CopyPlan& plan, const std::string& merged, LastSeen& seen) {
    CopyStore out;
    const FileKind kind =
        KindOfLedgerFile(IsMonthFileName(plan.name) ? fs::path("data") / plan.name : fs::path(plan.name));
    // Only what the plan read is merged: a file or copy changed since (the sync program again, or this
    // program's own save) is planned again.
    const ReadResult file = ReadWholeFile(plan.copy.original, kind);
    const ReadResult theirs = ReadWholeFile(plan.copy.copy, kind);
    if (file.status == ReadStatus::Failed) {
        out.error = file.error;
        return out;
    }
    if (theirs.status == ReadStatus::Failed) {
        out.error = theirs.error;
        return out;
    }
    // A copy that has vanished meanwhile also counts as changed, so nothing is written over a
    // merge the other computer may have made.
    if ((file.status == ReadStatus::Ok) != plan.fileExists || file.bytes != plan.fileBytes ||
        theirs.status != ReadStatus::Ok || theirs.bytes != plan.copyBytes) {
        out.changedMeanwhile = true;
        return out;
    }
    // A Remove plan's merged equals the file's bytes, so it writes nothing here.
    if (!plan.fileExists || merged != plan.fileBytes) {
        if (MaybeError e = WriteFileAtomic(plan.copy.original, merged)) {
            out.error = e;
            return out;
        }
    }
    std::error_code ec;
    // fs::remove returns false without an error when the copy is already gone; only a real error
    // stops here, and the claim is then kept.
    if (!fs::remove(plan.copy.copy, ec) && ec) {
        out.error = MakeFileError(plan.copy.copy.string(), ec.value());
        return out;
    }
    seen.Unclaim(plan.copy.copy.filename().string());
    out.stored = true;
    return out;
}
