/*
 * Builds and serves the pictures drawn beside category names. CutBuiltins slices the strip into
 * built-in pictures and takes its top-left pixel as the background colour. LoadSlots composes each
 * extension slot over background_, so it takes the strip's colour only when CutBuiltins ran first.
 * PictureOf maps a category position to a built-in or slot picture. DrawnPixmap keeps one
 * transparent pixmap per position in drawn_, which both loaders empty.
 */
#include "categories/CategoryPictures.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "categories/CategoryList.h"
#include "categories/IconPack.h"
#include "core/AtomicFile.h"
#include "core/Cp932.h"
#include "core/Folders.h"

namespace fs = std::filesystem;

namespace {

constexpr int kBuiltinWidth = 18;
constexpr int kBuiltinHeight = 16;

// A slot names a file inside the pacs folder, never a path that leads out of it.
bool IsPlainFileName(const std::string& utf8) {
    // Rejects an empty name, the two directory entries, any '/' and an embedded NUL, so pacsDir /
    // name names an entry directly inside pacsDir.
    return !utf8.empty() && utf8 != "." && utf8 != ".." && utf8.find('/') == std::string::npos &&
           utf8.find('\0') == std::string::npos;
}

std::string LowerExtension(const fs::path& p) {
    std::string ext = p.extension().string();
    // Only ASCII letters are lowered, byte by byte, so ".PAC" and ".Pac" both compare equal to
    // ".pac".
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return ext;
}

std::optional<std::string> ReadIconFile(const fs::path& p) {
    ReadResult r = ReadWholeFile(p, FileKind::Icon);
    // Any status other than Ok, whatever its reason, gives nullopt and the caller skips the slot.
    if (r.status != ReadStatus::Ok) return std::nullopt;
    return std::move(r.bytes);
}

}  // namespace

void CategoryPictures::CutBuiltins(const QImage& strip) {
    for (auto& b : builtins_) b = QImage();
    drawn_.fill(QPixmap());
    if (strip.isNull()) return;
    const QImage rgb = strip.convertToFormat(QImage::Format_RGB32);
    // The top-left pixel's RGB with full alpha becomes the background that slots are composed over
    // and that Transparent clears.
    background_ = rgb.pixel(0, 0) & RGB_MASK;
    background_ |= 0xff000000u;
    for (int k = 0; k < kBuiltinPictures; ++k) {
        // A strip narrower than 198 pixels gives fewer pictures. For example, width 100 gives 5,
        // because the sixth would end at 108; the rest stay null.
        if ((k + 1) * kBuiltinWidth > rgb.width()) break;
        builtins_[k] = rgb.copy(k * kBuiltinWidth, 0, kBuiltinWidth, std::min(kBuiltinHeight, rgb.height()));
    }
}

void CategoryPictures::LoadSlots(Settings& settings, const fs::path& pacsDir, const fs::path& scratchDir) {
    for (auto& s : slots_) s = QImage();
    slotUsed_.fill(false);
    drawn_.fill(QPixmap());

    // The count from the settings is clamped to 0..kExtSlots, so a negative or oversized value
    // never indexes past slotNames or slots_.
    const int count = std::clamp(settings.slotCount, 0, kExtSlots);
    for (int s = 0; s < count; ++s) {
        std::string& name = settings.slotNames[s];
        if (name.empty()) continue;
        const std::string utf8 = Cp932ToUtf8(name);
        if (!IsPlainFileName(utf8)) {
            // Kept as the user wrote it, but never followed outside the folder.
            slotUsed_[s] = true;
            continue;
        }
        const fs::path file = pacsDir / fs::path(utf8);
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) {
            // The caller's settings lose this name, so the missing file is not named again.
            name.clear();
            continue;
        }
        // From here on the slot counts as used even if its file later fails to read or decode.
        // slots_ then stays null, and SlotHasPicture needs both.
        slotUsed_[s] = true;

        const std::string ext = LowerExtension(file);
        std::string pictureBytes, maskBytes;
        if (ext == ".pac") {
            const auto bytes = ReadIconFile(file);
            if (!bytes) continue;
            auto parts = SplitPack(*bytes);
            if (!parts) continue;  // no mask start: the slot shows nothing
            pictureBytes = std::move(parts->picture);
            maskBytes = std::move(parts->mask);
        } else if (ext == ".bmp") {
            const auto bytes = ReadIconFile(file);
            if (!bytes) continue;
            const QImage bitmap = DecodeIconBmp(*bytes);
            // Only icons exactly 16 pixels wide are taken. The height is not checked here, because
            // ComposeSlotPicture pads or crops to 16 × 16.
            if (bitmap.isNull() || bitmap.width() != 16) continue;
            const MaskedIcon icon = MakeMask(bitmap);
            pictureBytes = EncodeBmp(icon.picture);
            maskBytes = EncodeBmp(icon.mask);
        } else {
            continue;
        }

        // The scratch copies are left for the user to look at; the picture itself is made from the same
        // bytes, so a folder that refuses the write still shows the icon.
        if (!EnsureFolder(scratchDir)) {
            (void)WriteScratchFile(scratchDir / "~temp.tmp", pictureBytes);
            (void)WriteScratchFile(scratchDir / "~tempM.tmp", maskBytes);
        }
        // Packs and .bmp icons both arrive here as a picture/mask pair of BMP bytes and are
        // composed the same way.
        slots_[s] = ComposeSlotPicture(DecodeIconBmp(pictureBytes), DecodeIconBmp(maskBytes), background_);
    }
}

const QImage* CategoryPictures::PictureOf(int position) const {
    if (position < 0) return nullptr;
    // Positions 0..10 are built-ins and later positions are slot position-11; for example,
    // position 13 is slot 2.
    if (position < kBuiltinPictures) return builtins_[position].isNull() ? nullptr : &builtins_[position];
    const int s = position - kBuiltinPictures;
    if (s >= kExtSlots || !SlotHasPicture(s)) return nullptr;
    return &slots_[s];
}

QImage CategoryPictures::Transparent(const QImage& picture) const {
    if (picture.isNull()) return {};
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = background_ & RGB_MASK;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & RGB_MASK) == key) line[x] = 0;
    }
    return out;
}

QPixmap CategoryPictures::DrawnPixmap(int position) const {
    const QImage* picture = PictureOf(position);
    if (!picture || picture->isNull()) return {};
    // PictureOf has already refused any position past the last slot, so this index stays inside
    // drawn_.
    QPixmap& drawn = drawn_[static_cast<size_t>(position)];
    if (drawn.isNull()) drawn = QPixmap::fromImage(Transparent(*picture));
    return drawn;
}
