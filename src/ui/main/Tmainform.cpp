/*
 * Builds and runs the frameless main window of the ledger. FormCreate opens the Ledger, builds the
 * controls and the menu actions, then loads the page and the totals; it returns false when the
 * ledger cannot be opened and the window should not be shown. The Ledger holds the data and the
 * DayPageModel. The window follows its signals to refresh the date, day-total and month-total
 * labels and the undo actions, and calls into it for day moves, row edits, undo steps and the
 * command windows. Row changes copy the page first and hand the copy to RecordPageChange. An
 * application-wide event filter turns Page Up, Page Down and Home into day moves and sends Delete,
 * Ctrl+C and Ctrl+V to the page.
 */
#include "ui/main/Tmainform.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

#include "core/Clock.h"
#include "ui/categories/CategoryCommands.h"
#include "ui/common/Dialogs.h"
#include "ui/common/GlyphButton.h"
#include "ui/common/Skin.h"
#include "ui/common/SkinnedDialog.h"
#include "ui/common/TextCodec.h"
#include "ui/common/UiText.h"
#include "ui/importing/ImportCommands.h"
#include "ui/main/DayPageModel.h"
#include "ui/main/DayPageView.h"
#include "ui/main/LedgerErrors.h"
#include "ui/main/MainCommands.h"
#include "ui/planning/PlanningCommands.h"
#include "ui/reports/ReportCommands.h"
#include "ui/sync/SyncCommands.h"
#include "ui/sync/Tmergeform.h"
#include "ui/tools/PrintModule.h"
#include "ui/tools/ToolCommands.h"
#include "ui/tools/Tfindform.h"

namespace {

// The total labels keep their right edge; a figure too wide for them grows them to the left, up to the
// buttons or the date, so a very large total is shown whole.
constexpr int kTotalLabelRight = 753, kTotalLabelWidth = 225;
// With the right edge at 753, the month label can grow to 753 - 376 = 377 pixels and the day label
// to 753 - 244 = 509.
constexpr int kMonthLabelLeftmost = 376, kDayLabelLeftmost = 244;

// Takes the text's width plus 2 and keeps it between 225 and the room left of the right edge. A
// 300-pixel figure in the month label gives a label 302 wide starting at x 451.
void FitTotalLabel(QLabel* label, int leftmost) {
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2;
    const int width = std::clamp(needed, kTotalLabelWidth, kTotalLabelRight - leftmost);
    label->setGeometry(kTotalLabelRight - width, label->y(), width, label->height());
}

// A label's text colour through its palette: a style sheet would bring the style sheet machinery into the
// start-up for three colours. Labels paint no background of their own, so the skin shows through.
void SetTextColour(QLabel* label, QColor colour) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

}  // namespace

// The Ledger is a child of the window and is deleted with it; nothing else is built until
// FormCreate.
Tmainform::Tmainform(Folders folders, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), ledger_(new Ledger(std::move(folders), this)) {}

Tmainform::~Tmainform() {
    // The ledger goes with the window's children; nothing it tells may reach the widgets already gone.
    ledger_->disconnect(this);
}

// Returns false in three cases: the folder could not be prepared, the restore was refused, or
// setting.dat is missing. Only the first of these is reported here as a file error.
bool Tmainform::FormCreate() {
    setFixedSize(800, 600);
    setWindowTitle(QStringLiteral("ミモザ出納帳"));
    // Centres the fixed 800 × 600 window by moving it half its size back from the centre of the
    // primary screen's free area.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(400, 300));

    const Ledger::Opening opening =
        ledger_->Open([this] { return FinishRestoreAtStart(ledger_->folders(), this); });
    switch (opening.stop) {
        case Ledger::Stop::None:
            break;
        case Ledger::Stop::FolderFailed:
            TellFileError(this, opening.error);
            return false;
        case Ledger::Stop::RestoreRefused:
            return false;
        case Ledger::Stop::NoSettingDat:
            AppDialogs().Tell(this, Dialogs::kNotice, QStringLiteral("setting.dat がありません"));
            return false;
    }
    // An ini error is shown, but start-up goes on.
    TellFileError(this, opening.iniError);

    // ShowDateLabel and the colour call below write into labels that BuildControls creates, so the
    // order matters.
    BuildControls();
    BuildMenus();
    ShowDateLabel();
    SetTextColour(labelsub_, QColor(75, 105, 159));

    // A failed category load is shown, and start-up goes on. The page and totals are loaded only
    // now, so the signals that update the labels and the grid find them in place.
    if (auto why = ledger_->ReloadCategories()) AppDialogs().Error(this, FromUtf8(*why));
    TellFileError(this, ledger_->LoadPage());
    ledger_->RefreshDayTotal();
    TellFileError(this, ledger_->RefreshMonthTotal());
    // Sees every object in the application; eventFilter applies its key rules only to widgets in
    // this window.
    qApp->installEventFilter(this);
    return true;
}

void Tmainform::BuildControls() {
    auto* icon = new QLabel(this);
    icon->setGeometry(9, 9, 16, 16);
    QImage wi = Artwork::Load("window_icon.png");
    if (!wi.isNull()) icon->setPixmap(QPixmap::fromImage(wi));

    auto* title = new QLabel(this);  // Label1: the drag handle; its text stays empty
    title->setObjectName(QStringLiteral("Label1"));
    title->setAccessibleName(QStringLiteral("ミモザ出納帳 2"));
    title->setGeometry(28, 0, 653, 33);
    InstallWindowDrag(title);

    struct ButtonDef {
        const char* name;
        const char* pic;
        const char* text;
        QRect geo;
        void (Tmainform::*slot)();
    };
    // Buttons without a slot are wired below: the menu button through the event filter, minimise
    // and close through lambdas.
    const ButtonDef buttons[] = {
        {"SpeedButton3", "btn_menu.png", "メニュー", {656, 8, 71, 17}, nullptr},
        {"SpeedButton5", "btn_min.png", "最小化", {739, 8, 16, 16}, nullptr},
        {"SpeedButton6", "btn_close.png", "閉じる", {768, 8, 16, 16}, nullptr},
        {"SpeedButton1", "btn_prev.png", "前日", {32, 44, 42, 58}, &Tmainform::SpeedButton1Click},
        {"SpeedButton2", "btn_next.png", "翌日", {80, 44, 42, 58}, &Tmainform::SpeedButton2Click},
        {"SpeedButton9", "btn_today.png", "今日", {128, 44, 42, 58}, &Tmainform::SpeedButton9Click},
        {"SpeedButton4", "btn_calendar.png", "カレンダー", {192, 44, 58, 58}, &Tmainform::SpeedButton4Click},
        {"SpeedButton7", "btn_category.png", "費目設定", {256, 44, 58, 58}, &Tmainform::SpeedButton7Click},
        {"SpeedButton8", "btn_summary.png", "集計", {312, 44, 58, 58}, &Tmainform::SpeedButton8Click},
    };
    for (const ButtonDef& s : buttons) {
        auto* b = new GlyphButton(s.pic, QString::fromUtf8(s.text), this);
        b->setObjectName(QLatin1String(s.name));
        b->setGeometry(s.geo);
        if (s.slot) connect(b, &QAbstractButton::clicked, this, s.slot);
    }
    // The summary button's hint names its short cut; a screen reader still reads its caption.
    auto* summaryButton = findChild<QAbstractButton*>(QStringLiteral("SpeedButton8"));
    summaryButton->setToolTip(QStringLiteral("グラフ (Ctl+G)"));
    summaryButton->setAccessibleName(QStringLiteral("集計"));
    summaryButton->setAccessibleDescription(summaryButton->toolTip());
    auto* menuButton = findChild<QAbstractButton*>(QStringLiteral("SpeedButton3"));
    menuButton->installEventFilter(this);  // opens the menu where the button is released
    connect(findChild<QAbstractButton*>(QStringLiteral("SpeedButton5")), &QAbstractButton::clicked, this,
            [this] { showMinimized(); });
    connect(findChild<QAbstractButton*>(QStringLiteral("SpeedButton6")), &QAbstractButton::clicked, this,
            [this] { close(); });

    labelsub_ = new QLabel(this);
    labelsub_->setObjectName(QStringLiteral("labelsub"));
    labelsub_->setGeometry(528, 64, 225, 17);
    labelsub_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labelsub_->setFont(PGothic(14, true));
    labeldate_ = new QLabel(this);
    labeldate_->setObjectName(QStringLiteral("labeldate"));
    labeldate_->setGeometry(86, 122, 153, 17);
    labeldate_->setFont(PGothic(15, true));
    SetTextColour(labeldate_, QColor(40, 48, 64));
    Labelday_ = new QLabel(this);
    Labelday_->setObjectName(QStringLiteral("Labelday"));
    Labelday_->setGeometry(528, 123, 225, 17);
    Labelday_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Labelday_->setFont(PGothic(14, true));
    SetTextColour(Labelday_, QColor(40, 48, 64));

    DayPageModel* model = ledger_->model();
    // Connected before the grid makes its own connection: the user hears why before the editor reopens.
    connect(model, &DayPageModel::editRefused, this, [this](int, int, DayPageModel::Refusal why) {
        if (why == DayPageModel::Refusal::Unencodable) AppDialogs().Error(this, UnencodableTextMessage());
    });
    // The ledger has recorded the step and told the day total by now.
    connect(model, &DayPageModel::cellEdited, this, [this] { maingrid_->viewport()->update(); });
    maingrid_ = new DayPageView(model, PGothic(14), this);
    maingrid_->setObjectName(QStringLiteral("maingrid"));
    maingrid_->setAccessibleName(QStringLiteral("明細"));
    maingrid_->setGeometry(31, 166, 731, 401);
    maingrid_->installEventFilter(this);
    connect(maingrid_, &DayPageView::pageContextMenu, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("行削除"), this, &Tmainform::PageDeleteRowClick);
        menu.addAction(QStringLiteral("新規行"), this, &Tmainform::NewRowClick);
        menu.exec(at);
    });
    // The view has already added the row, so the earlier state is rebuilt by removing that row
    // from a copy of the page.
    connect(maingrid_, &DayPageView::rowAdded, this, [this](int row) {
        DayPage before = ledger_->page();
        before.RemoveRow(row);
        ledger_->RecordPageChange(QStringLiteral("行の追加"), std::move(before));
    });

    connect(ledger_, &Ledger::editCommitNeeded, this, &Tmainform::CommitEdit);
    connect(ledger_, &Ledger::dayTotalChanged, this, &Tmainform::ShowDayTotal);
    connect(ledger_, &Ledger::monthTotalChanged, this, &Tmainform::ShowMonthTotal);
    connect(ledger_, &Ledger::dayShown, this, &Tmainform::ShowDateLabel);
    // Files another computer changed: the ledger asks through these, and tells what it did.
    ledger_->SetEditingProbe([this] { return maingrid_->IsEditing(); });
    // Shows the merge window modally for the ledger's request, gives the focus back and returns
    // the user's choices.
    ledger_->SetSettler([this](const SettleRequest& request) {
        auto choices = RunSettle(*mergeWindow(), request);
        Refocus();
        return choices;
    });
    connect(ledger_, &Ledger::sharedFilesChecked, this, &Tmainform::FollowSharedFiles);
    // Where the cursor stood before the page was last put in anew: a page that follows the other computer's
    // lines keeps it there.
    connect(ledger_->model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // A current index that is not valid is saved as the top-left cell.
        const QModelIndex at = maingrid_->currentIndex();
        cellBeforeReset_ = at.isValid() ? std::pair{at.row(), at.column()} : std::pair{0, 0};
    });
}

void Tmainform::BuildMenus() {
    // Each command is an action on the window, so its short cut works while the menu is closed.
    // Actions that are shown also go into menuItems_, where nullptr marks a separator.
    auto add = [this](const QString& text, const QKeySequence& key, void (Tmainform::*slot)(), bool shown) {
        auto* a = new QAction(text, this);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        connect(a, &QAction::triggered, this, slot);
        addAction(a);  // the window's actions carry the short cuts, shown in the menu or not
        if (shown) menuItems_.push_back(a);
        return a;
    };
    add(QStringLiteral("今日へ...（入力完了）"), QKeySequence(Qt::CTRL | Qt::Key_T),
        &Tmainform::SpeedButton9Click, true);
    menuItems_.push_back(nullptr);
    add(QStringLiteral("行削除"), QKeySequence(Qt::CTRL | Qt::Key_D), &Tmainform::DeleteRowClick, true);
    add(QStringLiteral("新規行"), QKeySequence(Qt::CTRL | Qt::Key_N), &Tmainform::NewRowClick, true);
    menuItems_.push_back(nullptr);
    add(QStringLiteral("CSV書き出し"), {}, &Tmainform::CsvExportClick, true);
    menuItems_.push_back(nullptr);
    add(QStringLiteral("締め日変更"), {}, &Tmainform::N9Click, true);
    menuItems_.push_back(nullptr);
    // Ctrl+D is shown beside the calculator but belongs to the delete command above.
    add(QStringLiteral("電卓\tCtrl+D"), {}, &Tmainform::CalculatorClick, true);
    add(QStringLiteral("コピー"), QKeySequence(Qt::CTRL | Qt::Key_C), &Tmainform::CopyClick, true);
    add(QStringLiteral("貼り付け"), QKeySequence(Qt::CTRL | Qt::Key_V), &Tmainform::PasteClick, true);
    add(QStringLiteral("検索"), QKeySequence(Qt::CTRL | Qt::Key_F), &Tmainform::SearchClick, true);
    add(QStringLiteral("カレンダー"), QKeySequence(Qt::CTRL | Qt::Key_K), &Tmainform::SpeedButton4Click,
        false);
    add(QStringLiteral("グラフ"), QKeySequence(Qt::CTRL | Qt::Key_G), &Tmainform::SpeedButton8Click, false);
    add(QStringLiteral("費目設定"), QKeySequence(Qt::CTRL | Qt::Key_H), &Tmainform::SpeedButton7Click, false);
    expenseOnlyAction_ =
        add(QStringLiteral("合計を総支出のみ表示"), QKeySequence(Qt::Key_F8), &Tmainform::N13Click, true);
    expenseOnlyAction_->setCheckable(true);
    // Qt toggles a checkable action before it emits triggered, so SetExpenseOnly has already run
    // when N13Click refreshes the totals.
    connect(expenseOnlyAction_, &QAction::toggled, ledger_, &Ledger::SetExpenseOnly);
    add(QStringLiteral("月別グラフ"), QKeySequence(Qt::CTRL | Qt::Key_M), &Tmainform::MonthGraphClick, true);
    add(QStringLiteral("家計簿印刷"), {}, &Tmainform::PrintClick, true);
    menuItems_.push_back(nullptr);
    add(QStringLiteral("バックアップ作成"), {}, &Tmainform::BackupClick, true);
    add(QStringLiteral("バックアップ読み込み"), {}, &Tmainform::RestoreClick, true);
    menuItems_.push_back(nullptr);
    undoAction_ =
        add(QStringLiteral("元に戻す"), QKeySequence(Qt::CTRL | Qt::Key_Z), &Tmainform::UndoClick, true);
    redoAction_ =
        add(QStringLiteral("やり直し"), QKeySequence(Qt::CTRL | Qt::Key_Y), &Tmainform::RedoClick, true);
    // Replaces the single short cut set by add with two: Ctrl+Y and Ctrl+Shift+Z.
    redoAction_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(ledger_, &Ledger::historyChanged, this, &Tmainform::ShowUndoState);
    // Run once so the actions start out matching the current history.
    ShowUndoState();
    menuItems_.push_back(nullptr);
    add(QStringLiteral("予算"), QKeySequence(Qt::CTRL | Qt::Key_B), &Tmainform::BudgetClick, true);
    add(QStringLiteral("固定費"), QKeySequence(Qt::CTRL | Qt::Key_R), &Tmainform::FixedCostClick, true);
    add(QStringLiteral("明細の取り込み"), QKeySequence(Qt::CTRL | Qt::Key_I), &Tmainform::ImportClick, true);
    add(QStringLiteral("年間集計"), QKeySequence(Qt::CTRL | Qt::Key_E), &Tmainform::YearClick, true);
    menuItems_.push_back(nullptr);
    add(QStringLiteral("データの場所"), {}, &Tmainform::DataLocationClick, true);
}

// Built on first use from menuItems_, so it reflects BuildMenus only if it is first asked for
// after it has run.
QMenu* Tmainform::mainMenu() {
    if (!mainMenu_) {
        mainMenu_ = new QMenu(this);
        for (QAction* a : menuItems_) {
            if (a)
                mainMenu_->addAction(a);
            else
                mainMenu_->addSeparator();
        }
    }
    return mainMenu_;
}

void Tmainform::paintEvent(QPaintEvent*) {
    // Painted from the artwork pieces each time (within the changed area) rather than kept as an 800 × 600
    // picture beside the window's own buffer.
    QPainter p(this);
    PaintMainSkin(p, size());
    // firstPainted is emitted only once, from the event loop, after the first paint has finished.
    if (!painted_) {
        painted_ = true;
        QTimer::singleShot(0, this, &Tmainform::firstPainted);
    }
}

// ---- undo and redo ----

void Tmainform::UndoClick() { RunStep(StepDirection::Back); }
void Tmainform::RedoClick() { RunStep(StepDirection::Forward); }

// File errors are listed first. A day rewritten by another program stops the step with a warning
// that names that day. Otherwise a failed step is shown along with any failure to restore the
// files it touched. A step that was applied puts the cursor on the cell it changed.
void Tmainform::RunStep(StepDirection direction) {
    const bool back = direction == StepDirection::Back;
    const StepOutcome r = back ? ledger_->Undo() : ledger_->Redo();
    for (const FileError& e : r.fileErrors) AppDialogs().FileFailure(this, e);
    if (r.changedElsewhere) {
        AppDialogs().Warn(
            this,
            FromUtf8(DateLabelText(*r.changedElsewhere)) +
                QStringLiteral(" の記入がこの変更のあとでほかのプログラムによって書き換えられているため、") +
                (back ? QStringLiteral("元に戻せません。") : QStringLiteral("やり直せません。")));
        return;
    }
    if (r.error) {
        QString text = FileErrorText(*r.error);
        if (r.restoreError)
            text += QStringLiteral("\n\n書き換えたファイルを元に戻せませんでした。") +
                    FileErrorLines({*r.restoreError});
        AppDialogs().Error(this, text);
    }
    if (r.applied) maingrid_->setCurrentIndex(ledger_->model()->index(r.cell.first, r.cell.second));
}

// When a step is available, its name follows the label, and the action is enabled.
void Tmainform::ShowUndoState() {
    const History& h = ledger_->history();
    undoAction_->setEnabled(h.CanUndo());
    redoAction_->setEnabled(h.CanRedo());
    undoAction_->setText(h.CanUndo() ? QStringLiteral("元に戻す: ") + h.UndoText()
                                     : QStringLiteral("元に戻す"));
    redoAction_->setText(h.CanRedo() ? QStringLiteral("やり直し: ") + h.RedoText()
                                     : QStringLiteral("やり直し"));
}

// ---- what the ledger tells ----

void Tmainform::ShowDayTotal() {
    const bool expenseOnly = ledger_->expenseOnly();
    Labelday_->setText(FromUtf8(DayTotalText(ledger_->DayTotal(), expenseOnly)));
    FitTotalLabel(Labelday_, kDayLabelLeftmost);
}

void Tmainform::ShowMonthTotal() {
    const TotalResult& t = ledger_->MonthTotal();
    // A failed month total blanks the label rather than leaving an old figure, and the label keeps
    // its last width.
    if (t.error) {
        labelsub_->setText(QString());
        return;
    }
    labelsub_->setText(FromUtf8(MonthTotalText(t, ledger_->expenseOnly())));
    FitTotalLabel(labelsub_, kMonthLabelLeftmost);
}

void Tmainform::ShowDateLabel() { labeldate_->setText(FromUtf8(DateLabelText(ledger_->shownDate()))); }

// Does nothing before BuildControls has made the grid.
void Tmainform::CommitEdit() {
    if (maingrid_) maingrid_->CommitEdit();
}

// ---- day moves ----

void Tmainform::MoveToDay(Date date) {
    // The open edit is committed first, so it lands on the page it was typed into before ShowPage
    // moves away; TellPageResult reports the outcome.
    CommitEdit();
    TellPageResult(this, ledger_->ShowPage(date));
}

void Tmainform::SpeedButton1Click() { MoveToDay(AddDays(ledger_->shownDate(), -1)); }
void Tmainform::SpeedButton2Click() { MoveToDay(AddDays(ledger_->shownDate(), 1)); }
void Tmainform::SpeedButton9Click() { MoveToDay(Clock::Today()); }

// RunCalendar saves and moves to the chosen day; Refocus then gives the keyboard back to this
// window.
void Tmainform::SpeedButton4Click() {
    RunCalendar(*ledger_, *calendarWindow(), this);
    Refocus();
}

void Tmainform::SpeedButton7Click() {
    RunCategoryEditor(*ledger_, *categoryEditor(), this);
    Refocus();
}

void Tmainform::SpeedButton8Click() {
    RunMonthSummary(*ledger_, *summaryWindow(), this);
    Refocus();
}

void Tmainform::BudgetClick() {
    RunBudget(*ledger_, this);
    Refocus();
}

void Tmainform::YearClick() {
    RunYearSheet(
        *ledger_, *yearWindow(), [this]() -> Tgraphform& { return *summaryWindow(); }, this);
    Refocus();
}

void Tmainform::FixedCostClick() {
    RunFixedCosts(*ledger_, this);
    Refocus();
}

void Tmainform::FixedCostCheck() {
    RunFixedCostCheck(*ledger_, this);
    Refocus();
}

void Tmainform::N9Click() {
    RunClosingDay(*ledger_, *closingDayDialog(), this);
    Refocus();
}

// Recomputes both totals under the new expense-only setting and rewrites the date label.
void Tmainform::N13Click() {
    ledger_->RefreshDayTotal();
    TellFileError(this, ledger_->RefreshMonthTotal());
    ShowDateLabel();
}

// ---- rows, clipboard ----

void Tmainform::NewRowClick() {
    CommitEdit();
    // The copy taken before AppendRow is what undo returns to.
    DayPage before = ledger_->page();
    ledger_->model()->AppendRow();
    ledger_->RecordPageChange(QStringLiteral("行の追加"), std::move(before));
    // Only the new cell is selected, also while Ctrl of Ctrl+N is still held.
    maingrid_->selectionModel()->setCurrentIndex(ledger_->model()->index(ledger_->model()->rowCount() - 1, 0),
                                                 QItemSelectionModel::ClearAndSelect);
    maingrid_->setFocus();
}

// A row outside the page, such as -1, does nothing. A lone row whose cells are all empty is
// cleared at once, with no question and no undo step. A lone row with content is cleared after
// confirmation instead of removed, and any other row is removed after confirmation.
void Tmainform::DeleteRowFound(int row) {
    if (row < 0 || row >= ledger_->model()->rowCount()) return;
    const bool onlyRow = ledger_->model()->rowCount() == 1;
    if (onlyRow) {
        const auto& cells = ledger_->page().RowAt(0);
        bool empty = true;
        for (const auto& c : cells) empty = empty && c.empty();
        if (empty) {
            ledger_->model()->ClearRow(0);
            return;
        }
    }
    if (!AppDialogs().Confirm(this, QStringLiteral("行を削除します。よろしいですか？"))) return;
    if (maingrid_->IsEditing()) {
        // The row goes away; what was being typed in it goes with it.
        QWidget* ed = maingrid_->pageDelegate()->currentEditor();
        maingrid_->closePersistentEditor(maingrid_->currentIndex());
        if (ed) ed->hide();
        maingrid_->setFocus();
    }
    DayPage before = ledger_->page();
    if (onlyRow)
        ledger_->model()->ClearRow(0);
    else
        ledger_->model()->RemoveRowAt(row);
    ledger_->RecordPageChange(QStringLiteral("行の削除"), std::move(before));
}

// Acts on the lowest selected row outside the category column.
void Tmainform::DeleteRowClick() { DeleteRowFound(maingrid_->LowestSelectedRowOutsideCategory()); }

void Tmainform::PageDeleteRowClick() {
    // Deletes the row under the recorded pointer position; a position outside every row does
    // nothing.
    const QModelIndex at = maingrid_->indexAt(maingrid_->lastPointerDown());
    if (!at.isValid()) return;
    DeleteRowFound(at.row());
}

void Tmainform::CopyClick() {
    // Copies the cell's stored bytes converted from CP932, so it gives the page's text, not an
    // open editor's.
    const QModelIndex t = maingrid_->TargetCell();
    if (!t.isValid()) return;
    QGuiApplication::clipboard()->setText(FromCp932(ledger_->page().Cell(t.row(), t.column())));
}

void Tmainform::PasteClick() {
    const QModelIndex t = maingrid_->TargetCell();
    // Pasting into columns before kAmount is refused without a message.
    if (!t.isValid() || t.column() < DayPage::kAmount) return;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasText()) return;
    // Line breaks are removed before encoding. Text that CP932 cannot hold is refused with a
    // message, and the page is left as it was.
    auto bytes = ToCp932(WithoutLineBreaks(mime->text()));
    if (!bytes) {
        AppDialogs().Error(this, UnencodableTextMessage());
        return;
    }
    DayPage before = ledger_->page();
    ledger_->model()->SetCellText(t.row(), t.column(), *bytes);
    // An editor open on the cell shows the pasted text, so ending the edit keeps it.
    if (auto* line = qobject_cast<QLineEdit*>(maingrid_->pageDelegate()->currentEditor());
        line && maingrid_->IsEditing() && maingrid_->currentIndex() == t)
        line->setText(FromCp932(*bytes));
    ledger_->RecordPageChange(QStringLiteral("貼り付け"), std::move(before));
}

// ---- other commands ----

void Tmainform::MonthGraphClick() {
    RunMonthGraph(*ledger_, *monthGraphWindow(), this);
    Refocus();
}

void Tmainform::CsvExportClick() {
    RunCsvExport(*ledger_, *exportOptions(), this);
    Refocus();
}

void Tmainform::PrintClick() {
    if (!LoadPrintModuleOrTell(this)) return;
    RunPrintLedger(*ledger_, *printWindow(), this);
    Refocus();
}

void Tmainform::SearchClick() { RunSearch(*searchWindow()); }

void Tmainform::BackupClick() {
    RunBackup(*ledger_, this);
    Refocus();
}

void Tmainform::RestoreClick() {
    // A successful restore ends the program through EndWithoutClosing, which skips FormClose, so
    // the current page and settings are not saved over the restored files.
    if (RunRestore(*ledger_, searchWindow_, this)) EndWithoutClosing();
}

void Tmainform::CalculatorClick() {
    // Tries each name in order and stops at the first one that is found and starts; the detached
    // process outlives the window.
    static const char* const kCalculators[] = {"gnome-calculator", "kcalc",         "galculator",
                                               "mate-calc",        "qalculate-gtk", "xcalc"};
    for (const char* c : kCalculators) {
        const QString exe = QStandardPaths::findExecutable(QLatin1String(c));
        if (!exe.isEmpty() && QProcess::startDetached(exe, {})) return;
    }
    AppDialogs().Warn(
        this,
        QStringLiteral("電卓が見つかりません。gnome-calculator などの電卓をインストールしてください。"));
}

void Tmainform::ImportClick() { RunStatementImport(*ledger_, this); }

void Tmainform::DataLocationClick() {
    if (RunDataLocation(*ledger_, *locationWindow(), this))
        EndWithoutClosing();
    else
        Refocus();
}

// ---- files another computer changed ----

void Tmainform::LookAtSharedFiles() { FollowSharedFiles(ledger_->CheckSharedFiles()); }

// Paths under data/ count as month files and make an open search window refresh. After a reload
// the cursor goes back to the cell saved before the reset, with its row clamped to the new last
// row: row 12 on a page now 5 rows long becomes row 4.
void Tmainform::FollowSharedFiles(const SharedFilesCheck& check) {
    for (const FileError& e : check.errors) AppDialogs().FileFailure(this, e);
    const bool months = std::any_of(check.changed.begin(), check.changed.end(),
                                    [](const std::string& p) { return p.starts_with("data/"); });
    if (months && searchWindow_) searchWindow_->MonthFilesChanged();
    if (check.pageReloaded) {
        const int rows = ledger_->model()->rowCount();
        maingrid_->setCurrentIndex(
            ledger_->model()->index(std::min(cellBeforeReset_.first, rows - 1), cellBeforeReset_.second));
        maingrid_->viewport()->update();
    }
}

void Tmainform::Refocus() {
    // Without a window manager nobody hands the focus back after a modal window; do it ourselves.
    if (!ending_ && isVisible()) {
        activateWindow();
        raise();
    }
}

// closed_ makes closeEvent skip FormClose, ending_ keeps Refocus from raising a window that is
// going away, and exit(0) ends the event loop.
void Tmainform::EndWithoutClosing() {
    ending_ = true;
    closed_ = true;
    close();
    QCoreApplication::exit(0);
}

// ---- events ----

void Tmainform::closeEvent(QCloseEvent* e) {
    // The first close saves through FormClose and can be refused. Once closed_ is set, a close
    // goes straight through and quits.
    if (!closed_) {
        if (!FormClose()) {
            e->ignore();
            return;
        }
        closed_ = true;
    }
    e->accept();
    qApp->quit();
}

// Returns false only when the page could not be saved and the user chooses not to quit. Settings
// are then written anyway, and a failure there does not stop the close.
bool Tmainform::FormClose() {
    CommitEdit();
    if (auto err = ledger_->SavePage()) {
        // Closing would throw away the page's edits: let the user choose.
        const auto answer = AppDialogs().Message(
            this, Dialogs::kError,
            FileErrorText(*err) +
                QStringLiteral("\n\nこのまま終了すると、この日の変更は失われます。終了しますか？"),
            QMessageBox::Yes | QMessageBox::No, Dialogs::Icon::Error);
        if (answer != QMessageBox::Yes) return false;
    }
    TellFileError(this, WriteSettingsAtClose(ledger_->ini(), ledger_->settings()));
    return true;
}

void Tmainform::keyReleaseEvent(QKeyEvent* e) { QWidget::keyReleaseEvent(e); }

void Tmainform::contextMenuEvent(QContextMenuEvent* e) { mainMenu()->exec(e->globalPos()); }

// Key rules apply only to widgets whose window is this one, so other windows keep their own keys.
bool Tmainform::eventFilter(QObject* o, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(o);
    const bool mine = w && w->window() == this;
    if (mine && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease ||
                 e->type() == QEvent::ShortcutOverride)) {
        auto* ke = static_cast<QKeyEvent*>(e);
        const int key = ke->key();
        const bool move = key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home;
        // Day moves act on key release wherever the focus is, also while a cell is being edited.
        // The keypad's keys (NumLock off) carry the keypad modifier and move the day the same way.
        if (move && (ke->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // ShortcutOverride is passed on. The press is consumed by the return below, and only a
            // release that is not auto-repeated moves the day, so holding the key moves once.
            if (e->type() == QEvent::ShortcutOverride) return false;
            if (e->type() == QEvent::KeyRelease && !ke->isAutoRepeat()) {
                if (key == Qt::Key_PageUp)
                    SpeedButton1Click();
                else if (key == Qt::Key_PageDown)
                    SpeedButton2Click();
                else
                    SpeedButton9Click();
            }
            return true;
        }
        if (e->type() == QEvent::ShortcutOverride && (key == Qt::Key_C || key == Qt::Key_V) &&
            ke->modifiers() == Qt::ControlModifier && maingrid_->isAncestorOf(w)) {
            return true;  // left unaccepted, so コピー and 貼り付け act on the target cell, not the editor
        }
        // A Delete release that is not auto-repeated, in the grid or any widget inside it, runs
        // the row delete with its confirmation.
        if (key == Qt::Key_Delete && e->type() == QEvent::KeyRelease && !ke->isAutoRepeat() &&
            (w == maingrid_ || maingrid_->isAncestorOf(w))) {
            DeleteRowClick();
            return true;
        }
    }
    // A left-button release on the menu button opens the menu at the pointer. The filter consumes
    // that release, so the button is set back up by hand first.
    if (o->objectName() == QLatin1String("SpeedButton3") && e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton) {
            static_cast<QAbstractButton*>(o)->setDown(false);
            mainMenu()->exec(me->globalPosition().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
