#pragma once

#include <array>
#include <cstdint>

#include <QColor>
#include <QRgb>

// The 33 chart colours shared by the month summary and the month-by-month graph: 20 fixed ones, then 13
// drawn from the random generator below, so that every run (and every old install) sees the same colours.
class ChartPalette {
public:
    static constexpr int kCount = 33;
    static constexpr int kFixed = 20;

    ChartPalette();

    // Colour i for 0 <= i < kCount; black for any other index, so a long category list cannot read past
    // the table.
    QRgb Rgb(int i) const;
    QColor Color(int i) const { return QColor::fromRgb(Rgb(i)); }

private:
    std::array<QRgb, kCount> colors_{};
};

// The generator the random colours come from: seed := seed * 134775813 + 1 (mod 2^32), a draw in 0..range-1
// is (seed * range) >> 32. It starts at seed 0.
class LcgRandom {
public:
    explicit LcgRandom(std::uint32_t seed = 0) : seed_(seed) {}
    int Next(int range);
    std::uint32_t Seed() const { return seed_; }

private:
    std::uint32_t seed_;
};

// The program's one palette, built on first use.
const ChartPalette& AppChartPalette();
