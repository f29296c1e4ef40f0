#pragma once

#include <QWidget>

#include <utility>
#include <vector>

#include "core/Dates.h"
#include "core/DaySteps.h"
#include "core/Folders.h"
#include "ui/main/Ledger.h"

class QLabel;
class QMenu;
class QAction;
class QToolButton;
class DayPageView;
class Tcalendarform;
class THIMOKUForm;
class Tgraphform;
class Tmonthgraph;
class Tyearform;
class Tfindform;
class Tsaveform;
class Tprintform;
class Tsimeform;
class Tlocationform;
class Tmergeform;

// The main window: shows the open ledger (the day page, its totals and date) and turns keys, clicks and the
// menu into the ledger's calls and the commands. The state itself lives in the Ledger.
class Tmainform : public QWidget {
    Q_OBJECT
public:
    explicit Tmainform(Folders folders, QWidget* parent = nullptr);
    ~Tmainform() override;

    // The start-up steps; false when the program must end (the user has been told why).
    bool FormCreate();

    Ledger& ledger() { return *ledger_; }

    // The secondary windows, each made on first use as a child of this window and kept for its life.
    Tcalendarform* calendarWindow();
    THIMOKUForm* categoryEditor();
    Tgraphform* summaryWindow();
    Tmonthgraph* monthGraphWindow();
    Tyearform* yearWindow();
    Tfindform* searchWindow();
    Tsaveform* exportOptions();
    Tprintform* printWindow();  // null when the printing module cannot be loaded
    Tsimeform* closingDayDialog();
    Tlocationform* locationWindow();
    Tmergeform* mergeWindow();

    QLabel* labelDate() const { return labeldate_; }
    QLabel* labelDay() const { return Labelday_; }
    QLabel* labelSub() const { return labelsub_; }
    DayPageView* grid() const { return maingrid_; }
    // The main menu, made the first time it is asked for: its items' short cuts work from the start.
    QMenu* mainMenu();

public slots:
    void SpeedButton1Click();  // previous day
    void SpeedButton2Click();  // next day
    void SpeedButton9Click();  // today
    void SpeedButton4Click();  // calendar
    void SpeedButton7Click();  // category editor
    void SpeedButton8Click();  // month summary
    void N9Click();            // closing day
    void N13Click();           // expense-only mode
    void NewRowClick();
    void DeleteRowClick();      // main menu / Delete key variant
    void PageDeleteRowClick();  // the page's own menu: the row under the last pointer-down
    void CopyClick();
    void PasteClick();
    void MonthGraphClick();
    void CsvExportClick();
    void PrintClick();
    void SearchClick();
    void BackupClick();
    void RestoreClick();
    void CalculatorClick();
    void UndoClick();  // takes the last step back, on its day
    void RedoClick();  // makes the step taken back again
    void BudgetClick();
    void FixedCostClick();
    // Asks about the fixed costs that have come due (at start-up, once the window shows).
    void FixedCostCheck();
    void ImportClick();  // statement import
    void YearClick();    // the year at a glance
    void DataLocationClick();
    // Takes in the shared files as they are and merges the conflict copies a sync program left (at start-up,
    // once the window shows, before the fixed costs are asked about).
    void LookAtSharedFiles();

signals:
    // The window is on screen (its first paint is done): the start-up steps the first picture does not need
    // follow from here.
    void firstPainted();

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void BuildControls();
    void BuildMenus();
    // The closing steps; false when the user chose to keep the window open after a failed save.
    bool FormClose();
    // Ends the program without the closing steps (after a restore).
    void EndWithoutClosing();
    void Refocus();
    void CommitEdit();
    void DeleteRowFound(int row);
    void MoveToDay(Date date);
    void RunStep(StepDirection direction);
    void ShowDayTotal();
    void ShowMonthTotal();
    void ShowDateLabel();
    void ShowUndoState();
    void FollowSharedFiles(const SharedFilesCheck& check);

    Ledger* ledger_;
    bool closed_ = false;
    bool ending_ = false;
    bool painted_ = false;

    DayPageView* maingrid_ = nullptr;
    QLabel* labeldate_ = nullptr;
    QLabel* Labelday_ = nullptr;
    QLabel* labelsub_ = nullptr;
    QMenu* mainMenu_ = nullptr;
    std::vector<QAction*> menuItems_;  // the main menu's items in order; nullptr is a separator
    QAction* expenseOnlyAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;

    Tcalendarform* calendarWindow_ = nullptr;
    THIMOKUForm* categoryEditor_ = nullptr;
    Tgraphform* summaryWindow_ = nullptr;
    Tmonthgraph* monthGraphWindow_ = nullptr;
    Tyearform* yearWindow_ = nullptr;
    Tfindform* searchWindow_ = nullptr;
    Tsaveform* exportOptions_ = nullptr;
    Tprintform* printWindow_ = nullptr;
    Tsimeform* closingDayDialog_ = nullptr;
    Tlocationform* locationWindow_ = nullptr;
    Tmergeform* mergeWindow_ = nullptr;
    std::pair<int, int> cellBeforeReset_{0, 0};  // row, column
};
