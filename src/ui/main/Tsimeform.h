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

    // The closing day (0 = calendar month) and, for the 15th, whether the 16th starts next month's period.
    struct Choice {
        int closingDay = 0;
        bool sime15before = true;
    };
    // Shows the dialog on the current choice and returns the one the user decided on.
    Choice Execute(Choice current);
    QComboBox* choiceBox() const { return choice_; }
    QGroupBox* choiceGroup() const { return group_; }
    QRadioButton* option1() const { return option1_; }
    QRadioButton* option2() const { return option2_; }
    QLineEdit* dayField() const { return day_; }
    void DecideClick();

protected:
    void reject() override {}  // no way to cancel

private:
    void Prepare(int closingDay);
    void UpdateChoiceVisibility();

    QRadioButton* option1_;
    QRadioButton* option2_;
    QLineEdit* day_;
    QGroupBox* group_;
    QComboBox* choice_;
    int result_ = 0;
};
