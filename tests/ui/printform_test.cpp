#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTest>

#include "categories/CategoryList.h"
#include "core/AccountingPeriod.h"
#include "core/Folders.h"
#include "support/ModalScript.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "support/WindowDriver.h"
#include "tools/LedgerSheet.h"
#include "ui/common/TextCodec.h"
#include "ui/main/Tmainform.h"
#include "ui/tools/ToolCommands.h"
#include "ui/tools/printing/Tprintform.h"

namespace {

CategoryList Categories() {
    CellTable t;
    t.Resize(3, 3);
    t.At(0, 1) = Sj("支出");
    t.At(1, 1) = Sj("食費");
    t.At(0, 2) = Sj("収入");
    t.At(1, 2) = Sj("給料");
    CategoryList list;
    list.LoadFrom(t);
    return list;
}

// `count` expense entries of 1234567 in May 2024, one a day from the 1st (wrapping after the 28th).
LedgerSheet SampleSheet(int count, std::vector<std::string> extra = {}) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        char date[16];
        std::snprintf(date, sizeof date, "202405%02d", i % 28 + 1);
        lines.push_back(std::string(date) + Sj(",食費,昼食,1234567,メモ") + std::to_string(i + 1));
    }
    for (std::string& l : extra) lines.push_back(Sj(l));
    return BuildLedgerSheet(lines, Categories(), MakeDate(2024, 5, 1));
}

// The printer as it is on a machine without CUPS printers: PDF, 1200 dpi, A4 with 10-point margins.
void UsePdfPrinter(Tprintform& form) {
    QPrinter& p = form.Printer();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setResolution(1200);
    p.setPageOrientation(QPageLayout::Portrait);
    p.setPageSize(QPageSize(QPageSize::A4));
    p.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Point);
}

bool Dark(QRgb c) { return qGray(c) < 140; }

// Leftmost, rightmost, topmost and bottommost dark pixel inside r (an invalid rect when there is none).
QRect InkBounds(const QImage& image, const QRect& r) {
    int left = INT32_MAX, right = -1, top = INT32_MAX, bottom = -1;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (Dark(image.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QString RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

TEST(Printform, OpensAtTheWrittenSizeWithItsControlsAndEscCloses) {
    ScriptedDialogs dialogs;
    Tprintform form;
    UsePdfPrinter(form);
    form.SetLedger(SampleSheet(3));
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("印刷プレビュー"));
    EXPECT_EQ(form.size(), QSize(818, 496));
    EXPECT_EQ(form.maximumSize(), QSize(818, 560));
    EXPECT_EQ(form.Button1()->text(), QStringLiteral("前のページ"));
    EXPECT_EQ(form.Button2()->text(), QStringLiteral("次のページ"));
    EXPECT_EQ(form.Button5()->text(), QStringLiteral("プリンタ設定"));
    EXPECT_EQ(form.Button3()->text(), QStringLiteral("印刷"));
    EXPECT_EQ(form.Button4()->text(), QStringLiteral("閉じる"));
    EXPECT_GT(form.Button4()->x(), form.Button3()->x());

    // One page: nowhere to go. The picture is the printable area of A4 at 96 dpi.
    EXPECT_FALSE(form.Button1()->isEnabled());
    EXPECT_FALSE(form.Button2()->isEnabled());
    EXPECT_EQ(form.PagePicture().size(), QSize(767, 1096));
    EXPECT_EQ(form.Image1()->size(), form.PagePicture().size());
    EXPECT_EQ(form.Title(), QStringLiteral("2024年05月度の家計簿"));

    Press(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    form.show();
    form.Button4()->click();
    EXPECT_FALSE(form.isVisible());
}

TEST(Printform, PageButtonsFollowTheCurrentPage) {
    ScriptedDialogs dialogs;
    Tprintform form;
    UsePdfPrinter(form);
    form.SetLedger(SampleSheet(50));  // 39 rows fit below the heading; the rest and the totals go to page 2
    form.show();
    TKiriSGridPrinter& printer = form.KiriSGridPrinter1();
    ASSERT_EQ(printer.PageCount(), 2);
    EXPECT_EQ(printer.RowPageStarts(), (std::vector<int>{1, 40}));
    const QImage first = form.PagePicture().copy();
    EXPECT_FALSE(form.Button1()->isEnabled());
    EXPECT_TRUE(form.Button2()->isEnabled());

    form.Button2()->click();
    EXPECT_EQ(printer.PageNumber(), 2);
    EXPECT_TRUE(form.Button1()->isEnabled());
    EXPECT_FALSE(form.Button2()->isEnabled());
    EXPECT_NE(form.PagePicture(), first);

    form.Button1()->click();
    EXPECT_EQ(printer.PageNumber(), 1);
    EXPECT_EQ(form.PagePicture(), first);

    // Every opening starts again at page 1.
    form.Button2()->click();
    form.close();
    form.show();
    EXPECT_EQ(printer.PageNumber(), 1);
    EXPECT_FALSE(form.Button1()->isEnabled());
}

TEST(Printform, PrinterSetupLaysThePreviewOutAgainFromPageOne) {
    ScriptedDialogs dialogs;
    Tprintform form;
    UsePdfPrinter(form);
    form.SetLedger(SampleSheet(50));
    form.show();
    form.Button2()->click();
    const QImage second = form.PagePicture().copy();

    dialogs.AnswerPrint(false);
    form.Button5()->click();
    EXPECT_EQ(form.KiriSGridPrinter1().PageNumber(), 2);
    EXPECT_EQ(form.PagePicture(), second);

    form.Printer().setPageOrientation(QPageLayout::Landscape);  // what the user picks in the dialog
    dialogs.AnswerPrint(true);
    form.Button5()->click();
    EXPECT_EQ(form.KiriSGridPrinter1().PageNumber(), 1);
    EXPECT_FALSE(form.Button1()->isEnabled());
    EXPECT_TRUE(form.Button2()->isEnabled());
    EXPECT_GT(form.PagePicture().width(), form.PagePicture().height());
}

TEST(Printform, CellsAreInsetAndAmountsRightAligned) {
    ScriptedDialogs dialogs;
    Tprintform form;
    UsePdfPrinter(form);
    form.SetLedger(SampleSheet(1, {"20240502,給料,とても長い摘要がとなりの列まで続いている,300000,"}));
    std::map<std::pair<int, int>, QRect> cells;
    TKiriSGridPrinter& printer = form.KiriSGridPrinter1();
    printer.OnDrawCell = [&cells, draw = printer.OnDrawCell](int col, int row, const QRect& rect) {
        cells[{col, row}] = rect;
        draw(col, row, rect);
    };
    form.show();
    const QImage& page = form.PagePicture();
    auto inner = [&](int col, int row) { return cells.at({col, row}).adjusted(3, 3, -3, -3); };

    struct Case {
        int col, row;
        bool right;
    };
    for (const Case& c : {Case{3, 1, true}, Case{4, 2, true}, Case{3, 3, true}, Case{4, 3, true},
                          Case{5, 1, false}, Case{0, 1, false}, Case{3, 0, false}, Case{4, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "column " << c.col << " row " << c.row);
        const QRect area = inner(c.col, c.row);
        const QRect ink = InkBounds(page, area);
        ASSERT_TRUE(ink.isValid());
        if (c.right) {
            EXPECT_GE(ink.right(), area.right() - 2);
            EXPECT_GT(ink.left(), area.left() + 6);
        } else {
            EXPECT_LE(ink.left(), area.left() + 2);
        }
        EXPECT_LE(ink.top(), area.top() + 4);
    }
    // The long description stops at its own cell: the income row's empty expense cell stays blank.
    EXPECT_FALSE(InkBounds(page, inner(3, 2)).isValid());
    // The border lines are outside the inset.
    EXPECT_TRUE(Dark(page.pixel(cells.at({3, 1}).left(), cells.at({3, 1}).center().y())));
}

// A sheet other than the ledger: each column as wide as its longest line, a heading of two lines in a row
// twice as tall, figures right-aligned, and the first column again on every band of columns.
TEST(Printform, AnotherSheetFitsItsColumnsAndRepeatsItsFirstColumnOnEveryBand) {
    ScriptedDialogs dialogs;
    PrintSheet sheet;
    sheet.title = QStringLiteral("年間集計   2024年1月～2024年12月");
    sheet.rows.push_back({QStringLiteral("費目")});
    for (int c = 1; c <= 14; ++c) sheet.rows[0].push_back(QStringLiteral("2024年\n%1月").arg(c));
    for (int r = 1; r <= 5; ++r) {
        sheet.rows.push_back({QStringLiteral("水道光熱費").left(r)});
        for (int c = 1; c <= 14; ++c) sheet.rows[r].push_back(QString::number(c * 1111).repeated(r % 2 + 1));
    }
    sheet.rows[3][2] = QStringLiteral("-1,234,567,890,123");  // far wider than its neighbours
    sheet.figureColumns.assign(15, true);
    sheet.figureColumns[0] = false;
    sheet.fixedCols = 1;
    sheet.lineHeight = 20;

    Tprintform form;
    UsePdfPrinter(form);
    form.SetSheet(sheet);
    const PrintGrid& grid = form.StringGrid1();
    EXPECT_EQ(grid.RowHeight(0), 40);
    EXPECT_EQ(grid.RowHeight(1), 20);
    EXPECT_GT(grid.colWidths[2], grid.colWidths[3]);

    std::map<int, std::map<std::pair<int, int>, QRect>> pages;  // page number → drawn cells
    TKiriSGridPrinter& printer = form.KiriSGridPrinter1();
    printer.OnDrawCell = [&, draw = printer.OnDrawCell](int col, int row, const QRect& rect) {
        pages[printer.PageNumber()][{col, row}] = rect;
        draw(col, row, rect);
    };
    form.show();
    EXPECT_EQ(form.Title(), sheet.title);
    ASSERT_GT(printer.ColPageCount(), 1);  // too wide for one portrait page
    std::vector<QImage> pictures{form.PagePicture().copy()};
    while (form.Button2()->isEnabled()) {
        form.Button2Click();
        pictures.push_back(form.PagePicture().copy());
    }
    ASSERT_EQ(pages.size(), pictures.size());
    const QFontMetrics fm(grid.font, &pictures.front());
    for (const auto& [page, cells] : pages) {
        SCOPED_TRACE(testing::Message() << "page " << page);
        EXPECT_TRUE(cells.count({0, 0}) && cells.count({0, 5}));
        for (const auto& [at, rect] : cells)
            for (const QString& line : grid.Cell(at.first, at.second).split(QLatin1Char('\n')))
                EXPECT_LE(fm.horizontalAdvance(line), rect.width() - 6) << at.first << "," << at.second;
    }
    // The wide figure ends at its cell's right edge, as a name starts at its left.
    const QRect figure = pages[1].at({2, 3}).adjusted(3, 3, -3, -3),
                name = pages[1].at({0, 3}).adjusted(3, 3, -3, -3);
    EXPECT_GE(InkBounds(pictures[0], figure).right(), figure.right() - 2);
    EXPECT_LE(InkBounds(pictures[0], name).left(), name.left() + 2);
}

TEST(Printform, PrintsEveryPageToPdfWithHeadingTitleAndPageNumbers) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftotext.isEmpty() || pdftoppm.isEmpty()) GTEST_SKIP() << "poppler-utils is not installed";

    TempDir dir;
    const QString pdf = QString::fromStdString((dir.path() / "ledger.pdf").string());
    ScriptedDialogs dialogs;
    Tprintform form;
    UsePdfPrinter(form);
    form.Printer().setOutputFileName(pdf);
    form.SetLedger(SampleSheet(50));
    form.show();

    dialogs.AnswerPrint(false);
    form.Button3()->click();
    EXPECT_FALSE(QFile::exists(pdf));

    dialogs.AnswerPrint(true);
    form.Button3()->click();
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.KiriSGridPrinter1().PageNumber(), 1);

    const QString page1 = RunTool(pdftotext, {"-f", "1", "-l", "1", pdf, "-"});
    const QString page2 = RunTool(pdftotext, {"-f", "2", "-l", "2", pdf, "-"});
    EXPECT_TRUE(RunTool(pdftotext, {"-f", "3", "-l", "3", pdf, "-"}).trimmed().isEmpty());
    for (const QString& text : {page1, page2}) {
        EXPECT_TRUE(text.contains(QStringLiteral("2024年05月度の家計簿")));
        for (const char* heading : {"日付", "費目", "摘要", "支出", "収入", "メモ"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading;
    }
    EXPECT_TRUE(page1.contains(QStringLiteral("1/2")));
    EXPECT_TRUE(page1.contains(QStringLiteral("1,234,567")));
    EXPECT_FALSE(page1.contains(QStringLiteral("合計")));
    EXPECT_TRUE(page2.contains(QStringLiteral("2/2")));
    EXPECT_TRUE(page2.contains(QStringLiteral("合計")));
    EXPECT_TRUE(page2.contains(QStringLiteral("61,728,350")));  // 50 × 1,234,567

    // The title sits at the left margin, the page number in the bottom margin at the right margin
    // (A4 is 595.3 × 841.9 points; the printable area starts 10 points in; 10 mm is 28.35 points).
    const QString boxes = RunTool(pdftotext, {"-bbox", "-f", "2", "-l", "2", pdf, "-"});
    auto box = [&](const QString& word) {
        const QRegularExpression re(
            QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">%1<")
                .arg(QRegularExpression::escape(word)));
        const auto m = re.match(boxes);
        return m.hasMatch() ? QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                     QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))
                            : QRectF();
    };
    const QRectF title = box(QStringLiteral("2024年05月度の家計簿"));
    const QRectF number = box(QStringLiteral("2/2"));
    ASSERT_FALSE(title.isNull());
    ASSERT_FALSE(number.isNull());
    EXPECT_NEAR(title.left(), 10 + 28.35, 2.0);
    EXPECT_NEAR(title.top(), 10 + 28.35, 3.0);
    EXPECT_NEAR(number.right(), 595.3 - 10 - 14.17, 2.0);
    EXPECT_NEAR(number.top(), 841.9 - 10 - 28.35, 3.0);

    // Rendered, the title and the heading row are the same on both pages.
    const QString prefix = QString::fromStdString((dir.path() / "page").string());
    RunTool(pdftoppm, {"-r", "96", "-png", pdf, prefix});
    const QImage png1(prefix + "-1.png"), png2(prefix + "-2.png");
    ASSERT_FALSE(png1.isNull());
    ASSERT_FALSE(png2.isNull());
    // From above the title (10 pt + 10 mm down, y 51) to the heading row's bottom line (10 pt + 20 mm + 24
    // px, y 113).
    const QRect band(0, 45, png1.width(), 110 - 45);
    const QImage head1 = png1.copy(band).convertToFormat(QImage::Format_RGB32);
    const QImage head2 = png2.copy(band).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(InkBounds(head1, head1.rect()).isValid());
    EXPECT_EQ(head1, head2);
    const QRect firstRow(0, 116, png1.width(), 18);
    EXPECT_NE(png1.copy(firstRow), png2.copy(firstRow));
}

TEST(Printform, PdfOutputIsOfferedUnderTheMonthsTitleUntilTheUserPicksAnotherFile) {
    ScriptedDialogs dialogs;
    Tprintform form;
    UsePdfPrinter(form);
    form.Printer().setOutputFileName(QString());
    form.SetLedger(SampleSheet(1));
    form.show();
    dialogs.AnswerPrint(false);
    form.Button3()->click();
    EXPECT_TRUE(form.Printer().outputFileName().endsWith(QStringLiteral("/2024年05月度の家計簿.pdf")));

    form.SetLedger(BuildLedgerSheet({}, Categories(), MakeDate(2024, 6, 1)));
    dialogs.AnswerPrint(false);
    form.Button3()->click();
    EXPECT_TRUE(form.Printer().outputFileName().endsWith(QStringLiteral("/2024年06月度の家計簿.pdf")));

    form.Printer().setOutputFileName(QStringLiteral("/somewhere/chosen.pdf"));
    dialogs.AnswerPrint(false);
    form.Button3()->click();
    EXPECT_EQ(form.Printer().outputFileName(), QStringLiteral("/somewhere/chosen.pdf"));
}

// The sheet's texts are converted for the screen all at once; each cell must read as it does converted alone,
// damaged bytes and a cell holding a line break (the alone path) included.
TEST(Printform, SheetCellsReadAsEachCellConvertedAlone) {
    ScriptedDialogs dialogs;
    struct Case {
        const char* name;
        std::string cell;
    };
    const Case cases[] = {
        {"plain", Sj("食費")},
        {"a lead byte at the end", Sj("昼食") + "\x82"},
        {"a lead byte before a blank", "\x82 x"},
        {"bytes CP932 does not have", "\x80\xA0\xFD\xFF"},
        {"a line break", "a\nb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LedgerSheet sheet = SampleSheet(2);
        sheet.rows[1][LedgerSheet::kDescription] = c.cell;
        sheet.rows[2][LedgerSheet::kMemo] = c.cell + "\x81";
        Tprintform form;
        form.SetLedger(sheet);
        const PrintGrid& grid = form.StringGrid1();
        ASSERT_EQ(grid.rowCount, static_cast<int>(sheet.rows.size()));
        for (int r = 0; r < grid.rowCount; ++r)
            for (int col = 0; col < LedgerSheet::kColumns; ++col)
                EXPECT_EQ(grid.Cell(col, r), FromCp932(sheet.rows[r][col]))
                    << "row " << r << " column " << col;
    }
}

// Until the printer is made the preview is laid out for a stand-in with a PDF printer's page; on a machine
// whose printer is a PDF file, the pages are the same either way.
TEST(Printform, PreviewBeforeThePrinterIsMadeIsThePrintersPreview) {
    ScriptedDialogs dialogs;
    Tprintform early;
    early.SetLedger(SampleSheet(50));
    early.show();  // the printer may still be on its way
    const QImage earlyPage = early.PagePicture().copy();
    const int earlyPages = early.KiriSGridPrinter1().PageCount();

    Tprintform later;
    if (later.Printer().outputFormat() != QPrinter::PdfFormat) GTEST_SKIP() << "a system printer is set up";
    later.SetLedger(SampleSheet(50));
    later.show();
    EXPECT_EQ(earlyPages, later.KiriSGridPrinter1().PageCount());
    EXPECT_EQ(earlyPage, later.PagePicture());
    QTest::qWait(0);
    early.Printer();  // taken over: the page stays as it is
    EXPECT_EQ(early.PagePicture(), earlyPage);
}

// The page lies on the grey desk with a soft shadow below and to the right, and none far from it.
TEST(Printform, PageCastsAShadowOnTheDesk) {
    ScriptedDialogs dialogs;
    Tprintform form;
    UsePdfPrinter(form);
    form.SetLedger(SampleSheet(3));
    form.show();
    QApplication::processEvents();  // the desk lays the page out
    const QImage desk = form.ScrollBox()->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect page = form.Image1()->geometry();
    const QColor grey(0x8a, 0x8d, 0x91);
    auto at = [&](int x, int y) { return QColor(desk.pixel(x, y)); };
    EXPECT_EQ(at(page.center().x(), page.top() + 2), QColor(Qt::white));  // the page itself
    // Just past the right and bottom edges the desk is darker, fading out within a dozen pixels.
    EXPECT_LT(at(page.right() + 3, page.top() + 100).red(), grey.red() - 20);
    EXPECT_LT(at(page.right() + 8, page.top() + 100).red(), grey.red());
    EXPECT_EQ(at(page.right() + 1 + 14, page.top() + 100), grey);
    EXPECT_LT(at(page.left() + 100, page.bottom() + 3).red(), grey.red() - 20);
    // Left of the page the shadow is weaker, as it lies two pixels to the right.
    EXPECT_GT(at(page.left() - 3, page.top() + 100).red(), at(page.right() + 3, page.top() + 100).red());
    EXPECT_EQ(at(page.left() - 11, page.top() + 100), grey);
}

TEST(Printform, PrintLedgerCommandShowsTheShownAccountingPeriodInDayOrder) {
    TestUserEnv env;
    ScriptedDialogs dialogs;
    FixedClock today(2024, 5, 10);
    WriteFileBytes(env.dataDir() / "202404.csv", Sj("20240427,食費,a,100,\r\n20240420,食費,before,1,\r\n"));
    WriteFileBytes(env.dataDir() / "202405.csv",
                   Sj("20240503,給料,,5000,\r\n20240501,食費,b,200,\r\n20240526,食費,after,7,\r\n"
                      "20240502,旧費目,x,9,\r\n"));
    Tmainform main(ResolveFolders(env.root()));
    ASSERT_TRUE(main.FormCreate());
    main.ledger().settings().closingDay = 25;
    const AccountingPeriod period =
        PeriodOf(main.ledger().shownDate(), 25, main.ledger().settings().sime15before);

    std::vector<QStringList> rows;
    QString title;
    bool previousEnabled = true;
    const ModalScript preview = WhenModal<Tprintform>([&](Tprintform& shown) {
        Tprintform* form = &shown;
        const PrintGrid& grid = form->StringGrid1();
        for (int r = 0; r < grid.rowCount; ++r) {
            QStringList row;
            for (int c = 0; c < grid.colCount; ++c) row << grid.Cell(c, r);
            rows.push_back(row);
        }
        title = form->Title();
        previousEnabled = form->Button1()->isEnabled();
        form->Button4()->click();
    });
    RunPrintLedger(main.ledger(), *main.printWindow(), &main);
    EXPECT_TRUE(preview.Done());

    EXPECT_EQ(title, FromCp932(LedgerTitle(period.namingDate)));
    EXPECT_FALSE(previousEnabled);
    const std::vector<QStringList> expected = {
        {"日付", "費目", "摘要", "支出", "収入", "メモ"}, {"20240427", "食費", "a", "100", "", ""},
        {"20240501", "食費", "b", "200", "", ""},         {"", "", "", "", "", "費目リストにない項目です"},
        {"20240503", "給料", "", "", "5,000", ""},        {"合計", "", "", "300", "5,000", ""},
    };
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(dialogs.shown.empty());
}

namespace {

// The print dialog's page range and copies reach the paper: copies of a PDF are drawn by the program
// (collated or page by page), a range keeps to its pages, and a print that cannot start is reported.
TEST(Printform, PageRangeAndCopiesAreHonouredAndAFailedPrintIsReported) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) GTEST_SKIP() << "poppler-utils is not installed";
    TempDir dir;
    ScriptedDialogs dialogs;
    Tprintform form;
    UsePdfPrinter(form);
    form.SetLedger(SampleSheet(80));  // three pages
    form.show();
    ASSERT_EQ(form.KiriSGridPrinter1().PageCount(), 3);

    struct Case {
        const char* name;
        int from, to, copies;
        bool collate;
        QStringList pages;  // the page number printed at the foot of each sheet
    };
    const Case cases[] = {
        {"all", 0, 0, 1, true, {"1/3", "2/3", "3/3"}},
        {"pages 2 to 3", 2, 3, 1, true, {"2/3", "3/3"}},
        {"page 2, two copies", 2, 2, 2, true, {"2/3", "2/3"}},
        {"two collated copies of 1 to 2", 1, 2, 2, true, {"1/3", "2/3", "1/3", "2/3"}},
        {"two uncollated copies of 1 to 2", 1, 2, 2, false, {"1/3", "1/3", "2/3", "2/3"}},
        {"a range beyond the pages is cut", 3, 9, 1, true, {"3/3"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf =
            QString::fromStdString((dir.path() / ("out" + std::to_string(++n) + ".pdf")).string());
        QPrinter& p = form.Printer();
        p.setOutputFileName(pdf);
        p.setPrintRange(c.from ? QPrinter::PageRange : QPrinter::AllPages);
        p.setFromTo(c.from, c.to);
        p.setCopyCount(c.copies);
        p.setCollateCopies(c.collate);
        dialogs.AnswerPrint(true);
        form.Button3()->click();
        ASSERT_TRUE(QFile::exists(pdf));
        QStringList got;
        for (int sheet = 1; sheet <= c.pages.size() + 1; ++sheet) {
            const QString text =
                RunTool(pdftotext, {"-f", QString::number(sheet), "-l", QString::number(sheet), pdf, "-"});
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\b(\\d)/3\\b")).match(text);
            if (m.hasMatch()) got << m.captured(0);
        }
        EXPECT_EQ(got, c.pages);
    }
    EXPECT_TRUE(dialogs.shown.empty());

    form.Printer().setPrintRange(QPrinter::AllPages);
    form.Printer().setCopyCount(1);
    const QString nowhere = QString::fromStdString((dir.path() / "missing" / "folder" / "out.pdf").string());
    form.Printer().setOutputFileName(nowhere);
    dialogs.AnswerPrint(true);
    form.Button3()->click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("error"));
    EXPECT_TRUE(dialogs.shown[0].text.contains(nowhere));
}

TEST(PrintPageSequence, RangesCopiesAndCollation) {
    EXPECT_EQ(PrintPageSequence(3, 0, 0, 1, true), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(PrintPageSequence(3, 2, 0, 1, true), (std::vector<int>{2, 3}));
    EXPECT_EQ(PrintPageSequence(3, 0, 2, 0, true), (std::vector<int>{1, 2}));
    EXPECT_EQ(PrintPageSequence(3, 1, 2, 2, false), (std::vector<int>{1, 1, 2, 2}));
    EXPECT_EQ(PrintPageSequence(3, 4, 5, 1, true), std::vector<int>{});
}

}  // namespace
