/*
 * Builds the chart colour table once: the fixed entries are copied in, the rest are drawn from
 * LcgRandom, and Rgb checks the index.
 */
#include "reports/ChartPalette.h"

int LcgRandom::Next(int range) {
    // seed_ is 32-bit unsigned, so the product wraps modulo 2^32. From seed 0, the first draw sets
    // seed 1 and returns (1*255)>>32 = 0.
    seed_ = seed_ * 134775813u + 1u;
    // Widening to 64 bits before the shift keeps the draw within 0..range-1 without a modulo.
    return static_cast<int>((static_cast<std::uint64_t>(seed_) * static_cast<std::uint32_t>(range)) >> 32);
}

ChartPalette::ChartPalette() {
    static constexpr int kFixedRgb[kFixed][3] = {
        {107, 107, 255}, {73, 220, 0},    {255, 211, 62},  {255, 85, 0},    {255, 142, 212},
        {180, 242, 120}, {243, 192, 34},  {169, 220, 103}, {53, 216, 118},  {42, 194, 232},
        {158, 158, 255}, {164, 181, 156}, {255, 235, 166}, {255, 131, 69},  {255, 255, 244},
        {226, 243, 209}, {180, 217, 195}, {191, 224, 232}, {222, 209, 255}, {255, 223, 207},
    };
    for (int i = 0; i < kFixed; ++i) colors_[i] = qRgb(kFixedRgb[i][0], kFixedRgb[i][1], kFixedRgb[i][2]);

    // Blue is drawn first, then green, then red.
    LcgRandom random;
    // Each colour takes three draws in a fixed order, so changing the order or count changes every
    // later colour.
    for (int i = kFixed; i < kCount; ++i) {
        int blue = random.Next(255);
        int green = random.Next(255);
        int red = random.Next(255);
        colors_[i] = qRgb(red, green, blue);
    }
}

QRgb ChartPalette::Rgb(int i) const {
    if (i < 0 || i >= kCount) return qRgb(0, 0, 0);
    return colors_[i];
}

const ChartPalette& AppChartPalette() {
    static const ChartPalette palette;
    return palette;
}
