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
    if (MaybeError err = WriteClosingDay(main.ini(), main.settings())) failures.push_back(*err);

    const std::tm now = Clock::Now();
    const QString chosen = AppDialogs().ExistingFolder(&main, kChooserCaption, DocumentsFolder());
    if (chosen.isEmpty()) return;

    BackupReport report = MakeBackup(main.folders().user, QFile::encodeName(chosen).toStdString(), now);
    if (!report.folderCreated) {
        AppDialogs().Tell(&main, QStringLiteral("警告"),
                          QStringLiteral("この場所には保存できません。別の場所を指定してください。"),
                          Dialogs::Icon::Warning);
        return;
    }
    failures.insert(failures.end(), report.failures.begin(), report.failures.end());
    if (!failures.empty()) {
        // An incomplete copy is never reported as a backup.
        AppDialogs().Tell(&main, QStringLiteral("警告"),
                          QStringLiteral("\"") + PathText(report.target) +
                              QStringLiteral("\" フォルダへのバックアップは不完全です。次のファイルをコピーできませんでした。") +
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
    if (!AppDialogs().AskOkCancel(&main, QStringLiteral("確認"),
                                  QStringLiteral("バックアップデータを読み込みます。現在のデータはすべて上書きされますがよろしいですか？\r"
                                                 "読み込み後はソフトの再起動が必要です"))) {
        return;
    }
    RestoreReport report = RestoreBackup(QFile::encodeName(chosen).toStdString(), main.folders().user);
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
        case RestoreStatus::PartlyRestored:
            AppDialogs().Tell(&main, QStringLiteral("error"),
                              QStringLiteral("バックアップデータの読み込みが途中で失敗し、元に戻せませんでした。"
                                             "置き換え前のファイルは次のフォルダに残しています。\n") +
                                  PathText(report.keptFolder) + FileErrorLines(report.failures),
                              Dialogs::Icon::Error);
            // The files on disk no longer match the window's state: end without writing over them.
            main.EndWithoutClosing();
            return;
        case RestoreStatus::Restored:
            if (!report.failures.empty()) {
                AppDialogs().Tell(&main, QStringLiteral("警告"),
                                  QStringLiteral("データは読み込みましたが、ディスクへの書き込みを確認できませんでした。") +
                                      FileErrorLines(report.failures),
                                  Dialogs::Icon::Warning);
            }
            AppDialogs().Tell(&main, kAppTitle, QStringLiteral("データ読み込み完了。ソフトを再起動してください。"),
                              Dialogs::Icon::Information);
            main.EndWithoutClosing();
            return;
    }
}
