#pragma once

#include <filesystem>
#include <vector>

#include "categories/CategoryList.h"
#include "planning/FixedCost.h"
#include "ui/common/SkinnedDialog.h"

class QPushButton;
class QTableWidget;
class PlanningCellDelegate;
class PlanningGrid;

// The fixed-cost templates: one row each (費目, 摘要, 金額, メモ, 日, 周期, 開始, 終了), rows added and
// deleted with the buttons (or Insert). Closing with changes asks whether to save them: no leaves the file as
// it was, so a slip never costs a template. A save goes through the atomic path; a failed one keeps the
// window open.
class Tfixedcostform : public SkinnedDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 738;
    static constexpr int kHeight = 360;
    enum Column { kCategory, kDescription, kAmount, kMemo, kDay, kCycle, kStart, kEnd, kColumns };

    Tfixedcostform(const CategoryList& categories, const std::filesystem::path& userDir, Date today,
                   QWidget* parent = nullptr);

    // Reads the templates and shows the window modally; a damaged file is reported and opens with what was
    // read. Returns whether the list was saved.
    bool Execute();

    const std::vector<FixedCost>& list() const { return list_; }
    QTableWidget* grid() const;
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* closeButton() const { return close_; }

    // What a cell editor calls with the chosen or typed text; false (old text kept) when refused, with the
    // message that says what the cell accepts in why.
    bool SetCellText(int row, int column, const QString& text, QString* why = nullptr);

    // The texts the 日 and 周期 cells show.
    static QString DayText(int day);
    static QString CycleText(int yearlyMonth);

public slots:
    void AddClick();
    void DeleteClick();
    void reject() override;  // 閉じる and Esc: asks before saving changes

private:
    void Display();
    void FillRow(int r);
    void StepNext();

    const CategoryList& categories_;
    std::filesystem::path file_;
    Date today_{};
    std::vector<FixedCost> list_;
    std::vector<FixedCost> saved_;
    bool damaged_ = false;
    bool wrote_ = false;
    PlanningGrid* grid_ = nullptr;
    PlanningCellDelegate* delegate_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* close_ = nullptr;
};
