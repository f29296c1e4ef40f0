/*
 * Turns a YearSheet into the rows and columns the year table shows. SetSheet does all the work
 * inside one model reset: it keeps the sheet's months, last year's months and the not-over flags,
 * builds each column's heading, title and note, and writes every figure as text once. After that,
 * data and headerData only look up stored strings and colours. A row's line kind picks its grey or
 * bold through LineLook, for its cells and its row heading alike. PeriodAt maps a month cell back
 * to its accounting month.
 */
#include "ui/reports/YearSheetModel.h"

#include <QColor>
#include <QFont>

#include "ui/common/TextCodec.h"

namespace {

const QColor kTotalBackground(244, 246, 250);
const QColor kNotOverBackground(255, 248, 226);
const QColor kLastYearText(96, 96, 96);

// What a line's kind gives both its cells and its heading: last year's figures grey, this year's totals bold.
QVariant LineLook(YearLineKind kind, int role) {
    // LastYear lines are grey and every other kind is black. Only ThisYear gets a font; every
    // other kind gets none, so the view keeps its own.
    if (role == Qt::ForegroundRole) return kind == YearLineKind::LastYear ? kLastYearText : QColor(Qt::black);
    if (role == Qt::FontRole && kind == YearLineKind::ThisYear) {
        // Only bold is set; YearSheetHeader resolves the rest from its own font.
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    return {};
}

}  // namespace

void YearSheetModel::SetSheet(const YearSheet& sheet, const CategoryPictures* pictures) {
    // Views are told before any member changes, so none reads a half-replaced sheet.
    beginResetModel();
    rows_.clear();
    months_ = sheet.months;
    lastYear_ = sheet.lastYear;
    notOver_ = sheet.notOver;
    averagedMonths_ = 0;
    // With five months flagged, averagedMonths_ is 5 and the average column's note reads 5か月; with
    // none, the note stays empty.
    for (bool averaged : sheet.averaged) averagedMonths_ += averaged ? 1 : 0;

    for (int m = 0; m < kYearMonths; ++m) {
        titles_[m] = FromCp932(YearMonthHeading(sheet.months[m]));
        // The read-out heading carries the 途中 mark in brackets after the title; on screen, the
        // mark goes in a separate note line instead.
        headings_[m] = sheet.notOver[m] ? titles_[m] + QStringLiteral("(途中)") : titles_[m];
        notes_[m] = sheet.notOver[m] ? QStringLiteral("途中") : QString();
    }
    // The total and average columns have fixed titles, the same read out as on screen.
    headings_[kTotalColumn] = titles_[kTotalColumn] = QStringLiteral("合計");
    headings_[kAverageColumn] = titles_[kAverageColumn] = QStringLiteral("月平均");
    notes_[kTotalColumn].clear();
    notes_[kAverageColumn] = averagedMonths_ ? QStringLiteral("%1か月").arg(averagedMonths_) : QString();

    for (const YearSheetLine& line : YearSheetLines(sheet)) {
        Row row;
        row.label = FromCp932(line.label);
        row.kind = line.kind;
        // With no pictures, or a negative position, the row keeps a null pixmap and headerData
        // gives no DecorationRole for it.
        if (pictures && line.position >= 0) row.picture = pictures->DrawnPixmap(line.position);
        for (int m = 0; m < kYearMonths; ++m)
            row.cells[m] = FromUtf8(YearFigureMoneyText(line.figures->months[m]));
        row.cells[kTotalColumn] = FromUtf8(YearFigureMoneyText(line.figures->total));
        row.cells[kAverageColumn] = FromUtf8(YearAverageMoneyText(line.figures->average));
        rows_.push_back(std::move(row));
    }
    endResetModel();
}

std::optional<AccountingPeriod> YearSheetModel::PeriodAt(const QModelIndex& index) const {
    // Only month columns map to a period. 合計, 月平均 and rows out of range give none.
    if (!index.isValid() || index.column() >= kYearMonths || index.row() >= rowCount()) return std::nullopt;
    return KindOf(index.row()) == YearLineKind::LastYear ? lastYear_[index.column()]
                                                         : months_[index.column()];
}

int YearSheetModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int YearSheetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

Qt::ItemFlags YearSheetModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant YearSheetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumns) return {};
    const Row& row = rows_[static_cast<size_t>(index.row())];
    const int c = index.column();
    switch (role) {
        case Qt::DisplayRole:
            return row.cells[c];
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        case Qt::BackgroundRole:
            // A not-over month's colour wins over a total row's, so a total cell in such a month
            // takes the not-over colour.
            if (c < kYearMonths && notOver_[c]) return kNotOverBackground;
            if (row.kind != YearLineKind::Category) return kTotalBackground;
            return {};
        default:
            return LineLook(row.kind, role);
    }
}

QVariant YearSheetModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal) {
        if (section < 0 || section >= kColumns) return {};
        switch (role) {
            case Qt::DisplayRole:
                // A title and its note are joined by a newline, which YearSheetHeader splits into
                // two lines.
                return notes_[section].isEmpty() ? titles_[section]
                                                 : titles_[section] + QLatin1Char('\n') + notes_[section];
            case Qt::AccessibleTextRole:
                // Screen readers get the one-line heading with its bracketed mark.
                return headings_[section];
            case Qt::BackgroundRole:
                if (section < kYearMonths && notOver_[section]) return kNotOverBackground;
                return {};
            default:
                return {};
        }
    }
    if (section < 0 || section >= rowCount()) return {};
    const Row& row = rows_[static_cast<size_t>(section)];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return row.label;
        case Qt::DecorationRole:
            return row.picture.isNull() ? QVariant() : QVariant(row.picture);
        case Qt::BackgroundRole:
            // Only non-category rows get a background, matching their cells.
            return row.kind == YearLineKind::Category ? QVariant() : QVariant(kTotalBackground);
        default:
            return LineLook(row.kind, role);
    }
}
