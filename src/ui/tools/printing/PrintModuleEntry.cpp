// The printing module's entry: what the program calls once it has loaded the module (ui/tools/PrintModule.h).
#include <QPrintDialog>
#include <QPrinterInfo>

#include "tools/LedgerSheet.h"
#include "ui/tools/PrintModule.h"
#include "ui/tools/printing/PrinterSetupDialog.h"
#include "ui/tools/printing/Tprintform.h"

namespace {

// The window is created on the heap; with a parent, Qt's parent ownership deletes it along with
// the parent.
Tprintform* NewPrintWindow(QWidget* parent, QPageLayout::Orientation orientation) {
    return new Tprintform(parent, orientation);
}

void ShowLedger(Tprintform& window, const LedgerSheet& sheet) {
    window.SetLedger(sheet);
    // exec blocks until the user closes the preview, so the call returns only then.
    window.exec();
}

void ShowSheet(Tprintform& window, const PrintSheet& sheet) {
    window.SetSheet(sheet);
    window.exec();
}

bool PrintDialog(QWidget* parent, QPrinter* printer) {
    QPrintDialog d(printer, parent);
    return d.exec() == QDialog::Accepted;
}

bool PageSetupDialog(QWidget* parent, QPrinter* printer) {
    PrinterSetupDialog d(printer, QPrinterInfo::availablePrinterNames(), parent);
    return d.exec() == QDialog::Accepted;
}

}  // namespace

extern "C" const PrintModule* MimosaPrintModule() {
    // A function-local static is built on the first call and lives to the end of the program. The
    // pointer LoadPrintModule keeps therefore stays valid. extern "C" keeps the name unmangled for
    // resolve().
    static const PrintModule module{NewPrintWindow, ShowLedger, ShowSheet, PrintDialog, PageSetupDialog};
    return &module;
}
