#include "reports/ColorConv.h"

#include <algorithm>

HsvColor RGBToHSV(int r, int g, int b) {
    HsvColor out;
    out.v = std::max({r, g, b});
    const int m = std::min({r, g, b});
    out.s = out.v - m;
    // C++ integer division truncates toward zero, as these rules expect.
    if (out.s == 0) {
        out.h = 0;
    } else if (r == out.v) {
        out.h = 60 * (g - b) / out.s;
    } else if (g == out.v) {
        out.h = 60 * (b - r) / out.s + 120;
    } else {
        out.h = 60 * (r - g) / out.s + 240;
    }
    if (out.h < 0) out.h += 360;
    return out;
}

std::optional<RgbColor> HSVToRGB(int v, int s, int h) {
    if (h < 0 || h > 359) return std::nullopt;
    const int f = h % 60;
    const int low = v * (255 - s) / 255;
    const int rise = v * (255 - s * f / 60) / 255;
    const int fall = v * (255 - s * (60 - f) / 60) / 255;
    switch (h / 60) {
        case 0:
            return RgbColor{v, fall, low};
        case 1:
            return RgbColor{rise, v, low};
        case 2:
            return RgbColor{low, v, fall};
        case 3:
            return RgbColor{low, rise, v};
        case 4:
            return RgbColor{fall, low, v};
        default:
            // This row truncates 255 - S*f/60 as a whole, one less than "rise" whenever S*f/60 has a
            // fraction: (255*60 - S*f) / 60 truncated toward zero is exactly that.
            return RgbColor{v, low, v * ((255 * 60 - s * f) / 60) / 255};
    }
}
