#pragma once

#include <optional>

// Integer colour conversions used for the bars' drop shadow. S is the chroma (max - min), not a ratio;
// H is in degrees 0..359.
struct HsvColor {
    int v = 0;
    int s = 0;
    int h = 0;
    bool operator==(const HsvColor&) const = default;
};

struct RgbColor {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const RgbColor&) const = default;
};

HsvColor RGBToHSV(int r, int g, int b);
// nullopt for H outside 0..359.
std::optional<RgbColor> HSVToRGB(int v, int s, int h);
