#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPrinter;
class QRadioButton;

// Printer set-up: the printer (or a PDF file), the paper size and the orientation. The choice reaches the
// printer only when the user confirms.
class PrinterSetupDialog : public QDialog {
    Q_OBJECT
public:
    // printerNames: the system's printers; a PDF file is always offered as well.
    PrinterSetupDialog(QPrinter* printer, const QStringList& printerNames, QWidget* parent = nullptr);

    QComboBox* printerBox() const { return printerBox_; }
    QComboBox* paperBox() const { return paperBox_; }
    QRadioButton* portraitButton() const { return portrait_; }
    QRadioButton* landscapeButton() const { return landscape_; }

    void accept() override;

private:
    // Fills the paper list with what the chosen printer takes, keeping the chosen size where it can.
    void ShowPaperSizes();

    QPrinter* printer_;
    QComboBox* printerBox_;
    QComboBox* paperBox_;
    QRadioButton* portrait_;
    QRadioButton* landscape_;
};
