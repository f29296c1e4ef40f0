#pragma once

#include <functional>
#include <optional>

#include "core/Amount.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

class QTableWidget;

// Money as the main window writes it ("¥1,234", "▲ ¥1,234"); "---" for a figure too large to add up
// (nullopt).
QString MoneyText(std::optional<Money> value);

// The look the budget and fixed-cost windows share with the month summary: the heading picture behind the
// heading row, thin grey lines, 21-pixel rows, a white table with a light blue border.
void StyleSkinTable(QTableWidget* table);

// A text cell editor for the planning tables: the editor opens on the item's Qt::UserRole text (the stored
// form, e.g. "1234" for a cell shown as "¥1,234") and is named after its column for screen readers; accept()
// takes the typed text into the window, which fills the cell itself (a refused text leaves the old one).
class PlanningCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    std::function<void(const QModelIndex& index, const QString& text)> accept;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& opt,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override;

    // Cells with a bar: the share in Qt::UserRole + 1 (an int percent; no bar when unset), drawn with the
    // cell's text (the share in words) at its right.
    static constexpr int kBarRole = Qt::UserRole + 1;
    // Cells offering a pick list: the choices in Qt::UserRole + 2 (a QStringList).
    static constexpr int kChoicesRole = Qt::UserRole + 2;
};
