/*
 * Heading row that paints each fixed, unclickable section itself: a background, the grid lines on
 * its right and bottom edges, and the model's heading text.
 */
#include "ui/common/SkinHeader.h"

#include <algorithm>

#include <QPainter>

#include "ui/common/Skin.h"

SkinHeader::SkinHeader(int height, QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(false);
    setHighlightSections(false);
    setFixedHeight(height);
    setSectionResizeMode(QHeaderView::Fixed);
}

void SkinHeader::paintSection(QPainter* p, const QRect& rect, int logicalIndex) const {
    static const QColor kGridLine(216, 216, 216);
    const QImage& bg = Artwork::Get().toprowbg;
    // At most the top 26 rows of the heading picture are stretched over the cell, so a 52 × 30
    // picture is drawn from its 52 × 26 top part.
    if (bg.isNull())
        p->fillRect(rect, QColor(234, 240, 248));
    else
        p->drawImage(rect, bg, QRect(0, 0, bg.width(), std::min(bg.height(), 26)));
    p->setPen(kGridLine);
    p->drawLine(rect.topRight(), rect.bottomRight());
    p->drawLine(rect.bottomLeft(), rect.bottomRight());
    const QString text = model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString();
    const QFontMetrics fm(font());
    p->setPen(Qt::black);
    // Centres the text line: for a cell from top 0 to bottom 25 (26 high) and a 14-pixel font, y =
    // (26 − 14) / 2 = 6.
    const int y = rect.top() + (rect.bottom() + 1 - rect.top() - fm.height()) / 2;
    p->drawText(QRect(rect.left() + 2, y, rect.width() - 2, fm.height()), Qt::AlignLeft | Qt::AlignTop, text);
}
