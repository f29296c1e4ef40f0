#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <QImage>

// Readers for the extension icons of the pacs folder: .pac packs (a header, then a picture BMP and a mask
// BMP back to back) and 16-pixel-wide .bmp icons whose top-left colour is transparent.

// Where a pack's mask BMP starts: the last "BM" at an even offset from 2200 to 2400. nullopt when none
// stands there (a truncated or foreign file): such a pack has no usable mask.
std::optional<std::size_t> FindPackMaskStart(std::string_view pack);

// The two BMP files of a pack, as bytes: the picture from offset 904 up to the mask start, the mask from
// there to the end.
struct PackParts {
    std::string picture;
    std::string mask;
};
std::optional<PackParts> SplitPack(std::string_view pack);

// Decodes BMP bytes; a null image when they are not a bitmap or claim an absurd size (icons are 16 × 16,
// anything beyond kMaxIconSide is refused before any pixel memory is taken).
constexpr int kMaxIconSide = 256;
QImage DecodeIconBmp(std::string_view bytes);
// Encodes an image as BMP file bytes.
std::string EncodeBmp(const QImage& image);

// The picture and mask of a .bmp icon: pixels of the top-left colour become black in the picture and white
// in the mask; every other pixel is kept and its mask pixel is black.
struct MaskedIcon {
    QImage picture;
    QImage mask;
};
MaskedIcon MakeMask(const QImage& bitmap);

// The 16 × 16 slot picture: the picture's pixels, with the background colour wherever the mask is white
// (and wherever the picture or mask does not reach).
QImage ComposeSlotPicture(const QImage& picture, const QImage& mask, QRgb background);
