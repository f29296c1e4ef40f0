/*
 * Prints the ledger of the shown accounting month. It loads every stored line of the period,
 * builds a sheet from those lines and the category list, and hands the sheet to one preview window
 * that is kept across calls.
 */
#include <vector>

#include <QPointer>

#include "core/AccountingPeriod.h"
#include "core/MonthFile.h"
#include "tools/LedgerSheet.h"
#include "ui/Commands.h"
#include "ui/Dialogs.h"
#include "ui/Tmainform.h"
#include "ui/Tprintform.h"
#include "ui/UiText.h"

void RunPrintLedger(Tmainform& main) {
    const Settings& settings = main.settings();
    const AccountingPeriod period = PeriodOf(main.shownDate(), settings.closingDay, settings.sime15before);
    std::vector<std::string> lines;
    if (const MaybeError error = LoadPeriodLines(main.folders().data, period, settings.closingDay, lines)) {
        // A month that cannot be read whole is not printed in part.
        AppDialogs().Tell(&main, QStringLiteral("error"), FileErrorText(*error), Dialogs::Icon::Error);
        return;
    }
    const LedgerSheet sheet = BuildLedgerSheet(lines, main.categories(), period.namingDate);

    // One preview window for the program's life; each opening starts again at page 1.
    static QPointer<Tprintform> printform;
    if (!printform) printform = new Tprintform(&main);
    printform->SetLedger(sheet);
    printform->exec();
}
