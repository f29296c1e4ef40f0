#pragma once

#include <QString>

#include "ui/common/SkinnedDialog.h"

class QLabel;
class QPushButton;
class QRadioButton;

// The CSV export options: which sign convention the file uses. The result is the chosen mode (1 to 3) on
// "実行" or Enter, -1 on "キャンセル" or Esc. The window lives for the whole run, so the last choice stays.
class Tsaveform : public SkinnedDialog {
    Q_OBJECT
public:
    explicit Tsaveform(QWidget* parent = nullptr);

    // The message shown above the choices; copied into the label when the window shows.
    void SetMessage(const QString& text) { message_ = text; }
    // Shows the window modally and returns its result.
    int Execute();

    QLabel* Label3() const { return Label3_; }
    QRadioButton* RadioButton(int mode) const;
    QPushButton* RunButton() const { return SpeedButton1_; }
    QPushButton* CancelButton() const { return SpeedButton2_; }

public slots:
    void SpeedButton1Click();
    void SpeedButton2Click();
    void reject() override { done(-1); }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString message_;
    QLabel* Label3_;
    QRadioButton* RadioButton1_;
    QRadioButton* RadioButton2_;
    QRadioButton* RadioButton3_;
    QPushButton* SpeedButton1_;
    QPushButton* SpeedButton2_;
};
