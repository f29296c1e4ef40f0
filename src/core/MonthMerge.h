#pragma once

#include "core/DayPage.h"
#include "core/Dates.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Merging two versions of a month file that two computers changed before they met: ours and theirs, and,
// when known, the base both came from. Lines are compared byte for byte and grouped by day (the first field
// read as a date yyyymmdd). Per day:
//   - a day only one side changed takes that side's lines as they stand;
//   - a line present on either side is kept once, so the same line added on both (the same fixed cost
//     posted on both computers) counts once;
//   - a day both sides changed is clean when both only added lines; when either side changed or removed a
//     line (the other kept it, or changed or removed it too) the day is a conflict for the user.
// Without a base every day takes the union of both sides. Lines that belong to no day (no field, no real
// date, a NUL first) are kept byte for byte: those either side still holds stay.

struct DayConflict {
    std::string day;                // the date field, "yyyymmdd"
    std::vector<std::string> ours;  // the day's lines on each side, in file order
    std::vector<std::string> theirs;
};

// Which lines of a conflicting day to keep, by position in its ours and theirs lines; a position without a
// choice is kept. The same line kept on both sides is stored once.
struct DayChoice {
    std::vector<bool> ours, theirs;
};

struct DayMerge {
    std::vector<std::string> lines;  // the merged lines, when there is no conflict
    std::optional<DayConflict> conflict;
};

// The rule above for one day's lines; base is nullopt when it is not known.
DayMerge MergeDayLines(std::string_view day, const std::optional<std::vector<std::string>>& base,
                       const std::vector<std::string>& ours, const std::vector<std::string>& theirs);

// The lines of a conflicting day as the user chose them: the kept lines of ours in order, then the kept lines
// of theirs that ours does not already hold.
std::vector<std::string> SettleDay(const DayConflict& conflict, const DayChoice& choice);

// Saving a page into a month file that changed since the page was loaded: base is the day's stored lines at
// load, ours the page, theirs the day's lines in the file now. Clean: the file's new lines (every other
// day's lines as the file holds them). Otherwise the conflict; ReplaceDayLines with SettleDay's lines builds
// the file once the user has chosen.
struct PageMerge {
    std::vector<std::string> fileLines;
    std::optional<DayConflict> conflict;
};
PageMerge MergePageIntoFile(std::string_view fileNow, Date date, const std::vector<std::string>& baseLines,
                            const DayPage& page);
// The same for the shown day, from the page as it was loaded (base): every side's lines of the day are taken
// as a save writes them (each row joined again), since a save rewrites the whole day in that form anyway and
// a line stored in another form must not read as changed.
PageMerge MergeShownDay(std::string_view fileNow, Date date, const DayPage& base, const DayPage& page);

class MonthMerge {
public:
    // base: the month file as it was when both sides last agreed; nullopt when unknown.
    static MonthMerge Of(std::optional<std::string_view> base, std::string_view ours,
                         std::string_view theirs);

    bool Clean() const { return conflicts_.empty(); }
    // The conflicting days, in the order they stand in the merged file.
    const std::vector<DayConflict>& Conflicts() const { return conflicts_; }
    // The merged file, CR LF after every line; choices[i] settles Conflicts()[i] (a conflict without a choice
    // keeps every line of both sides). When one side wins whole, its bytes come back unchanged.
    std::string Build(const std::vector<DayChoice>& choices = {}) const;

private:
    // The merged file as lines, with a slot for each conflicting day where its settled lines go.
    struct Piece {
        std::string line;
        int conflict = -1;
    };
    std::optional<std::string> whole_;  // one side's bytes, when it wins whole
    std::vector<Piece> pieces_;
    std::vector<DayConflict> conflicts_;
};
