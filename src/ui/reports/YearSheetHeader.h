#pragma once

#include <QHeaderView>

// The year table's headings: across the top, the months on the heading picture in up to two centred lines
// (the second smaller and in colour); down the side, the row labels with their pictures, drawn like cells.
// The heading of the current cell's row and column is tinted, so the eye finds both in a wide table. The
// size is set by the window (SetBreadth) rather than measured from every section.
class YearSheetHeader : public QHeaderView {
    Q_OBJECT
public:
    // Where a row label starts, after the place of its picture.
    static constexpr int kLabelLeft = 24;

    YearSheetHeader(Qt::Orientation orientation, QWidget* parent);

    // The height of the top heading, or the width of the side one.
    void SetBreadth(int breadth);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override;

private:
    bool IsCurrent(int logicalIndex) const;

    int breadth_ = 21;
};
