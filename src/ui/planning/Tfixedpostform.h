#pragma once

#include <vector>

#include "core/Dates.h"
#include "planning/FixedCost.h"
#include "planning/FixedCostPosting.h"
#include "ui/common/SkinnedDialog.h"

class QLabel;
class QPushButton;
class QTableWidget;

// "固定費の記帳": the due entries with a check box each (all checked) and, for an unchecked one,
// "今回はスキップ"; buttons check and uncheck them all, and a line says how many are checked and their total.
// Space toggles the current row's box. 記帳 (also Enter) accepts the window, after asking when the checked
// entries reach more than a year back; 後で and Esc reject it and nothing is written.
class Tfixedpostform : public SkinnedDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 380;
    enum Column { kPost, kDate, kCategory, kDescription, kAmount, kSkip, kColumns };

    Tfixedpostform(const std::vector<FixedCost>& list, const std::vector<DueEntry>& due, Date today,
                   QWidget* parent = nullptr);

    // The entries by the user's choice, after 記帳.
    std::vector<DueEntry> Checked() const;
    std::vector<DueEntry> Skipped() const;
    std::vector<DueEntry> Left() const;  // neither: asked again next time

    QTableWidget* grid() const { return grid_; }
    QPushButton* postButton() const { return post_; }
    QPushButton* laterButton() const { return later_; }
    QPushButton* checkAllButton() const { return checkAll_; }
    QPushButton* uncheckAllButton() const { return uncheckAll_; }
    QLabel* summaryLabel() const { return summary_; }

public slots:
    void accept() override;  // 記帳
    void CheckAll();
    void UncheckAll();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void RowChanged(int row, int column);
    void SetAllPosted(bool posted);
    void ShowSummary();

    std::vector<FixedCost> list_;
    std::vector<DueEntry> due_;
    Date today_{};
    QTableWidget* grid_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* checkAll_ = nullptr;
    QPushButton* uncheckAll_ = nullptr;
    QPushButton* post_ = nullptr;
    QPushButton* later_ = nullptr;
    bool updating_ = false;
};
