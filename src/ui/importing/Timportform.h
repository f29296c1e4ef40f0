#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "importing/ImportRows.h"
#include "ui/common/SkinnedDialog.h"

class ImportReviewModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

// The review of a statement before it is stored: one row per line with its guessed category, editable
// texts and its state; the rows can be sorted, narrowed to those still wanting a category, and filed under
// one category many at a time. "取り込む" (Enter) hands the rows to store (which reports its own failures)
// and closes with Accepted; Esc or "キャンセル" closes with Rejected and nothing is stored. "列の指定" reads
// the statement again with other columns, when the statement has columns to choose.
class Timportform : public SkinnedDialog {
    Q_OBJECT
public:
    // Stores the checked rows; progress(done, total) may be called between days.
    using StoreFn = std::function<void(const std::vector<ReviewRow>& rows,
                                       const std::function<void(int, int)>& progress)>;
    // The statement's rows read again after its columns were chosen anew; nullopt when the user stopped.
    using RemapFn = std::function<std::optional<std::vector<ReviewRow>>()>;

    Timportform(std::vector<ReviewRow> rows, const CategoryList& categories, QWidget* parent = nullptr);
    // Names the statement in the title.
    void SetFileName(const QString& name);
    void SetStore(StoreFn store) { store_ = std::move(store); }
    void SetRemap(RemapFn remap);

    ImportReviewModel* Model() const { return model_; }
    QSortFilterProxyModel* Shown() const { return shown_; }
    QTableView* Grid() const { return grid_; }
    QComboBox* SortBox() const { return sort_; }
    QCheckBox* NeedsCategoryBox() const { return needsCategory_; }
    QComboBox* CategoryBox() const { return batch_; }
    QPushButton* SetCategoryButton() const { return set_; }
    QPushButton* RemapButton() const { return remap_; }
    QPushButton* ImportButton() const { return import_; }
    QLabel* CountLabel() const { return count_; }
    QLabel* ReasonLabel() const { return reason_; }
    QProgressBar* Progress() const { return progress_; }

    // Files the grid's chosen rows (else the row under the cursor) under a category; the rows of the
    // statement, in its order.
    void SetCategoryOnChosen(const QString& name);
    std::vector<int> ChosenRows() const;

public slots:
    void ImportClick();
    void RemapClick();
    void SetCategoryClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ShowCount();
    void ShowReason();
    void SortBy(int choice);

    ImportReviewModel* model_;
    QSortFilterProxyModel* shown_;
    QTableView* grid_;
    QComboBox* sort_;
    QCheckBox* needsCategory_;
    QComboBox* batch_;
    QPushButton* set_;
    QLabel* reason_;
    QLabel* count_;
    QProgressBar* progress_;
    QPushButton* remap_;
    QPushButton* import_;
    QPushButton* cancel_;
    StoreFn store_;
    RemapFn remapFn_;
};
