#include "ui/categories/CategoryCommands.h"

#include "ui/categories/THIMOKUForm.h"
#include "ui/main/Tmainform.h"

bool RunCategoryEditor(Tmainform& main) {
    return main.categoryEditor()->Execute(main.folders().user / "setting.dat", main.categories(),
                                          main.pictures(), main.settings());
}
