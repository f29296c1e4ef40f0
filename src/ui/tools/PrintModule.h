#pragma once

#include <QPageLayout>

struct LedgerSheet;
struct PrintSheet;
class QPrinter;
class QString;
class QWidget;
class Tprintform;

// Printing (the print preview window and Qt's print support) is a module of its own, mimosa-ledger-print.so
// beside the program, loaded the first time something is printed: a start that prints nothing does not load
// Qt's print support. A program with the printing linked in (the tests, the benchmarks) uses it as it is.
struct PrintModule {
    // A preview window, its paper laid as given until the user sets up another.
    Tprintform* (*newPrintWindow)(QWidget* parent, QPageLayout::Orientation orientation);
    // Shows the month ledger, or another table, in the window until the user closes it.
    void (*showLedger)(Tprintform& window, const LedgerSheet& sheet);
    void (*showSheet)(Tprintform& window, const PrintSheet& sheet);
    bool (*printDialog)(QWidget* parent, QPrinter* printer);
    bool (*pageSetupDialog)(QWidget* parent, QPrinter* printer);
};

// The module, loaded on the first call; null when it cannot be loaded, with the reason in *why.
const PrintModule* LoadPrintModule(QString* why = nullptr);
// The same, telling the user over parent when it cannot be loaded.
const PrintModule* LoadPrintModuleOrTell(QWidget* parent);
