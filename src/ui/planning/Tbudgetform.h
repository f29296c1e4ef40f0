#pragma once

#include "core/Dates.h"
#include "planning/BudgetBook.h"
#include "planning/BudgetTable.h"
#include "reports/ReportSources.h"
#include "ui/common/SkinnedDialog.h"

class QLabel;
class QPushButton;
class QTableWidget;
class PlanningCellDelegate;

// The budgets of one accounting month: per expense category the standing budget (editable), what was spent
// as the month summary counts it, what is left and a bar of the share used. The month buttons step the
// window's own reference date. Closing saves changed budgets; a failed save keeps the window open.
class Tbudgetform : public SkinnedDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 566;
    static constexpr int kHeight = 400;
    enum Column { kName, kBudget, kUsed, kLeft, kBar, kColumns };

    Tbudgetform(const ReportSources& sources, const std::filesystem::path& userDir,
                QWidget* parent = nullptr);

    // Reads the budgets and the month of reference and shows the window modally. A month file that cannot
    // be read is reported instead and the window stays closed.
    int Execute(Date reference);
    // What Execute does before the window shows: reads the budgets and sums the month; false when a month
    // file could not be read (the user has been told).
    bool Load(Date reference);

    const BudgetTable& table() const { return table_; }
    const BudgetBook& budgets() const { return book_; }
    QTableWidget* grid() const { return grid_; }
    QLabel* daysLabel() const { return days_; }
    QPushButton* prevButton() const { return prev_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* closeButton() const { return close_; }

    // What the 予算 cell editor calls with the typed text; false (old text kept) when refused.
    bool SetBudgetText(int row, const QString& text);

public slots:
    void PrevClick();
    void NextClick();
    void reject() override;  // 閉じる and Esc: save when changed

private:
    bool Calculate(Date reference);
    void CommitEdit();
    void Display();
    void FillRow(int r, const QString& name, int position, std::optional<Money> budget, Money used,
                 std::optional<Money> left, bool total);

    ReportSources sources_;
    std::filesystem::path file_;
    Date reference_{};
    BudgetBook book_;
    BudgetBook saved_;
    bool damaged_ = false;
    BudgetTable table_;
    QTableWidget* grid_ = nullptr;
    PlanningCellDelegate* delegate_ = nullptr;
    QLabel* days_ = nullptr;
    QPushButton* prev_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* close_ = nullptr;
};
