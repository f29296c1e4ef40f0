// Placeholder until the window lands; its owner replaces this file.
#include "ui/Commands.h"
#include "ui/Dialogs.h"
#include "ui/Tmainform.h"

void RunCsvExport(Tmainform& main) {
    AppDialogs().Tell(&main, "error", QStringLiteral("この機能はまだ使えません"));
}
