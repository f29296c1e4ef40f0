/*
 * Tests for reading icon packs and BMP icons and for the category pictures built from them. A pack
 * is 904 header bytes, then a picture BMP, then a mask BMP. The mask is found by the last "BM" at
 * an even offset from 2200 to 2400. Pictures are made transparent either by a mask or by the
 * top-left colour, then drawn over a background colour. CategoryPictures serves positions 0 to 10
 * from a built-in strip cut 18 pixels wide, and positions 11 to 42 from up to 32 slots named in
 * Settings and loaded from a "pacs" folder.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "categories/CategoryPictures.h"
#include "categories/IconPack.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// Magenta is the fill of every test strip, so it is the background the composed pictures are
// checked against.
const QRgb kMagenta = qRgb(255, 0, 255);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

// A 16 × 16 icon: a filled square from (4,4) to (11,11) in `ink` on `paper`.
QImage SquareIcon(QRgb ink, QRgb paper, int width = 16, int height = 16) {
    // RGB32 keeps every pixel opaque. The bounds in the loop below let a smaller icon take only
    // the part of the square that fits: at height 8, only rows 4 to 7 are inked.
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(paper);
    for (int y = 4; y < 12 && y < height; ++y)
        for (int x = 4; x < 12 && x < width; ++x) img.setPixel(x, y, ink);
    return img;
}

// The mask of SquareIcon: white around the square, black on it.
QImage SquareMask() { return SquareIcon(kBlack, kWhite); }

// A pack laid out as the icon tools write it: 904 header bytes, the picture BMP padded to the length of a
// 256-colour 16 × 16 BMP (1334 bytes), then the mask BMP, so that the mask starts at 2238.
std::string MakePack(const QImage& picture, const QImage& mask) {
    // Padding the picture to 1334 bytes puts the mask at 904 + 1334 = 2238. A picture that encodes
    // longer than 1334 bytes is kept whole, and the mask then starts later.
    std::string pack(904, '\0');
    std::string pic = EncodeBmp(picture);
    pic.resize(std::max<std::size_t>(pic.size(), 1334), '\0');
    pack += pic;
    pack += EncodeBmp(mask);
    return pack;
}

// Grows the bytes with zeros when "BM" would not fit. Writing at 2400 into 2600 bytes needs no
// growth.
std::string WithBmAt(std::string bytes, std::size_t at) {
    if (bytes.size() < at + 2) bytes.resize(at + 2, '\0');
    bytes[at] = 'B';
    bytes[at + 1] = 'M';
    return bytes;
}

// Overwrites four bytes in place, so `at + 4` must lie inside `bytes`. The tests use it on the BMP
// width (offset 18) and height (offset 22) fields.
void PutLe32(std::string& bytes, std::size_t at, int32_t v) { std::memcpy(bytes.data() + at, &v, 4); }

// Drops the alpha and forces it opaque, so a pixel of an ARGB image compares equal to a plain qRgb
// value.
QRgb Rgb(const QImage& img, int x, int y) { return (img.pixel(x, y) & RGB_MASK) | 0xff000000u; }

}  // namespace

// The window runs from 2200 to 2400. The cases at 2198 and 2402 lie just outside it. Both letters
// must be inside the file: cut to 2252 bytes, "BM" at 2250 is still found, but cut to 2401 bytes
// only the "B" at 2400 remains, and the search fails.
TEST(IconPack, MaskStartIsTheLastBmAtAnEvenOffsetInTheWindow) {
    const std::string blank(2600, '\0');
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {"usual 256-colour pack", WithBmAt(blank, 2238), 2238},
        {"two candidates: the later wins", WithBmAt(WithBmAt(blank, 2238), 2300), 2300},
        {"first offset of the window", WithBmAt(blank, 2200), 2200},
        {"last offset of the window", WithBmAt(blank, 2400), 2400},
        {"odd offset is not looked at", WithBmAt(blank, 2239), std::nullopt},
        {"before the window", WithBmAt(blank, 2198), std::nullopt},
        {"after the window", WithBmAt(blank, 2402), std::nullopt},
        {"no BM at all", blank, std::nullopt},
        {"file ends inside the window", WithBmAt(std::string(2300, '\0'), 2250).substr(0, 2252), 2250},
        {"file cut between B and M", WithBmAt(blank, 2400).substr(0, 2401), std::nullopt},
        {"file shorter than the header", std::string(100, 'B'), std::nullopt},
        {"empty file", std::string(), std::nullopt},
    };
    // The streamed text names the failing case.
    for (const auto& c : cases) EXPECT_EQ(FindPackMaskStart(c.bytes), c.expected) << c.what;
}

// The 'x' fill cannot form "BM", so 2238 is the only candidate. Without one, SplitPack returns an
// empty result.
TEST(IconPack, SplitCutsPictureFrom904AndMaskToTheEnd) {
    std::string pack(2600, 'x');
    pack = WithBmAt(pack, 2238);
    const auto parts = SplitPack(pack);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->picture, pack.substr(904, 2238 - 904));
    EXPECT_EQ(parts->mask, pack.substr(2238));
    EXPECT_FALSE(SplitPack(std::string(2600, 'x')));
}

// A 16 × 16 BMP decodes to its size. The cases below are refused: a size of 100000 × 100000, a
// negative width, text that only starts with "BM", 40 bytes, which end inside the header, and
// nothing at all.
TEST(IconPack, DecodeRefusesWhatIsNotASmallBitmap) {
    const std::string good = EncodeBmp(SquareIcon(kBlack, kWhite));
    EXPECT_EQ(DecodeIconBmp(good).size(), QSize(16, 16));

    std::string huge = good;
    PutLe32(huge, 18, 100000);  // width field
    PutLe32(huge, 22, 100000);  // height field
    std::string negativeWidth = good;
    PutLe32(negativeWidth, 18, -16);
    const std::string cases[] = {huge,         negativeWidth,      "BM not a bitmap at all",
                                 "plain text", good.substr(0, 40), ""};
    for (const auto& bytes : cases) EXPECT_TRUE(DecodeIconBmp(bytes).isNull()) << bytes.size();
}

// The rule is by colour, not by area. The red pixel at (8,8) lies inside the green square yet
// turns transparent like the red border. Transparent pixels become white in the mask and black in
// the picture.
TEST(IconPack, MaskRuleMakesEveryPixelOfTheTopLeftColourTransparent) {
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 160, 0);
    QImage bmp = SquareIcon(green, red);
    bmp.setPixel(8, 8, red);  // a red pixel inside the square is transparent too
    const MaskedIcon icon = MakeMask(bmp);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool transparent = Rgb(bmp, x, y) == red;
            EXPECT_EQ(Rgb(icon.mask, x, y), transparent ? kWhite : kBlack) << x << "," << y;
            EXPECT_EQ(Rgb(icon.picture, x, y), transparent ? kBlack : green) << x << "," << y;
        }
    }
    // Where the mask is white, the background colour shows. Elsewhere the picture's own colour
    // does.
    const QImage composed = ComposeSlotPicture(icon.picture, icon.mask, kMagenta);
    EXPECT_EQ(Rgb(composed, 0, 0), kMagenta);
    EXPECT_EQ(Rgb(composed, 8, 8), kMagenta);
    EXPECT_EQ(Rgb(composed, 5, 5), green);
}

// The picture has only 8 rows. Row 7 still comes from it, while row 8, which the picture does not
// reach, gets the background. A null picture gives a null result.
TEST(IconPack, ComposeGivesSixteenSquareAndBackgroundWhereNothingReaches) {
    const QImage small = SquareIcon(kBlack, kBlack, 16, 8);  // picture shorter than 16 rows
    QImage mask(16, 16, QImage::Format_RGB32);
    mask.fill(kBlack);
    const QImage out = ComposeSlotPicture(small, mask, kMagenta);
    ASSERT_EQ(out.size(), QSize(16, 16));
    EXPECT_EQ(Rgb(out, 3, 7), kBlack);
    EXPECT_EQ(Rgb(out, 3, 8), kMagenta);
    EXPECT_TRUE(ComposeSlotPicture(QImage(), mask, kMagenta).isNull());
}

// 198 = 11 × 18. Each picture gets a marker at its own (1,1) with red value k × 20, so a picture
// cut from the wrong place shows up as a wrong colour.
TEST(CategoryPictures, BuiltinsAreCutEighteenWideAndPositionsMapToSlots) {
    QImage strip(198, 16, QImage::Format_RGB32);
    strip.fill(kMagenta);
    for (int k = 0; k < 11; ++k) strip.setPixel(18 * k + 1, 1, qRgb(k * 20, 0, 0));

    CategoryPictures pictures;
    pictures.CutBuiltins(strip);
    EXPECT_EQ(pictures.Background() & RGB_MASK, kMagenta & RGB_MASK);
    for (int k = 0; k < 11; ++k) {
        const QImage* p = pictures.PictureOf(k);
        ASSERT_NE(p, nullptr) << k;
        EXPECT_EQ(p->size(), QSize(18, 16));
        EXPECT_EQ(Rgb(*p, 1, 1), qRgb(k * 20, 0, 0)) << k;
    }
    // No slot is loaded: position 11 and later show nothing, nor do positions outside the range.
    EXPECT_EQ(pictures.PictureOf(11), nullptr);
    // Below 0 and from 11 + 32 = 43 upward, the positions lie outside both the built-ins and the
    // 32 slots.
    EXPECT_EQ(pictures.PictureOf(-1), nullptr);
    EXPECT_EQ(pictures.PictureOf(11 + 32), nullptr);

    // The background colour (magenta at 0,0) gets alpha 0, while the marker at (1,1) stays opaque.
    const QImage clear = pictures.Transparent(*pictures.PictureOf(3));
    EXPECT_EQ(qAlpha(clear.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(clear.pixel(1, 1)), 255);

    CategoryPictures none;
    // A null strip leaves every built-in position without a picture.
    none.CutBuiltins(QImage());  // artwork missing: no pictures, no crash
    EXPECT_EQ(none.PictureOf(0), nullptr);
}

// The views ask for a picture at every paint; a pixmap made anew each time grew Qt's pixmap cache by 1.6 MiB
// over 100 openings of the category editor. The same pixmap comes back until the pictures change.
TEST(CategoryPictures, DrawnPixmapIsMadeOnceUntilThePicturesChange) {
    QImage strip(198, 16, QImage::Format_RGB32);
    strip.fill(kMagenta);
    strip.setPixel(18 * 3 + 1, 1, kBlack);
    CategoryPictures pictures;
    pictures.CutBuiltins(strip);

    const QPixmap first = pictures.DrawnPixmap(3);
    ASSERT_FALSE(first.isNull());
    // An equal cacheKey means the same pixmap came back, not a new one with equal pixels.
    EXPECT_EQ(pictures.DrawnPixmap(3).cacheKey(), first.cacheKey());
    const QImage drawn = first.toImage();
    EXPECT_EQ(qAlpha(drawn.pixel(0, 0)), 0) << "background cleared";
    EXPECT_EQ(drawn.pixel(1, 1) & RGB_MASK, kBlack & RGB_MASK);
    EXPECT_TRUE(pictures.DrawnPixmap(11).isNull()) << "an empty slot draws nothing";
    EXPECT_TRUE(pictures.DrawnPixmap(-1).isNull());

    // Cutting the strip again counts as a change, so the next call builds a new pixmap with the
    // white marker.
    strip.setPixel(18 * 3 + 1, 1, kWhite);
    pictures.CutBuiltins(strip);
    EXPECT_NE(pictures.DrawnPixmap(3).cacheKey(), first.cacheKey());
    EXPECT_EQ(pictures.DrawnPixmap(3).toImage().pixel(1, 1) & RGB_MASK, kWhite & RGB_MASK)
        << "the new picture";
}

// Each test gets a new temporary folder. The packs go into its "pacs" subfolder, and the folder
// itself is the user folder where scratch files land. The built-ins are cut from a blank magenta
// strip.
class SlotLoading : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(pacs());
        pictures.CutBuiltins([] {
            QImage strip(198, 16, QImage::Format_RGB32);
            strip.fill(kMagenta);
            return strip;
        }());
    }
    fs::path pacs() const { return dir.path() / "pacs"; }
    fs::path user() const { return dir.path(); }
    void Put(const std::string& name, const std::string& bytes) { WriteFileBytes(pacs() / name, bytes); }

    TempDir dir;
    CategoryPictures pictures;
    Settings settings;
};

// The pack's transparency comes from its mask. The BMP's comes from its top-left colour, the
// green. So in both slots the corner shows magenta and the centre shows the icon's ink.
TEST_F(SlotLoading, PackAndBitmapSlotsShowTheirPicturesWithTheBackgroundWhereTransparent) {
    const QRgb blue = qRgb(0, 0, 200), yellow = qRgb(250, 220, 0);
    Put("a.pac", MakePack(SquareIcon(blue, kBlack), SquareMask()));
    Put("Icon.BMP", EncodeBmp(SquareIcon(yellow, qRgb(0, 255, 0))));
    settings.slotCount = 2;
    settings.slotNames[0] = "a.pac";
    settings.slotNames[1] = "Icon.BMP";

    pictures.LoadSlots(settings, pacs(), user());

    for (int s = 0; s < 2; ++s) {
        const QImage* p = pictures.PictureOf(11 + s);
        ASSERT_NE(p, nullptr) << s;
        ASSERT_EQ(p->size(), QSize(16, 16));
        EXPECT_EQ(Rgb(*p, 0, 0), kMagenta) << s;
        EXPECT_EQ(Rgb(*p, 8, 8), s == 0 ? blue : yellow) << s;
    }
    // The scratch files hold the last prepared icon: the bitmap's picture and its mask.
    const QImage scratchMask = DecodeIconBmp(ReadFileBytes(user() / "~tempM.tmp"));
    ASSERT_FALSE(scratchMask.isNull());
    EXPECT_EQ(Rgb(scratchMask, 0, 0), kWhite);
    EXPECT_EQ(Rgb(scratchMask, 8, 8), kBlack);
    EXPECT_FALSE(DecodeIconBmp(ReadFileBytes(user() / "~temp.tmp")).isNull());
    EXPECT_EQ(settings.slotNames[0], "a.pac");
}

// Each file fails differently: no "BM" in the window, a pack cut to 1200 bytes, a "BM" at 2238
// after a picture of 'q' bytes, a 32-pixel-wide BMP, text named .bmp, a .txt file, and a height of
// 2^30. All seven keep their names.
TEST_F(SlotLoading, BadIconFilesLeaveTheirSlotEmptyAndKeepTheName) {
    const std::string goodPack = MakePack(SquareIcon(kBlack, kBlack), SquareMask());
    Put("nobm.pac", std::string(3000, 'z'));
    Put("short.pac", goodPack.substr(0, 1200));
    Put("badpicture.pac", WithBmAt(std::string(904, '\0') + std::string(2000, 'q'), 2238));
    Put("wide.bmp", EncodeBmp(SquareIcon(kBlack, kWhite, 32, 16)));
    Put("text.bmp", "this is no bitmap");
    Put("notes.txt", "x");
    std::string huge = EncodeBmp(SquareIcon(kBlack, kWhite));
    PutLe32(huge, 18, 16);
    PutLe32(huge, 22, 1 << 30);
    Put("tall.bmp", huge);

    const char* names[] = {"nobm.pac", "short.pac", "badpicture.pac", "wide.bmp",
                           "text.bmp", "notes.txt", "tall.bmp"};
    settings.slotCount = 7;
    for (int s = 0; s < 7; ++s) settings.slotNames[s] = names[s];

    pictures.LoadSlots(settings, pacs(), user());

    for (int s = 0; s < 7; ++s) {
        EXPECT_EQ(pictures.PictureOf(11 + s), nullptr) << names[s];
        EXPECT_FALSE(pictures.SlotHasPicture(s)) << names[s];
        EXPECT_EQ(settings.slotNames[s], names[s]);
    }
}

// Slot 1 names a missing file, so its name is cleared. Slot 2 has no name. Slot 31 (position 42)
// is read, but nothing beyond it is, and slotCount stays 40.
TEST_F(SlotLoading, MissingFilesAreClearedAndOnlyThirtyTwoSlotsAreRead) {
    Put("k.pac", MakePack(SquareIcon(kBlack, kBlack), SquareMask()));
    settings.slotCount = 40;
    for (int s = 0; s < kExtSlots; ++s) settings.slotNames[s] = "k.pac";
    settings.slotNames[1] = "gone.pac";
    settings.slotNames[2] = "";

    pictures.LoadSlots(settings, pacs(), user());

    EXPECT_EQ(settings.slotCount, 40);  // written back unchanged at close
    EXPECT_EQ(settings.slotNames[1], "");
    EXPECT_EQ(pictures.PictureOf(12), nullptr);
    EXPECT_EQ(pictures.PictureOf(13), nullptr);
    EXPECT_NE(pictures.PictureOf(11), nullptr);
    EXPECT_NE(pictures.PictureOf(11 + 31), nullptr);
    EXPECT_EQ(pictures.PictureOf(11 + 32), nullptr);
}

// "../outside.pac" exists but lies outside the pacs folder. It is not loaded, and unlike a missing
// file its name is kept. Slot 2 names a good pack but sits at the count, so it stays empty.
TEST_F(SlotLoading, SlotsAtAndAboveTheCountAreEmptyAndNamesNeverLeaveThePacsFolder) {
    const std::string pack = MakePack(SquareIcon(kBlack, kBlack), SquareMask());
    Put("k.pac", pack);
    WriteFileBytes(dir.path() / "outside.pac", pack);
    settings.slotCount = 2;
    settings.slotNames[0] = "../outside.pac";
    settings.slotNames[1] = "k.pac";
    settings.slotNames[2] = "k.pac";  // beyond the count

    pictures.LoadSlots(settings, pacs(), user());

    EXPECT_EQ(pictures.PictureOf(11), nullptr);
    EXPECT_EQ(settings.slotNames[0], "../outside.pac");
    EXPECT_NE(pictures.PictureOf(12), nullptr);
    EXPECT_EQ(pictures.PictureOf(13), nullptr);

    // Loading again with a smaller count forgets the pictures of the earlier load.
    settings.slotCount = 0;
    // With a count of 0, the reload clears slot 1, which the earlier load had filled.
    pictures.LoadSlots(settings, pacs(), user());
    EXPECT_EQ(pictures.PictureOf(12), nullptr);
}
