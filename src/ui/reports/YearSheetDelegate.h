#pragma once

#include <QStyledItemDelegate>

#include "ui/reports/FigureRuns.h"

// Paints the year table's cells straight: the background (the highlight for the current cell), the figure
// right-aligned in its colour and weight. Four hundred cells through the style's item painting cost a frame.
class YearSheetDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Room between a figure and its cell's sides.
    static constexpr int kPadding = 5;

    YearSheetDelegate(const QFont& font, QObject* parent);

    // The width of a figure as the cells draw it, in the plain or the bold weight.
    int FigureWidth(const QString& text, bool bold) const;
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override;

private:
    mutable FigureRuns plain_, bold_;
};
