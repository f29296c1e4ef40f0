#pragma once

#include <functional>

#include <QHeaderView>
#include <QStyledItemDelegate>

class QTableWidget;

// The look the budget and fixed-cost windows share with the month summary: the heading picture behind the
// heading row, thin grey lines, 21-pixel rows, a white table with a light blue border.
void StyleSkinTable(QTableWidget* table);

// A text cell editor for the planning tables: the editor opens on the item's Qt::UserRole text (the stored
// form, e.g. "1234" for a cell shown as "¥1,234"); accept() decides whether the typed text is taken; Enter
// ends the edit and calls onEnter with the row.
class PlanningCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    std::function<bool(int row, int column, const QString& text)> accept;
    std::function<void(int row)> onEnter;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& opt,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override;

    // Cells with a bar: the share in Qt::UserRole + 1 (an int percent; no bar when unset).
    static constexpr int kBarRole = Qt::UserRole + 1;
    // Cells offering a pick list: the choices in Qt::UserRole + 2 (a QStringList).
    static constexpr int kChoicesRole = Qt::UserRole + 2;

protected:
    bool eventFilter(QObject* editor, QEvent* e) override;
};
