#pragma once

#include <string>
#include <vector>

#include <QColor>
#include <QFont>
#include <QImage>

#include "core/Amount.h"

// A titled vertical bar chart of labelled values, drawn into a picture. It knows nothing of the ledger: the
// caller sets the members and calls Draw. Texts (Title, UnitCaption, Items) are CP932.
class TezGraph {
public:
    int BarPitch = 40;  // left edge of one bar to the left edge of the next
    int BarWidth = 20;
    QColor BarColor = QColor(255, 0, 0);
    QColor BackColor = QColor(255, 255, 245);
    std::string Title;
    std::string UnitCaption;
    QFont Font;                      // for every text
    int Margin = 5;                  // around texts and at the right edge
    int AxisX = 64;                  // x of the value axis
    int MaxValue = 100;              // value at the top of the axis
    int MinValue = 0;                // value written at the foot of the axis
    std::vector<std::string> Items;  // one bar each: "value,label"

    // Draws the whole chart over the picture. A MaxValue of 0 or less gives no scale: the frame, axis,
    // captions and labels are drawn, but no bars or value texts. A negative value's bar hangs below the base
    // line.
    void Draw(QImage& picture) const;

    // The plot's top and bottom rows for a picture of the given height (they depend on the font).
    int PlotTop() const;
    int PlotBottom(int pictureHeight) const;
    // Left edge of bar i and its top row for a value (the bar ends on PlotBottom).
    int BarLeft(int i) const { return BarPitch / 2 + AxisX + BarPitch * i; }
    int BarTop(Money value, int pictureHeight) const;
    // The darker copy of BarColor used for the 4-pixel drop shadow.
    QColor ShadowColor() const;
};
