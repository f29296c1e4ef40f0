#pragma once

#include <filesystem>

#include <QString>

#include "categories/SettingDat.h"
#include "ui/common/SkinnedDialog.h"

class CategoryList;
class CategoryPictures;
struct Settings;
class QPushButton;
class QTableWidget;
class HimokuGrid;

// The category editor: the setting.dat table (header row, then one row per category), loaded from the file
// at every opening and written back only when the user confirms. Table rows are numbered as in the file:
// row 0 is the header, rows 1..11 the fixed categories whose kind and name stay as installed.
class THIMOKUForm : public SkinnedDialog {
    Q_OBJECT
public:
    static constexpr int kFixedRows = 11;   // rows 1..11
    static constexpr int kMaxAddRows = 25;  // "費目追加" stops here, header included

    explicit THIMOKUForm(QWidget* parent = nullptr);

    // Loads the file, sets the pictures and shows the window modally. An unreadable file is told to the
    // user and the window is not shown, so that nothing can be saved over it; false then.
    bool Execute(const std::filesystem::path& settingDat, const CategoryList& categories,
                 const CategoryPictures& pictures, const Settings& settings);

    // Replaces the whole table with the file; false (and the user told) when it cannot be read.
    bool LoadTable(const std::filesystem::path& settingDat);
    // Built-in pictures by name for the fixed categories, slot pictures by row from row 12.
    void ShowPictures(const CategoryList& categories, const CategoryPictures& pictures,
                      const Settings& settings);
    // The table as setting.dat holds it, header row and column widths included.
    CellTable Table() const;
    // Rows including the header row.
    int RowCount() const;
    QString CellText(int col, int row) const;

    // False when `text` as the name of `row` equals (ASCII letters folded) the name of any other row or the
    // header; the user is told.
    bool CheckName(int row, const QString& text);
    // The first category row whose name is empty while a later row has one; 0 when there is none.
    int NameGapRow() const;
    // Whether a cell can be edited: never the header, not kind and name of the fixed rows.
    static bool CanEdit(int col, int row) { return row > kFixedRows || (row >= 1 && col >= 2); }

    QTableWidget* Grid() const;
    QPushButton* SaveButton() const { return Button1_; }
    QPushButton* CancelButton() const { return Button2_; }
    QPushButton* AddButton() const { return Button3_; }
    QPushButton* DeleteButton() const { return Button4_; }

public slots:
    void Button1Click();  // 保存して閉じる
    void Button2Click();  // キャンセル
    void Button3Click();  // 費目追加
    void Button4Click();  // 選択行削除
    // An empty row above the current one (the Insert key); no bound on the row count.
    void InsertRowAboveCurrent();

private:
    std::filesystem::path path_;
    HimokuGrid* StringGrid1_;
    QPushButton* Button1_;
    QPushButton* Button2_;
    QPushButton* Button3_;
    QPushButton* Button4_;
};
