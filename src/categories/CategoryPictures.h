#pragma once

#include <array>
#include <filesystem>
#include <string>

#include <QImage>
#include <QPixmap>

#include "core/Settings.h"

// The pictures beside category names: 11 built-in pictures (18 × 16) cut from the strip, and 32 extension
// slots (16 × 16) read from .pac packs or .bmp icons in the pacs folder. Transparent pixels carry the strip's
// background colour (magenta); Transparent() gives the picture with them cleared to alpha 0 for drawing.
class CategoryPictures {
public:
    // Cuts the strip (198 × 16) into its 11 pictures.
    void CutBuiltins(const QImage& strip);
    // Prepares the slots named in settings (slotCount, slotNames); clears names whose file is missing.
    // Scratch files ~temp.tmp and ~tempM.tmp go to scratchDir (made when missing): this computer's own
    // folder (Folders::scratch), so a sync program never carries them.
    void LoadSlots(Settings& settings, const std::filesystem::path& pacsDir,
                   const std::filesystem::path& scratchDir);

    // The picture of a category position: built-in for 0..10, slot p-11 when it holds one; null otherwise.
    const QImage* PictureOf(int position) const;
    const QImage& Builtin(int k) const { return builtins_[k]; }
    bool SlotHasPicture(int s) const { return !slots_[s].isNull() && slotUsed_[s]; }
    QRgb Background() const { return background_; }

    // A copy with background-coloured pixels made transparent, for drawing over any colour.
    QImage Transparent(const QImage& picture) const;
    // The picture of a position made transparent, as the views draw it; null when there is none. Made once
    // per picture: the views ask at every paint, and a pixmap made anew each time also fills Qt's pixmap
    // cache (an item view's icon is cached by the pixmap's identity).
    QPixmap DrawnPixmap(int position) const;

private:
    std::array<QImage, 11> builtins_;
    std::array<QImage, kExtSlots> slots_;
    std::array<bool, kExtSlots> slotUsed_{};
    QRgb background_ = qRgb(255, 0, 255);
    mutable std::array<QPixmap, 11 + kExtSlots> drawn_;  // by position, made on first use
};
