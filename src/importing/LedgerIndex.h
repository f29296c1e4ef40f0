#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "categories/CategoryList.h"
#include "core/Amount.h"
#include "core/Dates.h"
#include "core/DayPage.h"
#include "core/FileError.h"
#include "importing/StatementLine.h"

// An entry the ledger holds on a day a statement line names, as stored (CP932).
struct StoredEntry {
    Money size = 0;  // the amount without its sign: the sign of a stored amount follows its category
    std::string category, description, amount;
};

// What the stored ledger says about statement lines: which category a description was filed under most
// often, and which entries the statement's days already hold.
class LedgerIndex {
public:
    // How many month files the category guess looks back over: a year of filing habits names the category
    // a description is filed under today, and keeps the review quick on a ledger of many years.
    static constexpr int kGuessMonths = 12;

    // Reads what the statement lines ask about, each month file once: for the guess, the kGuessMonths
    // newest month files (yyyymm.csv) up to the month of the latest dated line (the newest of the folder
    // when no line has a date), keeping only entries with one of the lines' descriptions; for the duplicate
    // check, every entry on the lines' days. The first file that cannot be read stops it.
    MaybeError Load(const std::filesystem::path& dataDir, const std::vector<StatementLine>& lines);
    // The day as a page shows it, in place of what its file holds: the shown page with edits not yet saved.
    void PutDay(Date date, const DayPage& page);
    // Adds one stored line's fields (date, category, description, amount) to both the guess and the
    // duplicate check.
    void AddEntry(std::string_view date, std::string_view category, std::string_view description,
                  std::string_view amount);

    // The list's name of the category most often stored with this description (ties: the one first in the
    // list); else the first category whose description suggestions hold it (letter case ignored); else empty.
    std::string GuessCategory(std::string_view description, const CategoryList& categories) const;
    // The entries stored on the day, in file order (empty when none or the day was not read).
    const std::vector<StoredEntry>& EntriesOn(Date date) const;

private:
    void CountFiling(std::string_view category, std::string_view description);
    void AddStored(int ymd, std::string_view category, std::string_view description, std::string_view amount);

    // description -> (category as stored -> count)
    std::unordered_map<std::string, std::unordered_map<std::string, int>> filed_;
    std::unordered_map<int, std::vector<StoredEntry>> days_;  // yyyymmdd -> entries
};
