#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QAbstractTableModel>
#include <QString>

#include "categories/CategoryPictures.h"
#include "core/AccountingPeriod.h"
#include "reports/YearSheet.h"
#include "reports/YearSheetText.h"

// The year sheet as its table shows it and a screen reader reads it: a column per accounting month, then 合計
// and 月平均; a row per line of the sheet, its label and picture as the row heading; every figure written as
// the main window writes money (averages to the whole yen). A month heading reads "2026年1月"
// ("2026年1月(途中)" while the month is not over); its second line on screen marks such a month, and the
// average's counts the months it averages.
class YearSheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kTotalColumn = kYearMonths;
    static constexpr int kAverageColumn = kYearMonths + 1;
    static constexpr int kColumns = kYearMonths + 2;

    using QAbstractTableModel::QAbstractTableModel;

    // pictures may be null: no pictures then.
    void SetSheet(const YearSheet& sheet, const CategoryPictures* pictures);

    // What the row holds (a category, or a total this year, last year or the change).
    YearLineKind KindOf(int row) const { return rows_[static_cast<size_t>(row)].kind; }
    // The accounting month whose figure the cell shows: the column's, a year before for a last year's row;
    // none for 合計 and 月平均.
    std::optional<AccountingPeriod> PeriodAt(const QModelIndex& index) const;
    // The months the averages of this year's rows are taken over.
    int AveragedMonths() const { return averagedMonths_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        QString label;
        YearLineKind kind = YearLineKind::Category;
        QPixmap picture;
        std::array<QString, kColumns> cells;
    };
    std::vector<Row> rows_;
    std::array<QString, kColumns> headings_;  // as read out and printed
    std::array<QString, kColumns> titles_;    // the heading's first line on screen
    std::array<QString, kColumns> notes_;     // and its second
    std::array<AccountingPeriod, kYearMonths> months_{}, lastYear_{};
    std::array<bool, kYearMonths> notOver_{};
    int averagedMonths_ = 0;
};
