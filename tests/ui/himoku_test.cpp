/*
 * Exercises the category editor window over a setting.dat table. The fixture serialises a
 * generated table to a temporary file, loads it into the form and a CategoryList, shows the
 * pictures and opens the window. Tests then edit cells through the grid's editors, press keys or
 * click buttons, and queue answers to the form's message boxes through ScriptedDialogs, checking
 * the grid and the bytes written back. The rules covered are which cells can be edited, duplicate
 * names, adding, inserting and deleting rows, byte-exact saving of untouched cells, failure
 * reporting, and the drawn colours and pictures. A last test reaches the same editor from the main
 * form's command.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "categories/CategoryList.h"
#include "categories/CategoryPictures.h"
#include "categories/IconPack.h"
#include "categories/SettingDat.h"
#include "core/Cp932.h"
#include "core/Folders.h"
#include "core/Settings.h"
#include "support/ModalScript.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "support/WindowDriver.h"
#include "ui/categories/CategoryCommands.h"
#include "ui/categories/THIMOKUForm.h"
#include "ui/main/Tmainform.h"

namespace fs = std::filesystem;

namespace {

// The eleven fixed category names for table rows 1 to 11; the last, 給料, is the row MakeTable marks
// as income.
const char* const kFixed[11] = {"食費", "外食費", "日用品", "交通費", "衣服", "交際費",
                                "趣味", "医療",   "光熱費", "住居",   "給料"};
// Names for rows 12 to 17; rows after 17 are named from their row number.
const char* const kExtra[6] = {"Books", "ＡＢＣ", "旅行", "ペット", "保険", "雑費"};
// These are the form's refusal texts, compared exactly against the recorded dialogs.
const QString kDuplicate = QStringLiteral("同じ名前の費目がすでにあります。変更は摘要されません。");
const QString kCannotDelete = QStringLiteral("この行は削除できません");

// A table as the editor writes it: the header row, the 11 fixed categories (給料 is income), then `extra`
// further categories with a few suggestions.
CellTable MakeTable(int extra) {
    CellTable t;
    // At takes the column first, then the row, and row 0 is the header. MakeTable(3), for example,
    // gives 1 + 11 + 3 = 15 rows of 20 columns.
    t.Resize(20, 1 + 11 + extra);
    // Column 10 is 87 wide, column 3 is 120 and the rest are 64, so a save can be checked to keep
    // each column's own width.
    for (int c = 0; c < 20; ++c) t.widths[c] = c == 10 ? 87 : 64;
    t.widths[3] = 120;
    t.At(0, 0) = Sj("支出/収入");
    t.At(1, 0) = Sj("費目");
    for (int c = 2; c < 20; ++c) t.At(c, 0) = Sj("摘要" + std::to_string(c - 1));
    for (int r = 1; r < t.rows; ++r) {
        const bool fixed = r <= 11;
        const std::string name =
            fixed ? kFixed[r - 1] : (r - 12 < 6 ? kExtra[r - 12] : "分類" + std::to_string(r));
        t.At(0, r) = Sj(r == 11 ? "収入" : "支出");
        t.At(1, r) = Sj(name);
        t.At(2, r) = Sj(name + "A");
        t.At(3, r) = Sj("x,y \"z\"");  // commas and quotes are plain text in this file
        // Every third row gets a suggestion in column 5 with column 4 left empty, so the table
        // holds empty cells between filled ones.
        if (r % 3 == 0) t.At(5, r) = Sj("gap");
    }
    return t;
}

void ExpectSameList(const CategoryList& a, const CategoryList& b) {
    // A failed ASSERT returns from this helper before the loop, which indexes both lists by the
    // same count.
    ASSERT_EQ(a.Names(), b.Names());
    for (int i = 0; i < a.Count(); ++i) {
        EXPECT_EQ(a.IsIncome(i), b.IsIncome(i)) << i;
        EXPECT_EQ(a.Suggestions(i), b.Suggestions(i)) << i;
    }
}

class HimokuTest : public ::testing::Test {
protected:
    void Open(const CellTable& t) {
        // LoadTable reads from disk, so the file is written first. The list is loaded from the
        // same table in memory, so both start equal.
        WriteFileBytes(file(), SerializeSettingDat(t));
        ASSERT_TRUE(form.LoadTable(file()));
        list.LoadFrom(t);
        form.ShowPictures(list, pictures, settings);
        form.show();
        grid()->setCurrentCell(0, 0);
    }
    fs::path file() const { return dir.path() / "setting.dat"; }
    QTableWidget* grid() const { return form.Grid(); }
    // Table row 0 is the header and has no model row, so table row r is model row r - 1, and
    // arguments go column first as in CellTable.
    QModelIndex Cell(int col, int row) const { return grid()->model()->index(row - 1, col); }
    QString Name(int row) const { return form.CellText(1, row); }
    QStringList Names() const {
        QStringList l;
        for (int r = 1; r < form.RowCount(); ++r) l << Name(r);
        return l;
    }
    // Types into the name cell of `row` and presses Enter; false when no editor opened there.
    bool TypeName(int row, const QString& text) {
        // OpenEditor gives no line edit where the cell cannot be edited, such as a fixed row's
        // name, and the callers ASSERT on the result.
        auto* editor = qobject_cast<QLineEdit*>(OpenEditor(grid(), row - 1, 1));
        if (!editor) return false;
        editor->setText(text);
        // Enter commits the text, which is where the form's name check runs.
        Press(editor, Qt::Key_Return);
        return true;
    }
    void Select(std::initializer_list<std::pair<int, int>> cells) {
        grid()->clearSelection();
        // The selection is built from single cells; deletion acts on the rows those cells fall in.
        for (auto [col, row] : cells)
            grid()->selectionModel()->select(Cell(col, row), QItemSelectionModel::Select);
    }

    TempDir dir;
    // Members are built in declaration order, so dialogs exists before the form and is destroyed
    // after it.
    ScriptedDialogs dialogs;
    THIMOKUForm form;
    CategoryList list;
    CategoryPictures pictures;
    Settings settings;
};

}  // namespace

TEST_F(HimokuTest, WindowHasItsSizeTitleAndTheFileAsItStands) {
    Open(MakeTable(3));
    EXPECT_EQ(form.size(), QSize(586, 506));
    EXPECT_EQ(form.TitleLabel()->text(), QStringLiteral("費目設定"));
    EXPECT_EQ(form.RowCount(), 15);
    EXPECT_EQ(grid()->columnCount(), 20);
    EXPECT_EQ(form.CellText(0, 0), QStringLiteral("支出/収入"));
    EXPECT_EQ(form.CellText(19, 0), QStringLiteral("摘要18"));
    // The cell keeps commas and quotes as plain text.
    EXPECT_EQ(form.CellText(3, 12), QStringLiteral("x,y \"z\""));
    EXPECT_EQ(grid()->horizontalHeader()->sectionSize(3), 120);
    EXPECT_EQ(grid()->horizontalHeader()->sectionSize(10), 87);
}

TEST_F(HimokuTest, SavingWritesBackTheSameTableAndTheSameCategoryList) {
    const CellTable original = MakeTable(6);
    Open(original);
    // The bytes are taken after Open wrote the file, so the comparison is against exactly what was
    // loaded.
    const std::string before = ReadFileBytes(file());

    dialogs.Answer(QMessageBox::Yes);
    form.SaveButton()->click();
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("確認"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("変更を保存しますか"));

    const std::string after = ReadFileBytes(file());
    // An unedited save reproduces the file byte for byte. Parsing it back then shows that the
    // cells, the widths and the category list all match.
    EXPECT_EQ(after, before);
    const SettingDatResult back = ParseSettingDat(after, "setting.dat");
    ASSERT_EQ(back.status, SettingDatStatus::Ok);
    EXPECT_EQ(back.table.cells, original.cells);
    EXPECT_EQ(back.table.widths, original.widths);
    CategoryList reread;
    reread.LoadFrom(back.table);
    ExpectSameList(reread, list);
}

TEST_F(HimokuTest, EditsReachTheFileOnlyWhenTheUserSaysYes) {
    Open(MakeTable(2));
    const std::string before = ReadFileBytes(file());
    ASSERT_TRUE(TypeName(12, QStringLiteral("書籍")));
    grid()->horizontalHeader()->resizeSection(5, 99);
    form.AddButton()->click();

    dialogs.Answer(QMessageBox::No);
    form.SaveButton()->click();
    EXPECT_FALSE(form.isVisible());
    // Answering No still closes the window but writes nothing.
    EXPECT_EQ(ReadFileBytes(file()), before);

    // The next opening shows the file again, not what was typed.
    form.LoadTable(file());
    EXPECT_EQ(Name(12), QStringLiteral("Books"));
    // 1 + 11 + 2 rows, without the added one.
    EXPECT_EQ(form.RowCount(), 14);

    form.show();
    ASSERT_TRUE(TypeName(12, QStringLiteral("書籍")));
    grid()->horizontalHeader()->resizeSection(5, 99);
    form.AddButton()->click();  // an empty row: the list read back ends before it
    dialogs.Answer(QMessageBox::Yes);
    form.SaveButton()->click();
    const SettingDatResult back = LoadSettingDat(file());
    ASSERT_EQ(back.status, SettingDatStatus::Ok);
    // 14 rows plus the empty row that Add appended.
    EXPECT_EQ(back.table.rows, 15);
    EXPECT_EQ(back.table.widths[5], 99);
    EXPECT_EQ(back.table.At(1, 12), Sj("書籍"));
    CategoryList reread;
    reread.LoadFrom(back.table);
    // 11 fixed plus 2 extra categories; the empty name in row 15 ends the list.
    EXPECT_EQ(reread.Count(), 13);
}

TEST_F(HimokuTest, CancelAndEscCloseWithoutWriting) {
    Open(MakeTable(1));
    const std::string before = ReadFileBytes(file());
    ASSERT_TRUE(TypeName(12, QStringLiteral("新しい名前")));
    form.CancelButton()->click();
    EXPECT_FALSE(form.isVisible());
    form.show();
    Press(grid(), Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(ReadFileBytes(file()), before);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(HimokuTest, FixedRowsKeepKindAndNameButTheirSuggestionsAreEditable) {
    Open(MakeTable(1));
    struct Case {
        int col, row;
        bool editable;
    };
    // In rows 1 to 11 only columns 0 and 1 are locked, and suggestion columns from 2 on stay
    // editable. From row 12 on every cell is editable, and row 0 is not.
    const Case cases[] = {{0, 1, false},  {1, 1, false}, {1, 11, false}, {0, 11, false}, {2, 1, true},
                          {19, 11, true}, {0, 12, true}, {1, 12, true},  {5, 12, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(THIMOKUForm::CanEdit(c.col, c.row), c.editable) << c.col << "," << c.row;
        grid()->setCurrentIndex(Cell(c.col, c.row));
        grid()->edit(Cell(c.col, c.row));
        // indexWidget is non-null only when edit() opened an editor, so this checks the grid
        // against CanEdit.
        QWidget* editor = grid()->indexWidget(Cell(c.col, c.row));
        EXPECT_EQ(editor != nullptr, c.editable) << c.col << "," << c.row;
        // Escape cancels the open editor, and Settle lets it close before the next case.
        if (editor) Press(editor, Qt::Key_Escape);
        Settle();
    }
    EXPECT_FALSE(THIMOKUForm::CanEdit(1, 0));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(HimokuTest, NameCheckRefusesAnyOtherRowsNameIncludingTheHeader) {
    Open(MakeTable(3));  // rows 12..14: Books, ＡＢＣ, 旅行
    struct Case {
        const char* what;
        QString typed;
        bool refused;
    };
    // Cases run in order on row 14, each accepted name replacing the one before. Only ASCII case
    // is folded: bOOKS matches Books in row 12, but full-width ａｂｃ is not folded to ＡＢＣ in row 13.
    const Case cases[] = {
        {"another row's name in other letter case", QStringLiteral("bOOKS"), true},
        {"the header text", QStringLiteral("費目"), true},
        {"a fixed category's name", QStringLiteral("食費"), true},
        {"full-width letters are not folded", QStringLiteral("ａｂｃ"), false},
        {"a new name", QStringLiteral("Cinema"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.shown.clear();
        const QString before = Name(14);
        ASSERT_TRUE(TypeName(14, c.typed));
        if (c.refused) {
            ASSERT_EQ(dialogs.shown.size(), 1u);
            EXPECT_EQ(dialogs.shown[0].text, kDuplicate);
            // The refused text never reaches the cell.
            EXPECT_EQ(Name(14), before);
            // The editor opens again on the refused cell.
            EXPECT_NE(grid()->indexWidget(Cell(1, 14)), nullptr);
            EXPECT_EQ(grid()->currentIndex(), Cell(1, 14));
            Press(grid()->indexWidget(Cell(1, 14)), Qt::Key_Escape);
            Settle();
        } else {
            EXPECT_TRUE(dialogs.shown.empty());
            EXPECT_EQ(Name(14), c.typed);
            // Enter moved on to the next cell to the right.
            EXPECT_EQ(grid()->currentIndex(), Cell(2, 14));
        }
    }
    // Committing a name unchanged, even one equal to itself, is no duplicate.
    dialogs.shown.clear();
    // The row's own name is left out of the comparison, so retyping it passes.
    ASSERT_TRUE(TypeName(12, QStringLiteral("Books")));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(HimokuTest, KindIsChosenFromExactlyTwoEntries) {
    Open(MakeTable(1));
    grid()->setCurrentIndex(Cell(0, 12));
    grid()->edit(Cell(0, 12));
    // The kind column opens a combo box editor rather than a line edit.
    auto* box = qobject_cast<QComboBox*>(grid()->indexWidget(Cell(0, 12)));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), QStringLiteral("支出"));
    EXPECT_EQ(box->itemText(1), QStringLiteral("収入"));
    EXPECT_FALSE(box->isEditable());
    box->setCurrentIndex(1);
    Press(box, Qt::Key_Return);
    Settle();
    EXPECT_EQ(form.CellText(0, 12), QStringLiteral("収入"));

    dialogs.Answer(QMessageBox::Yes);
    form.SaveButton()->click();
    CategoryList reread;
    reread.LoadFrom(LoadSettingDat(file()).table);
    // List index 11 is table row 12, because the list starts at table row 1.
    EXPECT_TRUE(reread.IsIncome(11));
}

TEST_F(HimokuTest, TextThatCannotBeStoredIsRefusedAndTheCellKept) {
    Open(MakeTable(1));
    // The emoji cannot be written in the file's encoding, so the edit is refused with an error and
    // row 12 keeps Books.
    ASSERT_TRUE(TypeName(12, QStringLiteral("本\U0001F4DA")));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("error"));
    EXPECT_EQ(Name(12), QStringLiteral("Books"));
}

TEST_F(HimokuTest, SaveCommitsTheOpenEditFirstAndARefusedNameIsNotSaved) {
    Open(MakeTable(2));
    grid()->setCurrentIndex(Cell(1, 13));
    grid()->edit(Cell(1, 13));
    auto* editor = qobject_cast<QLineEdit*>(grid()->indexWidget(Cell(1, 13)));
    ASSERT_NE(editor, nullptr);
    // This name differs only in case from row 12's Books and is left uncommitted in the editor.
    editor->setText(QStringLiteral("books"));
    dialogs.Answer(QMessageBox::Yes);
    form.SaveButton()->click();
    Settle();
    // Save commits the open editor first, so the duplicate refusal comes before the confirmation,
    // and the queued Yes answers the confirmation.
    ASSERT_EQ(dialogs.Texts(), QStringList({kDuplicate, QStringLiteral("変更を保存しますか")}));
    // The refused name is dropped, and row 13 is saved with its old name.
    EXPECT_EQ(LoadSettingDat(file()).table.At(1, 13), Sj("ＡＢＣ"));
    EXPECT_FALSE(form.isVisible());
}

TEST_F(HimokuTest, AddStopsAtTwentyFiveRowsButInsertHasNoBound) {
    // 1 + 11 + 12 = 24 rows, one short of Add's limit of 25.
    Open(MakeTable(12));  // 23 categories, 24 rows
    form.AddButton()->click();
    EXPECT_EQ(form.RowCount(), 25);
    EXPECT_EQ(Name(24), QString());
    // At 25 rows Add does nothing and shows no message.
    form.AddButton()->click();
    EXPECT_EQ(form.RowCount(), 25);
    EXPECT_TRUE(dialogs.shown.empty());

    grid()->setCurrentIndex(Cell(3, 20));
    // Insert puts an empty row at the current row, 20, and pushes 分類20 down to row 21; 25 rows is
    // no limit for it.
    Press(grid(), Qt::Key_Insert);
    EXPECT_EQ(form.RowCount(), 26);
    EXPECT_EQ(Name(20), QString());
    EXPECT_EQ(Name(21), QStringLiteral("分類20"));
    Press(grid(), Qt::Key_Insert, Qt::ControlModifier);  // only the plain key inserts
    EXPECT_EQ(form.RowCount(), 26);
}

TEST_F(HimokuTest, RowRulesFollowTheRowNumberAfterAnInsert) {
    Open(MakeTable(1));  // row 12: Books
    grid()->setCurrentIndex(Cell(1, 5));
    // Inserting at row 5 shifts rows 5 to 11 down by one, so 給料 moves from row 11 to row 12.
    Press(grid(), Qt::Key_Insert);
    EXPECT_EQ(Name(5), QString());
    EXPECT_EQ(Name(12), QStringLiteral("給料"));  // the fixed row pushed down is now editable
    EXPECT_TRUE(THIMOKUForm::CanEdit(1, 12));
    grid()->edit(Cell(1, 5));
    // Row 5 is within 1 to 11, so the new empty row's name cannot be edited.
    EXPECT_EQ(grid()->indexWidget(Cell(1, 5)), nullptr);

    Select({{1, 12}});
    dialogs.Answer(QMessageBox::Ok);
    form.DeleteButton()->click();
    // Row 12, now holding 給料, is deleted without refusal, and Books moves up from row 13.
    EXPECT_EQ(Name(12), QStringLiteral("Books"));
    EXPECT_TRUE(dialogs.Texts().filter(kCannotDelete).isEmpty());
}

TEST_F(HimokuTest, DeleteRemovesExactlyTheSelectedRowsAndRefusesFixedOnes) {
    struct Case {
        const char* what;
        std::initializer_list<std::pair<int, int>> selected;  // (column, row)
        QStringList removed;
        int refusals;
    };
    // Each case reopens MakeTable(6), where rows 12 to 17 are Books, ＡＢＣ, 旅行, ペット, 保険 and 雑費. In
    // the last case rows 3 and 11 are fixed and each gives one refusal, while rows 12 and 14 are
    // removed.
    const Case cases[] = {
        {"two adjacent rows", {{1, 12}, {4, 13}}, {"Books", "ＡＢＣ"}, 0},
        {"three adjacent rows", {{0, 13}, {0, 14}, {0, 15}}, {"ＡＢＣ", "旅行", "ペット"}, 0},
        {"non-adjacent rows", {{2, 12}, {2, 14}, {7, 16}}, {"Books", "旅行", "保険"}, 0},
        {"the last rows", {{1, 16}, {1, 17}}, {"保険", "雑費"}, 0},
        {"several cells of one row", {{0, 15}, {1, 15}, {9, 15}}, {"ペット"}, 0},
        {"fixed rows are kept, each refused", {{1, 3}, {1, 11}, {1, 12}, {3, 14}}, {"Books", "旅行"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rewriting and reloading for each case keeps one case's deletions from reaching the next.
        Open(MakeTable(6));
        QStringList expected = Names();
        for (const QString& n : c.removed) expected.removeOne(n);
        dialogs.shown.clear();
        Select(c.selected);
        dialogs.Answer(QMessageBox::Ok);
        form.DeleteButton()->click();
        EXPECT_EQ(Names(), expected);
        ASSERT_GE(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("確認"));
        EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("行を削除します。よろしいですか？"));
        // Each fixed row that is selected gives one warning, shown after the single confirmation.
        EXPECT_EQ(dialogs.Texts().count(kCannotDelete), c.refusals);
        for (std::size_t i = 1; i < dialogs.shown.size(); ++i)
            EXPECT_EQ(dialogs.shown[i].caption, QStringLiteral("警告"));
    }
}

// A click on a column heading selects nothing, so "選択行削除" afterwards cannot reach every added row.
TEST_F(HimokuTest, HeadingClickSelectsNoColumn) {
    Open(MakeTable(6));
    const QStringList before = Names();
    grid()->clearSelection();
    QHeaderView* header = grid()->horizontalHeader();
    // The point is 10 px into column 1's heading, halfway down the header.
    const QPoint at(header->sectionViewportPosition(1) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    Settle();
    EXPECT_TRUE(grid()->selectionModel()->selectedIndexes().isEmpty());
    dialogs.Answer(QMessageBox::Ok);
    form.DeleteButton()->click();
    // With nothing selected, delete removes no row.
    EXPECT_EQ(Names(), before);
}

// Cells nobody edited go back to the file byte for byte: bytes that do not decode, and codes whose round trip
// through Unicode would give other bytes (NEC and IBM duplicates).
TEST_F(HimokuTest, UntouchedCellsAreSavedByteForByte) {
    CellTable t = MakeTable(4);
    t.At(1, 12) = "\xED\x40";                  // an IBM-extension kanji in its NEC-selected code
    t.At(2, 12) = "\x87\x90";                  // ≒ in the NEC row, which encodes back as 81 E0
    t.At(1, 13) = std::string("bad\x81\x7f");  // a lead byte with no valid second byte
    t.At(4, 14) = "\xff\xfe";
    t.At(0, 0) = "\x82\xa0\x87\x54";  // a heading with a Roman numeral of the NEC row
    Open(t);
    // The bytes are read back after Open serialised t, so the raw cells are what is compared.
    const std::string before = ReadFileBytes(file());
    dialogs.Answer(QMessageBox::Yes);
    form.SaveButton()->click();
    EXPECT_EQ(ReadFileBytes(file()), before);

    // An edited cell is written from what was typed; every other cell stays as read.
    Open(t);
    const QModelIndex memo = Cell(5, 15);
    grid()->setCurrentIndex(memo);
    grid()->edit(memo);
    auto* editor = qobject_cast<QLineEdit*>(grid()->indexWidget(memo));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("新"));
    Press(editor, Qt::Key_Return);
    Settle();
    dialogs.Answer(QMessageBox::Yes);
    form.SaveButton()->click();
    CellTable want = t;
    want.At(5, 15) = Sj("新");
    // The file is compared with t plus that one cell, so the raw bytes in other cells survive a
    // save that has an edit.
    EXPECT_EQ(ReadFileBytes(file()), SerializeSettingDat(want));
}

// An empty name ends the list for every reader: saving one before other names asks first, and "いいえ" goes
// back to the table with nothing written.
TEST_F(HimokuTest, EmptyNameBeforeOtherNamesWarnsAndLetsTheUserGoBack) {
    Open(MakeTable(3));
    const std::string before = ReadFileBytes(file());
    // Emptying row 13's name leaves 旅行 in row 14 after a gap.
    ASSERT_TRUE(TypeName(13, QString()));
    // NameGapRow gives the row of an empty name that has names after it, and 0 when there is none.
    EXPECT_EQ(form.NameGapRow(), 13);
    dialogs.Answer(QMessageBox::No);
    form.SaveButton()->click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("確認"));
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(QStringLiteral("13行目の費目名が空欄です。")));
    EXPECT_TRUE(form.isVisible());
    // Answering No puts the current cell back on the empty name.
    EXPECT_EQ(grid()->currentIndex(), Cell(1, 13));
    EXPECT_EQ(ReadFileBytes(file()), before);

    // Two answers are queued: the first goes to the gap warning, the second to the save
    // confirmation.
    dialogs.Answer(QMessageBox::Yes);
    dialogs.Answer(QMessageBox::Yes);
    form.SaveButton()->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(LoadSettingDat(file()).table.At(1, 13), "");
    // The empty name and the row after it are both written as they stand.
    EXPECT_EQ(LoadSettingDat(file()).table.At(1, 14), Sj("旅行"));

    // A gap only at the end (an added row left empty) is no gap.
    Open(MakeTable(3));
    form.AddButton()->click();
    // The added row is empty but has no names after it, so it is no gap.
    EXPECT_EQ(form.NameGapRow(), 0);
}

TEST_F(HimokuTest, DeleteAnsweredCancelKeepsEveryRow) {
    Open(MakeTable(3));
    const QStringList before = Names();
    Select({{1, 12}, {1, 13}});
    dialogs.Answer(QMessageBox::Cancel);
    form.DeleteButton()->click();
    EXPECT_EQ(Names(), before);
    // Cancel on the confirmation deletes nothing, and no further message follows it.
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(HimokuTest, UnreadableFileIsToldAndTheWindowDoesNotOpen) {
    // This content is refused as a table; the error is shown and the file is left as it was.
    WriteFileBytes(file(), "0,0\r\n");
    form.Execute(file(), list, pictures, settings);  // would block if it opened
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("error"));
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(QStringLiteral("File contains no data or corrupt file ")));
    EXPECT_EQ(ReadFileBytes(file()), "0,0\r\n");

    dialogs.shown.clear();
    form.Execute(dir.path() / "absent.dat", list, pictures, settings);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // A path that does not exist gets its own message, ending in " not found".
    EXPECT_TRUE(dialogs.shown[0].text.endsWith(QStringLiteral(" not found")));
}

TEST_F(HimokuTest, FailedSaveIsToldAndKeepsTheWindowAndItsEdits) {
    Open(MakeTable(1));
    ASSERT_TRUE(TypeName(12, QStringLiteral("書籍")));
    // A folder where the file should be: no rename can replace it, whatever the user's rights.
    fs::remove(file());
    fs::create_directory(file());
    dialogs.Answer(QMessageBox::Yes);
    form.SaveButton()->click();
    // The confirmation comes first, then the error naming the file path.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].caption, QStringLiteral("error"));
    EXPECT_TRUE(dialogs.shown[1].text.contains(QString::fromStdString(file().string())));
    EXPECT_TRUE(form.isVisible());
    // The typed name stays in the grid, so the user can retry without retyping.
    EXPECT_EQ(Name(12), QStringLiteral("書籍"));
    EXPECT_TRUE(fs::is_directory(file()));
}

TEST_F(HimokuTest, ExecuteRunsModallyFromTheFile) {
    WriteFileBytes(file(), SerializeSettingDat(MakeTable(2)));
    const ModalScript script = WhenModal<THIMOKUForm>([&](THIMOKUForm&) {
        EXPECT_TRUE(form.isModal());
        EXPECT_EQ(form.RowCount(), 14);
        form.CancelButton()->click();
    });
    form.Execute(file(), list, pictures, settings);
    // Done shows that the script ran, so the window did open modally before Cancel closed it.
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(form.isVisible());
}

TEST_F(HimokuTest, NameCellsShowBuiltinPicturesByNameAndSlotPicturesByRow) {
    // 198 px holds 11 pictures of 18 px each. Picture k gets one marker pixel at its own (5, 5) in
    // blue 10k, so each row can be matched to the picture it shows.
    QImage strip(198, 16, QImage::Format_RGB32);
    strip.fill(qRgb(255, 0, 255));
    for (int k = 0; k < 11; ++k) strip.setPixel(18 * k + 5, 5, qRgb(0, 0, 10 * k));
    pictures.CutBuiltins(strip);
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(qRgb(255, 255, 255));
    icon.setPixel(8, 8, qRgb(200, 0, 0));
    WriteFileBytes(dir.path() / "pacs" / "i.bmp", EncodeBmp(icon));
    // Slots 0 and 2 name i.bmp, and slot 1 is empty.
    settings.slotCount = 3;
    settings.slotNames = {"i.bmp", "", "i.bmp"};
    pictures.LoadSlots(settings, dir.path() / "pacs", dir.path());

    // The first two added rows, 12 and 13, take slots 0 and 1.
    Open(MakeTable(2));  // rows 12, 13: slot 0 holds an icon, slot 1 none
    auto picture = [&](int row) {
        return grid()->item(row - 1, 1)->data(Qt::DecorationRole).value<QPixmap>().toImage();
    };
    for (int r = 1; r <= 11; ++r) {
        const QImage p = picture(r);
        ASSERT_FALSE(p.isNull()) << r;
        // Fixed row r shows built-in picture r - 1; row 11, for example, has marker blue 100.
        EXPECT_EQ(p.pixel(5, 5) & RGB_MASK, qRgb(0, 0, 10 * (r - 1)) & RGB_MASK) << r;
        // The strip's fill colour comes out transparent.
        EXPECT_EQ(qAlpha(p.pixel(0, 0)), 0) << "background drawn transparently";
    }
    ASSERT_FALSE(picture(12).isNull());
    EXPECT_EQ(picture(12).pixel(8, 8) & RGB_MASK, qRgb(200, 0, 0) & RGB_MASK);
    // Slot 1 has no file named, so row 13 has no picture.
    EXPECT_TRUE(picture(13).isNull());
}

TEST_F(HimokuTest, IncomeRowsAndHeaderAreDrawnInTheirColours) {
    Open(MakeTable(1));
    grid()->clearSelection();
    // With no selection or current cell, no highlight covers the sampled colours.
    grid()->setCurrentIndex(QModelIndex());
    const QImage shot = grid()->viewport()->grab().toImage();
    auto colourAt = [&](int col, int row) {
        const QRect r = grid()->visualRect(Cell(col, row));
        // Samples 3 px inside the cell's right edge at mid-height, away from text and pictures.
        return shot.pixel(r.right() - 3, r.center().y()) & RGB_MASK;
    };
    EXPECT_EQ(colourAt(4, 11), qRgb(236, 243, 255) & RGB_MASK);  // 給料 is income
    EXPECT_EQ(colourAt(1, 11), qRgb(236, 243, 255) & RGB_MASK);
    // A non-income row's suggestion cells are light grey and its name cell white.
    EXPECT_EQ(colourAt(4, 10), qRgb(248, 248, 248) & RGB_MASK);
    EXPECT_EQ(colourAt(1, 10), qRgb(255, 255, 255) & RGB_MASK);
    const QImage head = grid()->horizontalHeader()->grab().toImage();
    // This is 110 px into column 3, which is 120 wide, so the point is still inside that heading.
    const int x = grid()->horizontalHeader()->sectionViewportPosition(3) + 110;
    EXPECT_EQ(head.pixel(x, head.height() / 2) & RGB_MASK, qRgb(214, 221, 194) & RGB_MASK);
}

TEST(HimokuCommand, RunCategoryEditorOpensOnTheUserFolderFileAndSavesThere) {
    TestUserEnv env;
    ScriptedDialogs dialogs;
    // The main form is built over a test user folder whose setting.dat FormCreate is expected to
    // find.
    Tmainform main(ResolveFolders(env.root()));
    ASSERT_TRUE(main.FormCreate());
    const fs::path file = env.userDir() / "setting.dat";
    const SettingDatResult installed = LoadSettingDat(file);
    ASSERT_EQ(installed.status, SettingDatStatus::Ok);

    const ModalScript script = WhenModal<THIMOKUForm>([&](THIMOKUForm& form) {
        // The editor shows the installed file, so the command opens the user folder's copy.
        EXPECT_EQ(form.RowCount(), installed.table.rows);
        EXPECT_EQ(form.CellText(1, 1), QString::fromStdString(Cp932ToUtf8(installed.table.At(1, 1))));
        form.AddButton()->click();
        form.SaveButton()->click();
    });
    dialogs.Answer(QMessageBox::Yes);
    RunCategoryEditor(main.ledger(), *main.categoryEditor(), &main);
    EXPECT_TRUE(script.Done());
    // The installed file gains exactly the row that Add appended.
    EXPECT_EQ(LoadSettingDat(file).table.rows, installed.table.rows + 1);
    // The save confirmation is the only dialog the command shows.
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("変更を保存しますか")});
}
