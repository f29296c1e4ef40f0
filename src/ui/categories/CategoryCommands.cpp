#include "ui/categories/CategoryCommands.h"

#include "ui/categories/THIMOKUForm.h"
#include "ui/common/Dialogs.h"
#include "ui/common/TextCodec.h"
#include "ui/main/Ledger.h"

void RunCategoryEditor(Ledger& ledger, THIMOKUForm& editor, QWidget* parent) {
    ledger.CommitEdits();
    // A file the editor could not read has been reported once already and holds nothing new.
    if (!editor.Execute(ledger.folders().user / "setting.dat", ledger.categories(), ledger.pictures(),
                        ledger.settings()))
        return;
    if (auto why = ledger.ReloadCategories()) AppDialogs().Error(parent, FromUtf8(*why));
}
