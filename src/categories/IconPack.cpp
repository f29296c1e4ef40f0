/*
 * Turns the pacs folder's extension icons into 16 × 16 slot pictures. SplitPack cuts a .pac pack
 * into picture and mask BMP bytes. A .bmp icon is decoded by DecodeIconBmp and given the same kind
 * of picture/mask pair by MakeMask. ComposeSlotPicture then merges either pair over a background
 * colour.
 */
#include "categories/IconPack.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace {

constexpr std::size_t kPictureStart = 904;
constexpr std::size_t kMaskSearchFirst = 2200;
constexpr std::size_t kMaskSearchLast = 2400;
constexpr int kSlotSide = 16;

bool IsWhite(QRgb c) { return qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255; }

}  // namespace

std::optional<std::size_t> FindPackMaskStart(std::string_view pack) {
    std::optional<std::size_t> found;
    // Every even offset in the window is checked and the last match is kept. The size check ends
    // the scan on short files; for example, a 2300-byte pack is searched only up to offset 2298.
    for (std::size_t at = kMaskSearchFirst; at <= kMaskSearchLast; at += 2) {
        if (at + 1 >= pack.size()) break;
        if (pack[at] == 'B' && pack[at + 1] == 'M') found = at;
    }
    return found;
}

std::optional<PackParts> SplitPack(std::string_view pack) {
    const auto maskStart = FindPackMaskStart(pack);
    if (!maskStart) return std::nullopt;
    PackParts parts;
    // A found mask start is at least 2200, which is past kPictureStart, so the picture length is
    // positive.
    parts.picture = std::string(pack.substr(kPictureStart, *maskStart - kPictureStart));
    parts.mask = std::string(pack.substr(*maskStart));
    return parts;
}

QImage DecodeIconBmp(std::string_view bytes) {
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') return {};
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    // size() reads only the header, so an oversized claim is refused before read() allocates pixel
    // memory.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() < 1 || size.height() < 1 || size.width() > kMaxIconSide ||
        size.height() > kMaxIconSide)
        return {};
    QImage image;
    if (!reader.read(&image)) return {};
    return image.convertToFormat(QImage::Format_RGB32);
}

std::string EncodeBmp(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

MaskedIcon MakeMask(const QImage& bitmap) {
    MaskedIcon out;
    if (bitmap.isNull()) return out;
    out.picture = bitmap.convertToFormat(QImage::Format_RGB32);
    out.mask = QImage(out.picture.size(), QImage::Format_RGB32);
    // The top-left colour marks transparency; for example, a magenta corner turns every magenta
    // pixel black in the picture and white in the mask.
    const QRgb transparent = out.picture.pixel(0, 0) & RGB_MASK;
    for (int y = 0; y < out.picture.height(); ++y) {
        for (int x = 0; x < out.picture.width(); ++x) {
            if ((out.picture.pixel(x, y) & RGB_MASK) == transparent) {
                out.picture.setPixel(x, y, qRgb(0, 0, 0));
                out.mask.setPixel(x, y, qRgb(255, 255, 255));
            } else {
                out.mask.setPixel(x, y, qRgb(0, 0, 0));
            }
        }
    }
    return out;
}

QImage ComposeSlotPicture(const QImage& picture, const QImage& mask, QRgb background) {
    if (picture.isNull() || mask.isNull()) return {};
    const QImage pic = picture.convertToFormat(QImage::Format_RGB32);
    const QImage msk = mask.convertToFormat(QImage::Format_RGB32);
    QImage out(kSlotSide, kSlotSide, QImage::Format_RGB32);
    for (int y = 0; y < kSlotSide; ++y) {
        for (int x = 0; x < kSlotSide; ++x) {
            const bool inPicture = x < pic.width() && y < pic.height();
            // A pixel the mask does not reach counts as transparent, like a white one; any other
            // mask pixel keeps the picture's pixel.
            const bool opaque = x < msk.width() && y < msk.height() && !IsWhite(msk.pixel(x, y));
            out.setPixel(x, y, inPicture && opaque ? pic.pixel(x, y) : background);
        }
    }
    return out;
}
