/*
 * Builds the データの場所 dialog at fixed positions on the skinned window: a read-only field with the
 * ledger folder, a wrapped note, and the move, switch and close buttons. Each button ends the
 * dialog with its Choice as the result code. Execute fills the field, runs the dialog modally and
 * turns the result code back into a Choice.
 */
#include "ui/sync/Tlocationform.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/common/UiText.h"

namespace {

constexpr int kMargin = 20;

QPushButton* Button(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    // Tab can reach each button.
    b->setFocusPolicy(Qt::StrongFocus);
    b->setAutoDefault(true);  // Enter presses the button that has the focus
    return b;
}

}  // namespace

Tlocationform::Tlocationform(QWidget* parent)
    : SkinnedDialog(parent, kWidth, kHeight, QStringLiteral("データの場所")) {
    setFont(PGothic(12));
    TitleLabel()->setGeometry(30, 0, kWidth - 46, 33);
    const QString labelStyle = QStringLiteral("color: rgb(40,48,64); background: transparent;");

    auto* label = new QLabel(QStringLiteral("このコンピューターのデータの場所"), this);
    label->setGeometry(kMargin, 44, kWidth - 2 * kMargin, 18);
    label->setStyleSheet(labelStyle);
    folder_ = new QLineEdit(this);
    folder_->setObjectName(QStringLiteral("folderField"));
    folder_->setReadOnly(true);
    // Screen readers name the field as the label above it reads.
    folder_->setAccessibleName(QStringLiteral("このコンピューターのデータの場所"));
    folder_->setGeometry(kMargin, 64, kWidth - 2 * kMargin, 24);
    label->setBuddy(folder_);

    auto* note = new QLabel(
        QStringLiteral(
            "同期ソフトが同期するフォルダーに家計簿を移すと、ほかのコンピューターと同じ家計簿を使えます。"
            "ほかのコンピューターがすでに移した家計簿があるときは、そのフォルダーに切り替えます。"
            "どちらも、このコンピューターだけの設定です。"),
        this);
    note->setWordWrap(true);
    note->setGeometry(kMargin, 96, kWidth - 2 * kMargin, 72);
    note->setStyleSheet(labelStyle);

    move_ = Button(QStringLiteral("フォルダーへ移す..."), this);
    switch_ = Button(QStringLiteral("家計簿を切り替える..."), this);
    close_ = Button(QStringLiteral("閉じる"), this);
    move_->setToolTip(QStringLiteral("すべてのデータを選んだフォルダーに移します"));
    switch_->setToolTip(QStringLiteral("選んだフォルダーにある家計簿を使います"));
    // The tooltips double as accessible descriptions, so the two actions are explained aloud too.
    for (QPushButton* b : {move_, switch_}) b->setAccessibleDescription(b->toolTip());
    const int y = kHeight - 54;  // inside the skin's panel
    move_->setGeometry(kMargin, y, 150, 26);
    switch_->setGeometry(kMargin + 158, y, 170, 26);
    close_->setGeometry(kWidth - kMargin - 76, y, 76, 26);
    // Each button's Choice becomes the result code that exec returns.
    connect(move_, &QPushButton::clicked, this, [this] { done(kMove); });
    connect(switch_, &QPushButton::clicked, this, [this] { done(kSwitch); });
    connect(close_, &QPushButton::clicked, this, [this] { done(kClosed); });
    setTabOrder(folder_, move_);
    setTabOrder(move_, switch_);
    setTabOrder(switch_, close_);
}

Tlocationform::Choice Tlocationform::Execute(const std::filesystem::path& ledgerFolder) {
    folder_->setText(QFile::decodeName(ledgerFolder.string().c_str()));
    // Puts the cursor at the start, so a long path shows from its beginning.
    folder_->setCursorPosition(0);
    move_->setFocus();
    const int r = exec();
    // Any other result, including Esc's reject (0), maps to kClosed.
    return r == kMove ? kMove : r == kSwitch ? kSwitch : kClosed;
}
