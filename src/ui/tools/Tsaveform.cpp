/*
 * Builds the CSV export options window at fixed places and turns its choice into the dialog
 * result. The three radio buttons give done(1), done(2) or done(3); cancelling gives done(-1).
 * Enter and Esc are handled in keyPressEvent and reject is overridden, so each way of closing
 * yields one of those four values, which Execute returns from exec. The message is kept in
 * message_ and copied into the label at show time, so SetMessage can change it before each
 * Execute.
 */
#include "ui/tools/Tsaveform.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {
constexpr int kWidth = 370;
constexpr int kHeight = 230;
}  // namespace

Tsaveform::Tsaveform(QWidget* parent)
    : SkinnedDialog(parent, kWidth, kHeight, QStringLiteral("CSV書き出し")) {
    Label3_ = new QLabel(this);
    Label3_->setAlignment(Qt::AlignCenter);
    Label3_->setGeometry(20, 44, kWidth - 40, 24);

    RadioButton1_ = new QRadioButton(QStringLiteral("支出を－、収入を＋とする。"), this);
    RadioButton2_ = new QRadioButton(QStringLiteral("支出を＋、収入を－とする。"), this);
    RadioButton3_ = new QRadioButton(QStringLiteral("支出、収入をカラム分けして書き出し"), this);
    RadioButton1_->setGeometry(60, 80, kWidth - 100, 22);
    RadioButton2_->setGeometry(60, 106, kWidth - 100, 22);
    RadioButton3_->setGeometry(60, 132, kWidth - 100, 22);
    // The third mode is the first default. Since the window is kept, later exports start from the
    // last choice.
    RadioButton3_->setChecked(true);

    // Enter and Esc act on the window whichever control holds the focus, so the buttons take none.
    SpeedButton1_ = new QPushButton(QStringLiteral("実行"), this);
    SpeedButton2_ = new QPushButton(QStringLiteral("キャンセル"), this);
    for (QPushButton* b : {SpeedButton1_, SpeedButton2_}) {
        // With no focus and no auto-default, Enter cannot click a button directly. It always
        // reaches keyPressEvent, which runs the export.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    SpeedButton1_->setGeometry(kWidth / 2 - 110, 176, 100, 28);
    SpeedButton2_->setGeometry(kWidth / 2 + 10, 176, 100, 28);
    connect(SpeedButton1_, &QPushButton::clicked, this, &Tsaveform::SpeedButton1Click);
    connect(SpeedButton2_, &QPushButton::clicked, this, &Tsaveform::SpeedButton2Click);
}

// Maps the result values of Execute (1 to 3) to their buttons; any other mode gives null.
QRadioButton* Tsaveform::RadioButton(int mode) const {
    switch (mode) {
        case 1:
            return RadioButton1_;
        case 2:
            return RadioButton2_;
        case 3:
            return RadioButton3_;
        default:
            return nullptr;
    }
}

int Tsaveform::Execute() { return exec(); }

void Tsaveform::showEvent(QShowEvent* e) {
    Label3_->setText(message_);
    SkinnedDialog::showEvent(e);
}

void Tsaveform::SpeedButton1Click() {
    // Starts at 3 and changes only if button 1 or 2 is checked, so the result is always 1 to 3.
    int mode = 3;
    if (RadioButton1_->isChecked())
        mode = 1;
    else if (RadioButton2_->isChecked())
        mode = 2;
    done(mode);
}

void Tsaveform::SpeedButton2Click() { done(-1); }

void Tsaveform::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            SpeedButton1Click();
            return;
        case Qt::Key_Escape:
            SpeedButton2Click();
            return;
        default:
            // Other keys, such as the arrows that move between the radio buttons, keep their usual
            // handling.
            SkinnedDialog::keyPressEvent(e);
    }
}
