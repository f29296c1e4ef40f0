/*
 * Checks the chart palette in four parts: its fixed leading colours, the colours it draws from its
 * LcgRandom, the generator's step and scaling, and black for indices outside the table.
 */
#include <gtest/gtest.h>

#include "reports/ChartPalette.h"

namespace {

TEST(ChartPaletteTest, FixedColoursStandFirst) {
    const ChartPalette palette;
    // Indices 0..19 hold fixed colours; the drawn ones start at 20.
    EXPECT_EQ(palette.Rgb(0), qRgb(107, 107, 255));
    EXPECT_EQ(palette.Rgb(3), qRgb(255, 85, 0));
    EXPECT_EQ(palette.Rgb(10), qRgb(158, 158, 255));
    EXPECT_EQ(palette.Rgb(19), qRgb(255, 223, 207));
}

TEST(ChartPaletteTest, DrawnColoursMatchTheGeneratorFromSeedZero) {
    const QRgb expected[13] = {
        qRgb(219, 8, 0),    qRgb(171, 69, 51),  qRgb(94, 41, 81),    qRgb(121, 20, 108), qRgb(15, 214, 17),
        qRgb(93, 233, 74),  qRgb(177, 83, 197), qRgb(78, 183, 215),  qRgb(118, 84, 41),  qRgb(71, 210, 62),
        qRgb(222, 38, 122), qRgb(248, 197, 73), qRgb(210, 226, 125),
    };
    const ChartPalette palette;
    // Thirteen drawn colours fill indices 20..32.
    for (int i = 0; i < 13; ++i) EXPECT_EQ(palette.Rgb(20 + i), expected[i]) << "index " << 20 + i;
    // Building it again gives the same colours: nothing else draws from its generator.
    EXPECT_EQ(ChartPalette().Rgb(32), palette.Rgb(32));
    EXPECT_EQ(AppChartPalette().Rgb(25), palette.Rgb(25));
}

TEST(ChartPaletteTest, GeneratorStepsAndScales) {
    LcgRandom random;
    // Each Next first steps the seed, then scales it as seed * range >> 32. The seed goes from 0
    // to 1 and then from 1 to 134775814, that is seed * 134775813 + 1, and 134775814 * 255 >> 32
    // is 8.
    EXPECT_EQ(random.Next(255), 0);  // seed 1: (1 * 255) >> 32
    EXPECT_EQ(random.Seed(), 1u);
    EXPECT_EQ(random.Next(255), 8);
    EXPECT_EQ(random.Seed(), 134775814u);
}

TEST(ChartPaletteTest, IndexOutsideTheTableIsBlack) {
    const ChartPalette palette;
    // Both -1 and kCount, one past the last index, give black.
    EXPECT_EQ(palette.Rgb(-1), qRgb(0, 0, 0));
    EXPECT_EQ(palette.Rgb(ChartPalette::kCount), qRgb(0, 0, 0));
}

}  // namespace
