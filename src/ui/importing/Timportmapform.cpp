/*
 * Lets the user say what each column of a statement holds, with the statement's first lines shown
 * beneath the pick lists. The constructor builds the grid and controls, then SetMapping fills them
 * from the starting mapping. Every role change calls ShowSignChoice, and every change of the
 * heading count calls ShowSkipped. NextClick accepts only when no single role is picked twice and
 * MappingProblem finds nothing; the caller then reads Mapping() and Remember(). The table is held
 * by reference, so it must outlive the dialog.
 */
#include "ui/importing/Timportmapform.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "ui/common/TextCodec.h"
#include "ui/common/UiText.h"
#include "ui/importing/ImportTexts.h"

namespace {
constexpr int kWidth = 800;
constexpr int kHeight = 560;
// At most this many statement lines are shown under the pick lists; only the preview is cut, and
// skip_'s range still counts every line.
constexpr int kPreviewRows = 30;

// The pick list over each column; the index is the role.
enum Role { kNone, kDate, kAmount, kOut, kIn, kDescription, kMemo };
// The order must match Role, since a pick list's current index is read as a Role and used to index
// counts in NextClick.
const char* const kRoleNames[] = {"使わない", "日付", "金額", "出金", "入金", "摘要", "メモ"};

const QColor kHeaderBg(214, 221, 194);
const QColor kSkippedText(150, 150, 150);
const QString kTitle = QStringLiteral("明細の取り込み（列の指定）");
}  // namespace

Timportmapform::Timportmapform(const StatementTable& table, const ColumnMapping& start, bool remember,
                               QWidget* parent)
    : SkinnedDialog(parent, kWidth, kHeight, kTitle), table_(table) {
    setFont(PGothic(12));
    auto* help = new QLabel(
        QStringLiteral("各列の内容を選んでください。金額は「金額」の一列か、「出金」と「入金」の二列です。\n"
                       "「摘要」は複数の列を選べます（空白でつなぎます）。見出しの行は取り込みません。"),
        this);
    help->setGeometry(16, 40, kWidth - 32, 36);
    help->setFont(PGothic(12));

    grid_ = new QTableWidget(this);
    grid_->setAccessibleName(QStringLiteral("明細の先頭の行"));
    // The keyboard goes from one column's pick list to the next; the grid only shows the lines.
    grid_->setFocusPolicy(Qt::NoFocus);
    grid_->setTabKeyNavigation(false);
    grid_->setGeometry(16, 80, kWidth - 32, 380);
    grid_->setFont(PGothic(12));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setWordWrap(false);
    grid_->verticalHeader()->setDefaultSectionSize(22);
    grid_->verticalHeader()->setFixedWidth(36);
    grid_->setStyleSheet(QStringLiteral(
        "QTableWidget { gridline-color: rgb(216, 216, 216); border: 1px solid rgb(176, 184, 196); }"));
    const QString headerStyle =
        QStringLiteral(
            "QHeaderView::section { background-color: rgb(%1, %2, %3); color: black; padding-left: 3px;"
            " border: none; border-right: 1px solid rgb(188, 196, 166); border-bottom: 1px solid "
            "rgb(188, 196, 166); }")
            .arg(kHeaderBg.red())
            .arg(kHeaderBg.green())
            .arg(kHeaderBg.blue());
    grid_->horizontalHeader()->setStyleSheet(headerStyle);
    grid_->verticalHeader()->setStyleSheet(headerStyle);

    const int columns = table.columns;
    // Grid row 0 holds the pick lists, so statement line r sits at grid row r + 1; with 50 lines
    // the grid has 31 rows, 30 of them lines.
    const int rows = std::min(static_cast<int>(table.records.size()), kPreviewRows);
    grid_->setColumnCount(columns);
    grid_->setRowCount(rows + 1);
    QStringList rowNames{QStringLiteral("内容")};
    for (int r = 0; r < rows; ++r) rowNames << QString::number(r + 1);
    grid_->setVerticalHeaderLabels(rowNames);
    QStringList colNames;
    for (int c = 0; c < columns; ++c) colNames << QStringLiteral("列%1").arg(c + 1);
    grid_->setHorizontalHeaderLabels(colNames);
    grid_->setRowHeight(0, 26);
    for (int c = 0; c < columns; ++c) {
        auto* box = new QComboBox(grid_);
        box->setFont(PGothic(12));
        box->setFocusPolicy(Qt::StrongFocus);
        box->setAccessibleName(QStringLiteral("列%1の内容").arg(c + 1));
        box->installEventFilter(this);
        for (const char* name : kRoleNames) box->addItem(QString::fromUtf8(name));
        // Connected after the items are added, so filling the list does not call it; the first
        // call comes from SetMapping at the end of the constructor.
        connect(box, &QComboBox::currentIndexChanged, this, [this] { ShowSignChoice(); });
        grid_->setCellWidget(0, c, box);
        roles_.push_back(box);
        grid_->setColumnWidth(c, 120);
    }
    for (int r = 0; r < rows; ++r) {
        const auto& rec = table.records[r];
        // A line shorter than the column count leaves its trailing cells without an item, which
        // ShowSkipped allows for.
        for (int c = 0; c < static_cast<int>(rec.size()); ++c) {
            grid_->setItem(r + 1, c, new QTableWidgetItem(QString::fromStdString(rec[c])));
        }
    }

    auto* skipLabel = new QLabel(QStringLiteral("見出しの行数"), this);
    skipLabel->setGeometry(16, 470, 90, 24);
    skipLabel->setFont(PGothic(12));
    skip_ = new QSpinBox(this);
    skip_->setGeometry(108, 470, 60, 24);
    skip_->setAccessibleName(QStringLiteral("見出しの行数"));
    skipLabel->setBuddy(skip_);
    // At least one line is always left after the headings: with 10 lines the count runs 0 to 9,
    // and with none it stays at 0.
    skip_->setRange(0, std::max(0, static_cast<int>(table.records.size()) - 1));
    connect(skip_, &QSpinBox::valueChanged, this, &Timportmapform::ShowSkipped);

    auto* signLabel = new QLabel(QStringLiteral("「金額」の列の正の値は"), this);
    signLabel->setGeometry(200, 470, 150, 24);
    signLabel->setFont(PGothic(12));
    signLabel_ = signLabel;
    sign_ = new QComboBox(this);
    sign_->setGeometry(352, 470, 220, 24);
    sign_->setFont(PGothic(12));
    sign_->addItem(QStringLiteral("支払い（カードの明細）"));
    sign_->addItem(QStringLiteral("入金（預金の明細）"));
    sign_->setAccessibleName(QStringLiteral("「金額」の列の正の値"));
    signLabel->setBuddy(sign_);

    remember_ = new QCheckBox(QStringLiteral("次回もこの列の指定で読む"), this);
    remember_->setGeometry(588, 470, 196, 24);
    remember_->setToolTip(
        QStringLiteral("同じ見出しの明細を次からこの指定で読みます。外すと、記憶した指定を忘れます"));
    remember_->setChecked(remember);

    problem_ = new QLabel(this);
    problem_->setGeometry(16, kHeight - 40, 460, 24);
    problem_->setFont(PGothic(12));
    QPalette problemPalette = problem_->palette();
    problemPalette.setColor(QPalette::WindowText, QColor(192, 0, 0));
    problem_->setPalette(problemPalette);

    next_ = new QPushButton(QStringLiteral("次へ"), this);
    cancel_ = new QPushButton(QStringLiteral("キャンセル"), this);
    next_->setGeometry(kWidth - 16 - 96 - 8 - 96, kHeight - 44, 96, 28);
    cancel_->setGeometry(kWidth - 16 - 96, kHeight - 44, 96, 28);
    for (QPushButton* b : {next_, cancel_}) {
        b->setFont(PGothic(12));
        b->setAutoDefault(true);  // a button with the focus takes Enter; elsewhere Enter is 次へ
    }
    next_->setDefault(true);
    connect(next_, &QPushButton::clicked, this, &Timportmapform::NextClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // Reading order: the columns left to right, then the line below the grid, then the buttons.
    QWidget* previous = nullptr;
    for (QWidget* w : std::vector<QWidget*>(roles_.begin(), roles_.end())) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{skip_, sign_, remember_, next_, cancel_}) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    }

    // Runs only after every control exists, since SetMapping touches skip_ and sign_, and the role
    // changes it makes call ShowSignChoice.
    SetMapping(start);
    // The guard covers a statement with no columns, which leaves no pick list to focus.
    if (!roles_.empty()) roles_.front()->setFocus();
}

void Timportmapform::ShowSignChoice() {
    // The sign matters only to a single signed column; out and in columns say the direction themselves.
    const bool oneColumn = std::any_of(roles_.begin(), roles_.end(),
                                       [](const QComboBox* b) { return b->currentIndex() == kAmount; });
    // sign_ stays null until the constructor creates it; the guard covers a role change made
    // before then.
    if (!sign_) return;
    sign_->setEnabled(oneColumn);
    signLabel_->setEnabled(oneColumn);
}

void Timportmapform::SetFileName(const QString& name) {
    // The window title gets the full text; the drawn title label is cut in the middle to its
    // width, so both the start and the end of the file name stay visible.
    const QString title = kTitle + QStringLiteral("   ") + name;
    setWindowTitle(title);
    TitleLabel()->setText(
        QFontMetrics(TitleLabel()->font()).elidedText(title, Qt::ElideMiddle, TitleLabel()->width()));
}

bool Timportmapform::Remember() const { return remember_->isChecked(); }

bool Timportmapform::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        // The column whose pick list has the keyboard comes into view.
        const auto at = std::find(roles_.begin(), roles_.end(), o);
        // Only the pick lists match here; scrolling to row 0 of their column brings the focused
        // list itself into view.
        if (at != roles_.end())
            grid_->scrollTo(grid_->model()->index(0, static_cast<int>(at - roles_.begin())));
    }
    // The event is always passed on, so focus handling is left unchanged.
    return SkinnedDialog::eventFilter(o, e);
}

void Timportmapform::SetMapping(const ColumnMapping& m) {
    const int columns = static_cast<int>(roles_.size());
    auto set = [&](int c, Role role) {
        // Column numbers outside the grid, such as a negative one for a role the mapping leaves
        // unset, are ignored.
        if (c >= 0 && c < columns) roles_[c]->setCurrentIndex(role);
    };
    // Every list goes back to 使わない first, so a role from an earlier mapping never lingers.
    for (QComboBox* box : roles_) box->setCurrentIndex(kNone);
    set(m.date, kDate);
    set(m.amount, kAmount);
    set(m.out, kOut);
    set(m.in, kIn);
    for (int c : m.description) set(c, kDescription);
    set(m.memo, kMemo);
    // QSpinBox clamps a heading count that lies beyond its range.
    skip_->setValue(m.skipLines);
    sign_->setCurrentIndex(m.plusIsPayment ? 0 : 1);
    // Called directly because setValue emits nothing when the count is unchanged, such as 0 on a
    // fresh spin box, and the greying must still be drawn.
    ShowSkipped();
}

ColumnMapping Timportmapform::Mapping() const {
    ColumnMapping m;
    m.skipLines = skip_->value();
    // Index 0 of sign_ is the payment choice, added first in the constructor.
    m.plusIsPayment = sign_->currentIndex() == 0;
    // A role field still below zero counts as unset, so when two columns share a single role the
    // leftmost one wins; 摘要 columns are kept left to right, so picking columns 2 and 4 gives {2,
    // 4}.
    for (int c = 0; c < static_cast<int>(roles_.size()); ++c) {
        switch (roles_[c]->currentIndex()) {
            case kDate:
                if (m.date < 0) m.date = c;
                break;
            case kAmount:
                if (m.amount < 0) m.amount = c;
                break;
            case kOut:
                if (m.out < 0) m.out = c;
                break;
            case kIn:
                if (m.in < 0) m.in = c;
                break;
            case kDescription:
                m.description.push_back(c);
                break;
            case kMemo:
                if (m.memo < 0) m.memo = c;
                break;
            default:
                break;
        }
    }
    return m;
}

void Timportmapform::NextClick() {
    // Seven slots, one per Role; a pick list's index is always one of its seven items.
    int counts[7] = {};
    for (QComboBox* box : roles_) ++counts[box->currentIndex()];
    // Duplicates are caught here because Mapping() would quietly keep only the leftmost; 摘要 is
    // left out since it may span several columns.
    for (Role single : {kDate, kAmount, kOut, kIn, kMemo}) {
        if (counts[single] > 1) {
            problem_->setText(QStringLiteral("「%1」の列は一つだけ選んでください。")
                                  .arg(QString::fromUtf8(kRoleNames[single])));
            return;
        }
    }
    // The rest of the checking goes to MappingProblem with the statement's column count; on a
    // problem its text is shown and the dialog stays open.
    const ImportProblem problem = MappingProblem(Mapping(), table_.columns);
    if (problem != ImportProblem::None) {
        problem_->setText(MappingProblemText(problem));
        return;
    }
    accept();
}

void Timportmapform::ShowSkipped() {
    const int skip = skip_->value();
    // Row 0 holds the pick lists, so grid row r is statement line r - 1 and is greyed while it
    // falls within the heading count; with a count of 2, grid rows 1 and 2 go grey.
    for (int r = 1; r < grid_->rowCount(); ++r) {
        for (int c = 0; c < grid_->columnCount(); ++c) {
            // Cells that a short line never filled have no item and are passed over.
            if (QTableWidgetItem* it = grid_->item(r, c)) {
                it->setForeground(r - 1 < skip ? kSkippedText : QColor(Qt::black));
            }
        }
    }
}
