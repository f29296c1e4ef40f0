#pragma once

#include <vector>

#include <QAbstractTableModel>

#include "categories/CategoryList.h"
#include "categories/CategoryPictures.h"
#include "core/DayPage.h"

// The day page as the grid shows it: the cells of the DayPage, each row's category picture, and the
// stripe/income colours. It holds the rules of what a typed cell accepts (setData).
class DayPageModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DayPageModel(const CategoryList& categories, const CategoryPictures& pictures, QObject* parent = nullptr);

    DayPage& page() { return page_; }
    const CategoryList& categories() const { return categories_; }
    // Replaces the whole page (after a load); pictures are cleared until ShowCategoryPictures runs.
    void Reset(DayPage page);
    void AppendRow();
    void InsertRowBefore(int row);
    void RemoveRowAt(int row);
    void ClearRow(int row);
    void SetCellText(int row, int col, std::string text);
    // Sets the row's picture from its category; an unknown name leaves it as it was.
    void ShowCategoryPicture(int row);
    void ShowCategoryPictures();
    void ClearPictures();
    int PictureOf(int row) const { return rowPictures_[static_cast<size_t>(row)]; }
    bool IsIncomeRow(int row) const;
    void RefreshAll();

    // Why a typed text was not stored; the cell keeps its old text.
    enum class Refusal { Unencodable, NotAnAmount };

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A typed cell text: unchanged text does nothing; memo line breaks become blanks; text CP932 cannot hold
    // and an amount ParseAmount cannot read are refused (editRefused); anything else is stored (cellEdited).
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void editRefused(int row, int col, DayPageModel::Refusal why);
    // A typed text was stored; before is the page as it was, for the undo step.
    void cellEdited(int row, int col, const DayPage& before);

private:
    const CategoryList& categories_;
    const CategoryPictures& categoryPictures_;
    DayPage page_;
    std::vector<int> rowPictures_;  // category position whose picture the row shows, -1 for none
};
