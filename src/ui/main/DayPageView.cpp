#include "ui/main/DayPageView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include "core/Cp932.h"
#include "ui/common/Skin.h"
#include "ui/common/TextCodec.h"
#include "ui/main/DayPageModel.h"

namespace {
const QColor kBorder(216, 216, 216);
constexpr int kRowHeight = 26;
}  // namespace

DayPageHeader::DayPageHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(false);
    setHighlightSections(false);
    setFixedHeight(kRowHeight);
    setSectionResizeMode(QHeaderView::Fixed);
}

QSize DayPageHeader::sizeHint() const { return {length(), kRowHeight}; }

void DayPageHeader::paintEvent(QPaintEvent* e) {
    QHeaderView::paintEvent(e);
    // Beyond the last column the heading row is plain page, as below it.
    const int end = sectionViewportPosition(count() - 1) + sectionSize(count() - 1);
    if (end < viewport()->width()) {
        QPainter p(viewport());
        p.fillRect(QRect(end, 0, viewport()->width() - end, height()), Qt::white);
    }
}

void DayPageHeader::paintSection(QPainter* p, const QRect& rect, int logicalIndex) const {
    const QImage& bg = Artwork::Get().toprowbg;
    p->drawImage(rect, bg, QRect(0, 0, bg.width(), kRowHeight));
    const QString text = model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString();
    const QFontMetrics fm(font());
    p->setPen(Qt::black);
    const int y = rect.top() + (rect.bottom() + 1 - rect.top() - fm.height()) / 2;
    p->drawText(QRect(rect.left() + 2, y, rect.width() - 2, fm.height()), Qt::AlignLeft | Qt::AlignTop, text);
    // Heading cells get the same right border as the cells below them.
    if (logicalIndex < count() - 1) {
        p->setPen(kBorder);
        p->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    }
}

DayPageDelegate::DayPageDelegate(DayPageModel* model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

void DayPageDelegate::paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const {
    const QRect r = opt.rect;
    const bool selected = opt.state & QStyle::State_Selected;
    QColor bg = index.data(Qt::BackgroundRole).value<QColor>();
    QColor fg = index.data(Qt::ForegroundRole).value<QColor>();
    if (selected) {
        bg = opt.palette.color(QPalette::Highlight);
        fg = opt.palette.color(QPalette::HighlightedText);
    }
    p->fillRect(r, bg);
    int textLeft = r.left() + 2;
    const QVariant deco = index.data(Qt::DecorationRole);
    if (deco.canConvert<QPixmap>()) {
        const QPixmap pm = deco.value<QPixmap>();
        if (!pm.isNull()) {
            p->drawPixmap(r.left() + 2, r.top() + (r.height() - pm.height()) / 2, pm);
            textLeft += pm.width() + 2;
        }
    }
    p->setPen(fg);
    p->setFont(opt.font);
    const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    const QRect tr(textLeft, r.top(), r.right() - 3 - textLeft, r.height());
    p->drawText(tr, int(align),
                opt.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, tr.width()));
    p->setPen(kBorder);
    if (index.column() < 3) p->drawLine(r.right() - 1 + 1, r.top(), r.right() - 1 + 1, r.bottom());
    if (index.row() == index.model()->rowCount() - 1)
        p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
}

QWidget* DayPageDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                       const QModelIndex& index) const {
    QWidget* ed = nullptr;
    if (index.column() == 0 || index.column() == 1) {
        // Pick lists only: nothing can be typed.
        auto* combo = new QComboBox(parent);
        combo->setEditable(false);
        const CategoryList& cats = model_->categories();
        if (index.column() == 0) {
            for (const auto& n : cats.Names()) combo->addItem(FromCp932(n));
        } else {
            const int p = cats.IndexOf(model_->page().Cell(index.row(), 0));
            if (p >= 0 && p < kMaxCategories)
                for (const auto& s : cats.Suggestions(p)) combo->addItem(FromCp932(s));
        }
        // Enter on the open list ends the edit and moves on in one press, as Enter does on a closed one.
        combo->view()->installEventFilter(const_cast<DayPageDelegate*>(this));
        connect(combo, &QComboBox::activated, this, [this, combo] {
            const bool byEnter = combo->property("enterPressed").toBool();
            combo->setProperty("enterPressed", false);
            emit const_cast<DayPageDelegate*>(this)->commitData(combo);
            emit const_cast<DayPageDelegate*>(this)->closeEditor(
                combo, byEnter ? QAbstractItemDelegate::SubmitModelCache : QAbstractItemDelegate::NoHint);
        });
        ed = combo;
    } else {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        if (index.column() == 2) line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ed = line;
    }
    // A screen reader names the cell editor after its column (費目, 摘要, 金額, メモ).
    ed->setAccessibleName(index.model()->headerData(index.column(), Qt::Horizontal).toString());
    editor_ = ed;
    return ed;
}

bool DayPageDelegate::eventFilter(QObject* o, QEvent* e) {
    // A pick list's drop-down view only notes Enter; the list itself still handles the key.
    auto* combo = qobject_cast<QComboBox*>(editor_.data());
    if (combo && o == combo->view()) {
        // The list takes Enter while the key is offered as a short cut, before it arrives as a key press.
        if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) combo->setProperty("enterPressed", true);
        }
        return false;
    }
    return QStyledItemDelegate::eventFilter(o, e);
}

void DayPageDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // The cell's entry is found ignoring letter case, as the category lookup does.
        const std::string cell = model_->page().Cell(index.row(), index.column());
        int i = -1;
        for (int k = 0; k < combo->count() && i < 0; ++k)
            if (auto item = ToCp932(combo->itemText(k)); item && SameTextCI(*item, cell)) i = k;
        // Leaving the list on the entry the cell already names changes nothing.
        combo->setProperty("cellEntry", i);
        combo->setCurrentIndex(i >= 0 ? i : (combo->count() > 0 ? 0 : -1));
        if (combo->count() > 0) QTimer::singleShot(0, combo, [combo] { combo->showPopup(); });
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(text);
    }
}

void DayPageDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                   const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (combo->count() == 0 || combo->currentIndex() < 0) return;  // an empty pick list sets nothing
        if (combo->currentIndex() == combo->property("cellEntry").toInt()) return;
        model->setData(index, combo->currentText(), Qt::EditRole);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        model->setData(index, line->text(), Qt::EditRole);
    }
}

void DayPageDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& opt,
                                           const QModelIndex&) const {
    editor->setGeometry(opt.rect.adjusted(0, 0, -1, -1));
}

DayPageView::DayPageView(DayPageModel* model, const QFont& cellFont, QWidget* parent)
    : EditableGrid<QTableView>(parent), model_(model), delegate_(new DayPageDelegate(model, this)) {
    setFont(cellFont);
    setHorizontalHeader(new DayPageHeader(this));
    horizontalHeader()->setFont(cellFont);
    // Hidden before the model comes, so that no row number is measured for a column never shown.
    verticalHeader()->hide();
    setModel(model);
    setItemDelegate(delegate_);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    setShowGrid(false);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    // Whole rows: the top row never sits half under the heading.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const int widths[4] = {120, 120, 120, 348};
    for (int c = 0; c < 4; ++c) setColumnWidth(c, widths[c]);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
    setFrameShape(QFrame::NoFrame);
    // A refused text closes the editor like any other, which then opens again on the old text.
    connect(model, &DayPageModel::editRefused, this,
            [this](int row, int col) { ReopenAfterClose(model_->index(row, col)); });
}

bool DayPageView::IsEditing() const {
    return state() == QAbstractItemView::EditingState && delegate_->currentEditor();
}

QWidget* DayPageView::CurrentEditor() const { return delegate_->currentEditor(); }

QModelIndex DayPageView::TargetCell() const {
    QModelIndex best;
    for (const QModelIndex& i : selectionModel()->selectedIndexes()) {
        if (!best.isValid() || i.row() > best.row() || (i.row() == best.row() && i.column() > best.column()))
            best = i;
    }
    if (!best.isValid() && currentIndex().isValid() && selectionModel()->isSelected(currentIndex()))
        best = currentIndex();
    return best;
}

int DayPageView::LowestSelectedRowOutsideCategory() const {
    int row = -1;
    for (const QModelIndex& i : selectionModel()->selectedIndexes())
        if (i.column() >= 1 && i.row() > row) row = i.row();
    return row;
}

void DayPageView::MoveNextCell() {
    QModelIndex cur = currentIndex();
    if (!cur.isValid()) return;
    int r = cur.row(), c = cur.column() + 1;
    if (c > 3) {
        c = 0;
        ++r;
        if (r >= model_->rowCount()) {
            model_->AppendRow();
            emit rowAdded(r);
        }
    }
    setCurrentIndex(model_->index(r, c));
}

void DayPageView::InsertRow() {
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    model_->InsertRowBefore(row);
    emit rowAdded(row);
    setCurrentIndex(model_->index(row, currentIndex().isValid() ? currentIndex().column() : 0));
}

void DayPageView::mousePressEvent(QMouseEvent* e) {
    lastDown_ = e->position().toPoint();
    QTableView::mousePressEvent(e);
}

void DayPageView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    KeepTopRowWhole();
}

bool DayPageView::viewportEvent(QEvent* e) {
    // Qt repaints every cell when the window turns active or inactive, for the selection's inactive colours;
    // with none of those, that is a whole page drawn again each time a window opens over the main one.
    const bool activation = e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate;
    if (activation && palette().isEqual(QPalette::Active, QPalette::Inactive)) return false;
    return EditableGrid<QTableView>::viewportEvent(e);
}

void DayPageView::updateGeometries() {
    QTableView::updateGeometries();
    KeepTopRowWhole();
}

void DayPageView::KeepTopRowWhole() {
    // Scrolled to the end, Qt lines the last row up with the lower edge and cuts the top row under the
    // heading; start the page at a whole row instead (the last row still shows whole, with room below it).
    const QScrollBar* bar = verticalScrollBar();
    if (bar->maximum() == 0 || bar->value() != bar->maximum() || bar->value() >= model_->rowCount()) return;
    const int whole = verticalHeader()->sectionPosition(bar->value());
    if (verticalHeader()->offset() == whole) return;
    verticalHeader()->setOffset(whole);
    viewport()->update();
}

void DayPageView::contextMenuEvent(QContextMenuEvent* e) { emit pageContextMenu(e->globalPos()); }
