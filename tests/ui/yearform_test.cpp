// The year window driven from the keyboard through the main window, what a screen reader reads from its
// table, and its print preview and CSV file.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

#include "MainformStart.h"
#include "ModalScript.h"
#include "ScriptedDialogs.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "reports/YearSheetText.h"
#include "ui/common/TextCodec.h"
#include "ui/main/Tmainform.h"
#include "ui/reports/Tgraphform.h"
#include "ui/reports/Tyearform.h"
#include "ui/reports/YearSheetModel.h"
#include "ui/tools/printing/Tprintform.h"

namespace fs = std::filesystem;

namespace {

QString Shown(const Tyearform& w, int row, int col) { return w.model()->index(row, col).data().toString(); }

class YearformTest : public ::testing::Test {
protected:
    void WriteMonth(const char* ym, const std::string& utf8Lines) {
        WriteFileBytes(env.dataDir() / (std::string(ym) + ".csv"), Sj(utf8Lines));
    }

    FixedClock today{2025, 1, 20};
    TestUserEnv env;
    ScriptedDialogs dialogs;
};

// The whole way from the keyboard: Ctrl+E opens the year of the shown day with the cursor on its month; the
// arrows move; Enter opens the month under the cursor in summary; Tab reaches 前年, 翌年, 印刷, CSV書き出し
// and 閉じる in that order, and each does its work on Enter.
TEST_F(YearformTest, KeyboardAloneOpensMovesOpensAMonthPrintsExportsAndCloses) {
    WriteMonth("202501", "20250105,食費,パン,1200,\r\n20250110,給料,,300000,\r\n");
    WriteMonth("202412", "20241203,日用品,洗剤,480.5,\r\n");
    WriteMonth("202401", "20240105,食費,パン,2000,\r\n");
    WriteMonth("202312", "20231224,食費,ケーキ,3000,\r\n");
    std::unique_ptr<Tmainform> main = StartMainform();
    ASSERT_NE(main, nullptr);
    const fs::path target = env.root() / "year.csv";
    dialogs.AnswerPath(QString::fromStdString(target.string()));

    const ModalScript year = WhenModal<Tyearform>([&](Tyearform& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("年間集計   2024年2月～2025年1月"));
        EXPECT_EQ(w.TitleLabel()->text(), w.windowTitle());
        EXPECT_EQ(QApplication::focusWidget(), w.table());
        EXPECT_EQ(w.table()->currentIndex(), w.model()->index(0, 11));
        EXPECT_EQ(Shown(w, 0, 11), QStringLiteral("¥1,200"));  // 食費, January 2025

        Press(Qt::Key_Left);
        Press(Qt::Key_Down);
        EXPECT_EQ(w.table()->currentIndex(), w.model()->index(1, 10));
        EXPECT_EQ(Shown(w, 1, 10), QStringLiteral("¥480.5"));  // 日用品, December 2024
        {
            const ModalScript summary = WhenModal<Tgraphform>([&](Tgraphform& month) {
                EXPECT_EQ(month.summary().period.firstDay, MakeDate(2024, 12, 1));
                Escape();
            });
            Enter();
            EXPECT_TRUE(summary.Done());
        }
        EXPECT_TRUE(w.isVisible());

        // 前年: twelve months back; the cursor keeps its cell.
        Tab();
        EXPECT_EQ(QApplication::focusWidget(), w.prevButton());
        Enter();
        EXPECT_EQ(w.sheet().months.back().firstDay, MakeDate(2024, 1, 1));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("年間集計   2023年2月～2024年1月"));
        EXPECT_EQ(Shown(w, 0, 11), QStringLiteral("¥2,000"));
        EXPECT_EQ(w.table()->currentIndex(), w.model()->index(1, 10));
        Tab();
        EXPECT_EQ(QApplication::focusWidget(), w.nextButton());
        Space();
        EXPECT_EQ(w.sheet().months.back().firstDay, MakeDate(2025, 1, 1));

        Tab();
        EXPECT_EQ(QApplication::focusWidget(), w.printButton());
        {
            const ModalScript print = WhenModal<Tprintform>([&](Tprintform& preview) {
                EXPECT_EQ(preview.Title(), QStringLiteral("年間集計   2024年2月～2025年1月"));
                const PrintGrid& grid = preview.StringGrid1();
                const auto rows = YearSheetRows(w.sheet(), YearFigureStyle::Shown);
                ASSERT_EQ(grid.rowCount, static_cast<int>(rows.size()));
                ASSERT_EQ(grid.colCount, 15);
                EXPECT_EQ(grid.fixedCols, 1);
                for (int r = 1; r < grid.rowCount; ++r)
                    for (int c = 0; c < grid.colCount; ++c)
                        EXPECT_EQ(grid.Cell(c, r), FromCp932(rows[r][c])) << r << "," << c;
                EXPECT_EQ(grid.Cell(0, 0), QStringLiteral("費目"));
                EXPECT_EQ(grid.Cell(1, 0), QStringLiteral("2024年\n2月"));
                EXPECT_EQ(grid.Cell(12, 0), QStringLiteral("2025年\n1月(途中)"));
                EXPECT_EQ(grid.Cell(14, 0), QStringLiteral("月平均"));
                // The year lies on its side until the user sets up another paper, and fits one sheet.
                EXPECT_GT(preview.PagePicture().width(), preview.PagePicture().height());
                EXPECT_EQ(preview.KiriSGridPrinter1().PageCount(), 1);
                Escape();
            });
            Enter();
            EXPECT_TRUE(print.Done());
        }

        Tab();
        EXPECT_EQ(QApplication::focusWidget(), w.csvButton());
        Enter();
        EXPECT_EQ(dialogs.lastStartPath,
                  QString::fromStdString((env.userDir() / "202402-202501.csv").string()));
        std::string expected;
        for (const std::string& line : YearSheetCsvRows(w.sheet())) expected += line + "\r\n";
        EXPECT_EQ(ReadFileBytes(target), expected);

        Tab();
        EXPECT_EQ(QApplication::focusWidget(), w.closeButton());
        Enter();
        EXPECT_FALSE(w.isVisible());
    });
    Press(Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(year.Done());
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(main->ledger().shownDate(), MakeDate(2025, 1, 20));  // the year steps its own date
}

// A screen reader reads the table cell by cell: the month as the column's heading, the category as the row's,
// the figure as it is shown.
TEST_F(YearformTest, ScreenReadersReadHeadingsAndFiguresCellByCell) {
    WriteMonth("202501", "20250105,食費,パン,1200,\r\n");
    WriteMonth("202406", "20240605,日用品,洗剤,500,\r\n");
    WriteMonth("202409", "20240905,食費,パン,100,\r\n");
    WriteMonth("202306", "20230605,日用品,洗剤,800,\r\n");
    std::unique_ptr<Tmainform> main = StartMainform();
    ASSERT_NE(main, nullptr);
    Tyearform& w = *main->yearWindow();
    ASSERT_TRUE(w.Load(
        ReportSources{env.dataDir(), 0, true, &main->ledger().categories(), &main->ledger().pictures()},
        env.userDir(), MakeDate(2025, 1, 20), {}));
    w.show();

    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(w.table());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->text(QAccessible::Name), QStringLiteral("月別・費目別の集計"));
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->columnCount(), 14);
    EXPECT_EQ(cells->rowCount(), 11 + 9);

    auto headerOf = [](const QList<QAccessibleInterface*>& headers) {
        return headers.isEmpty() ? QString() : headers.front()->text(QAccessible::Name);
    };
    struct Case {
        int row, col;
        const char* rowHeading;
        const char* columnHeading;
        const char* figure;
    };
    const Case cases[] = {
        {0, 11, "食費", "2025年1月(途中)", "¥1,200"},
        {1, 4, "日用品", "2024年6月", "¥500"},
        {1, 12, "日用品", "合計", "¥500"},
        {1, 13, "日用品", "月平均", "¥250"},           // over June and September, the months over and kept
        {16, 4, "支出の増減", "2024年6月", "▲ ¥300"},  // 500 against 800
        {15, 4, "前年の支出", "2024年6月", "¥800"},
        {11, 0, "収入", "2024年2月", "¥0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        QAccessibleInterface* cell = cells->cellAt(c.row, c.col);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(QAccessible::Name), QString::fromUtf8(c.figure));
        QAccessibleTableCellInterface* at = cell->tableCellInterface();
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(headerOf(at->rowHeaderCells()), QString::fromUtf8(c.rowHeading));
        EXPECT_EQ(headerOf(at->columnHeaderCells()), QString::fromUtf8(c.columnHeading));
    }
    // The screen marks the month not over yet below its heading, and says over how many months the
    // average is taken.
    EXPECT_EQ(w.model()->headerData(11, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("2025年1月\n途中"));
    EXPECT_EQ(w.model()->headerData(13, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("月平均\n2か月"));
    // Category rows carry their picture; a last year's figure opens last year's month.
    EXPECT_FALSE(w.model()->headerData(0, Qt::Vertical, Qt::DecorationRole).isNull());
    EXPECT_EQ(w.model()->PeriodAt(w.model()->index(15, 4))->firstDay, MakeDate(2023, 6, 1));
    EXPECT_EQ(w.model()->PeriodAt(w.model()->index(16, 4))->firstDay, MakeDate(2024, 6, 1));
    EXPECT_FALSE(w.model()->PeriodAt(w.model()->index(0, 12)));
    // Every figure fits its column.
    const QFontMetrics fm(w.table()->font());
    for (int r = 0; r < w.model()->rowCount(); ++r)
        for (int c = 0; c < YearSheetModel::kColumns; ++c)
            EXPECT_LT(fm.horizontalAdvance(Shown(w, r, c)), w.table()->columnWidth(c) - 6) << r << "," << c;
    w.hide();
}

// A month file that cannot be read is named, and the window either stays closed or stays on the year it
// shows.
TEST_F(YearformTest, AnUnreadableMonthFileIsToldAndNothingChanges) {
    WriteMonth("202501", "20250105,食費,パン,1200,\r\n");
    std::unique_ptr<Tmainform> main = StartMainform();
    ASSERT_NE(main, nullptr);
    const ReportSources sources{env.dataDir(), 0, true, &main->ledger().categories(), nullptr};
    Tyearform& w = *main->yearWindow();
    fs::create_directory(env.dataDir() / "202311.csv");  // a folder where last year's month file should be

    EXPECT_EQ(w.Execute(sources, env.userDir(), MakeDate(2025, 1, 20), {}), QDialog::Rejected);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("202311.csv")));
    EXPECT_FALSE(w.isVisible());

    ASSERT_TRUE(w.Load(sources, env.userDir(), MakeDate(2026, 1, 20), {}));
    w.PrevClick();
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(w.sheet().months.back().firstDay, MakeDate(2026, 1, 1));
    EXPECT_EQ(w.referenceDate(), MakeDate(2026, 1, 20));
}

// The CSV file is never written over the program's own files.
TEST_F(YearformTest, CsvIsRefusedOverAMonthFile) {
    WriteMonth("202501", "20250105,食費,パン,1200,\r\n");
    std::unique_ptr<Tmainform> main = StartMainform();
    ASSERT_NE(main, nullptr);
    Tyearform& w = *main->yearWindow();
    ASSERT_TRUE(w.Load(ReportSources{env.dataDir(), 0, true, &main->ledger().categories(), nullptr},
                       env.userDir(), MakeDate(2025, 1, 20), {}));
    const std::string before = ReadFileBytes(env.dataDir() / "202501.csv");
    dialogs.AnswerPath(QString::fromStdString((env.dataDir() / "202501.csv").string()));
    w.CsvClick();
    EXPECT_EQ(ReadFileBytes(env.dataDir() / "202501.csv"), before);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("はこのソフトのデータファイルです")));
}

}  // namespace
