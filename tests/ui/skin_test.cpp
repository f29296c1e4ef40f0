// The skin painters cut the artwork exactly, and the day page draws stripes, income rows, borders and
// pictures as designed. Checked on pixels of offscreen renders.
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <gtest/gtest.h>

#include "ScriptedDialogs.h"
#include "TestEnv.h"
#include "ui/common/Skin.h"
#include "ui/main/DayPageModel.h"
#include "ui/main/DayPageView.h"
#include "ui/main/Tmainform.h"

namespace {

// A picture whose every pixel names its own coordinates, so a copied pixel tells where it came from.
QImage Coded(int w, int h, int tag) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x % 256, y, tag + x / 256));
    return img;
}

const QImage kWindow2 = Coded(370, 230, 20);

Artwork CodedArt() {
    Artwork a;
    a.window = Coded(370, 230, 10);
    a.band = kWindow2.copy(222, 0, 1, 143);
    a.date = Coded(760, 48, 30);
    a.toprowbg = Coded(52, 30, 40);
    a.icons = Coded(198, 16, 50);
    return a;
}

QRgb From(const QImage& src, int x, int y) { return src.pixel(x, y) & 0xFFFFFF; }
QRgb At(const QImage& pic, int x, int y) { return pic.pixel(x, y) & 0xFFFFFF; }

struct Probe {
    int x, y;     // in the painted picture
    int sx, sy;   // in the source
    bool second;  // source is img_window2 (else img_window)
};

TEST(Skin, MainSkinPlacesEveryPiece) {
    const Artwork art = CodedArt();
    for (QSize size : {QSize(800, 600), QSize(370, 230)}) {
        QImage pic(size, QImage::Format_RGB32);
        PaintMainSkin(pic, art);
        const int W = size.width(), H = size.height();
        const Probe probes[] = {
            {5, 5, 5, 5, false},              // top-left corner
            {W - 1, 5, 369, 5, false},        // top-right corner
            {5, H - 1, 5, 229, false},        // bottom-left corner
            {W - 1, H - 1, 369, 229, false},  // bottom-right corner
        };
        for (const Probe& p : probes)
            EXPECT_EQ(At(pic, p.x, p.y), From(p.second ? kWindow2 : art.window, p.sx, p.sy))
                << W << "x" << H << " at " << p.x << "," << p.y;
        EXPECT_EQ(At(pic, 25, 110), From(art.date, 5, 4)) << "date bar at (20, 106)";
        if (W >= 600) {
            EXPECT_EQ(At(pic, 300, 10), From(kWindow2, 222, 10)) << "top band from column 222";
            EXPECT_EQ(At(pic, 300, H - 5), From(art.window, 120, 225)) << "bottom band from column 120";
            // The 10-row edge pieces are stretched over the height: row 300 of 600 comes from source row 135.
            EXPECT_EQ(At(pic, 3, 300), From(art.window, 3, 135)) << "left edge";
            EXPECT_EQ(At(pic, W - 3, 300), From(art.window, 367, 135)) << "right edge";
            EXPECT_EQ(At(pic, 400, 300), QColor(Qt::white).rgb() & 0xFFFFFF);
        }
    }
}

// The main window reads its top band from a picture of its own; it must be img_window2's column 222.
TEST(Skin, BuiltInBandIsTheSecondPicturesColumn) {
    const QImage band = Artwork::Get().band;
    ASSERT_EQ(band.size(), QSize(1, 143));
    for (int y = 0; y < 143; ++y) EXPECT_EQ(At(band, 0, y), From(Artwork::Window2(), 222, y)) << "row " << y;
}

TEST(Skin, NarrowWindowPaintsTheTopRightCornerOverTheTopLeft) {
    QImage pic(300, 200, QImage::Format_RGB32);
    PaintWindowSkin(pic, kWindow2);
    EXPECT_EQ(At(pic, 300 - 156 + 2, 5), From(kWindow2, 214 + 2, 5));
    EXPECT_EQ(At(pic, 10, 5), From(kWindow2, 10, 5));
}

TEST(Skin, WindowSkinUsesOnlyTheSecondPicture) {
    QImage pic(586, 506, QImage::Format_RGB32);
    PaintWindowSkin(pic, kWindow2);
    EXPECT_EQ(At(pic, 300, 10), From(kWindow2, 210, 10)) << "top band from column 210";
    EXPECT_EQ(At(pic, 213, 5), From(kWindow2, 213, 5)) << "top-left corner 214 wide";
    EXPECT_EQ(At(pic, 300, 500), From(kWindow2, 120, 224)) << "bottom band";
    EXPECT_EQ(At(pic, 25, 110), From(kWindow2, 25, 110)) << "no date bar";
    EXPECT_EQ(At(pic, 585, 505), From(kWindow2, 369, 229));
}

class DayPageLook : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFileBytes(env.dataDir() / "202405.csv",
                       Sj("20240520,食費,昼食,800,\r\n20240520,不明,,5,\r\n20240520,給料,,1000,\r\n"
                          "20240520,交通費,,300,\r\n"));
        form = std::make_unique<Tmainform>(ResolveFolders("/nonexistent"));
        ASSERT_TRUE(form->FormCreate());
        form->show();
        form->grid()->clearSelection();
        form->grid()->setCurrentIndex({});
        QCoreApplication::processEvents();
        image = form->grid()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    void TearDown() override { form.reset(); }
    QRect Cell(int row, int col) {
        return form->grid()->visualRect(form->grid()->pageModel()->index(row, col));
    }
    QColor Px(int x, int y) { return QColor(image.pixel(x, y)); }

    FixedClock clock{2024, 5, 20};
    TestUserEnv env;
    ScriptedDialogs dialogs;
    std::unique_ptr<Tmainform> form;
    QImage image;
};

TEST_F(DayPageLook, StripesIncomeRowsAndBorders) {
    const QColor stripe(241, 244, 249), white(Qt::white), income(116, 168, 240), border(216, 216, 216);
    const QColor expected[4] = {stripe, white, income, white};  // rows 1..4: odd, even, income, even
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const QRect rc = Cell(r, c);
            EXPECT_EQ(Px(rc.left() + 60, rc.top() + 2), expected[r]) << "row " << r + 1 << " col " << c;
            const QColor right = Px(rc.right(), rc.top() + 2);
            if (c < 3)
                EXPECT_EQ(right, border) << "right border row " << r + 1 << " col " << c;
            else
                EXPECT_NE(right, border);
            const QColor bottom = Px(rc.left() + 60, rc.bottom());
            if (r == 3)
                EXPECT_EQ(bottom, border) << "last row has a bottom border";
            else
                EXPECT_NE(bottom, border) << "row " << r + 1 << " has no bottom border";
        }
    }
    // Income rows are drawn in white text: some white pixels inside the blue amount cell.
    const QRect amount = Cell(2, 2);
    bool whiteText = false;
    for (int x = amount.left(); x < amount.right(); ++x)
        for (int y = amount.top() + 4; y < amount.bottom() - 4; ++y) whiteText |= Px(x, y) == white;
    EXPECT_TRUE(whiteText);
}

TEST_F(DayPageLook, PicturesAreDrawnTransparentlyOnlyForListedCategories) {
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) ASSERT_NE(Px(x, y), QColor(255, 0, 255)) << x << "," << y;
    auto* model = form->grid()->pageModel();
    EXPECT_EQ(model->PictureOf(0), 0);
    EXPECT_EQ(model->PictureOf(1), -1);  // not in the list: no picture, stripe kept
    EXPECT_EQ(model->PictureOf(2), 10);
    // The amount column is right-aligned: its text ends near the right edge.
    const QRect amount = Cell(0, 2);
    int rightmostInk = -1;
    for (int x = amount.left(); x < amount.right() - 1; ++x)
        for (int y = amount.top() + 4; y < amount.bottom() - 4; ++y)
            if (qGray(image.pixel(x, y)) < 128) rightmostInk = x;
    EXPECT_GT(rightmostInk, amount.right() - 12);
}

TEST_F(DayPageLook, HeadingRowIsDrawnOverItsBackground) {
    const QImage header =
        form->grid()->horizontalHeader()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage& bg = Artwork::Get().toprowbg;
    EXPECT_EQ(header.height(), 26);
    EXPECT_EQ(QColor(header.pixel(100, 1)), QColor(bg.pixel(0, 1)));
    EXPECT_EQ(QColor(header.pixel(header.width() - 2, 12)), QColor(Qt::white)) << "past the last column";
}

}  // namespace
