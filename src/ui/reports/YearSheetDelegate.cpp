/*
 * Paints the year table's cells with figures right-aligned, in a plain or bold version of one
 * font. A selected cell gets its own fill and, when focused, an outline. FigureWidth measures with
 * the same font objects, so callers size columns to what paint draws.
 */
#include "ui/reports/YearSheetDelegate.h"

#include <QPainter>

namespace {

// The selection fill replaces any background colour the model supplies.
const QColor kSelected(204, 222, 246);
const QColor kFocusLine(96, 128, 184);

QFont Bold(QFont font) {
    font.setBold(true);
    return font;
}

}  // namespace

YearSheetDelegate::YearSheetDelegate(const QFont& font, QObject* parent)
    : QStyledItemDelegate(parent), plain_(font), bold_(Bold(font)) {}

int YearSheetDelegate::FigureWidth(const QString& text, bool bold) const {
    return (bold ? bold_ : plain_).Width(text);
}

void YearSheetDelegate::paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const {
    const QRect r = opt.rect;
    const bool selected = opt.state & QStyle::State_Selected;
    const QVariant background = index.data(Qt::BackgroundRole);
    if (selected)
        p->fillRect(r, kSelected);
    else if (background.isValid())
        p->fillRect(r, background.value<QColor>());
    // Only the selected cell that also has focus gets the outline, drawn 1 pixel inside the cell's
    // right and bottom edges.
    if (selected && (opt.state & QStyle::State_HasFocus)) {
        p->setPen(kFocusLine);
        p->drawRect(r.adjusted(0, 0, -1, -1));
    }
    const QVariant font = index.data(Qt::FontRole);
    // Only the bold flag of the model's font is used; every other font attribute is ignored.
    const bool bold = font.isValid() && font.value<QFont>().bold();
    const QVariant fg = index.data(Qt::ForegroundRole);
    p->setPen(fg.isValid() ? fg.value<QColor>() : QColor(Qt::black));
    (bold ? bold_ : plain_).DrawRight(*p, r, index.data(Qt::DisplayRole).toString(), kPadding);
}
