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
#include "core/FileError.h"
#include "importing/StatementLine.h"

// What the stored ledger says about statement lines: which category a description was filed under most
// often, and which (day, amount, description) entries are there already. Texts are CP932 as stored.
class LedgerIndex {
public:
    // How many month files the category guess looks back over: a year of filing habits names the category
    // a description is filed under today, and keeps the review quick on a ledger of many years.
    static constexpr int kGuessMonths = 12;

    // Reads what the statement lines ask about, each month file once: for the guess, the kGuessMonths
    // newest month files (yyyymm.csv) up to the month of the latest dated line (the newest of the folder
    // when no line has a date); for the duplicate check, the month files of the lines' days. Only entries
    // with one of the lines' descriptions are kept. The first file that cannot be read stops it.
    MaybeError Load(const std::filesystem::path& dataDir, const std::vector<StatementLine>& lines);
    // Adds one stored line's fields (date, category, description, amount) to both the guess and the
    // duplicate check.
    void AddEntry(std::string_view date, std::string_view category, std::string_view description,
                  std::string_view amount);

    // The list's name of the category most often stored with this description (ties: the one first in the
    // list); else the first category whose description suggestions hold it (letter case ignored); else empty.
    std::string GuessCategory(std::string_view description, const CategoryList& categories) const;
    // True when the day holds an entry with this description and an amount of the same size (the sign of a
    // stored amount follows its category, so only the size is compared).
    bool HoldsEntry(Date date, Money amount, std::string_view description) const;

private:
    static std::string EntryKey(std::string_view ymd, Money size, std::string_view description);
    void CountFiling(std::string_view category, std::string_view description);
    void AddStored(std::string_view date, std::string_view description, std::string_view amount);

    // description -> (category as stored -> count)
    std::unordered_map<std::string, std::unordered_map<std::string, int>> filed_;
    std::unordered_set<std::string> entries_;
};
