// Draws the program's artwork into the assets folder, checks the rules the window code relies on,
// and optionally paints preview windows to look at.
//
//   draw_art <assets-dir> [--preview <out.png>]

#include "art.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPainterPath>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace art;

// One picture from DrawAll: where it is written under the assets folder, what was drawn, and the
// size recorded when it was drawn. Files other than btn_ and cal_ are checked against that size
// once they are read back.
struct Output {
    QString path;  // relative to the assets folder
    QImage image;
    QSize size;
};

// Counts broken rules over the whole run. Fail only counts them and carries on, so one run reports
// every problem. main returns 1 at the end if any rule broke, after the files and previews are
// written.
int failures = 0;

void Fail(const QString& what) {
    std::fprintf(stderr, "artwork rule broken: %s\n", qPrintable(what));
    ++failures;
}

// Converting both sides to RGB32 lets paletted, opaque and ARGB pictures be compared with pixel();
// alpha is dropped.
QImage Rgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

// Largest channel difference between two pictures, or -1 when their sizes differ.
int Difference(const QImage& a, const QImage& b, QPoint* where) {
    // A size mismatch returns -1, which callers treat as a failure just like a difference over
    // tolerance.
    if (a.size() != b.size()) return -1;
    const QImage x = Rgb(a), y = Rgb(b);
    int worst = 0;
    for (int j = 0; j < x.height(); ++j) {
        for (int i = 0; i < x.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            // Strict comparison: where ends at the first pixel, in row order, with the largest
            // difference, and is left untouched when the pictures are identical.
            if (d > worst) {
                worst = d;
                *where = {i, j};
            }
        }
    }
    return worst;
}

// The strip is eleven 18×16 blocks side by side (11 × 18 = 198 wide); block k covers x 18k to
// 18k+17.
void CheckStrip(const QImage& strip) {
    if (strip.hasAlphaChannel()) Fail("icons.png must be opaque: its magenta is a colour key");
    const QRgb key = qRgb(255, 0, 255);
    // A top-left pixel other than the key is reported here, and again by the corner test below for
    // picture 0.
    if (strip.pixel(0, 0) != key) Fail("icons.png top-left pixel is not magenta");
    // Keyed only removes exact magenta, so each block is also searched for near-magenta. For
    // example (230, 40, 220) scores 25 + 40 + 35 = 100, under 150, and is reported.
    for (int k = 0; k < 11; ++k) {
        int keyed = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 18 * k; x < 18 * k + 18; ++x) {
                const QRgb c = strip.pixel(x, y);
                if (c == key) {
                    ++keyed;
                    continue;
                }
                // Anything close to the key shows as a pink fringe once the key is dropped.
                if ((255 - qRed(c)) + qGreen(c) + (255 - qBlue(c)) < 150)
                    Fail(QString("icons.png picture %1: near-magenta pixel at %2,%3").arg(k).arg(x).arg(y));
            }
        }
        // The four block corners must stay keyed, so each picture keeps a margin inside its 18×16
        // block.
        for (QPoint corner : {QPoint(0, 0), QPoint(17, 0), QPoint(0, 15), QPoint(17, 15)})
            if (strip.pixel(18 * k + corner.x(), corner.y()) != key)
                Fail(QString("icons.png picture %1 reaches a corner of its block").arg(k));
        // A block has 288 pixels; fewer than 57 keyed means almost no background ("full"), and
        // more than 248 keyed means under 40 painted pixels ("empty").
        if (keyed < 18 * 16 / 5 || keyed > 18 * 16 - 40)
            Fail(QString("icons.png picture %1 is empty or full").arg(k));
    }
}

// Each size is checked twice: composed with nearest-pixel and with smooth scaling.
void CheckSkins(const QImage& window, const QImage& window2, const QImage& date) {
    // A composed window must equal the design drawn whole at that size: any difference is a seam.
    const QList<QSize> sizes{{241, 221}, {300, 240}, {370, 230}, {550, 289},
                             {586, 506}, {641, 420}, {800, 600}};
    for (bool smooth : {false, true}) {
        // Bilinear rounding, and the rounding of the paletted pictures (at most 2 a channel).
        const int tolerance = (smooth ? 2 : 0) + 2;
        for (QSize s : sizes) {
            QPoint at;
            int d = Difference(ComposeWindowSkin(window2, s, smooth),
                               DrawSkinDirect(Skin::Shared, s.width(), s.height()), &at);
            // d < 0 means the composed picture and the direct drawing differ in size.
            if (d < 0 || d > tolerance)
                Fail(QString("window skin %1x%2 (smooth %3) has a seam at %4,%5")
                         .arg(s.width())
                         .arg(s.height())
                         .arg(smooth)
                         .arg(at.x())
                         .arg(at.y()));
            // The main window is 800 × 600; below 378 its two top corners overlap by design.
            if (s.width() < 378) continue;
            // The 1-pixel band and corner pieces of img_window.png are compared against the main
            // design drawn whole at the same size.
            QImage whole = DrawSkinDirect(Skin::Main, s.width(), s.height());
            // At 800 × 600 the 760-wide bar at x 20 leaves 20 px on each side. Only there is it
            // drawn on both sides. Other sizes pass a null image, which ComposeMainSkin skips.
            const bool withDate = s == QSize(800, 600);
            // The temporary painter ends with this statement, so the bar is fully drawn before
            // Difference reads whole.
            if (withDate) QPainter(&whole).drawImage(QPoint(20, 106), date);
            d = Difference(ComposeMainSkin(window, window2, withDate ? date : QImage(), s, smooth), whole,
                           &at);
            if (d < 0 || d > tolerance)
                Fail(QString("main skin %1x%2 (smooth %3) has a seam at %4,%5")
                         .arg(s.width())
                         .arg(s.height())
                         .arg(smooth)
                         .arg(at.x())
                         .arg(at.y()));
        }
    }
}

// The label rectangles are the main-window ones PreviewMain uses, shifted by the bar's origin (20,
// 106). The first becomes x 66–218, y 16–32 inside img_date.png.
void CheckDateBar(const QImage& date) {
    // The labels are drawn in dark text with no background: their areas must stay light.
    for (QRect label : {QRect(86 - 20, 122 - 106, 153, 17), QRect(528 - 20, 123 - 106, 225, 17)}) {
        // Every dark pixel is reported on its own, so one dark smudge can print many lines.
        for (int y = label.top(); y <= label.bottom(); ++y)
            for (int x = label.left(); x <= label.right(); ++x)
                if (qGray(date.pixel(x, y)) < 215)
                    Fail(QString("img_date.png is too dark under a label at %1,%2").arg(x).arg(y));
    }
}

// Each pixel is compared with column 0 of its row; a non-uniform row is reported once per
// differing pixel.
void CheckHeading(const QImage& heading) {
    // Stretched across cells of any width, so every row must be one colour.
    for (int y = 0; y < heading.height(); ++y)
        for (int x = 1; x < heading.width(); ++x)
            if (heading.pixel(x, y) != heading.pixel(0, y))
                Fail(QString("img_toprowbg.png row %1 is not uniform").arg(y));
}

// Applied to btn_, cal_ and window_icon.png. Pressed (_down) pictures and names starting btn_m or
// btn_c may have an opaque top-left pixel; all others must be transparent there.
void CheckGlyph(const QString& name, const QImage& image) {
    if (!image.hasAlphaChannel()) Fail(name + " must have transparency");
    if (qAlpha(image.pixel(0, 0)) != 0 && !name.contains("_down") && !name.startsWith("btn_m") &&
        !name.startsWith("btn_c"))
        Fail(name + " has an opaque corner");
}

// The skins and the date bar are written with a palette: they are read at every start, and a palette
// picture decodes three times as fast as a full-colour one. Channels are rounded in steps of 2, then 4,
// until no more than 256 colours are left (a change nobody can see); a picture that still has more stays in
// full colour.
QImage Paletted(const QImage& picture) {
    // Step 1 tries the picture unchanged, then 2 and 4.
    for (int step : {1, 2, 4}) {
        QImage rounded = picture.convertToFormat(QImage::Format_RGB32);
        // Rounds to the nearest multiple, clamped. With step 4, 5 becomes 4, and 254 becomes 256,
        // clamped to 255. With step 1, step / 2 is 0, so values stay as they are.
        auto round = [step](int v) { return std::min(255, (v + step / 2) / step * step); };
        for (int y = 0; y < rounded.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(rounded.scanLine(y));
            for (int x = 0; x < rounded.width(); ++x)
                line[x] = qRgb(round(qRed(line[x])), round(qGreen(line[x])), round(qBlue(line[x])));
        }
        QSet<QRgb> colours;
        // Counting stops once a row pushes the set past 256, since the step has already failed.
        for (int y = 0; y < rounded.height() && colours.size() <= 256; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(rounded.constScanLine(y));
            for (int x = 0; x < rounded.width(); ++x) colours.insert(line[x]);
        }
        // With 256 colours or fewer Qt keeps every colour exactly in the table.
        if (colours.size() <= 256) return rounded.convertToFormat(QImage::Format_Indexed8, Qt::AvoidDither);
    }
    // Still over 256 colours after step 4: written in full colour from the original, unrounded
    // picture.
    return picture.convertToFormat(QImage::Format_RGB32);
}

std::vector<Output> DrawAll() {
    std::vector<Output> out;
    // 370 × 230 is what the composers cut from: 214 + 156 wide for the shared corners, and rows
    // 200–229 for the bottom corners. The main skin's 222-wide left piece plus 156 gives the 378
    // limit CheckSkins uses.
    const QImage window = DrawSkinDirect(Skin::Main, 370, 230);
    const QImage window2 = DrawSkinDirect(Skin::Shared, 370, 230);
    out.push_back({"img_window.png", window, {370, 230}});
    out.push_back({"img_window2.png", window2, {370, 230}});
    // The one column of img_window2 the main window repeats across its top band, apart, so that start-up
    // does not read the whole picture for it.
    out.push_back({"img_band.png", Paletted(window2).copy(222, 0, 1, 143), {1, 143}});
    out.push_back({"img_date.png", DrawDateBar(), {760, 48}});
    out.push_back({"img_toprowbg.png", DrawHeadingBackground(), {52, 30}});
    out.push_back({"icons.png", DrawCategoryStrip(), {198, 16}});
    // Glyph sizes come from the drawings themselves; main checks them against Expected instead, so
    // a drawing that changes size is caught.
    for (const Glyph& g : DrawButtonGlyphs()) out.push_back({g.file, g.image, g.image.size()});
    out.push_back({"window_icon.png", DrawWindowIcon(), {16, 16}});
    for (int size : {16, 32, 48, 64, 128, 256})
        out.push_back({QString("icons/mimosa-ledger-%1.png").arg(size), DrawAppIcon(size), {size, size}});
    return out;
}

// Covers each stem's normal and _down file. Any other name gets an invalid QSize, which no loaded
// picture's size equals, so an unknown btn_ or cal_ file fails the size check.
QSize Expected(const QString& file) {
    static const std::pair<const char*, QSize> sizes[] = {
        {"btn_prev", {42, 58}},     {"btn_next", {42, 58}},     {"btn_today", {42, 58}},
        {"btn_calendar", {58, 58}}, {"btn_category", {58, 58}}, {"btn_summary", {58, 58}},
        {"btn_menu", {71, 17}},     {"btn_min", {16, 16}},      {"btn_close", {16, 16}},
        {"cal_prev", {28, 28}},     {"cal_next", {28, 28}}};
    for (const auto& [stem, size] : sizes)
        if (file == QString(stem) + ".png" || file == QString(stem) + "_down.png") return size;
    return {};
}

// --- previews -------------------------------------------------------------------------------------

QImage Load(const QString& dir, const QString& name) { return QImage(dir + "/" + name); }

// Bold Japanese font at the given pixel size; vertical centring is always added to the alignment.
void Label(QPainter& p, QRect r, const QString& text, int px, const QColor& c, Qt::Alignment align) {
    p.setFont(JapaneseFont(px, true));
    p.setPen(c);
    p.drawText(r, align | Qt::AlignVCenter, text);
}

// Only exact magenta (alpha ignored) becomes fully transparent, the same way the program treats
// the key.
QImage Keyed(const QImage& picture) {
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if ((out.pixel(x, y) & 0xffffff) == 0xff00ff) out.setPixel(x, y, 0);
    return out;
}

// A day page made from the written heading and strip files, clipped to area; save and restore keep
// the clip and font from leaking to the caller.
void MockDayPage(QPainter& p, const QString& dir, QRect area) {
    const QImage heading = Load(dir, "img_toprowbg.png");
    const QImage strip = Load(dir, "icons.png");
    const int widths[] = {120, 120, 120, 348};
    const char* heads[] = {"費目", "摘要", "金額", "メモ"};
    struct Row {
        const char* cells[4];
    };
    const Row rows[] = {
        {{"食費", "スーパー", "1,280", "夕飯の材料"}}, {{"日用品", "洗剤", "398", ""}},
        {{"交通費", "電車", "420", "往復"}},           {{"衣服・美容", "美容院", "4,400", ""}},
        {{"交際費", "お祝い", "5,000", "友人の結婚"}}, {{"趣味・娯楽", "本", "1,650", ""}},
        {{"医療・保険", "薬局", "860", ""}},           {{"住居費", "家賃", "68,000", ""}},
        {{"水道光熱費", "電気代", "6,215", "5月分"}},  {{"通信費", "携帯電話", "3,980", ""}},
        {{"給料", "5月分給与", "245,000", ""}}};
    p.save();
    p.setClipRect(area);
    QFont font = JapaneseFont(14);
    p.setFont(font);
    int x = area.left();
    for (int c = 0; c < 4; ++c) {
        const QRect cell(x, area.top(), widths[c], 26);
        // Rows 0–25 of the heading picture include its two line rows but leave out the white rows
        // below.
        p.drawImage(cell, heading, QRect(0, 0, 52, 26));
        p.setPen(Qt::black);
        p.drawText(cell.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, heads[c]);
        x += widths[c];
    }
    const int n = int(std::size(rows));
    for (int r = 0; r < n; ++r) {
        // The last row stands for income: income colour with white text; the others alternate,
        // striped when r is even.
        const bool income = r == n - 1;
        const QColor bg = income ? pal::income : ((r + 1) % 2 ? pal::rowStripe : QColor(Qt::white));
        x = area.left();
        for (int c = 0; c < 4; ++c) {
            const QRect cell(x, area.top() + 26 * (r + 1), widths[c], 26);
            p.fillRect(cell, bg);
            int textLeft = cell.left() + 2;
            if (c == 0) {
                // Row r shows strip picture r, keyed, and offset 5 px to centre 16 px in a 26 px
                // row. There are eleven rows for eleven pictures.
                p.drawImage(QPoint(cell.left() + 2, cell.top() + 5), Keyed(strip.copy(18 * r, 0, 18, 16)));
                textLeft += 20;
            }
            p.setPen(income ? Qt::white : Qt::black);
            p.drawText(QRect(textLeft, cell.top(), cell.right() - textLeft - 3, 26),
                       (c == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, rows[r].cells[c]);
            // Separators between columns only, and the bottom border only under the last row.
            if (c < 3) {
                p.setPen(pal::cellBorder);
                p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
            }
            if (r == n - 1) {
                p.setPen(pal::cellBorder);
                p.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
            }
            x += widths[c];
        }
    }
    p.restore();
}

// Built from the files as written rather than the in-memory drawings, so the preview shows what
// the program will load.
QImage PreviewMain(const QString& dir) {
    QImage pic = ComposeMainSkin(Load(dir, "img_window.png"), Load(dir, "img_window2.png"),
                                 Load(dir, "img_date.png"), {800, 600}, false);
    QPainter p(&pic);
    ApplyHighQuality(p);
    const std::pair<const char*, QPoint> places[] = {
        {"btn_prev.png", {32, 44}},      {"btn_next.png", {80, 44}},      {"btn_today.png", {128, 44}},
        {"btn_calendar.png", {192, 44}}, {"btn_category.png", {256, 44}}, {"btn_summary.png", {312, 44}},
        {"btn_menu.png", {656, 8}},      {"btn_min.png", {739, 8}},       {"btn_close.png", {768, 8}},
        {"window_icon.png", {9, 9}}};
    for (const auto& [name, at] : places) p.drawImage(at, Load(dir, name));
    // The two lower labels use the same rectangles CheckDateBar keeps light.
    Label(p, QRect(528, 64, 225, 17), "5月の収支 ¥152,197", 14, pal::slate, Qt::AlignRight);
    Label(p, QRect(86, 122, 153, 17), "2024/05/14 (火)", 15, Qt::black, Qt::AlignLeft);
    Label(p, QRect(528, 123, 225, 17), "本日の収支 ¥-3,280", 14, Qt::black, Qt::AlignRight);
    MockDayPage(p, dir, QRect(31, 166, 731, 401));
    return pic;
}

QImage PreviewWindows(const QString& dir) {
    const QImage window2 = Load(dir, "img_window2.png");
    // 20 margin + 586 window + 20 gap + 550 window + 20 margin = 1196 wide.
    QImage sheet(586 + 20 + 550 + 40, 506 + 40, QImage::Format_RGB32);
    sheet.fill(QColor(120, 120, 120));
    QPainter p(&sheet);
    ApplyHighQuality(p);
    struct Shown {
        QSize size;
        QPoint at;
        const char* title;
    };
    for (const Shown& w : {Shown{{586, 506}, {20, 20}, "費目設定"}, Shown{{550, 289}, {626, 20}, "月の集計"},
                           Shown{{241, 221}, {626, 325}, "2024年5月14日 火"}}) {
        p.drawImage(w.at, ComposeWindowSkin(window2, w.size, false));
        Label(p, QRect(w.at.x() + 30, w.at.y(), 300, 32), w.title, 13, Qt::white, Qt::AlignLeft);
        // Each window gets a title and a close button 32 px in from its right edge.
        p.drawImage(w.at + QPoint(w.size.width() - 32, 8), Load(dir, "btn_close.png"));
    }
    // The calendar's month arrows and a plain month grid.
    const QPoint cal(626, 325);
    p.drawImage(cal + QPoint(28, 42), Load(dir, "cal_prev.png"));
    p.drawImage(cal + QPoint(185, 42), Load(dir, "cal_next.png"));
    Label(p, QRect(cal.x() + 60, cal.y() + 42, 121, 28), "赤太字：今日", 12, pal::ink, Qt::AlignHCenter);
    p.setFont(JapaneseFont(12));
    const char* days[] = {"日", "月", "火", "水", "木", "金", "土"};
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 7; ++c) {
            const QRect cell(cal.x() + 28 + 26 * c, cal.y() + 76 + 18 * r, 26, 18);
            p.fillRect(cell, r == 0 ? QColor(226, 232, 242) : (r % 2 ? QColor(Qt::white) : pal::rowStripe));
            // Row 1 starts at day -2, so day 1 falls in column 3 (水). Day 14 lands at row 3,
            // column 2 (火) and is drawn red.
            const int day = (r - 1) * 7 + c - 2;
            p.setPen(day == 14 ? QColor(255, 0, 0) : QColor(Qt::black));
            p.drawText(cell, Qt::AlignCenter,
                       r == 0 ? QString(days[c]) : (day >= 1 ? QString::number(day) : ""));
        }
    }
    return sheet;
}

QImage PreviewPictures(const QString& dir, const std::vector<Output>& outputs) {
    QImage sheet(960, 880, QImage::Format_RGB32);
    sheet.fill(QColor(236, 236, 236));
    QPainter p(&sheet);
    const QImage strip = Load(dir, "icons.png");
    // The strip at 4x, raw and keyed over the day page's three row colours.
    p.drawImage(QRect(10, 10, 198 * 4, 64), strip);
    int y = 84;
    for (QColor bg : {QColor(Qt::white), pal::rowStripe, pal::income}) {
        p.fillRect(QRect(10, y, 198 * 4, 64), bg);
        p.drawImage(QRect(10, y, 198 * 4, 64), Keyed(strip));
        y += 64;
    }
    // Buttons at 2x over the skin they sit on: title buttons on the title strip, the rest on the header.
    const QImage skin = DrawSkinDirect(Skin::Main, 960, 600);
    // The skin's top 143 rows, stretched into 960 × 300 as a backdrop for the buttons.
    p.drawImage(QRect(0, 290, 960, 300), skin, QRect(0, 0, 960, 143));
    int titleX = 300, rowX[2] = {10, 10};
    for (const Output& o : outputs) {
        if (!o.path.startsWith("btn_") && !o.path.startsWith("cal_")) continue;
        const QSize s = o.image.size() * 2;
        // Pictures 17 px tall or less, such as the menu, minimise and close buttons, go on the
        // title strip. The rest go in two rows: normal at y 370, _down at y 490.
        if (o.image.height() <= 17) {
            p.drawImage(QRect(QPoint(titleX, 298), s), o.image);
            titleX += s.width() + 8;
            continue;
        }
        const int row = o.path.contains("_down") ? 1 : 0;
        p.drawImage(QRect(QPoint(rowX[row], 370 + 120 * row), s), o.image);
        rowX[row] += s.width() + 6;
    }
    // Icons at their real sizes.
    int x = 10;
    for (const Output& o : outputs) {
        if (!o.path.startsWith("icons/") && o.path != "window_icon.png") continue;
        // Icons are lowered by a third of their height short of 256: a 16 px icon sits at y 680,
        // the 256 px one at y 600.
        p.drawImage(QPoint(x, 600 + (256 - o.image.height()) / 3), o.image);
        x += o.image.width() + 12;
    }
    return sheet;
}

}  // namespace

int main(int argc, char** argv) {
    // Defaults to the offscreen platform so the tool runs without a display; a value already set
    // is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: draw_art <assets-dir> [--preview <out.png>]\n");
        // Exit code 2 means bad usage; 1 means broken rules or a missing font.
        return 2;
    }
    const QString dir = args[1];
    const int previewAt = int(args.indexOf("--preview"));
    // indexOf gives -1 when absent, and > 0 keeps the program name out. A --preview without a
    // following argument means no preview.
    const QString preview = previewAt > 0 && previewAt + 1 < args.size() ? args[previewAt + 1] : QString();

    // Captions must come out in the Japanese font, not a silent fallback.
    if (QFontInfo(JapaneseFont(12)).family() != "IPAPGothic") {
        Fail("font IPAPGothic is not installed (Debian: fonts-ipafont-gothic)");
        // Stops before anything is drawn or written.
        return 1;
    }

    std::vector<Output> outputs = DrawAll();
    QDir().mkpath(dir + "/icons");
    for (const Output& o : outputs) {
        // img_ files and the strip are written opaque; CheckStrip requires the strip to have no
        // alpha. The three skin pictures are written paletted, and everything else keeps alpha for
        // CheckGlyph.
        const bool opaque = o.path.startsWith("img_") || o.path == "icons.png";
        const bool paletted = o.path == "img_window.png" || o.path == "img_window2.png" || o.path == "img_date.png";
        const QImage image = paletted ? Paletted(o.image)
                             : opaque ? o.image.convertToFormat(QImage::Format_RGB32)
                                      : o.image.convertToFormat(QImage::Format_ARGB32);
        if (!image.save(dir + "/" + o.path, "PNG")) Fail("cannot write " + o.path);
    }

    // Every rule is checked on the files as written, since those are what the program builds in.
    for (const Output& o : outputs) {
        const QImage image = Load(dir, o.path);
        // btn_ and cal_ files are held to the fixed table in Expected; all others to the size
        // recorded when drawn.
        QSize want = o.path.startsWith("btn_") || o.path.startsWith("cal_") ? Expected(o.path) : o.size;
        if (image.size() != want)
            Fail(QString("%1 is %2x%3, not %4x%5")
                     .arg(o.path)
                     .arg(image.width())
                     .arg(image.height())
                     .arg(want.width())
                     .arg(want.height()));
        // endsWith("icon.png") matches window_icon.png; the app icons under icons/ are not
        // glyph-checked.
        if (o.path.startsWith("btn_") || o.path.startsWith("cal_") || o.path.endsWith("icon.png"))
            CheckGlyph(o.path, image);
    }
    CheckStrip(Load(dir, "icons.png"));
    CheckSkins(Load(dir, "img_window.png"), Load(dir, "img_window2.png"), Load(dir, "img_date.png"));
    CheckDateBar(Load(dir, "img_date.png"));
    CheckHeading(Load(dir, "img_toprowbg.png"));

    if (!preview.isEmpty()) {
        // "out.png" and "out" both give out.png, out-windows.png and out-pictures.png. Previews
        // are written even when rules broke, and failed saves are not counted.
        const QString stem = preview.endsWith(".png") ? preview.chopped(4) : preview;
        PreviewMain(dir).save(stem + ".png");
        PreviewWindows(dir).save(stem + "-windows.png");
        PreviewPictures(dir, outputs).save(stem + "-pictures.png");
    }
    if (failures) {
        std::fprintf(stderr, "%d artwork rule(s) broken\n", failures);
        return 1;
    }
    std::printf("artwork drawn: %zu pictures in %s\n", outputs.size(), qPrintable(dir));
    return 0;
}
