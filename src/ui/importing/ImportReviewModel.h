#pragma once

#include <vector>

#include <QAbstractTableModel>

#include "categories/CategoryList.h"
#include "categories/CategoryPictures.h"
#include "importing/ImportRows.h"

// The review grid's rows: 取り込む (check box), 日付, 費目, 摘要, 金額, メモ, 状態. 費目, 摘要 and メモ can
// be edited; a row that cannot be imported has no check box to tick. Each row's problem is kept with it, so
// that counting what goes in stays quick on a long statement.
class ImportReviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kCheck, kDate, kCategory, kDescription, kAmount, kMemo, kState, kColumns };
    // What the grid sorts by: statement order, the day, the text, the amount as stored.
    static constexpr int kSortRole = Qt::UserRole;
    // True for a row whose only want is a category.
    static constexpr int kNeedsCategoryRole = Qt::UserRole + 1;

    ImportReviewModel(std::vector<ReviewRow> rows, const CategoryList& categories, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The rows of another reading of the statement (its columns chosen again).
    void SetRows(std::vector<ReviewRow> rows);
    // Files the rows under one category; rows it makes importable are checked.
    void SetCategory(const std::vector<int>& rows, const QString& name);
    // Checks the rows that can be imported, or unchecks them all, by what the first of them shows now.
    void ToggleChecked(const std::vector<int>& rows);

    // Draws each category's picture beside its name, as the day page does.
    void ShowPictures(const CategoryPictures* pictures);

    const std::vector<ReviewRow>& rows() const { return rows_; }
    const CategoryList& categories() const { return categories_; }
    int CheckedCount() const;
    ImportTotals CheckedTotals() const;
    // Why the row cannot go in as it is, in full (empty when it can).
    QString Reason(int row) const;

signals:
    void CheckedChanged();

private:
    // Sets a row's text or category without telling; true when it changed.
    bool Edit(int row, int col, const QString& text);
    void Restate(int row);

    std::vector<ReviewRow> rows_;
    std::vector<ImportProblem> problems_;  // each row's BlockingProblem
    std::vector<CategoryKind> kinds_;      // each row's category kind
    std::vector<QString> states_;          // the state column
    std::vector<int> positions_;           // each row's category position, -1 for none
    const CategoryList& categories_;
    const CategoryPictures* pictures_ = nullptr;
};
