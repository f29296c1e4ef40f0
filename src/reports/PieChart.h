#pragma once

#include <vector>

#include <QFont>
#include <QImage>
#include <QPoint>

#include "core/Amount.h"

class ChartPalette;

// The month summary's pie. Sector k (colour k) covers 12 o'clock clockwise to PieAngles()[k]; the
// sectors are drawn largest angle first, so what stays of colour k runs from angle k-1 to angle k.

// Cumulative angles in degrees for the table rows (largest amount first): each row adds
// Trunc(amount / total * 360) + 1, at least one degree even for 0; a sum above 360 is capped at 360.
std::vector<int> PieAngles(const std::vector<Money>& rows, Money total);

// The point the radial of angle (degrees clockwise from 12 o'clock) passes through in a picture of the
// given width; the pie's ellipse is width × Round(width / 2).
QPoint PieRadialPoint(int angle, int width);

// Draws the pie into picture (white background). total = 0 writes "支出がありません"; total < 0 draws
// nothing.
void DrawPie(QImage& picture, const std::vector<Money>& rows, Money total, const ChartPalette& palette,
             const QFont& font);
