/*
 * Lets the user choose a printer or PDF output, a paper size and an orientation for a QPrinter,
 * and writes them into the printer only on accept. The constructor lists the given printer names
 * plus a PDF entry whose data is an empty name, and preselects the printer's current setting.
 * ShowPaperSizes refills the paper list each time the printer choice changes, keeping the chosen
 * size where it can. Cancelling leaves the printer untouched.
 */
#include "ui/tools/printing/PrinterSetupDialog.h"

#include <algorithm>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Offered when the printer names no sizes of its own (a PDF file, or a printer that does not say).
const QPageSize::PageSizeId kCommonSizes[] = {QPageSize::A4,     QPageSize::A5,   QPageSize::B5,
                                              QPageSize::A3,     QPageSize::B4,   QPageSize::Postcard,
                                              QPageSize::Letter, QPageSize::Legal};

QString PdfEntryText() { return QStringLiteral("PDF ファイルに出力"); }

}  // namespace

PrinterSetupDialog::PrinterSetupDialog(QPrinter* printer, const QStringList& printerNames, QWidget* parent)
    : QDialog(parent), printer_(printer) {
    setWindowTitle(QStringLiteral("プリンタの設定"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    printerBox_ = new QComboBox(this);
    printerBox_->setObjectName(QStringLiteral("printerBox"));
    for (const QString& name : printerNames) printerBox_->addItem(name, name);
    // The empty data is what marks the PDF entry: both ShowPaperSizes and accept test for it.
    printerBox_->addItem(PdfEntryText(), QString());  // an empty name prints to a PDF file
    const bool toPdf = printer_->outputFormat() == QPrinter::PdfFormat;
    // findData gives -1 when the printer's name is not among the listed ones, and the next line
    // then falls back to the first entry. With names {"A", "B"} and PDF output, current is 3 - 1 =
    // 2.
    const int current = toPdf ? printerBox_->count() - 1 : printerBox_->findData(printer_->printerName());
    printerBox_->setCurrentIndex(current >= 0 ? current : 0);

    paperBox_ = new QComboBox(this);
    paperBox_->setObjectName(QStringLiteral("paperBox"));
    portrait_ = new QRadioButton(QStringLiteral("縦"), this);
    landscape_ = new QRadioButton(QStringLiteral("横"), this);
    (printer_->pageLayout().orientation() == QPageLayout::Landscape ? landscape_ : portrait_)
        ->setChecked(true);

    auto* printerGroup = new QGroupBox(QStringLiteral("プリンタ"), this);
    auto* printerForm = new QFormLayout(printerGroup);
    printerForm->addRow(QStringLiteral("プリンタ名:"), printerBox_);
    auto* paperGroup = new QGroupBox(QStringLiteral("用紙"), this);
    auto* paperForm = new QFormLayout(paperGroup);
    paperForm->addRow(QStringLiteral("サイズ:"), paperBox_);
    auto* orientationGroup = new QGroupBox(QStringLiteral("印刷の向き"), this);
    auto* orientationRow = new QVBoxLayout(orientationGroup);
    orientationRow->addWidget(portrait_);
    orientationRow->addWidget(landscape_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* lower = new QHBoxLayout;
    lower->addWidget(paperGroup, 1);
    lower->addWidget(orientationGroup);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerGroup);
    layout->addLayout(lower);
    layout->addWidget(buttons);

    // Fills the paper list once for the preselected printer; after that, each printer change
    // refills it.
    ShowPaperSizes();
    connect(printerBox_, &QComboBox::currentIndexChanged, this, [this] { ShowPaperSizes(); });
    setMinimumWidth(380);
}

void PrinterSetupDialog::ShowPaperSizes() {
    // On the first fill the list is empty, so the size comes from the printer's layout. Later
    // fills keep the size the user has picked across a change of printer.
    const QPageSize::PageSizeId wanted =
        paperBox_->count() > 0 ? static_cast<QPageSize::PageSizeId>(paperBox_->currentData().toInt())
                               : printer_->pageLayout().pageSize().id();
    QList<QPageSize> sizes;
    const QString name = printerBox_->currentData().toString();
    // The PDF entry, or a printer that reports no sizes, leaves sizes empty and falls back to the
    // common list.
    if (!name.isEmpty()) sizes = QPrinterInfo::printerInfo(name).supportedPageSizes();
    if (sizes.isEmpty())
        for (QPageSize::PageSizeId id : kCommonSizes) sizes.append(QPageSize(id));

    paperBox_->clear();
    for (const QPageSize& s : sizes)
        if (s.id() != QPageSize::Custom) paperBox_->addItem(s.name(), int(s.id()));
    int at = paperBox_->findData(int(wanted));
    // A wanted size the new printer does not offer is appended so the choice survives. For
    // example, B4 chosen, then a printer offering A4 and Letter gives the list A4, Letter, B4 with
    // B4 selected.
    if (at < 0 && wanted != QPageSize::Custom) {
        paperBox_->addItem(QPageSize(wanted).name(), int(wanted));
        at = paperBox_->count() - 1;
    }
    // When the wanted size is Custom and not found, at is -1 and the first entry is selected.
    paperBox_->setCurrentIndex(std::max(at, 0));
}

void PrinterSetupDialog::accept() {
    const QString name = printerBox_->currentData().toString();
    // Only the output format changes, so the last printer name is kept for a later switch back.
    if (name.isEmpty())
        printer_->setOutputFormat(QPrinter::PdfFormat);
    else if (name != printer_->printerName() || printer_->outputFormat() == QPrinter::PdfFormat)
        printer_->setPrinterName(name);
    // The index is -1 only when the list is empty, and then the printer's page size stays as it
    // was.
    if (paperBox_->currentIndex() >= 0)
        printer_->setPageSize(
            QPageSize(static_cast<QPageSize::PageSizeId>(paperBox_->currentData().toInt())));
    printer_->setPageOrientation(landscape_->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QDialog::accept();
}
