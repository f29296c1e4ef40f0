#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "categories/CategoryList.h"
#include "core/Amount.h"
#include "core/Dates.h"
#include "core/FileError.h"

// What the stored ledger says about statement lines: which category a description was filed under most
// often, and which (day, amount, description) entries are there already. Built in one pass over every month
// file; texts are CP932 as stored.
class LedgerIndex {
public:
    // Reads every month file (yyyymm.csv) of the data folder; the first file that cannot be read stops it.
    MaybeError Load(const std::filesystem::path& dataDir);
    // Adds one stored line's fields (date, category, description, amount).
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

    // description -> (category as stored -> count)
    std::unordered_map<std::string, std::unordered_map<std::string, int>> filed_;
    std::unordered_set<std::string> entries_;
};
