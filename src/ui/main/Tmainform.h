#pragma once

#include <QImage>
#include <QWidget>

#include "categories/CategoryList.h"
#include "categories/CategoryPictures.h"
#include "core/Dates.h"
#include "core/DayPage.h"
#include "core/DayPosting.h"
#include "core/DaySteps.h"
#include "core/Folders.h"
#include "core/IniFile.h"
#include "core/Settings.h"
#include "core/Totals.h"

class QLabel;
class QMenu;
class QAction;
class QToolButton;
class QUndoStack;
class DayPageView;
class DayPageModel;
class Tcalendarform;
class THIMOKUForm;
class Tgraphform;
class Tmonthgraph;
class Tfindform;
class Tsaveform;
class Tprintform;
class Tsimeform;

// The main window: owns the shared state (folders, settings, category list and pictures, shown date, day
// page) that the other windows read.
class Tmainform : public QWidget {
    Q_OBJECT
public:
    explicit Tmainform(Folders folders, QWidget* parent = nullptr);
    ~Tmainform() override;

    // The start-up steps; false when the program must end (the user has been told why).
    bool FormCreate();

    const Folders& folders() const { return folders_; }
    Settings& settings() { return settings_; }
    IniFile& ini() { return ini_; }
    const CategoryList& categories() const { return categories_; }
    const CategoryPictures& pictures() const { return pictures_; }
    Date shownDate() const { return shownDate_; }
    DayPage& page();
    bool expenseOnly() const;

    // Saves the shown page; a failure is told to the user and returns false.
    bool SavePage();
    // Loads the shown date's page; a failure is told and the page stays.
    bool LoadPage();
    // Loads date's page and makes date the shown date; a failure is told, and the shown date and the page
    // stay as they were.
    bool LoadDay(Date date);
    // Save, load again, both totals: what reports do before they read the files.
    bool SaveAndReloadPage();
    // Appends whole entries to a day with the day-page rules: the shown day through the page itself (saved at
    // once), another day through its stored page. The caller reports the error and, after posting to other
    // days, shows the month total again.
    MaybeError PostRows(Date date, const std::vector<DayPage::Row>& rows, DayChange* change = nullptr);
    // Records changes made to stored days outside the page (a whole posting or import) as one step the user
    // can take back.
    void RecordDayChanges(const QString& label, std::vector<DayChange> changes);
    // The day move: save, set the date, load, day total, month total, date label.
    void ShowPage(Date newDate);
    void ShowDayTotal();
    void ShowMonthTotal();
    void ShowDateLabel();
    // Loads setting.dat again and sets every row's picture.
    void ReloadCategories();
    void ShowCategoryPictures();
    // Ends the program without the closing steps (after a restore).
    void EndWithoutClosing();

    // The secondary windows, each made on first use as a child of this window and kept for its life.
    Tcalendarform* calendarWindow();
    THIMOKUForm* categoryEditor();
    Tgraphform* summaryWindow();
    Tmonthgraph* monthGraphWindow();
    Tfindform* searchWindow();
    Tsaveform* exportOptions();
    Tprintform* printWindow();
    Tsimeform* closingDayDialog();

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
    void Refocus();
    void CommitEdit();
    void DeleteRowFound(int row);
    bool TellFileError(const MaybeError& err);
    // Records the change from before to the shown page as one step.
    void RecordPageChange(const QString& label, DayPage before);
    void RunStep(StepDirection direction);
    bool ApplyStep(const std::vector<DayChange>& changes, StepDirection direction);
    void ShowUndoState();

    Folders folders_;
    Settings settings_;
    IniFile ini_;
    CategoryList categories_;
    CategoryPictures pictures_;
    Date shownDate_{};
    bool closed_ = false;
    bool ending_ = false;

    DayPageModel* model_ = nullptr;
    DayPageView* maingrid_ = nullptr;
    QLabel* labeldate_ = nullptr;
    QLabel* Labelday_ = nullptr;
    QLabel* labelsub_ = nullptr;
    QMenu* mainMenu_ = nullptr;
    std::vector<QAction*> menuItems_;  // the main menu's items in order; nullptr is a separator
    QAction* expenseOnlyAction_ = nullptr;
    QUndoStack* undoStack_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;

    Tcalendarform* calendarWindow_ = nullptr;
    THIMOKUForm* categoryEditor_ = nullptr;
    Tgraphform* summaryWindow_ = nullptr;
    Tmonthgraph* monthGraphWindow_ = nullptr;
    Tfindform* searchWindow_ = nullptr;
    Tsaveform* exportOptions_ = nullptr;
    Tprintform* printWindow_ = nullptr;
    Tsimeform* closingDayDialog_ = nullptr;
};
