#pragma once

#include <functional>
#include <vector>

#include "importing/ImportRows.h"
#include "ui/common/SkinnedDialog.h"

class ImportReviewModel;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

// The review of a statement before it is stored: one row per line with its guessed category, editable
// texts and its state. "取り込む" hands the checked rows to store (which reports its own failures) and closes
// with Accepted; Esc or "キャンセル" closes with Rejected and nothing is stored.
class Timportform : public SkinnedDialog {
    Q_OBJECT
public:
    // Stores the days; progress(done, total) may be called between days.
    using StoreFn = std::function<void(const std::vector<std::pair<Date, std::vector<DayPage::Row>>>& days,
                                       const std::function<void(int, int)>& progress)>;

    Timportform(std::vector<ReviewRow> rows, const CategoryList& categories, QWidget* parent = nullptr);
    void SetStore(StoreFn store) { store_ = std::move(store); }

    ImportReviewModel* Model() const { return model_; }
    QTableView* Grid() const { return grid_; }
    QPushButton* ImportButton() const { return import_; }
    QLabel* CountLabel() const { return count_; }
    QProgressBar* Progress() const { return progress_; }

public slots:
    void ImportClick();

private:
    void ShowCount();

    ImportReviewModel* model_;
    QTableView* grid_;
    QLabel* count_;
    QProgressBar* progress_;
    QPushButton* import_;
    QPushButton* cancel_;
    StoreFn store_;
};
