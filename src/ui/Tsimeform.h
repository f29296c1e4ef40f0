#pragma once

#include <QDialog>

class QRadioButton;
class QLineEdit;
class QComboBox;
class QGroupBox;

// The closing-day dialog: calendar month or "毎月 n 日締"; closes only through "決定" with a valid choice.
class Tsimeform : public QDialog {
    Q_OBJECT
public:
    explicit Tsimeform(QWidget* parent = nullptr);

    // Prepares the controls for the current closing day (0 = calendar month).
    void Prepare(int closingDay);
    int Result() const { return result_; }
    QComboBox* choiceBox() const { return choice_; }
    QGroupBox* choiceGroup() const { return group_; }
    QRadioButton* option1() const { return option1_; }
    QRadioButton* option2() const { return option2_; }
    QLineEdit* dayField() const { return day_; }
    void DecideClick();

protected:
    void reject() override {}  // no way to cancel

private:
    void UpdateChoiceVisibility();

    QRadioButton* option1_;
    QRadioButton* option2_;
    QLineEdit* day_;
    QGroupBox* group_;
    QComboBox* choice_;
    int result_ = 0;
};

// The dialog's one instance.
Tsimeform* simeform(QWidget* parent);
