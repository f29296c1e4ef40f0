#pragma once

#include <future>
#include <memory>

#include <QDialog>
#include <QImage>
#include <QPageLayout>
#include <QString>

#include "tools/LedgerSheet.h"
#include "tools/TKiriSGridPrinter.h"
#include "ui/tools/PrintSheet.h"

class QLabel;
class QPdfWriter;
class QPrinter;
class QPushButton;
class QScrollArea;

// The print preview of the month ledger: one page at a time from a hidden six-column sheet, printed through
// the grid page printer on the chosen printer (a CUPS printer, or a PDF file). The printer is made on a
// worker thread, since asking the print system can take long; until it is there the preview is laid out for a
// PDF writer with a PDF printer's page, and laid out again should the printer's page differ. It previews and
// prints other tables the same way (SetSheet).
class Tprintform : public QDialog {
    Q_OBJECT
public:
    // orientation: the paper's until the user sets up another.
    explicit Tprintform(QWidget* parent = nullptr,
                        QPageLayout::Orientation orientation = QPageLayout::Portrait);
    ~Tprintform() override;

    // Fills the hidden sheet and the title; the next opening starts at page 1.
    void SetLedger(const LedgerSheet& sheet);
    void SetSheet(const PrintSheet& sheet);

    const PrintGrid& StringGrid1() const { return grid_; }
    TKiriSGridPrinter& KiriSGridPrinter1() { return gridPrinter_; }
    // Waits for the printer if it is still being made.
    QPrinter& Printer();
    const QString& Title() const { return title_; }
    // The picture of the current page, as the scrolling area shows it.
    const QImage& PagePicture() const { return page_; }
    QLabel* Image1() const { return image1_; }
    QScrollArea* ScrollBox() const { return scroll_; }
    QPushButton* Button1() const { return button1_; }  // 前のページ
    QPushButton* Button2() const { return button2_; }  // 次のページ
    QPushButton* Button3() const { return button3_; }  // 印刷
    QPushButton* Button4() const { return button4_; }  // 閉じる
    QPushButton* Button5() const { return button5_; }  // プリンタ設定

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormShow();
    // Lays the sheet out for the printer, draws page 1 and shows it.
    void ShowPreview();
    // Takes the printer from the worker (waiting for it) and lays the preview out for it if its page differs.
    void AdoptPrinter();
    void ShowPicture();
    // The shown pixmap shares the picture's pixels; it lets go of them first, so the next page is drawn in
    // place instead of into a copy.
    void ReleasePicture();
    void UpdateButtons();
    void KiriSGridPrinter1EndPage(TKiriSGridPrinter& sender);
    void KiriSGridPrinter1DrawCell(int aCol, int aRow, const QRect& rect);

    std::unique_ptr<QPdfWriter> standIn_;
    std::future<std::unique_ptr<QPrinter>> comingPrinter_;
    std::unique_ptr<QPrinter> printer_;
    PrintGrid grid_;
    TKiriSGridPrinter gridPrinter_;
    QString title_;
    std::vector<QString> headings_;    // written into the heading row when the window shows
    std::vector<bool> figureColumns_;  // right-aligned under the heading
    bool lineBreaks_ = false;          // cells may hold more than one line
    QString offeredPdf_;               // the PDF file name last offered, replaced when the month changes
    QImage page_;
    bool centred_ = false;

    QPushButton* button1_;
    QPushButton* button2_;
    QPushButton* button5_;
    QPushButton* button3_;
    QPushButton* button4_;
    QScrollArea* scroll_;
    QLabel* image1_;
};
