#pragma once

#include <vector>

#include <QAbstractTableModel>

#include "categories/CategoryList.h"
#include "importing/ImportRows.h"

// The review grid's rows: 取り込む (check box), 日付, 費目, 摘要, 金額, メモ, 状態. 費目, 摘要 and メモ can
// be edited; a row that cannot be imported has no check box to tick.
class ImportReviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kCheck, kDate, kCategory, kDescription, kAmount, kMemo, kState, kColumns };

    ImportReviewModel(std::vector<ReviewRow> rows, const CategoryList& categories, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    const std::vector<ReviewRow>& rows() const { return rows_; }
    const CategoryList& categories() const { return categories_; }
    int CheckedCount() const;

signals:
    void CheckedChanged();

private:
    void Restate(int row);

    std::vector<ReviewRow> rows_;
    std::vector<QString> states_;  // the state column, kept with the rows
    const CategoryList& categories_;
};
