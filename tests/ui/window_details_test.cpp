// Details a careful user notices, driven through the real windows with key and mouse events: keypad day
// moves, the pick lists' Enter and preselection, Ctrl+N's selection, copy and paste while editing, cells
// left unchanged, pictures after the category editor, borders and whole rows, wide totals, and the
// summary, category editor, printer set-up and folder chooser.
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "MainformStart.h"
#include "ModalScript.h"
#include "ScriptedDialogs.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "categories/SettingDat.h"
#include "core/Folders.h"
#include "ui/categories/THIMOKUForm.h"
#include "ui/common/FolderChooser.h"
#include "ui/tools/printing/PrinterSetupDialog.h"
#include "ui/main/DayPageModel.h"
#include "ui/main/DayPageView.h"
#include "ui/main/Tmainform.h"
#include "ui/reports/Tgraphform.h"
#include "ui/tools/ToolCommands.h"

namespace fs = std::filesystem;

namespace {

// Each test runs with the clock held at 31 May 2024, a test user environment, scripted dialogs,
// and the main window, which exists only once Start is called.
class DetailsTest : public ::testing::Test {
protected:
    // Closes the main window explicitly, before the fixture's clock, environment and dialog script
    // are destroyed.
    void TearDown() override { form.reset(); }

    // The window reads its files when it is built, so a test writes month files or setting.dat
    // before calling Start.
    Tmainform& Start() {
        form = StartMainform();
        return *form;
    }
    // For example, "202405" gives dataDir()/202405.csv.
    fs::path MonthFile(const char* ym) { return env.dataDir() / (std::string(ym) + ".csv"); }
    DayPageView* grid() { return form->grid(); }
    DayPageModel* model() { return grid()->pageModel(); }
    // Reads the display text through the model, so it checks what the grid shows rather than the
    // bytes on disk.
    QString Cell(int row, int col) {
        return model()->data(model()->index(row, col), Qt::DisplayRole).toString();
    }
    FixedClock today{2024, 5, 31};
    TestUserEnv env;
    ScriptedDialogs dialogs;
    std::unique_ptr<Tmainform> form;
};

// Trace from 31 May: PageDown gives 1 June, PageUp gives 31 May, PageUp again gives 30 May, and
// Home returns to today, 31 May. Every press carries KeypadModifier.
TEST_F(DetailsTest, KeypadPageKeysMoveTheDayLikeTheMainKeys) {
    Tmainform& f = Start();
    struct Case {
        Qt::Key key;
        Date expected;
    };
    for (const Case& c :
         {Case{Qt::Key_PageDown, MakeDate(2024, 6, 1)}, Case{Qt::Key_PageUp, MakeDate(2024, 5, 31)},
          Case{Qt::Key_PageUp, MakeDate(2024, 5, 30)}, Case{Qt::Key_Home, MakeDate(2024, 5, 31)}}) {
        Press(grid(), c.key, Qt::KeypadModifier);
        EXPECT_EQ(f.ledger().shownDate(), c.expected) << c.key;
    }
}

TEST_F(DetailsTest, EnterOnAnOpenPickListEndsTheEditAndMovesRightInOnePress) {
    Start();
    // Each pass opens a pick list, moves down one entry and presses Return once. The edit must end
    // and the cursor must land one column to the right in the same row.
    for (int col : {0, 1}) {
        auto* combo = qobject_cast<QComboBox*>(OpenEditor(grid(), 0, col));
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(combo->view()->isVisible()) << "the list drops down";
        Press(combo->view(), Qt::Key_Down);
        Press(combo->view(), Qt::Key_Return);
        EXPECT_FALSE(grid()->IsEditing()) << col;
        EXPECT_EQ(grid()->currentIndex(), model()->index(0, col + 1)) << col;
    }
    EXPECT_EQ(Cell(0, 0), QStringLiteral("日用品"));
    EXPECT_EQ(Cell(0, 1), QStringLiteral("洗剤"));
}

// The list has a heading column, then Food with Lunch, then Drink, all marked 支出. SaveSettingDat
// returns false when the save succeeds. The month stores the names in other cases: drink, FOOD and
// lunch.
TEST_F(DetailsTest, PickListFindsTheCellIgnoringCaseAndLeavingItUnchangedKeepsTheBytes) {
    CellTable t;
    t.Resize(3, 3);
    t.At(0, 0) = Sj("支出/収入");
    t.At(1, 0) = Sj("費目");
    t.At(0, 1) = Sj("支出");
    t.At(1, 1) = "Food";
    t.At(2, 1) = "Lunch";
    t.At(0, 2) = Sj("支出");
    t.At(1, 2) = "Drink";
    ASSERT_FALSE(SaveSettingDat(env.userDir() / "setting.dat", t));
    const std::string stored = Sj("20240531,drink,,100,\r\n20240531,FOOD,lunch,200,\r\n");
    WriteFileBytes(MonthFile("202405"), stored);
    Start();
    struct Case {
        int row, col, preselected;
    };
    // Row 0 "drink" must preselect Drink at index 1 after Food. Row 1 "FOOD" must preselect index
    // 0, and "lunch" must preselect Lunch at index 0.
    for (const Case& c : {Case{0, 0, 1}, Case{1, 0, 0}, Case{1, 1, 0}}) {
        auto* combo = qobject_cast<QComboBox*>(OpenEditor(grid(), c.row, c.col));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->currentIndex(), c.preselected) << c.row << "," << c.col;
        Press(combo->view(), Qt::Key_Escape);  // the list closes; the edit ends when the focus leaves
        grid()->setFocus();
        // Ends each edit without a choice, so the cell keeps its stored spelling.
        grid()->CommitEdit();
    }
    // After the day turns, the file must still equal the stored bytes exactly, lower case
    // included.
    Press(grid(), Qt::Key_PageDown);
    EXPECT_EQ(ReadFileBytes(MonthFile("202405")), stored);
    EXPECT_TRUE(dialogs.shown.empty());
}

// Column 0 is the only cell selected after Ctrl+N, even though columns 1 to 3 of row 0 were
// selected before.
TEST_F(DetailsTest, CtrlNSelectsOnlyTheNewRowsFirstCell) {
    WriteFileBytes(MonthFile("202405"), Sj("20240531,食費,,1,\r\n"));
    Start();
    grid()->setCurrentIndex(model()->index(0, 1));
    grid()->selectionModel()->select(QItemSelection(model()->index(0, 1), model()->index(0, 3)),
                                     QItemSelectionModel::Select);
    Press(grid(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(model()->rowCount(), 2);
    EXPECT_EQ(grid()->selectionModel()->selectedIndexes(), QModelIndexList{model()->index(1, 0)});
    Press(grid(), Qt::Key_D, Qt::ControlModifier);  // a selection only in column 0 finds no row
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(model()->rowCount(), 2);
}

// The editor holds the typed and selected word "typing", yet Ctrl+C must put the cell's stored
// value "stored" on the clipboard.
TEST_F(DetailsTest, CopyAndPasteActOnTheCellWhileItsTextIsBeingEdited) {
    WriteFileBytes(MonthFile("202405"), Sj("20240531,食費,,1,stored\r\n"));
    Start();
    auto* memo = qobject_cast<QLineEdit*>(OpenEditor(grid(), 0, 3));
    ASSERT_NE(memo, nullptr);
    memo->setText(QStringLiteral("typing"));
    memo->selectAll();
    Press(memo, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("stored"));

    // The clipboard holds a CR LF pair, and the cell must show it as two spaces: "pasted\r\nhere"
    // becomes "pasted  here".
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted\r\nhere"));
    auto* amount = qobject_cast<QLineEdit*>(OpenEditor(grid(), 0, 2));
    ASSERT_NE(amount, nullptr);
    Press(amount, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Cell(0, 2), QStringLiteral("pasted  here"));
    EXPECT_EQ(amount->text(), QStringLiteral("pasted  here"));
    Press(amount, Qt::Key_Return);  // ending the edit keeps what was pasted, unchecked
    EXPECT_EQ(Cell(0, 2), QStringLiteral("pasted  here"));
    EXPECT_TRUE(dialogs.shown.empty());
}

// The memo column holds raw bytes appended after the Shift JIS text.
TEST_F(DetailsTest, OpeningAndLeavingACellWithBytesThatAreNotShiftJisChangesNothing) {
    const std::string stored = Sj("20240531,食費,,100,") + "\x85\x40\xa0" + "\r\n";
    WriteFileBytes(MonthFile("202405"), stored);
    Start();
    // Opens the amount and memo editors and presses Return without typing. Neither may raise a
    // dialog or change the file once the day turns.
    for (int col : {2, 3}) {
        auto* ed = qobject_cast<QLineEdit*>(OpenEditor(grid(), 0, col));
        ASSERT_NE(ed, nullptr);
        Press(ed, Qt::Key_Return);
    }
    EXPECT_TRUE(dialogs.shown.empty());
    Press(grid(), Qt::Key_PageDown);
    EXPECT_EQ(ReadFileBytes(MonthFile("202405")), stored);
}

// At start 食費 shows picture 0 and 交通費 shows picture 2.
TEST_F(DetailsTest, AfterTheCategoryEditorARenamedCategoryLosesItsPicture) {
    WriteFileBytes(MonthFile("202405"), Sj("20240531,食費,,100,\r\n20240531,交通費,,200,\r\n"));
    Start();
    EXPECT_EQ(model()->PictureOf(0), 0);
    EXPECT_EQ(model()->PictureOf(1), 2);
    std::string list = ReadFileBytes(env.userDir() / "setting.dat");
    const std::string food = Sj("1,1,食費");
    // Renames 食費 to 食料費 in the list file behind the window's back.
    list.replace(list.find(food), food.size(), Sj("1,1,食料費"));
    WriteFileBytes(env.userDir() / "setting.dat", list);
    const ModalScript editor =
        WhenModal<THIMOKUForm>([](THIMOKUForm& editor) { editor.CancelButton()->click(); });
    // Even a cancelled category editor leaves the window reading the list again. Row 0's category
    // is no longer in it, so its picture becomes -1, while row 1 keeps 2.
    Press(grid(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(editor.Done());
    EXPECT_EQ(model()->PictureOf(0), -1);
    EXPECT_EQ(model()->PictureOf(1), 2);
}

// The list is spoiled after start, so only opening the editor can find it. Exactly one error
// dialog must follow.
TEST_F(DetailsTest, AnUnreadableListIsReportedOnceWhenTheEditorOpens) {
    Start();
    WriteFileBytes(env.userDir() / "setting.dat", "not a list\r\n");
    Press(grid(), Qt::Key_H, Qt::ControlModifier);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("error"));
}

TEST_F(DetailsTest, HeadingCellsHaveRightBordersExceptTheLast) {
    Start();
    QHeaderView* header = grid()->horizontalHeader();
    const QImage shot = header->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Samples the last pixel of each section at half the header's height. Columns 0 to 2 must show
    // the grey 216 border; column 3 must not.
    for (int c = 0; c < 4; ++c) {
        const int x = header->sectionViewportPosition(c) + header->sectionSize(c) - 1;
        const bool border = shot.pixel(x, header->height() / 2) == qRgb(216, 216, 216);
        EXPECT_EQ(border, c < 3) << "column " << c;
    }
}

TEST_F(DetailsTest, ThePageScrollsByWholeRows) {
    std::string lines;
    // Forty entries on one day give more rows than the page holds, so the scroll bar has a range.
    for (int i = 0; i < 40; ++i) lines += Sj("20240531,食費,,") + std::to_string(i + 1) + "\r\n";
    WriteFileBytes(MonthFile("202405"), lines);
    Start();
    QScrollBar* bar = grid()->verticalScrollBar();
    // Value 1 is the smallest step. Even there, the top visible row must start at y 0, with no
    // part of a row cut off.
    for (int value : {1, bar->maximum() / 2, bar->maximum()}) {
        bar->setValue(value);
        QCoreApplication::processEvents();
        const int top = grid()->rowAt(0);
        EXPECT_EQ(grid()->rowViewportPosition(top), 0) << "scrolled to " << value;
    }
    // From the last row, the keyboard keeps rows whole as well.
    grid()->setCurrentIndex(model()->index(0, 2));
    // Ctrl+End goes to the last row. Row 39's rectangle must end inside the viewport.
    Press(grid(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid()->rowViewportPosition(grid()->rowAt(0)), 0);
    const QRect last = grid()->visualRect(model()->index(39, 0));
    EXPECT_LE(last.bottom(), grid()->viewport()->height());
}

TEST_F(DetailsTest, AVeryLargeMonthTotalIsShownWhole) {
    // The salary has 15 digits, making a total far wider than usual.
    WriteFileBytes(MonthFile("202405"), Sj("20240531,給料,,123456789012345,\r\n20240531,食費,,100,\r\n"));
    Tmainform& f = Start();
    // Both labels keep their right edge at x 752 and must be wide enough for their whole text.
    // Each must also start right of x 370, so a long text grows leftwards without covering the
    // buttons.
    for (QLabel* label : {f.labelSub(), f.labelDay()}) {
        const QRect g = label->geometry();
        EXPECT_EQ(g.right(), 752);
        EXPECT_GE(g.width(), 225);
        EXPECT_GE(g.width(), label->fontMetrics().horizontalAdvance(label->text()))
            << label->text().toStdString();
        EXPECT_GT(g.left(), 370) << "clear of the buttons";
    }
    EXPECT_EQ(f.findChild<QWidget*>(QStringLiteral("SpeedButton8"))->toolTip(),
              QStringLiteral("グラフ (Ctl+G)"));
}

// The installed list has 10 rows. All of them must fit inside the table's viewport, so no vertical
// scroll bar appears, and the table must lie within the dialog.
TEST_F(DetailsTest, TheSummaryShowsEveryRowOfTheInstalledListWhole) {
    Start();
    const ModalScript script = WhenModal<Tgraphform>([](Tgraphform& summary) {
        QTableWidget* table = summary.StringGrid1();
        ASSERT_EQ(table->rowCount(), 10);
        EXPECT_FALSE(table->verticalScrollBar()->isVisible());
        for (int r = 0; r < table->rowCount(); ++r) {
            const QRect cell = table->visualItemRect(table->item(r, 0));
            EXPECT_GE(cell.top(), 0) << r;
            EXPECT_LE(cell.bottom(), table->viewport()->height() - 1) << r;
        }
        EXPECT_LE(table->geometry().bottom(), summary.height() - 1);
        summary.reject();
    });
    Press(grid(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(script.Done());
}

TEST_F(DetailsTest, TheInstalledListGivesEveryNameRoomBesideItsPicture) {
    Tmainform& f = Start();
    const ModalScript script = WhenModal<THIMOKUForm>([&](THIMOKUForm& editor) {
        QTableWidget* table = editor.Grid();
        auto* delegate = table->itemDelegate();
        // Builds the style option the way the view does, with table font and icon size. This makes
        // the delegate's size hint for a name with its picture comparable to column 1's width.
        for (int r = 0; r < f.ledger().categories().Count(); ++r) {
            QStyleOptionViewItem opt;
            opt.initFrom(table);
            opt.font = table->font();
            opt.decorationSize = table->iconSize();
            const QModelIndex name = table->model()->index(r, 1);
            EXPECT_LE(delegate->sizeHint(opt, name).width(), table->columnWidth(1))
                << name.data().toString().toStdString();
        }
        editor.CancelButton()->click();
    });
    Press(grid(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(script.Done());
}

TEST(PrinterSetup, OffersThePrintersAndAppliesTheChoiceOnlyOnOk) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    // Cancel runs first and leaves the shared printer at A4 portrait, so the OK pass also starts
    // from A4. If OK came first, the second pass would start at A5 and fail at the A4 check.
    for (bool confirm : {false, true}) {
        PrinterSetupDialog dialog(&printer, {QStringLiteral("居間"), QStringLiteral("事務所")});
        QComboBox* printers = dialog.printerBox();
        // Two named printers plus the PDF file make three entries. Index 2 is preselected because
        // the printer's output format is PDF.
        ASSERT_EQ(printers->count(), 3);
        EXPECT_EQ(printers->itemText(1), QStringLiteral("事務所"));
        EXPECT_EQ(printers->currentIndex(), 2) << "the PDF file, where the printer prints now";
        EXPECT_EQ(dialog.paperBox()->currentData().toInt(), int(QPageSize::A4));
        dialog.show();
        dialog.paperBox()->setCurrentIndex(dialog.paperBox()->findData(int(QPageSize::A5)));
        QTest::mouseClick(dialog.landscapeButton(), Qt::LeftButton);
        auto* box = dialog.findChild<QDialogButtonBox*>();
        QTest::mouseClick(box->button(confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                          Qt::LeftButton);
        EXPECT_EQ(dialog.result(), confirm ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(printer.pageLayout().pageSize().id(), confirm ? QPageSize::A5 : QPageSize::A4);
        EXPECT_EQ(printer.pageLayout().orientation(),
                  confirm ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
}

TEST(FolderChooser, ATypedFolderThatDoesNotExistIsCreatedAfterAsking) {
    TempDir dir;
    const QString start = QString::fromStdString(dir.path().string());
    struct Case {
        QMessageBox::StandardButton answer;
        bool created;
    };
    // Each pass gets its own scripted dialogs, so exactly one confirmation is counted per pass.
    // The answer No must leave the chooser open with no folder created; Yes must create the folder
    // and accept.
    for (const Case& c : {Case{QMessageBox::No, false}, Case{QMessageBox::Yes, true}}) {
        ScriptedDialogs dialogs;
        dialogs.Answer(c.answer);
        FolderChooser chooser(nullptr, QStringLiteral("フォルダーの参照"), start);
        chooser.show();
        Activate(&chooser);
        auto* name = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        TypeText(QStringLiteral("backups"));
        Enter();
        EXPECT_EQ(chooser.isVisible(), !c.created);
        // A chooser still on screen has no final result yet, so it counts as Rejected.
        const int result = chooser.isVisible() ? QDialog::Rejected : chooser.result();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("確認"));
        EXPECT_EQ(fs::is_directory(dir.path() / "backups"), c.created);
        EXPECT_EQ(result, c.created ? QDialog::Accepted : QDialog::Rejected);
        if (c.created) {
            // The chosen path is the start folder joined with a slash and the typed name.
            EXPECT_EQ(chooser.ChosenFolder(), start + QStringLiteral("/backups"));
        }
    }
}

TEST_F(DetailsTest, BackupChooserStartsAtHomeWhenThereIsNoDocumentsFolder) {
    Start();
    // The backup chooser's start folder depends on HOME and XDG_CONFIG_HOME, so both are pointed
    // at a fresh home and the old values are kept for restoring.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const fs::path home = env.root() / "home";
    fs::create_directories(home);
    qputenv("HOME", QByteArray::fromStdString(home.string()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home / ".config").string()));
    // The first pass has no Documents folder, so the chooser must start at home. The second pass
    // creates Documents, and the chooser must start there. The empty answer cancels, so no backup
    // is written.
    for (bool documents : {false, true}) {
        if (documents) fs::create_directories(home / "Documents");
        dialogs.AnswerPath(QString());  // cancelled
        RunBackup(form->ledger(), form.get());
        EXPECT_EQ(dialogs.lastStartPath,
                  QString::fromStdString((documents ? home / "Documents" : home).string()));
    }
    qputenv("HOME", oldHome);
    // A variable that was empty before is removed rather than set to an empty value.
    if (oldConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

}  // namespace
