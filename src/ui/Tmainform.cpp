/*
 * The main window of the ledger. It builds its skin, buttons, labels, day-page grid and menu, and
 * holds the shown date's page in a DayPageModel whose finished cell edits come back through
 * CellValidate. FormCreate must run once before anything else: it makes the folders, reads ini.ini
 * and setting.dat, and loads today's page. Day moves, the calendar and the summary, export, print
 * and backup commands first save the page and stop if the save fails, so typed text stays on
 * screen. The day total is computed from the page and the month total from the stored files, and
 * both are redrawn after each change.
 */
#include "ui/Tmainform.h"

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
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

#include "core/AtomicFile.h"
#include "core/Clock.h"
#include "core/MonthFile.h"
#include "core/StaleTempFiles.h"
#include "ui/Commands.h"
#include "ui/DayPageModel.h"
#include "ui/DayPageView.h"
#include "ui/Dialogs.h"
#include "ui/GlyphButton.h"
#include "ui/Skin.h"
#include "ui/SkinnedDialog.h"
#include "ui/TextCodec.h"
#include "ui/Tsimeform.h"
#include "ui/UiText.h"

namespace {

// The window mainform() returns. The constructor sets it, and the destructor clears it only if it
// still points at that same window, so the end of an older window does not clear a newer one.
Tmainform* gMainform = nullptr;

// Memo and pasted text never span lines.
QString WithoutLineBreaks(QString s) {
    // Each CR and each LF becomes a space, so "a\r\nb" gives "a  b" with two spaces.
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

}  // namespace

Tmainform* mainform() { return gMainform; }

Tmainform::Tmainform(Folders folders, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), folders_(std::move(folders)) {
    gMainform = this;
}

Tmainform::~Tmainform() {
    if (gMainform == this) gMainform = nullptr;
}

DayPage& Tmainform::page() { return model_->page(); }
// Reports false until BuildMenus has made the action.
bool Tmainform::expenseOnly() const { return expenseOnlyAction_ && expenseOnlyAction_->isChecked(); }

// Returns true when there is no error. Otherwise it shows the error and returns false, so callers
// can write if (!TellFileError(...)) return.
bool Tmainform::TellFileError(const MaybeError& err) {
    if (!err) return true;
    AppDialogs().Tell(this, QStringLiteral("error"), FileErrorText(*err), Dialogs::Icon::Error);
    return false;
}

// Returns false when the program cannot start: a folder cannot be made or setting.dat is missing.
// A failed ini.ini load is only reported, and start-up goes on.
bool Tmainform::FormCreate() {
    if (auto e = EnsureFolder(folders_.user)) {
        TellFileError(e);
        return false;
    }
    setFixedSize(800, 600);
    // The skin is painted once into an image of the window's fixed size, and paintEvent only
    // copies that image.
    imagemain_ = QImage(800, 600, QImage::Format_RGB32);
    PaintMainSkin(imagemain_);
    setWindowTitle(QStringLiteral("ミモザ出納帳"));
    // Centres the window by taking half its size from the screen's centre. On an available area of
    // 1920×1040 at the origin, the centre (959,519) gives the position (559,219).
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - QPoint(400, 300));

    if (auto e = EnsureFolder(folders_.pacs)) {
        TellFileError(e);
        return false;
    }
    // Without setting.dat there is no category list to load, so start-up stops here.
    if (!std::filesystem::exists(folders_.user / "setting.dat")) {
        AppDialogs().Tell(this, QStringLiteral("注意"), QStringLiteral("setting.dat がありません"));
        return false;
    }
    pictures_.CutBuiltins(Artwork::Get().icons);

    ini_ = IniFile(folders_.user / "ini.ini");
    TellFileError(ini_.Load());
    settings_ = ReadSettings(ini_);
    pictures_.LoadSlots(settings_, folders_.pacs, folders_.user);

    if (auto e = EnsureFolder(folders_.data)) {
        TellFileError(e);
        return false;
    }
    // A save cut short by a crash or a kill leaves its temporary file behind; we are the only writer.
    RemoveStaleTempFiles(folders_.data);
    RemoveStaleTempFiles(folders_.user);
    shownDate_ = Clock::Today();

    // BuildControls must come before ReloadCategories and LoadPage, because they use the model and
    // the labels it creates.
    BuildControls();
    BuildMenus();
    ShowDateLabel();
    labelsub_->setStyleSheet(QStringLiteral("color: rgb(75,105,159); background: transparent;"));

    // Categories are loaded before the page so that the page's pictures and totals can find their
    // category names.
    ReloadCategories();
    LoadPage();
    ShowDayTotal();
    ShowMonthTotal();
    // Installed on the whole application so that eventFilter also sees the key events of the cell
    // editor.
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
    title->setGeometry(28, 0, 653, 33);
    InstallWindowDrag(title);

    // A null slot means the button is wired by hand below: the menu button through the event
    // filter, and minimise and close through lambdas.
    struct ButtonDef { const char* name; const char* pic; const char* text; QRect geo; void (Tmainform::*slot)(); };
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
    // The buttons are found again by the object names given in the table, so those names and these
    // lookups must match.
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
    labeldate_->setStyleSheet(QStringLiteral("color: rgb(40,48,64); background: transparent;"));
    Labelday_ = new QLabel(this);
    Labelday_->setObjectName(QStringLiteral("Labelday"));
    Labelday_->setGeometry(528, 123, 225, 17);
    Labelday_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Labelday_->setFont(PGothic(14, true));
    Labelday_->setStyleSheet(QStringLiteral("color: rgb(40,48,64); background: transparent;"));

    // The model holds references to categories_ and pictures_. A reload of either changes what the
    // grid shows once the model is told to redraw.
    model_ = new DayPageModel(categories_, pictures_, this);
    model_->validate = [this](int row, int col, const QString& text) { return CellValidate(row, col, text); };
    maingrid_ = new DayPageView(model_, this);
    maingrid_->setObjectName(QStringLiteral("maingrid"));
    maingrid_->setGeometry(31, 166, 731, 401);
    const QFont cellFont = PGothic(14);
    maingrid_->setFont(cellFont);
    maingrid_->horizontalHeader()->setFont(cellFont);
    maingrid_->installEventFilter(this);
    // The grid's own menu offers only row delete and new row. Its delete acts on the row under the
    // last pointer press, not on the selection.
    connect(maingrid_, &DayPageView::pageContextMenu, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("行削除"), this, &Tmainform::PageDeleteRowClick);
        menu.addAction(QStringLiteral("新規行"), this, &Tmainform::NewRowClick);
        menu.exec(at);
    });
}

void Tmainform::BuildMenus() {
    mainMenu_ = new QMenu(this);
    // With shown set to false, an action has a short cut but no menu entry, as for the calendar,
    // the graph and the category editor. Qt::WindowShortcut limits each short cut to this window.
    auto add = [this](const QString& text, const QKeySequence& key, void (Tmainform::*slot)(), bool shown) {
        auto* a = new QAction(text, this);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        connect(a, &QAction::triggered, this, slot);
        addAction(a);  // the window's actions carry the short cuts, shown in the menu or not
        if (shown) mainMenu_->addAction(a);
        return a;
    };
    add(QStringLiteral("今日へ...（入力完了）"), QKeySequence(Qt::CTRL | Qt::Key_T), &Tmainform::SpeedButton9Click, true);
    mainMenu_->addSeparator();
    add(QStringLiteral("行削除"), QKeySequence(Qt::CTRL | Qt::Key_D), &Tmainform::DeleteRowClick, true);
    add(QStringLiteral("新規行"), QKeySequence(Qt::CTRL | Qt::Key_N), &Tmainform::NewRowClick, true);
    mainMenu_->addSeparator();
    add(QStringLiteral("CSV書き出し"), {}, &Tmainform::CsvExportClick, true);
    mainMenu_->addSeparator();
    add(QStringLiteral("締め日変更"), {}, &Tmainform::N9Click, true);
    mainMenu_->addSeparator();
    // Ctrl+D is shown beside the calculator but belongs to the delete command above.
    add(QStringLiteral("電卓\tCtrl+D"), {}, &Tmainform::CalculatorClick, true);
    add(QStringLiteral("コピー"), QKeySequence(Qt::CTRL | Qt::Key_C), &Tmainform::CopyClick, true);
    add(QStringLiteral("貼り付け"), QKeySequence(Qt::CTRL | Qt::Key_V), &Tmainform::PasteClick, true);
    add(QStringLiteral("検索"), QKeySequence(Qt::CTRL | Qt::Key_F), &Tmainform::SearchClick, true);
    add(QStringLiteral("カレンダー"), QKeySequence(Qt::CTRL | Qt::Key_K), &Tmainform::SpeedButton4Click, false);
    add(QStringLiteral("グラフ"), QKeySequence(Qt::CTRL | Qt::Key_G), &Tmainform::SpeedButton8Click, false);
    add(QStringLiteral("費目設定"), QKeySequence(Qt::CTRL | Qt::Key_H), &Tmainform::SpeedButton7Click, false);
    // F8 toggles the check that expenseOnly() reads.
    expenseOnlyAction_ = add(QStringLiteral("合計を総支出のみ表示"), QKeySequence(Qt::Key_F8), &Tmainform::N13Click, true);
    expenseOnlyAction_->setCheckable(true);
    add(QStringLiteral("月別グラフ"), QKeySequence(Qt::CTRL | Qt::Key_M), &Tmainform::MonthGraphClick, true);
    add(QStringLiteral("家計簿印刷"), {}, &Tmainform::PrintClick, true);
    mainMenu_->addSeparator();
    add(QStringLiteral("バックアップ作成"), {}, &Tmainform::BackupClick, true);
    add(QStringLiteral("バックアップ読み込み"), {}, &Tmainform::RestoreClick, true);
    mainMenu_->addSeparator();
    add(QStringLiteral("明細の取り込み"), QKeySequence(Qt::CTRL | Qt::Key_I), &Tmainform::ImportClick, true);
}

void Tmainform::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, imagemain_);
}

// ---- the page and the files ----

bool Tmainform::SavePage() {
    // The open cell editor is committed first; otherwise the text being typed would not reach the
    // saved page.
    CommitEdit();
    return TellFileError(SaveDayPage(folders_.data, shownDate_, model_->page()));
}

// On a read error the shown page stays as it was and false is returned. The totals are not redrawn
// here; callers do that.
bool Tmainform::LoadPage() {
    DayPage fresh;
    if (!TellFileError(LoadDayPage(folders_.data, shownDate_, fresh))) return false;
    model_->Reset(std::move(fresh));
    model_->ShowCategoryPictures();
    return true;
}

// The page is reloaded only after a successful save. The totals are redrawn even when the reload
// fails, and the result is that of the reload.
bool Tmainform::SaveAndReloadPage() {
    if (!SavePage()) return false;
    const bool ok = LoadPage();
    ShowDayTotal();
    ShowMonthTotal();
    return ok;
}

// Rows for another day are appended straight to that day's stored file. Rows for the shown day go
// through the page on screen, so the screen and the file stay alike. The file is written before
// the model changes, so a failed save leaves the screen untouched. When change is given, it
// receives the date and the page before and after.
MaybeError Tmainform::PostRows(Date date, const std::vector<DayPage::Row>& rows, DayChange* change) {
    if (date != shownDate_) return AppendRowsToStoredDay(folders_.data, date, rows, change);
    CommitEdit();
    DayPage before = model_->page();
    DayPage after = WithRowsAppended(before, rows);
    if (auto err = SaveDayPage(folders_.data, date, after)) return err;
    model_->Reset(after);
    model_->ShowCategoryPictures();
    ShowDayTotal();
    ShowMonthTotal();
    if (change) *change = DayChange{date, std::move(before), std::move(after)};
    return std::nullopt;
}

void Tmainform::RecordDayChanges(const QString& label, std::vector<DayChange> changes) {
    (void)label;
    (void)changes;
}

void Tmainform::ShowPage(Date newDate) {
    // A page that could not be saved stays on screen, so nothing typed is lost.
    if (!SavePage()) return;
    shownDate_ = newDate;
    LoadPage();
    ShowDayTotal();
    ShowMonthTotal();
    ShowDateLabel();
}

void Tmainform::ShowDayTotal() {
    Labelday_->setText(FromUtf8(DayTotalText(PageTotal(model_->page(), categories_, expenseOnly()), expenseOnly())));
}

void Tmainform::ShowMonthTotal() {
    // The month total is read from the stored files for the accounting period of the shown date. A
    // cell edit redraws only the day total, so unsaved edits reach this sum only after a save.
    const AccountingPeriod p = PeriodOf(shownDate_, settings_.closingDay, settings_.sime15before);
    TotalResult t = PeriodTotal(folders_.data, p.firstDay, p.lastDay, categories_, expenseOnly());
    if (t.error) {
        TellFileError(t.error);
        // On a read error the month label is emptied instead of showing a partial sum.
        labelsub_->setText(QString());
        return;
    }
    labelsub_->setText(FromUtf8(MonthTotalText(t, expenseOnly())));
}

void Tmainform::ShowDateLabel() { labeldate_->setText(FromUtf8(DateLabelText(shownDate_))); }

// A setting.dat that cannot be read is reported, and the current category list is kept. The model_
// check lets this run before the grid exists.
void Tmainform::ReloadCategories() {
    const auto path = folders_.user / "setting.dat";
    SettingDatResult r = LoadSettingDat(path);
    if (r.status != SettingDatStatus::Ok) {
        AppDialogs().Tell(this, QStringLiteral("error"), FromUtf8(r.message), Dialogs::Icon::Error);
        return;
    }
    categories_.LoadFrom(r.table);
    if (model_) {
        model_->ShowCategoryPictures();
        model_->RefreshAll();
    }
}

void Tmainform::ShowCategoryPictures() { model_->ShowCategoryPictures(); }

void Tmainform::CommitEdit() {
    if (maingrid_) maingrid_->CommitEdit();
}

// Returns true to accept the edit. The text is turned into bytes by ToCp932, the form the page
// stores. Text that ToCp932 cannot convert is refused with a message. Bytes equal to the stored
// cell are accepted without touching the model. An amount that ParseAmount rejects is refused.
bool Tmainform::CellValidate(int row, int col, const QString& typed) {
    QString text = typed;
    if (col == DayPage::kMemo) text = WithoutLineBreaks(text);
    auto bytes = ToCp932(text);
    if (!bytes) {
        AppDialogs().Tell(this, QStringLiteral("error"), UnencodableTextMessage(), Dialogs::Icon::Error);
        maingrid_->SetRefused();
        return false;
    }
    if (*bytes == model_->page().Cell(row, col)) return true;
    if (col == DayPage::kAmount && !ParseAmount(*bytes)) {
        // Refused silently: the old text stays and the editor opens again on it.
        maingrid_->SetRefused();
        return false;
    }
    model_->SetCellText(row, col, *bytes);
    ShowDayTotal();
    model_->ShowCategoryPicture(row);
    maingrid_->viewport()->update();
    return true;
}

// ---- day moves ----

void Tmainform::SpeedButton1Click() {
    CommitEdit();
    ShowPage(AddDays(shownDate_, -1));
}

void Tmainform::SpeedButton2Click() {
    CommitEdit();
    ShowPage(AddDays(shownDate_, 1));
}

void Tmainform::SpeedButton9Click() {
    CommitEdit();
    ShowPage(Clock::Today());
}

// The page is saved before the calendar, and the same page is reloaded when Esc keeps the date. If
// the save fails, the calendar does not open.
void Tmainform::SpeedButton4Click() {
    if (!SavePage()) return;
    if (auto chosen = RunCalendar(*this)) shownDate_ = *chosen;
    LoadPage();
    ShowDayTotal();
    ShowMonthTotal();
    ShowDateLabel();
    Refocus();
}

void Tmainform::SpeedButton7Click() {
    CommitEdit();
    RunCategoryEditor(*this);
    ReloadCategories();
    Refocus();
}

void Tmainform::SpeedButton8Click() {
    if (!SaveAndReloadPage()) return;
    RunMonthSummary(*this);
    Refocus();
}

// The dialog cannot be cancelled, so its result is always taken. Choice index 0 means sime15before
// is true, and a closing day of 0 means the calendar month. Saving and reloading redraws the month
// total for the new period.
void Tmainform::N9Click() {
    Tsimeform* form = simeform(this);
    form->choiceBox()->setCurrentIndex(settings_.sime15before ? 0 : 1);
    form->Prepare(settings_.closingDay);
    form->exec();
    settings_.closingDay = form->Result();
    settings_.sime15before = form->choiceBox()->currentIndex() == 0;
    SaveAndReloadPage();
    ShowDateLabel();
    Refocus();
}

// Called after F8 toggles its check. It only redraws, because every total reads expenseOnly().
void Tmainform::N13Click() {
    ShowDayTotal();
    ShowMonthTotal();
    ShowDateLabel();
}

// ---- rows, clipboard ----

void Tmainform::NewRowClick() {
    CommitEdit();
    model_->AppendRow();
    // The cursor goes to the first column of the new last row.
    maingrid_->setCurrentIndex(model_->index(model_->rowCount() - 1, 0));
    maingrid_->setFocus();
}

// A row out of range, such as a negative one, does nothing. The page's only row is never removed,
// only emptied: an empty one is cleared without asking, and a filled one after the user confirms.
void Tmainform::DeleteRowFound(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    const bool onlyRow = model_->rowCount() == 1;
    if (onlyRow) {
        const auto& cells = model_->page().RowAt(0);
        bool empty = true;
        for (const auto& c : cells) empty = empty && c.empty();
        if (empty) {
            model_->ClearRow(0);
            return;
        }
    }
    if (!AppDialogs().AskOkCancel(this, QStringLiteral("確認"), QStringLiteral("行を削除します。よろしいですか？")))
        return;
    if (maingrid_->IsEditing()) {
        // The row goes away; what was being typed in it goes with it.
        QWidget* ed = maingrid_->pageDelegate()->currentEditor();
        maingrid_->closePersistentEditor(maingrid_->currentIndex());
        if (ed) ed->hide();
        maingrid_->setFocus();
    }
    if (onlyRow) model_->ClearRow(0);
    else model_->RemoveRowAt(row);
}

void Tmainform::DeleteRowClick() { DeleteRowFound(maingrid_->LowestSelectedRowOutsideCategory()); }

// Acts on the row under the last pointer press. A press outside any cell does nothing.
void Tmainform::PageDeleteRowClick() {
    const QModelIndex at = maingrid_->indexAt(maingrid_->lastPointerDown());
    if (!at.isValid()) return;
    DeleteRowFound(at.row());
}

// Copies the stored bytes of the target cell, turned back into text by FromCp932, so text still
// open in an editor is not copied.
void Tmainform::CopyClick() {
    const QModelIndex t = maingrid_->TargetCell();
    if (!t.isValid()) return;
    QGuiApplication::clipboard()->setText(FromCp932(model_->page().Cell(t.row(), t.column())));
}

void Tmainform::PasteClick() {
    const QModelIndex t = maingrid_->TargetCell();
    // Only kAmount and the columns after it take a paste, and line breaks become spaces.
    if (!t.isValid() || t.column() < DayPage::kAmount) return;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasText()) return;
    auto bytes = ToCp932(WithoutLineBreaks(mime->text()));
    if (!bytes) {
        AppDialogs().Tell(this, QStringLiteral("error"), UnencodableTextMessage(), Dialogs::Icon::Error);
        return;
    }
    model_->SetCellText(t.row(), t.column(), *bytes);
}

// ---- other commands ----

void Tmainform::MonthGraphClick() {
    RunMonthGraph(*this);
    Refocus();
}

void Tmainform::CsvExportClick() {
    if (!SaveAndReloadPage()) return;
    RunCsvExport(*this);
    Refocus();
}

void Tmainform::PrintClick() {
    if (!SaveAndReloadPage()) return;
    RunPrintLedger(*this);
    Refocus();
}

void Tmainform::SearchClick() { RunSearch(*this); }

void Tmainform::BackupClick() {
    if (!SaveAndReloadPage()) return;
    RunBackup(*this);
    Refocus();
}

void Tmainform::RestoreClick() { RunRestore(*this); }

void Tmainform::CalculatorClick() {
    static const char* const kCalculators[] = {"gnome-calculator", "kcalc", "galculator",
                                               "mate-calc", "qalculate-gtk", "xcalc"};
    // Tries each calculator in order and stops at the first one that is found and starts. It is
    // started detached, so it keeps running after this program ends. The user is warned only when
    // none starts.
    for (const char* c : kCalculators) {
        const QString exe = QStandardPaths::findExecutable(QLatin1String(c));
        if (!exe.isEmpty() && QProcess::startDetached(exe, {})) return;
    }
    AppDialogs().Tell(this, QStringLiteral("警告"),
                      QStringLiteral("電卓が見つかりません。gnome-calculator などの電卓をインストールしてください。"),
                      Dialogs::Icon::Warning);
}

void Tmainform::ImportClick() {
    CommitEdit();
    RunStatementImport(*this);
}

void Tmainform::Refocus() {
    // Without a window manager nobody hands the focus back after a modal window; do it ourselves.
    if (!ending_ && isVisible()) {
        activateWindow();
        raise();
    }
}

// ending_ stops Refocus from raising the window. closed_ makes closeEvent skip FormClose, so
// neither the page nor the settings are written. exit(0) ends the event loop.
void Tmainform::EndWithoutClosing() {
    ending_ = true;
    closed_ = true;
    close();
    QCoreApplication::exit(0);
}

// ---- events ----

void Tmainform::closeEvent(QCloseEvent* e) {
    // FormClose runs at most once, and a refused close keeps the window open. Once the close is
    // accepted, quit ends the application.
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

// If the page cannot be saved, the user is asked whether to close anyway, and No keeps the program
// running. A failed settings write is only reported and does not stop the close.
bool Tmainform::FormClose() {
    CommitEdit();
    if (auto err = SaveDayPage(folders_.data, shownDate_, model_->page())) {
        // Closing would throw away the page's edits: let the user choose.
        const auto answer = AppDialogs().Message(
            this, QStringLiteral("error"),
            FileErrorText(*err) + QStringLiteral("\n\nこのまま終了すると、この日の変更は失われます。終了しますか？"),
            QMessageBox::Yes | QMessageBox::No, Dialogs::Icon::Error);
        if (answer != QMessageBox::Yes) return false;
    }
    TellFileError(WriteSettingsAtClose(ini_, settings_));
    return true;
}

void Tmainform::keyReleaseEvent(QKeyEvent* e) { QWidget::keyReleaseEvent(e); }

// A context-menu request that reaches the window opens the main menu at the pointer.
void Tmainform::contextMenuEvent(QContextMenuEvent* e) { mainMenu_->exec(e->globalPos()); }

// Key events count only for widgets inside this window, because the filter sees the whole
// application. PageUp, PageDown and Home without modifiers are swallowed on press and on release,
// so the grid and its editor never get them. The move happens on a release that is not
// auto-repeated, so holding the key moves one day. Delete on the grid or inside it deletes a row
// on release.
bool Tmainform::eventFilter(QObject* o, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(o);
    const bool mine = w && w->window() == this;
    if (mine && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
        auto* ke = static_cast<QKeyEvent*>(e);
        const int key = ke->key();
        const bool move = key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home;
        // Day moves act on key release wherever the focus is, also while a cell is being edited.
        if (move && ke->modifiers() == Qt::NoModifier) {
            if (e->type() == QEvent::KeyRelease && !ke->isAutoRepeat()) {
                if (key == Qt::Key_PageUp) SpeedButton1Click();
                else if (key == Qt::Key_PageDown) SpeedButton2Click();
                else SpeedButton9Click();
            }
            return true;
        }
        if (key == Qt::Key_Delete && e->type() == QEvent::KeyRelease && !ke->isAutoRepeat() &&
            (w == maingrid_ || maingrid_->isAncestorOf(w))) {
            DeleteRowClick();
            return true;
        }
    }
    // A left release opens the menu where it happened. Returning true keeps the release from the
    // button, so setDown(false) lifts it by hand.
    if (o->objectName() == QLatin1String("SpeedButton3") && e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton) {
            static_cast<QAbstractButton*>(o)->setDown(false);
            mainMenu_->exec(me->globalPosition().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
