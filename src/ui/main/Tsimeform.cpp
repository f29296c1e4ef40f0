/*
 * Asks for the closing day as a modal dialog. Execute loads the current choice into the combo, and
 * Prepare sets the radio buttons and the day field. exec then runs until DecideClick accepts a
 * valid entry. Afterwards result_ and the combo's index are read back as the new Choice. The
 * "15日締めの場合" group shows only while the second option is on and the field reads 15.
 */
#include "ui/main/Tsimeform.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/Amount.h"
#include "ui/common/Dialogs.h"

// The title bar gets no close button; with reject doing nothing, "決定" is the only way out.
Tsimeform::Tsimeform(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("締め日変更"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    option1_ = new QRadioButton(QStringLiteral("毎月 1日～月末まで"), this);
    option2_ = new QRadioButton(QStringLiteral("毎月"), this);
    day_ = new QLineEdit(QStringLiteral("25"), this);
    day_->setFixedWidth(40);
    day_->setAccessibleName(QStringLiteral("締め日"));
    auto* row = new QHBoxLayout;
    row->addWidget(option2_);
    row->addWidget(day_);
    row->addWidget(new QLabel(QStringLiteral("日締"), this));
    row->addStretch();
    group_ = new QGroupBox(QStringLiteral("15日締めの場合"), this);
    auto* gl = new QVBoxLayout(group_);
    choice_ = new QComboBox(group_);
    choice_->setAccessibleName(QStringLiteral("15日締めの場合"));
    choice_->addItem(QStringLiteral("16日から来月度"));
    choice_->addItem(QStringLiteral("16日から今月度"));
    gl->addWidget(choice_);
    auto* ok = new QPushButton(QStringLiteral("決定"), this);
    ok->setDefault(true);
    v->addWidget(option1_);
    v->addLayout(row);
    v->addWidget(group_);
    v->addWidget(ok, 0, Qt::AlignRight);
    option1_->setChecked(true);
    // These lines set the starting state by hand because the toggled connection is made only
    // afterwards.
    day_->setEnabled(false);
    group_->setVisible(false);
    // Only option1 is connected: the two radio buttons share a parent and are auto-exclusive, so
    // checking option2 also toggles option1.
    connect(option1_, &QRadioButton::toggled, this, [this] { UpdateChoiceVisibility(); });
    connect(day_, &QLineEdit::textChanged, this, [this] { UpdateChoiceVisibility(); });
    connect(ok, &QPushButton::clicked, this, &Tsimeform::DecideClick);
    // The size is fixed at the layout's hint, but never smaller than 260×170.
    setFixedSize(sizeHint().expandedTo(QSize(260, 170)));
}

Tsimeform::Choice Tsimeform::Execute(Choice current) {
    choice_->setCurrentIndex(current.sime15before ? 0 : 1);
    Prepare(current.closingDay);
    exec();
    // The combo's index is returned even for the calendar month, so sime15before keeps whatever
    // the combo last showed.
    return Choice{result_, choice_->currentIndex() == 0};
}

void Tsimeform::Prepare(int closingDay) {
    if (closingDay != 0) {
        option2_->setChecked(true);
        day_->setText(QString::number(closingDay));
    } else {
        option1_->setChecked(true);
    }
    UpdateChoiceVisibility();
}

void Tsimeform::UpdateChoiceVisibility() {
    day_->setEnabled(option2_->isChecked());
    // This is an exact text comparison, so the group appears only when the field holds the two
    // characters "15".
    group_->setVisible(option2_->isChecked() && day_->text() == QLatin1String("15"));
}

void Tsimeform::DecideClick() {
    if (option1_->isChecked()) {
        result_ = 0;
        accept();
        return;
    }
    // A text that is not a whole number gets the first message, and 29 gets the second. Either way
    // the dialog stays open and result_ keeps its previous value.
    std::int32_t n = 0;
    if (!IsWholeNumber(day_->text().toStdString(), &n)) {
        AppDialogs().Tell(this, Dialogs::kError,
                          QStringLiteral("半角数字で1日から28日の間を指定してください"));
        return;
    }
    if (n < 1 || n > 28) {
        AppDialogs().Tell(this, Dialogs::kError, QStringLiteral("1日から28日の間を指定してください"));
        return;
    }
    result_ = n;
    accept();
}
