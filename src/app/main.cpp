// Program entry: single instance, application set-up, the main window.
#include <QApplication>

#include "core/Folders.h"
#include "core/SingleInstance.h"
#include "ui/AppSetup.h"
#include "ui/Dialogs.h"
#include "ui/Tmainform.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SetUpApplication(app);

    SingleInstance instance("jlpzreil86");
    if (!instance.Acquired()) {
        AppDialogs().Tell(nullptr, QStringLiteral("error"), QStringLiteral("このプログラムは２重起動出来ません"),
                          Dialogs::Icon::Error);
        return 1;
    }

    Tmainform form(ResolveFolders(QCoreApplication::applicationDirPath().toStdString()));
    if (!form.FormCreate()) return 1;
    form.show();
    form.activateWindow();
    return app.exec();
}
