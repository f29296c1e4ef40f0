/*
 * Holds the look and cell handling shared by the planning tables. StyleSkinTable fixes the header,
 * row height, scroll bars and colours. PlanningCellDelegate edits a cell with a combo when the
 * item carries kChoicesRole and with a line edit otherwise. It passes the finished text to its
 * accept callback instead of writing the model, and paints a percentage bar for items carrying
 * kBarRole. MoneyText turns an optional amount into cell text.
 */
#include "ui/planning/PlanningTable.h"

#include "reports/ChartPalette.h"
#include "ui/common/Skin.h"
#include "ui/common/SkinHeader.h"
#include "ui/common/TextCodec.h"
#include "ui/common/UiText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QTableWidget>

namespace {

// The header and every row use this same height, so the heading lines up with the rows.
constexpr int kRowHeight = 21;

// The column's heading text becomes the editor's accessible name.
QString ColumnName(const QModelIndex& index) {
    return index.model()->headerData(index.column(), Qt::Horizontal).toString();
}

}  // namespace

// An amount that is absent shows as "---" rather than as zero.
QString MoneyText(std::optional<Money> value) {
    return value ? FromUtf8(FormatTotal(*value)) : QStringLiteral("---");
}

void StyleSkinTable(QTableWidget* t) {
    t->setHorizontalHeader(new SkinHeader(kRowHeight, t));
    // The last column takes the width the scroll bar leaves unused, so the heading ends where the grid does.
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->hide();
    // Rows can't be resized, so each row stays at kRowHeight.
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->verticalHeader()->setMinimumSectionSize(kRowHeight);
    t->verticalHeader()->setDefaultSectionSize(kRowHeight);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setStyleSheet(
        QStringLiteral("QTableWidget { gridline-color: rgb(216, 216, 216); "
                       "border: 1px solid rgb(200, 209, 224); background: white; "
                       "selection-background-color: rgb(204, 222, 246); selection-color: black; }"));
}

QWidget* PlanningCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& opt,
                                            const QModelIndex& index) const {
    const QVariant choices = index.data(kChoicesRole);
    if (choices.isValid()) {
        auto* combo = new QComboBox(parent);
        combo->addItems(choices.toStringList());
        combo->setFont(opt.font);
        combo->setAccessibleName(ColumnName(index));
        return combo;
    }
    auto* edit = new QLineEdit(parent);
    edit->setFont(opt.font);
    edit->setFrame(false);
    edit->setAccessibleName(ColumnName(index));
    return edit;
}

void PlanningCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // The raw value in Qt::UserRole is preferred over the displayed text, so an edit starts from
    // the stored form when an item has one.
    const QString stored = index.data(Qt::UserRole).isValid() ? index.data(Qt::UserRole).toString()
                                                              : index.data(Qt::DisplayRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // findText gives -1 for a text that is not in the list; std::max turns that into the first
        // item.
        combo->setCurrentIndex(std::max(0, combo->findText(stored)));
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(stored);
        // The text is selected so that typing replaces it.
        edit->selectAll();
    }
}

void PlanningCellDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                        const QModelIndex& index) const {
    QString text;
    // The model argument is ignored, and the cell changes only if the window's accept fills it.
    if (auto* combo = qobject_cast<QComboBox*>(editor)) text = combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) text = edit->text();
    // The window fills the cell itself when it takes the text; a refused text leaves the old one.
    if (accept) accept(index, text);
}

void PlanningCellDelegate::paint(QPainter* p, const QStyleOptionViewItem& opt,
                                 const QModelIndex& index) const {
    const QVariant bar = index.data(kBarRole);
    if (!bar.isValid()) {
        QStyledItemDelegate::paint(p, opt, index);
        return;
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    // Room the width of "100%" plus 4 px is kept at the right whenever there is text, so the bars
    // end at the same place. With empty text the bar takes the full cell.
    const int textWidth = text.isEmpty() ? 0 : opt.fontMetrics.horizontalAdvance(QStringLiteral("100%")) + 4;
    const QRect r = opt.rect.adjusted(3, 5, -3 - textWidth, -5);
    p->fillRect(opt.rect, Qt::white);
    p->fillRect(r, QColor(236, 240, 246));
    const int percent = bar.toInt();
    // The bar is capped at 100%. In a 200 px track, 40 gives 80 px, while 150 gives the full 200
    // px.
    const int w = r.width() * std::min(percent, 100) / 100;
    // Any value over 100 is drawn in red; otherwise the bar uses palette colour 3.
    const QColor fill = percent > 100 ? QColor(220, 40, 40) : AppChartPalette().Color(3);
    p->fillRect(QRect(r.left(), r.top(), w, r.height()), fill);
    p->setPen(QColor(180, 190, 205));
    // The rectangle is shrunk by one pixel so the outline lands inside the track's edges.
    p->drawRect(r.adjusted(0, 0, -1, -1));
    if (!text.isEmpty()) {
        p->setPen(opt.palette.color(QPalette::Text));
        p->setFont(opt.font);
        // The text is right-aligned 3 px from the cell's edge, inside the room kept free of the
        // bar.
        p->drawText(opt.rect.adjusted(0, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, text);
    }
}
