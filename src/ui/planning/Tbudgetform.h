#pragma once

#include "core/Dates.h"
#include "planning/BudgetBook.h"
#include "planning/BudgetTable.h"
#include "reports/ReportSources.h"
#include "ui/common/SkinnedDialog.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class PlanningCellDelegate;
class PlanningGrid;

// The budgets of one accounting month: per expense category the standing budget (editable), whether it
// carries over and what carried into this month, what was spent as the month summary counts it, what is left
// of the two budgets together and a bar of the share used. Below the categories one total row; with budgets
// on only some categories, the total of those and then the whole month's spending. The month buttons step the
// window's own reference date. Closing saves changed budgets; a failed save keeps the window open.
class Tbudgetform : public SkinnedDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 400;
    enum Column { kName, kBudget, kCarry, kCarried, kUsed, kLeft, kBar, kColumns };

    // kept (when given) holds each month's spending from one opening to the next.
    Tbudgetform(const ReportSources& sources, const std::filesystem::path& userDir,
                SpendingCache* kept = nullptr, QWidget* parent = nullptr);

    // Reads the budgets and the month of reference and shows the window modally, the cursor in the first
    // budget cell. A month file that cannot be read is reported instead and the window stays closed.
    int Execute(Date reference);
    // What Execute does before the window shows: reads the budgets and sums the month; false when a month
    // file could not be read (the user has been told).
    bool Load(Date reference);

    const BudgetTable& table() const { return table_; }
    const BudgetBook& budgets() const { return book_; }
    QTableWidget* grid() const;
    QLabel* daysLabel() const { return days_; }
    QPushButton* prevButton() const { return prev_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* closeButton() const { return close_; }

    // What the 予算 cell editor calls with the typed text: an empty text removes the budget. False (the old
    // budget kept) when refused; why then gets the message that says what is accepted.
    bool SetBudgetText(int row, const QString& text, QString* why = nullptr);
    // Switches carrying over of the row's category on (from this accounting month of today's) or off.
    void SetCarry(int row, bool on);

public slots:
    void PrevClick();
    void NextClick();
    void reject() override;  // 閉じる and Esc: save when changed

private:
    bool Calculate(Date reference);
    void Display();
    void FillCategoryRow(int r, const BudgetRow& row);
    // A figure that is nullopt is too large to add up; without budgeted the row has no budget and no 残り.
    void FillTotalRow(int r, const QString& label, bool budgeted, std::optional<Money> budget,
                      std::optional<Money> used, std::optional<Money> left);
    void SetRowItems(int r, QTableWidgetItem* const (&items)[kColumns], bool total);
    void CarryChanged(QTableWidgetItem* item);

    ReportSources sources_;
    SpendingCache* kept_ = nullptr;
    std::filesystem::path file_;
    Date reference_{};
    Date today_{};
    BudgetBook book_;
    BudgetBook saved_;
    bool damaged_ = false;
    bool filling_ = false;
    BudgetTable table_;
    PlanningGrid* grid_ = nullptr;
    PlanningCellDelegate* delegate_ = nullptr;
    QLabel* days_ = nullptr;
    QPushButton* prev_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* close_ = nullptr;
};
