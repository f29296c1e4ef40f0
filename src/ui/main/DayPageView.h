#pragma once

#include <QHeaderView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include "ui/common/EditableGrid.h"

class DayPageModel;

// The heading row: img_toprowbg stretched over each cell, the heading text at x + 2, vertically centred.
class DayPageHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit DayPageHeader(QWidget* parent);
    // The row's height is fixed, so the view needs no measuring of the heading texts for it.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override;
};

// Draws the cells (colours, picture before the category, borders) and makes the pick-list and text editors.
class DayPageDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    DayPageDelegate(DayPageModel* model, QObject* parent);
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& opt,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& opt,
                              const QModelIndex& index) const override;
    QWidget* currentEditor() const { return editor_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    DayPageModel* model_;
    mutable QPointer<QWidget> editor_;
};

// The day page grid (maingrid).
class DayPageView : public EditableGrid<QTableView> {
    Q_OBJECT
public:
    // The grid and its heading take cellFont before the model comes, so that no other font is measured.
    DayPageView(DayPageModel* model, const QFont& cellFont, QWidget* parent);
    DayPageModel* pageModel() const { return model_; }
    DayPageDelegate* pageDelegate() const { return delegate_; }

    bool IsEditing() const;
    // The selected cell last in reading order (bottom-right of the selection), or invalid.
    QModelIndex TargetCell() const;
    // The lowest row with a selected cell in column 1, 2 or 3; -1 when none.
    int LowestSelectedRowOutsideCategory() const;
    QPoint lastPointerDown() const { return lastDown_; }
    // Moves to the next cell to the right, wrapping to the next row's first cell, appending a row at the end.
    void MoveNextCell();

signals:
    void pageContextMenu(const QPoint& globalPos);
    // A row the grid added itself (Insert, Enter after the last memo), empty.
    void rowAdded(int row);

protected:
    QWidget* CurrentEditor() const override;
    void StepNext() override { MoveNextCell(); }
    void InsertRow() override;
    void mousePressEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    bool viewportEvent(QEvent* e) override;

private:
    DayPageModel* model_;
    DayPageDelegate* delegate_;
    QPoint lastDown_{-1, -1};
    void KeepTopRowWhole();
};
