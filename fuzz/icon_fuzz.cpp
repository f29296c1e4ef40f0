// Icon files in the pacs folder from anywhere: packs and bitmaps of any shape decode to a picture or to
// nothing, and loading them into the slots never fails.

#include <QGuiApplication>
#include <QImage>

#include "FuzzSupport.h"
#include "categories/CategoryList.h"
#include "categories/CategoryPictures.h"
#include "categories/IconPack.h"

// The pictures keep pixmaps for drawing, and a pixmap needs a GUI application (offscreen: no display).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const fs::path pacs = [] {
        fs::create_directories(ScratchDir() / "pacs");
        return ScratchDir() / "pacs";
    }();
    static DiscardingDisk disk;  // the scratch copies LoadSlots leaves are not what is tested here
    const std::string_view raw(reinterpret_cast<const char*>(data), size);

    if (auto parts = SplitPack(raw)) {
        FUZZ_CHECK(parts->picture.size() + parts->mask.size() + 904 == size);
        const QImage slot =
            ComposeSlotPicture(DecodeIconBmp(parts->picture), DecodeIconBmp(parts->mask), 0xffff00ffu);
        FUZZ_CHECK(slot.isNull() || (slot.width() == 16 && slot.height() == 16));
    }
    const QImage bitmap = DecodeIconBmp(raw);
    if (!bitmap.isNull()) {
        FUZZ_CHECK(bitmap.width() <= kMaxIconSide && bitmap.height() <= kMaxIconSide);
        const MaskedIcon icon = MakeMask(bitmap);
        const QImage again = DecodeIconBmp(EncodeBmp(icon.picture));
        FUZZ_CHECK(again.size() == bitmap.size());
    }

    PutFile(pacs / "a.pac", raw);
    PutFile(pacs / "b.bmp", raw);
    Settings settings;
    settings.slotCount = 3;
    settings.slotNames[0] = "a.pac";
    settings.slotNames[1] = "b.bmp";
    settings.slotNames[2] = "../a.pac";
    CategoryPictures pictures;
    pictures.LoadSlots(settings, pacs, ScratchDir());
    for (int s = 0; s < 3; ++s) {
        const QImage* p = pictures.PictureOf(kBuiltinPictures + s);
        FUZZ_CHECK(!p || (p->width() == 16 && p->height() == 16));
    }
    return 0;
}
