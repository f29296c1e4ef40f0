#pragma once

#include <filesystem>
#include <functional>

#include "core/Dates.h"
#include "reports/ReportSources.h"
#include "reports/YearSheet.h"
#include "ui/common/SkinnedDialog.h"

class QLabel;
class QPushButton;
class QTableView;
class Tprintform;
class YearSheetDelegate;
class YearSheetHeader;
class YearSheetModel;

// The year at a glance: twelve accounting months by category with the year's total and monthly average, and
// the income, expense and balance beside last year's and the change. 前年 / 翌年 step the window's own
// reference by twelve accounting months; a click or Enter on a month's figure opens that month's summary.
// The sheet prints through the print preview and is written to a CSV file like the month's export.
class Tyearform : public SkinnedDialog {
    Q_OBJECT
public:
    // Twelve months of a busy household's figures side by side; a smaller screen gets a smaller window whose
    // table scrolls.
    static constexpr int kWidth = 1320;
    static constexpr int kHeight = 700;

    explicit Tyearform(QWidget* parent = nullptr);

    // Builds the sheet ending with reference's accounting month and shows the window modally; a month file
    // that cannot be read is told instead and the window stays closed. openMonth shows the summary of the
    // accounting month holding the date it is given. userDir: where the CSV file is offered, and whose files
    // it must not replace.
    int Execute(const ReportSources& sources, const std::filesystem::path& userDir, Date reference,
                std::function<void(Date)> openMonth);
    // What Execute does before the window shows; false when a month file could not be read (told).
    bool Load(const ReportSources& sources, const std::filesystem::path& userDir, Date reference,
              std::function<void(Date)> openMonth);

    const YearSheet& sheet() const { return sheet_; }
    Date referenceDate() const { return reference_; }
    QTableView* table() const { return table_; }
    YearSheetModel* model() const { return model_; }
    QLabel* periodLabel() const { return period_; }
    QPushButton* prevButton() const { return prev_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* csvButton() const { return csv_; }
    QPushButton* closeButton() const { return close_; }
    // The preview the sheet prints through, made on first use; null when the printing module cannot be
    // loaded.
    Tprintform* printWindow();

public slots:
    void PrevClick();
    void NextClick();
    void PrintClick();
    void CsvClick();
    // Opens the summary of the month whose figure the cell shows; 合計 and 月平均 open nothing.
    void OpenMonthAt(const QModelIndex& index);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Builds the sheet of reference; false (the shown year kept) when a month file could not be read.
    bool Calculate(Date reference);
    void Display();
    void FitColumns();
    void Refocus();

    ReportSources sources_;
    std::filesystem::path userDir_;
    std::function<void(Date)> openMonth_;
    Date reference_{};
    YearSheet sheet_;

    QLabel* period_ = nullptr;
    QTableView* table_ = nullptr;
    YearSheetModel* model_ = nullptr;
    YearSheetDelegate* delegate_ = nullptr;
    YearSheetHeader* top_ = nullptr;
    YearSheetHeader* side_ = nullptr;
    QPushButton* prev_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* csv_ = nullptr;
    QPushButton* close_ = nullptr;
    Tprintform* printWindow_ = nullptr;
};
