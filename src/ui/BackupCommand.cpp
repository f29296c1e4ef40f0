/*
 * Runs the main window's backup and restore commands, and at start-up finishes a restore that was
 * cut short, turning each report from the backup tools into a message. Backup first writes the
 * current closing day into the settings file, then asks for a folder and reports that write's
 * failure together with the copy failures. Restore asks for a folder and a confirmation, then
 * picks its message, and whether the program ends, from the report's status. FinishRestoreAtStart
 * returns false only when an interrupted restore could be neither completed nor undone.
 */
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "core/Clock.h"
#include "tools/Backup.h"
#include "ui/Commands.h"
#include "ui/Dialogs.h"
#include "ui/Tmainform.h"
#include "ui/UiText.h"

namespace {

const QString kAppTitle = QStringLiteral("ミモザ出納帳 2");
const QString kChooserCaption = QStringLiteral("フォルダーの参照");

// decodeName turns local file-name bytes into text for messages; it is the reverse of the
// encodeName applied to the chosen folders.
QString PathText(const std::filesystem::path& p) { return QFile::decodeName(p.string().c_str()); }

// A documents folder that does not exist would land in the chooser's name field; start at home instead.
QString DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

}  // namespace

// The main window has saved and reloaded the shown page before this runs.
void RunBackup(Tmainform& main) {
    // The backup's ini.ini carries the closing day in use now, not the one of the last closing.
    std::vector<FileError> failures;
    // This write happens before the folder chooser opens, so it stays done even if the chooser is
    // cancelled. Its failure is kept and reported along with the copy failures.
    if (MaybeError err = WriteClosingDay(main.ini(), main.settings())) failures.push_back(*err);

    // The time is read once, before the chooser opens, and is passed to MakeBackup.
    const std::tm now = Clock::Now();
    const QString chosen = AppDialogs().ExistingFolder(&main, kChooserCaption, DocumentsFolder());
    // An empty result means the chooser was cancelled.
    if (chosen.isEmpty()) return;

    BackupReport report = MakeBackup(main.folders().user, QFile::encodeName(chosen).toStdString(), now);
    // When the backup folder itself cannot be made, only this warning is shown.
    if (!report.folderCreated) {
        AppDialogs().Tell(&main, QStringLiteral("警告"),
                          QStringLiteral("この場所には保存できません。別の場所を指定してください。"),
                          Dialogs::Icon::Warning);
        return;
    }
    failures.insert(failures.end(), report.failures.begin(), report.failures.end());
    if (!failures.empty()) {
        // An incomplete copy is never reported as a backup, and never left under a backup's name.
        AppDialogs().Tell(&main, QStringLiteral("警告"),
                          QStringLiteral("\"") + PathText(report.target) +
                              QStringLiteral("\" フォルダにバックアップを作成できませんでした。次のファイルをコピーできませんでした。") +
                              FileErrorLines(failures),
                          Dialogs::Icon::Warning);
        return;
    }
    AppDialogs().Tell(&main, kAppTitle,
                      QStringLiteral("\"") + PathText(report.target) +
                          QStringLiteral("\" フォルダにバックアップを作成しました。"),
                      Dialogs::Icon::Information);
}

void RunRestore(Tmainform& main) {
    const QString chosen = AppDialogs().ExistingFolder(&main, kChooserCaption, DocumentsFolder());
    if (chosen.isEmpty()) return;
    // Nothing is read until the user confirms overwriting the current data.
    if (!AppDialogs().AskOkCancel(&main, QStringLiteral("確認"),
                                  QStringLiteral("バックアップデータを読み込みます。現在のデータはすべて上書きされますがよろしいですか？\r"
                                                 "読み込み後はソフトの再起動が必要です"))) {
        return;
    }
    RestoreReport report = RestoreBackup(QFile::encodeName(chosen).toStdString(), main.folders().user);
    // Every status returns from its own case, so no message follows the switch.
    switch (report.status) {
        case RestoreStatus::NotABackup:
            AppDialogs().Tell(&main, QStringLiteral("警告"), QStringLiteral("データが存在しません"),
                              Dialogs::Icon::Warning);
            return;
        case RestoreStatus::Unchanged:
            AppDialogs().Tell(&main, QStringLiteral("警告"),
                              QStringLiteral("バックアップデータを読み込めませんでした。現在のデータは変更されていません。") +
                                  FileErrorLines(report.failures),
                              Dialogs::Icon::Warning);
            return;
        case RestoreStatus::Unfinished:
            AppDialogs().Tell(&main, QStringLiteral("error"),
                              QStringLiteral("バックアップデータの読み込みが途中で失敗し、ここでは元に戻せませんでした。"
                                             "次の起動時に、読み込み前のデータに戻すか読み込みを完了します。") +
                                  FileErrorLines(report.failures),
                              Dialogs::Icon::Error);
            // The files on disk no longer match the window's state: end without writing over them.
            main.EndWithoutClosing();
            return;
        case RestoreStatus::Restored:
            // A restore that finished but could not confirm its writes shows the warning first and
            // then the completion message.
            if (!report.failures.empty()) {
                AppDialogs().Tell(&main, QStringLiteral("警告"),
                                  QStringLiteral("データは読み込みましたが、ディスクへの書き込みを確認できませんでした。") +
                                      FileErrorLines(report.failures),
                                  Dialogs::Icon::Warning);
            }
            AppDialogs().Tell(&main, kAppTitle, QStringLiteral("データ読み込み完了。ソフトを再起動してください。"),
                              Dialogs::Icon::Information);
            // As in the unfinished case, ending without closing keeps the window from writing its
            // older state over the restored files.
            main.EndWithoutClosing();
            return;
    }
}

bool FinishRestoreAtStart(Tmainform& main) {
    // Runs at start-up; None means no restore was left interrupted.
    RecoveryReport r = FinishInterruptedRestore(main.folders().user);
    switch (r.outcome) {
        case InterruptedRestore::None:
            return true;
        case InterruptedRestore::Completed:
            // Any failures gathered while completing or undoing are listed, even though the
            // outcome is shown as information.
            AppDialogs().Tell(&main, kAppTitle,
                              QStringLiteral("前回のバックアップデータの読み込みは途中で終了していましたが、"
                                             "最後まで完了しました。データはバックアップの内容になっています。") +
                                  FileErrorLines(r.failures),
                              Dialogs::Icon::Information);
            return true;
        case InterruptedRestore::Undone:
            AppDialogs().Tell(&main, kAppTitle,
                              QStringLiteral("前回のバックアップデータの読み込みは途中で終了していたため、取り消しました。"
                                             "データは読み込み前のままです。") +
                                  FileErrorLines(r.failures),
                              Dialogs::Icon::Information);
            return true;
        // Failed falls through to the error message below, the only path that returns false.
        case InterruptedRestore::Failed:
            break;
    }
    AppDialogs().Tell(&main, QStringLiteral("error"),
                      QStringLiteral("前回途中で終了したバックアップデータの読み込みを元に戻せませんでした。"
                                     "データが混ざらないよう、ソフトを終了します。") +
                          FileErrorLines(r.failures),
                      Dialogs::Icon::Error);
    return false;
}
