#pragma once

#include <vector>

#include "planning/FixedCost.h"
#include "planning/FixedCostPosting.h"
#include "ui/common/SkinnedDialog.h"

class QPushButton;
class QTableWidget;

// "固定費の記帳": the due entries with a check box each (all checked) and, for an unchecked one,
// "今回はスキップ". 記帳 accepts the window; 後で and Esc reject it and nothing is written.
class Tfixedpostform : public SkinnedDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 630;
    static constexpr int kHeight = 380;
    enum Column { kPost, kDate, kCategory, kDescription, kAmount, kSkip, kColumns };

    Tfixedpostform(const std::vector<FixedCost>& list, const std::vector<DueEntry>& due,
                   QWidget* parent = nullptr);

    // The entries by the user's choice, after 記帳.
    std::vector<DueEntry> Checked() const;
    std::vector<DueEntry> Skipped() const;
    std::vector<DueEntry> Left() const;  // neither: asked again next time

    QTableWidget* grid() const { return grid_; }
    QPushButton* postButton() const { return post_; }
    QPushButton* laterButton() const { return later_; }

private:
    void RowChanged(int row, int column);

    std::vector<DueEntry> due_;
    QTableWidget* grid_ = nullptr;
    QPushButton* post_ = nullptr;
    QPushButton* later_ = nullptr;
    bool updating_ = false;
};
