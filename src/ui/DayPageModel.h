#pragma once

#include <functional>
#include <vector>

#include <QAbstractTableModel>

#include "categories/CategoryList.h"
#include "categories/CategoryPictures.h"
#include "core/DayPage.h"

// The day page as the grid shows it: the cells of the DayPage, each row's category picture, and the
// stripe/income colours. Edits go through the validation of Tmainform (set as a callback).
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
    int PictureOf(int row) const { return pictures_[static_cast<size_t>(row)]; }
    bool IsIncomeRow(int row) const;
    void RefreshAll();

    // Called with (row, col, new text) when an edit ends with a changed text; false refuses it.
    std::function<bool(int, int, const QString&)> validate;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    const CategoryList& categories_;
    const CategoryPictures& pics_;
    DayPage page_;
    std::vector<int> pictures_;  // category position whose picture the row shows, -1 for none
};
