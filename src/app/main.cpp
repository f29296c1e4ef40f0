// Program entry: single instance, application set-up, the main window.
#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <utility>

#include "app/CommandLine.h"
#include "core/Folders.h"
#include "ui/common/AppSetup.h"
#include "ui/common/Dialogs.h"
#include "ui/common/UserFolderLock.h"
#include "ui/main/Tmainform.h"

namespace {

// With MIMOSA_STARTUP_TRACE set, each start-up phase prints its end on the monotonic clock (ms) to stderr,
// so bench/startup.sh can line it up with the moment the window is mapped.
void Mark(const char* phase) {
    static const bool on = std::getenv("MIMOSA_STARTUP_TRACE") != nullptr;
    if (!on) return;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::fprintf(stderr, "startup %-22s %.3f\n", phase, ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    Mark("main");
    if (const int answered = AnswerCommandLine(argc, argv); answered >= 0) return answered;
    QApplication app(argc, argv);
    Mark("QApplication");
    SetUpApplication(app);
    Mark("SetUpApplication");

    MaybeError locationError;
    Folders folders = ResolveFolders(QCoreApplication::applicationDirPath().toStdString(), &locationError);
    // The lock is held on the user folder, so the folder is made first; a folder that cannot be made is
    // named, with the reason, by the refusal to start.
    (void)EnsureFolder(folders.user);
    const std::unique_ptr<SingleInstance> lock = LockUserFolder(folders.user);
    if (!lock) return 1;

    Tmainform form(std::move(folders));
    // The chosen place could not be read: the user hears why the ledger opens in the default place.
    if (locationError) AppDialogs().FileFailure(nullptr, *locationError);
    if (!form.FormCreate()) return 1;
    Mark("FormCreate");
    // Once the main window is on screen: the conflict copies a sync program left are merged, then the fixed
    // costs that came due are asked about (a posting the other computer made is found among the merged
    // lines), then changes made from outside are watched for.
    QObject::connect(&form, &Tmainform::firstPainted, &form, [&form] {
        Mark("first paint");
        form.LookAtSharedFiles();
        form.FixedCostCheck();
        form.ledger().StartWatching();
    });
    form.show();
    form.activateWindow();
    Mark("show");
    QTimer::singleShot(0, [] { Mark("first events handled"); });
    return app.exec();
}
