/*
 * Paints the year table's headings section by section from the model's header data: first a
 * background, then a tint if the section holds the current cell, then grid lines on the right and
 * bottom edges, then the text. Across the top, the text is split at its first newline into a title
 * and a smaller coloured note. Down the side, the label leaves room for a picture. SetBreadth
 * fixes the header's height or width and feeds sizeHint, so no section is measured.
 */
#include "ui/reports/YearSheetHeader.h"

#include <algorithm>

#include <QItemSelectionModel>
#include <QPainter>

#include "ui/common/Skin.h"

namespace {

const QColor kGridLine(216, 216, 216);
const QColor kCurrentTint(204, 222, 246, 150);
const QColor kNoteText(176, 84, 0);

}  // namespace

// No clicks, no built-in highlighting and no resizing; paintSection's own tint marks the current
// section instead.
YearSheetHeader::YearSheetHeader(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent) {
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Fixed);
}

void YearSheetHeader::SetBreadth(int breadth) {
    breadth_ = breadth;
    if (orientation() == Qt::Horizontal)
        setFixedHeight(breadth);
    else
        setFixedWidth(breadth);
    // Makes the layout ask sizeHint again now that breadth_ has changed.
    updateGeometry();
}

QSize YearSheetHeader::sizeHint() const {
    return orientation() == Qt::Horizontal ? QSize(length(), breadth_) : QSize(breadth_, length());
}

bool YearSheetHeader::IsCurrent(int logicalIndex) const {
    // With no selection model or no current cell, no section counts as current.
    const QModelIndex current = selectionModel() ? selectionModel()->currentIndex() : QModelIndex();
    if (!current.isValid()) return false;
    return (orientation() == Qt::Horizontal ? current.column() : current.row()) == logicalIndex;
}

void YearSheetHeader::paintSection(QPainter* p, const QRect& rect, int logicalIndex) const {
    const auto data = [&](int role) { return model()->headerData(logicalIndex, orientation(), role); };
    const QVariant background = data(Qt::BackgroundRole);
    if (orientation() == Qt::Horizontal) {
        const QImage& bg = Artwork::Get().toprowbg;
        if (bg.isNull())
            p->fillRect(rect, QColor(234, 240, 248));
        else
            p->drawImage(rect, bg, QRect(0, 0, bg.width(), std::min(bg.height(), 26)));
        if (background.isValid()) {
            QColor tint = background.value<QColor>();
            // The model's colour is laid over the picture at alpha 170, so the picture still shows
            // through.
            tint.setAlpha(170);
            p->fillRect(rect, tint);
        }
    } else {
        p->fillRect(rect, background.isValid() ? background.value<QColor>() : QColor(Qt::white));
    }
    // Drawn after either background, so the tint lies over both.
    if (IsCurrent(logicalIndex)) p->fillRect(rect, kCurrentTint);
    p->setPen(kGridLine);
    p->drawLine(rect.topRight(), rect.bottomRight());
    p->drawLine(rect.bottomLeft(), rect.bottomRight());

    const QString text = data(Qt::DisplayRole).toString();
    QFont font = this->font();
    // resolve fills what the model's font leaves unset from the header's font, so a font that only
    // sets bold keeps the header's family and size.
    if (const QVariant f = data(Qt::FontRole); f.isValid()) font = f.value<QFont>().resolve(font);
    const QVariant fg = data(Qt::ForegroundRole);
    const QColor ink = fg.isValid() ? fg.value<QColor>() : QColor(Qt::black);

    if (orientation() == Qt::Horizontal) {
        // The first line in the heading's font; a second one, if any, a size smaller in colour below it.
        const qsizetype cut = text.indexOf(QLatin1Char('\n'));
        const QString first = cut < 0 ? text : text.left(cut);
        QFont small = font;
        // A 12-pixel font gives 10. A font sized in points reports pixelSize -1, which gives
        // max(9, -3) = 9.
        small.setPixelSize(std::max(9, font.pixelSize() - 2));
        const int h1 = QFontMetrics(font).height(), h2 = cut < 0 ? 0 : QFontMetrics(small).height();
        // Centres the block of one or two lines: a 40-high section with h1 16 and h2 13 starts at
        // top + 5.
        int y = rect.top() + (rect.height() - h1 - h2) / 2;
        p->setFont(font);
        p->setPen(ink);
        p->drawText(QRect(rect.left(), y, rect.width(), h1), Qt::AlignHCenter | Qt::AlignTop, first);
        if (cut >= 0) {
            y += h1;
            p->setFont(small);
            p->setPen(kNoteText);
            p->drawText(QRect(rect.left(), y, rect.width(), h2), Qt::AlignHCenter | Qt::AlignTop,
                        text.mid(cut + 1));
        }
        return;
    }
    // Every label starts after the place of a built-in picture, so the labels line up with or without one.
    const int x = rect.left() + kLabelLeft;
    const QVariant deco = data(Qt::DecorationRole);
    if (deco.canConvert<QPixmap>()) {
        const QPixmap picture = deco.value<QPixmap>();
        // The picture sits 3 pixels in, centred vertically; the label's start does not depend on
        // it.
        if (!picture.isNull())
            p->drawPixmap(rect.left() + 3, rect.top() + (rect.height() - picture.height()) / 2, picture);
    }
    p->setFont(font);
    p->setPen(ink);
    // The text box stops 2 pixels short of the right edge, clear of the grid line.
    p->drawText(QRect(x, rect.top(), rect.right() - 2 - x, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                text);
}
