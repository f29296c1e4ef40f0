/*
 * Asks, one conflict at a time, which lines to keep where two versions of a day's entries or of a
 * file differ. Settle names the two sides after the request's kind and writes a heading with where
 * the conflict is and its place in the list. It then fills both tables with one checked box per
 * line and runs the dialog modally; on 決定 it returns each side's check states. RunSettle calls
 * Settle for each conflict in order and gives up at the first one left undecided. An event filter
 * on the tables makes Space toggle the current line and Enter decide.
 */
#include "ui/sync/Tmergeform.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "core/CommaText.h"
#include "core/Dates.h"
#include "ui/common/TextCodec.h"
#include "ui/common/UiText.h"

namespace {

constexpr int kMargin = 20;
constexpr int kGap = 12;

// "yyyymmdd" as the main window writes a date; the text itself when it is none.
QString DayText(const std::string& day) {
    // Only eight characters are read as a date: 20260105 gives year 2026, month 1, day 5. An
    // impossible date such as month 13 fails ok() and falls through to the raw text.
    if (day.size() == 8) {
        const int y = std::stoi(day.substr(0, 4));
        const unsigned m = static_cast<unsigned>(std::stoi(day.substr(4, 2)));
        const unsigned d = static_cast<unsigned>(std::stoi(day.substr(6, 2)));
        const Date date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
        if (date.ok()) return FromUtf8(DateLabelText(date));
    }
    return FromCp932(day);
}

// Which side is whose, as the user knows them.
struct SideNames {
    QString ours, theirs;
};
SideNames NamesOf(const SettleRequest& r) {
    // When saving the page, ours is the screen's. With ownCopy the labels swap: ours is the other
    // computer's and theirs is this one's. Otherwise, the file is set against its conflict copy.
    if (r.kind == SettleRequest::Kind::PageSave)
        return {QStringLiteral("この画面の記入"), QStringLiteral("ほかのコンピューターの記入")};
    if (r.ownCopy)
        return {QStringLiteral("ほかのコンピューターの記入"), QStringLiteral("このコンピューターの記入")};
    return {QStringLiteral("ファイルの記入"), QStringLiteral("競合コピーの記入")};
}

QTableWidget* LineTable(QWidget* parent, const QString& name) {
    auto* t = new QTableWidget(0, 5, parent);
    t->setAccessibleName(name);
    t->setHorizontalHeaderLabels({QStringLiteral("残す"), QStringLiteral("費目"), QStringLiteral("摘要"),
                                  QStringLiteral("金額"), QStringLiteral("メモ")});
    t->verticalHeader()->setVisible(false);
    t->verticalHeader()->setDefaultSectionSize(21);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setTabKeyNavigation(false);  // Tab leaves the table; the arrows move between lines
    t->setWordWrap(false);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // the memo column takes what is left
    t->setStyleSheet(
        QStringLiteral("QTableWidget { gridline-color: rgb(216, 216, 216); "
                       "border: 1px solid rgb(200, 209, 224); background: white; }"));
    // The first four columns have fixed widths; the memo column, as the last section, stretches
    // over what is left.
    const int widths[] = {36, 72, 90, 66};
    for (int c = 0; c < 4; ++c) t->setColumnWidth(c, widths[c]);
    return t;
}

}  // namespace

Tmergeform::Tmergeform(QWidget* parent)
    : SkinnedDialog(parent, kWidth, kHeight, QStringLiteral("記入の統合")) {
    setFont(PGothic(12));
    TitleLabel()->setGeometry(30, 0, kWidth - 46, 33);
    const QString labelStyle = QStringLiteral("color: rgb(40,48,64); background: transparent;");

    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("mergeHeading"));
    heading_->setGeometry(kMargin, 38, kWidth - 2 * kMargin, 40);
    heading_->setWordWrap(true);
    heading_->setStyleSheet(labelStyle);

    // The two tables sit side by side with kGap between them, each taking half of what remains.
    const int half = (kWidth - 2 * kMargin - kGap) / 2;
    oursLabel_ = new QLabel(this);
    theirsLabel_ = new QLabel(this);
    oursLabel_->setGeometry(kMargin, 82, half, 18);
    theirsLabel_->setGeometry(kMargin + half + kGap, 82, half, 18);
    for (QLabel* l : {oursLabel_, theirsLabel_}) {
        l->setFont(PGothic(12, true));
        l->setStyleSheet(labelStyle);
    }
    // Named again for each question, after whose lines they show.
    ours_ = LineTable(this, QStringLiteral("ファイルの記入"));
    theirs_ = LineTable(this, QStringLiteral("競合コピーの記入"));
    ours_->setObjectName(QStringLiteral("oursLines"));
    theirs_->setObjectName(QStringLiteral("theirsLines"));
    ours_->setGeometry(kMargin, 102, half, kHeight - 102 - 66);
    theirs_->setGeometry(kMargin + half + kGap, 102, half, kHeight - 102 - 66);
    oursLabel_->setBuddy(ours_);
    theirsLabel_->setBuddy(theirs_);

    decide_ = new QPushButton(QStringLiteral("決定"), this);
    later_ = new QPushButton(QStringLiteral("あとで"), this);
    // The default button, so Enter outside the tables decides.
    decide_->setDefault(true);
    const int buttonY = kHeight - 54;  // inside the skin's panel
    later_->setGeometry(kWidth - kMargin - 96, buttonY, 96, 26);
    decide_->setGeometry(kWidth - kMargin - 96 - 8 - 76, buttonY, 76, 26);
    connect(decide_, &QPushButton::clicked, this, &QDialog::accept);
    connect(later_, &QPushButton::clicked, this, &QDialog::reject);
    // The filter sees Space and Enter before the tables do.
    for (QTableWidget* t : {ours_, theirs_}) t->installEventFilter(this);
    setTabOrder(ours_, theirs_);
    setTabOrder(theirs_, decide_);
    setTabOrder(decide_, later_);
}

void Tmergeform::Fill(QTableWidget* table, const std::vector<std::string>& lines, bool days) {
    // Removes the previous question's items before the row count changes.
    table->clearContents();
    table->setRowCount(static_cast<int>(lines.size()));
    std::vector<std::string> fields;
    for (int r = 0; r < static_cast<int>(lines.size()); ++r) {
        auto* check = new QTableWidgetItem;
        // The box column only checks. Every line starts checked, so deciding without changes keeps
        // all lines of both sides.
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        check->setCheckState(Qt::Checked);
        table->setItem(r, 0, check);
        if (days) {
            // Field 0 is not shown; fields 1 to 4 fill columns 1 to 4. A line with three fields
            // fills 費目 and 摘要 and leaves 金額 and メモ empty.
            SplitCommaText(lines[static_cast<size_t>(r)], fields);
            for (int c = 1; c < 5; ++c) {
                const size_t f = static_cast<size_t>(c);
                auto* item = new QTableWidgetItem(f < fields.size() ? FromCp932(fields[f]) : QString());
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                // The 金額 column is right-aligned.
                if (c == 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                table->setItem(r, c, item);
            }
        } else {
            // A line of a file without days is shown whole.
            auto* item = new QTableWidgetItem(FromCp932(lines[static_cast<size_t>(r)]));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            table->setItem(r, 1, item);
            // The whole line spans columns 1 through 4.
            table->setSpan(r, 1, 1, 4);
        }
    }
    // A current row from the start lets Space work at once, because the filter needs currentRow >=
    // 0.
    if (!lines.empty()) table->setCurrentCell(0, 0);
}

std::vector<bool> Tmergeform::Checked(const QTableWidget* table) {
    std::vector<bool> out;
    // One flag per row in row order, read from the box Fill put in column 0.
    for (int r = 0; r < table->rowCount(); ++r) out.push_back(table->item(r, 0)->checkState() == Qt::Checked);
    return out;
}

std::optional<DayChoice> Tmergeform::Settle(const SettleRequest& request, std::size_t index) {
    const DayConflict& c = request.conflicts[index];
    // Conflicts without a day hold whole-file lines, and the heading then names the file.
    const bool days = !c.day.empty();
    const SideNames names = NamesOf(request);
    QString where = days ? DayText(c.day) + QStringLiteral(" の記入") : FromUtf8(request.file);
    QString text = request.kind == SettleRequest::Kind::PageSave
                       ? where + QStringLiteral(
                                     "が、この画面で編集しているあいだにほかのコンピューターで"
                                     "変更されました。")
                       : where + QStringLiteral("が、二台のコンピューターで別々に変更されました。");
    text += QStringLiteral("残す行にチェックを付けて「決定」を押してください。");
    // The counter shows only for more than one conflict, 1-based: the second of three reads （2 /
    // 3）.
    if (request.conflicts.size() > 1)
        text += QStringLiteral("（%1 / %2）").arg(index + 1).arg(request.conflicts.size());
    heading_->setText(text);
    oursLabel_->setText(names.ours);
    theirsLabel_->setText(names.theirs);
    ours_->setAccessibleName(names.ours);
    theirs_->setAccessibleName(names.theirs);
    // Both labels belong to the same reject button, so either one makes Settle return nothing.
    later_->setText(request.kind == SettleRequest::Kind::PageSave ? QStringLiteral("両方残す")
                                                                  : QStringLiteral("あとで"));
    Fill(ours_, c.ours, days);
    Fill(theirs_, c.theirs, days);
    ours_->setFocus();
    // Anything but 決定 (the later button, Esc or closing) gives no choice.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return DayChoice{Checked(ours_), Checked(theirs_)};
}

bool Tmergeform::eventFilter(QObject* o, QEvent* e) {
    auto* table = qobject_cast<QTableWidget*>(o);
    if (table && e->type() == QEvent::KeyPress) {
        const auto* ke = static_cast<QKeyEvent*>(e);
        // Toggles column 0 of the current row whichever column is current. True stops the table
        // from also handling the key.
        if (ke->key() == Qt::Key_Space && table->currentRow() >= 0) {
            QTableWidgetItem* check = table->item(table->currentRow(), 0);
            check->setCheckState(check->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            return true;
        }
        // Enter in a table decides, the same as 決定.
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return SkinnedDialog::eventFilter(o, e);
}

std::optional<std::vector<DayChoice>> RunSettle(Tmergeform& window, const SettleRequest& request) {
    std::vector<DayChoice> choices;
    // Choices come back in the order of the conflicts. The first undecided conflict drops them
    // all; no conflicts at all gives an empty list, not nothing.
    for (std::size_t i = 0; i < request.conflicts.size(); ++i) {
        std::optional<DayChoice> c = window.Settle(request, i);
        if (!c) return std::nullopt;
        choices.push_back(std::move(*c));
    }
    return choices;
}
