#pragma once

#include <QImage>
#include <QPointer>

#include "core/Dates.h"
#include "reports/MonthByMonth.h"
#include "reports/ReportSources.h"
#include "reports/TezGraph.h"
#include "ui/common/SkinnedDialog.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

// The month-by-month graph: one series (total expense, total income or one category) over the twelve
// accounting months of the shown date's year. The chosen series is kept from one opening to the next.
class Tmonthgraph : public SkinnedDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 689;
    static constexpr int kHeight = 393;
    static constexpr int kChartWidth = 641;
    static constexpr int kChartHeight = 297;

    explicit Tmonthgraph(QWidget* parent = nullptr);

    // Recomputes everything for the year of shownDate and shows the window modally, centred on centreOn.
    // A month file that cannot be read is reported instead and the window stays closed.
    int Execute(const ReportSources& sources, Date shownDate, QWidget* centreOn);

    // What an opening does before the window appears: sums the year, fills the series list, picks the
    // maximum and draws. False when a month file could not be read (the user has been told).
    bool Prepare(const ReportSources& sources, Date shownDate);

    int selection() const { return selection_; }
    const MonthSeriesTable& table() const { return table_; }
    const TezGraph& chart() const { return chart_; }
    const QImage& chartImage() const { return picture_; }
    QComboBox* seriesList() const { return ComboBox1_; }
    QSpinBox* maximumBox() const { return SpinEdit1_; }
    QPushButton* drawButton() const { return Button1_; }
    QPushButton* closeButton() const { return Button2_; }
    QAbstractButton* smallCloseButton() const { return SpeedButton1_; }

    // The 36 × 16 picture whose halves mark the two totals in the series list (magenta is transparent).
    static QImage InOutPicture();
    // The 18 × 16 icon of series item i over the background colour, or a null image when it has none.
    QImage SeriesIcon(int item, const QColor& background) const;

public slots:
    void ComboBox1Change(int index);
    void Button1Click();  // グラフ描画
    void CloseClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void FillSeriesList();
    void ChooseMaximum();
    void DrawGraph();

    ReportSources sources_;
    MonthSeriesTable table_;
    TezGraph chart_;
    QImage picture_;
    QImage inOut_;
    int selection_ = 0;
    QPointer<QWidget> centreOn_;

    QLabel* Image1_ = nullptr;
    QComboBox* ComboBox1_ = nullptr;
    QSpinBox* SpinEdit1_ = nullptr;
    QPushButton* Button1_ = nullptr;
    QPushButton* Button2_ = nullptr;
    QAbstractButton* SpeedButton1_ = nullptr;
};
