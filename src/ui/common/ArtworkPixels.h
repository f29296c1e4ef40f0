#pragma once

// The artwork compiled into the program as pixels (made from assets/*.png at build time by
// assets/PackArtwork.cpp): a picture is drawn straight from the program's own read-only pages.
struct ArtworkPixels {
    const char* name;  // the picture's file name in assets/, e.g. "btn_prev.png"
    int width, height, bytesPerLine;
    int format;  // a QImage::Format: Indexed8 for a picture of few colours, else RGB32, or ARGB32 when it has
                 // transparency
    const unsigned char* pixels;
    const unsigned* colours;  // the colour table of an indexed picture, else null
    int colourCount;
};

extern const ArtworkPixels kArtworkPixels[];
extern const int kArtworkPixelsCount;
