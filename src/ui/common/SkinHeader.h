#pragma once

#include <QHeaderView>

// The heading row of the windows' tables, drawn like the day page's: its heading picture stretched over each
// cell, a grid line right and below, the text at x + 2, vertically centred. Sections are fixed and not
// clickable.
class SkinHeader : public QHeaderView {
public:
    SkinHeader(int height, QWidget* parent);

protected:
    void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override;
};
