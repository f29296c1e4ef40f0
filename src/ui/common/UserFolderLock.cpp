/*
 * Takes the single-instance lock on the user folder and returns it only when acquired. Otherwise
 * it shows an error dialog and returns nullptr.
 */
#include "ui/common/UserFolderLock.h"

#include "ui/common/Dialogs.h"
#include "ui/common/UiText.h"

std::unique_ptr<SingleInstance> LockUserFolder(const std::filesystem::path& userDir) {
    auto lock = std::make_unique<SingleInstance>(userDir);
    switch (lock->status()) {
        case SingleInstance::Status::Acquired:
            return lock;
        case SingleInstance::Status::HeldElsewhere:
            AppDialogs().Error(nullptr, QStringLiteral("このプログラムは２重起動出来ません"));
            return nullptr;
        case SingleInstance::Status::Failed:
            break;
    }
    // Only the Failed case reaches here; the message names the folder and the reason from the
    // lock's own error.
    AppDialogs().Error(nullptr,
                       QStringLiteral("フォルダ %1 をロックできないため、起動できません。\n理由: %2")
                           .arg(QString::fromStdString(lock->error().path), FileReasonText(lock->error())));
    return nullptr;
}
