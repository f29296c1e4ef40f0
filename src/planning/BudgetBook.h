#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Amount.h"
#include "core/FileError.h"

// Standing monthly budgets by category name (CP932), and the categories whose budget carries over. Names are
// matched ignoring letter case, like the category list; a budget whose category is no longer listed is kept
// so that it shows again when the category returns.
class BudgetBook {
public:
    struct Entry {
        std::string category;
        Money amount = 0;
        bool operator==(const Entry&) const = default;
    };
    // The budget of category carries over from the accounting month fromMonth on (its naming year and month
    // as yyyymm; that month itself carries nothing in).
    struct Carry {
        std::string category;
        int fromMonth = 0;
        bool operator==(const Carry&) const = default;
    };

    const std::vector<Entry>& Entries() const { return entries_; }
    // The budget of the first entry whose name equals category ignoring case.
    std::optional<Money> Find(std::string_view category) const;
    // Sets or (with nullopt) removes the budget of category; an existing entry keeps its place and spelling.
    void Set(std::string_view category, std::optional<Money> amount);
    void Append(Entry e) { entries_.push_back(std::move(e)); }

    const std::vector<Carry>& Carries() const { return carries_; }
    // The month from which category's budget carries over; nullopt when it does not.
    std::optional<int> CarryFrom(std::string_view category) const;
    // Switches carrying over on from fromMonth (yyyymm), or off with nullopt.
    void SetCarry(std::string_view category, std::optional<int> fromMonth);
    void AppendCarry(Carry c) { carries_.push_back(std::move(c)); }

    bool operator==(const BudgetBook&) const = default;

private:
    std::vector<Entry> entries_;
    std::vector<Carry> carries_;
};

// The name field of a carry-over line: this mark ("[繰り越す]", CP932), then the category.
const std::string& CarryMark();

// What reading the budget file gave: the entries that could be read, and whether anything was wrong.
struct BudgetRead {
    BudgetBook book;
    MaybeError error;      // the file exists but could not be read
    int damagedLines = 0;  // lines that are neither "category,amount" with a usable amount nor carry lines
    bool Damaged() const { return error.has_value() || damagedLines > 0; }
};

std::filesystem::path BudgetFilePath(const std::filesystem::path& userDir);  // user/budget.csv
BudgetRead ReadBudgets(const std::filesystem::path& file);
std::string BudgetFileBytes(const BudgetBook& book);
MaybeError WriteBudgets(const std::filesystem::path& file, const BudgetBook& book);
