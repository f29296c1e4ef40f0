#pragma once

#include <QImage>

#include "core/Dates.h"
#include "reports/MonthSummary.h"
#include "reports/ReportSources.h"
#include "ui/common/SkinnedDialog.h"

class QLabel;
class QPushButton;
class QTableWidget;

// The month summary: the expense categories of one accounting month as a table (largest first), a pie whose
// legend is the table's first column, and the month's income, expense and balance. The month buttons step
// the window's own reference date; the main window's shown date never changes here.
class Tgraphform : public SkinnedDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 550;
    static constexpr int kHeight = 289;
    static constexpr int kPieWidth = 201;
    static constexpr int kPieHeight = 105;

    explicit Tgraphform(QWidget* parent = nullptr);

    // Summarises the accounting month of reference and shows the window modally. A month file that cannot
    // be read is reported instead and the window stays closed.
    int Execute(const ReportSources& sources, Date reference);

    // Summarises the month of the reference date and shows it (what the month buttons do after stepping);
    // false when a month file could not be read (the user has been told).
    bool CalculateAndDisplay();

    Date referenceDate() const { return reference_; }
    const MonthSummary& summary() const { return summary_; }
    QTableWidget* StringGrid1() const { return StringGrid1_; }
    const QImage& pieImage() const { return pie_; }
    QLabel* incomeCaption() const { return captions_[0]; }
    QLabel* expenseCaption() const { return captions_[1]; }
    QLabel* balanceCaption() const { return captions_[2]; }
    QLabel* incomeValue() const { return values_[0]; }
    QLabel* expenseValue() const { return values_[1]; }
    QLabel* balanceValue() const { return values_[2]; }
    QPushButton* prevButton() const { return SpeedButton1_; }
    QPushButton* nextButton() const { return SpeedButton2_; }
    QPushButton* closeButton() const { return SpeedButton3_; }

public slots:
    void SpeedButton1Click();  // 前月
    void SpeedButton2Click();  // 翌月
    void SpeedButton3Click();  // 閉じる

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Display();
    void StepMonths(int months);
    void FillTable(const std::vector<ExpenseItem>& rows, Money total);

    ReportSources sources_;
    Date reference_{};
    MonthSummary summary_;
    QImage pie_;

    QTableWidget* StringGrid1_ = nullptr;
    QLabel* Image1_ = nullptr;
    QLabel* captions_[3] = {};
    QLabel* values_[3] = {};
    QPushButton* SpeedButton1_ = nullptr;
    QPushButton* SpeedButton2_ = nullptr;
    QPushButton* SpeedButton3_ = nullptr;
};
