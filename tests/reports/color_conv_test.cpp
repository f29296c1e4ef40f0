#include <gtest/gtest.h>

#include "reports/ColorConv.h"
#include "reports/TezGraph.h"

namespace {

struct ShadowCase {
    RgbColor bar;
    HsvColor hsv;
    RgbColor shadow;
};

// The bar colours the month graph uses, with their conversions and the shadow (V - 50) they give.
TEST(ColorConvTest, BarColoursAndTheirShadows) {
    const ShadowCase cases[] = {
        {{255, 85, 0}, {255, 255, 20}, {205, 68, 0}},
        {{107, 107, 255}, {255, 148, 240}, {86, 86, 205}},
        {{255, 142, 212}, {255, 113, 323}, {205, 114, 169}},  // H: -37 + 360; last row's own rounding
    };
    for (const ShadowCase& c : cases) {
        const HsvColor hsv = RGBToHSV(c.bar.r, c.bar.g, c.bar.b);
        EXPECT_EQ(hsv, c.hsv) << c.bar.r << "," << c.bar.g << "," << c.bar.b;
        EXPECT_EQ(HSVToRGB(hsv.v - 50, hsv.s, hsv.h), c.shadow);

        TezGraph graph;
        graph.BarColor = QColor(c.bar.r, c.bar.g, c.bar.b);
        EXPECT_EQ(graph.ShadowColor(), QColor(c.shadow.r, c.shadow.g, c.shadow.b));
    }
}

TEST(ColorConvTest, HueRulesPerLargestComponent) {
    EXPECT_EQ(RGBToHSV(10, 10, 10), (HsvColor{10, 0, 0}));        // grey: no hue
    EXPECT_EQ(RGBToHSV(200, 200, 0), (HsvColor{200, 200, 60}));   // red and green tie: the red rule
    EXPECT_EQ(RGBToHSV(0, 200, 100), (HsvColor{200, 200, 150}));  // green largest
    EXPECT_EQ(RGBToHSV(100, 0, 200), (HsvColor{200, 200, 270}));  // blue largest
    EXPECT_EQ(RGBToHSV(200, 0, 1), (HsvColor{200, 200, 0}));      // 60 * -1 div 200 truncates to 0
    EXPECT_EQ(RGBToHSV(200, 0, 10), (HsvColor{200, 200, 357}));   // -3 + 360
}

TEST(ColorConvTest, EverySixthOfTheCircle) {
    // V = 255, S = 255, f = 30: rise = fall = 255 - Trunc(127.5) = 128; the last row Trunc(127.5) = 127.
    struct Case {
        int h;
        RgbColor rgb;
    };
    const Case cases[] = {
        {30, {255, 128, 0}},  {90, {128, 255, 0}},  {150, {0, 255, 128}},
        {210, {0, 128, 255}}, {270, {128, 0, 255}}, {330, {255, 0, 127}},
    };
    for (const Case& c : cases) EXPECT_EQ(HSVToRGB(255, 255, c.h), c.rgb) << "H " << c.h;
    // With a fraction in S * f / 60 the last row truncates once more than the "rise" rows.
    EXPECT_EQ(HSVToRGB(255, 100, 301)->b, 253);  // Trunc(255 - 1.67) = 253
    EXPECT_EQ(HSVToRGB(255, 100, 61)->r, 254);   // 255 - Trunc(1.67) = 254
}

TEST(ColorConvTest, HueOutsideTheCircleGivesNothing) {
    EXPECT_FALSE(HSVToRGB(100, 50, -1).has_value());
    EXPECT_FALSE(HSVToRGB(100, 50, 360).has_value());
}

TEST(ColorConvTest, DarkBarColourKeepsTheShadowInRange) {
    TezGraph graph;
    graph.BarColor = QColor(20, 30, 40);  // V - 50 below 0
    const QColor shadow = graph.ShadowColor();
    EXPECT_EQ(shadow, QColor(0, 0, 0));
}

}  // namespace
