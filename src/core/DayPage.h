#pragma once

#include <array>
#include <string>
#include <vector>

// The entries of one day as the page holds them: data rows of four CP932 cells (category, description,
// amount, memo). There is always at least one row; an empty day is one empty row.
class DayPage {
public:
    using Row = std::array<std::string, 4>;
    enum Column { kCategory = 0, kDescription = 1, kAmount = 2, kMemo = 3 };

    DayPage() : rows_(1) {}
    void Clear() { rows_.assign(1, Row{}); }
    int RowCount() const { return static_cast<int>(rows_.size()); }
    const Row& RowAt(int i) const { return rows_[i]; }
    Row& RowAt(int i) { return rows_[i]; }
    const std::string& Cell(int row, int col) const { return rows_[row][col]; }
    void SetCell(int row, int col, std::string text) { rows_[row][col] = std::move(text); }
    void AppendRow() { rows_.emplace_back(); }
    void InsertRow(int before) { rows_.insert(rows_.begin() + before, Row{}); }
    void RemoveRow(int i) {
        rows_.erase(rows_.begin() + i);
        if (rows_.empty()) rows_.emplace_back();
    }
    const std::vector<Row>& Rows() const { return rows_; }

private:
    std::vector<Row> rows_;
};
