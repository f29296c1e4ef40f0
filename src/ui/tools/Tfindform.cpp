/*
 * Runs the modeless search box, whose index of the month files is built on a worker while the box
 * is already shown. Each opening, and each change of month files while the box is open, first
 * collects any build still pending and then starts a fresh one through std::async. AwaitIndex is
 * where the future is collected and unreadable files are named. Find-next, closing and Session()
 * all call AwaitIndex before they touch session_, so the worker and the window do not use the
 * session at the same time.
 */
#include "ui/tools/Tfindform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/common/Dialogs.h"
#include "ui/common/TextCodec.h"
#include "ui/common/UiText.h"

namespace {
constexpr int kWidth = 370;
constexpr int kHeight = 176;
}  // namespace

Tfindform::Tfindform(Folders folders, std::function<bool(Date)> showDay, QWidget* parent)
    : SkinnedDialog(parent, kWidth, kHeight, QStringLiteral("検索")),
      folders_(std::move(folders)),
      showDay_(std::move(showDay)) {
    // Modeless, so the ledger stays usable while the box is open and showDay can move it to each
    // hit.
    setModal(false);
    auto* label = new QLabel(QStringLiteral("検索する文字列:"), this);
    label->setGeometry(24, 56, 110, 24);
    edit_ = new QLineEdit(this);
    edit_->setAccessibleName(QStringLiteral("検索する文字列"));
    edit_->setGeometry(134, 56, kWidth - 158, 24);

    findNext_ = new QPushButton(QStringLiteral("次を検索"), this);
    close_ = new QPushButton(QStringLiteral("閉じる"), this);
    findNext_->setGeometry(kWidth - 228, 108, 100, 28);
    close_->setGeometry(kWidth - 120, 108, 96, 28);
    findNext_->setDefault(true);
    // The field starts empty, so find-next starts disabled; the lambda below enables it only while
    // there is text, so an empty string is never searched for.
    findNext_->setEnabled(false);

    connect(edit_, &QLineEdit::textChanged, this,
            [this](const QString& t) { findNext_->setEnabled(!t.isEmpty()); });
    connect(findNext_, &QPushButton::clicked, this, &Tfindform::FindDialog1Find);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    // finished is emitted however the box closes (the close button, Esc or the title bar), so the
    // session is always closed on the way out.
    connect(this, &QDialog::finished, this, &Tfindform::FindDialog1Close);
}

Tfindform::~Tfindform() {
    // The worker captures this and writes session_, so the destructor waits for it before any
    // member is destroyed. wait() rather than get() leaves its errors untold.
    if (building_.valid()) building_.wait();
}

void Tfindform::Find1Click() {
    AwaitIndex();  // opened again before the last opening's index was done
    show();
    raise();
    activateWindow();
    edit_->setFocus();
    // Started after the box is shown, so the box appears before the worker runs.
    BuildIndex();
}

void Tfindform::MonthFilesChanged() {
    if (!isVisible()) return;  // the next opening builds a fresh index anyway
    AwaitIndex();
    BuildIndex();
}

void Tfindform::BuildIndex() {
    const Folders& f = folders_;
    // The index is this computer's own: it lives outside the ledger folder, which a sync program may carry.
    building_ = std::async(std::launch::async, [this, data = f.data, scratch = f.scratch] {
        // If the scratch folder cannot be made, that one error is the result and no index is
        // opened.
        if (MaybeError e = EnsureFolder(scratch)) return std::vector<FileError>{*e};
        // While the future is pending, this line is the only user of session_.
        std::vector<FileError> errors = session_.Open(data, scratch / "~searchindex.tmp");
        // Unreadable files are named as soon as the index is done, not at the first find-next.
        QMetaObject::invokeMethod(this, &Tfindform::AwaitIndex, Qt::QueuedConnection);
        return errors;
    });
}

void Tfindform::AwaitIndex() {
    // The future is invalid before the first build and after get(). A queued call arriving after a
    // find-next has already collected the build therefore does nothing.
    if (!building_.valid()) return;
    // get() blocks until the worker returns and leaves the future invalid, so the warning below is
    // shown once per build.
    const std::vector<FileError> errors = building_.get();
    if (!errors.empty()) {
        const QString text = QStringLiteral("次のファイルを読み込めなかったため、検索の対象になりません。") +
                             FileErrorLines(errors);
        AppDialogs().Warn(this, text);
    }
}

void Tfindform::FindDialog1Find() {
    AwaitIndex();
    const QString text = edit_->text();
    // The search runs on CP932 bytes. Text holding a character CP932 cannot encode gets a message
    // and no search.
    std::optional<std::string> bytes = ToCp932(text);
    if (!bytes) {
        AppDialogs().Error(this, UnencodableTextMessage());
        return;
    }
    SearchSession::Outcome outcome = session_.FindNext(*bytes, showDay_);
    // Only a miss is told. A hit has already been shown through showDay_.
    if (outcome == SearchSession::Outcome::NotFound) {
        AppDialogs().Tell(this, Dialogs::kSearchResult, text + QStringLiteral(" は見つかりませんでした。"),
                          Dialogs::Icon::Information);
    }
}

void Tfindform::FindDialog1Close() {
    AwaitIndex();
    session_.Close();
}
