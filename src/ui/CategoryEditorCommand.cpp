#include <QPointer>

#include "ui/Commands.h"
#include "ui/THIMOKUForm.h"
#include "ui/Tmainform.h"

bool RunCategoryEditor(Tmainform& main) {
    // One editor for the program's life; its table is reloaded from the file at every opening.
    static QPointer<THIMOKUForm> editor;
    if (!editor) editor = new THIMOKUForm(&main);
    return editor->Execute(main.folders().user / "setting.dat", main.categories(), main.pictures(), main.settings());
}
