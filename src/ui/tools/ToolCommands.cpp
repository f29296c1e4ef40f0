#include "ui/tools/ToolCommands.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <vector>

#include "core/AccountingPeriod.h"
#include "core/Clock.h"
#include "core/MonthFile.h"
#include "tools/Backup.h"
#include "tools/CsvExport.h"
#include "tools/LedgerSheet.h"
#include "ui/common/Dialogs.h"
#include "ui/common/ProgressWindow.h"
#include "ui/common/TextCodec.h"
#include "ui/common/UiText.h"
#include "ui/main/Ledger.h"
#include "ui/main/LedgerErrors.h"
#include "ui/tools/PrintModule.h"
#include "ui/tools/Tfindform.h"
#include "ui/tools/Tsaveform.h"

namespace {

const QString kChooserCaption = QStringLiteral("フォルダーの参照");

QString PathText(const std::filesystem::path& p) { return QFile::decodeName(p.string().c_str()); }

// A documents folder that does not exist would land in the chooser's name field; start at home instead.
QString DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

}  // namespace

void RunBackup(Ledger& ledger, QWidget* parent) {
    if (!TellPageResult(parent, ledger.SaveAndReloadPage())) return;
    // The backup's ini.ini carries the closing day in use now, not the one of the last closing.
    std::vector<FileError> failures;
    if (MaybeError err = WriteClosingDay(ledger.ini(), ledger.settings())) failures.push_back(*err);

    const std::tm now = Clock::Now();
    const QString chosen = AppDialogs().ExistingFolder(parent, kChooserCaption, DocumentsFolder());
    if (chosen.isEmpty()) return;

    // The copy and its flushes run on a worker; the progress window keeps every other window still meanwhile,
    // so nothing is saved half way through the copy.
    BackupReport report;
    const std::filesystem::path user = ledger.folders().user, into = QFile::encodeName(chosen).toStdString();
    ProgressWindow progress(parent, QStringLiteral("バックアップ作成"),
                            QStringLiteral("バックアップを作成しています…"));
    progress.Run([&](WorkProgress& p) {
        report = MakeBackup(user, into, now, [&p](size_t copied, size_t total) {
            p.total = total;
            p.done = copied;
        });
    });
    if (!report.folderCreated) {
        AppDialogs().Warn(parent, QStringLiteral("この場所には保存できません。別の場所を指定してください。"));
        return;
    }
    failures.insert(failures.end(), report.failures.begin(), report.failures.end());
    if (!failures.empty()) {
        // An incomplete copy is never reported as a backup, and never left under a backup's name.
        AppDialogs().Warn(
            parent,
            QStringLiteral("\"") + PathText(report.target) +
                QStringLiteral(
                    "\" "
                    "フォルダにバックアップを作成できませんでした。次のファイルをコピーできませんでした。") +
                FileErrorLines(failures));
        return;
    }
    AppDialogs().Tell(parent, Dialogs::kAppTitle,
                      QStringLiteral("\"") + PathText(report.target) +
                          QStringLiteral("\" フォルダにバックアップを作成しました。"),
                      Dialogs::Icon::Information);
}

bool RunRestore(Ledger& ledger, Tfindform* search, QWidget* parent) {
    const QString chosen = AppDialogs().ExistingFolder(parent, kChooserCaption, DocumentsFolder());
    if (chosen.isEmpty()) return false;
    if (!AppDialogs().Confirm(
            parent,
            QStringLiteral(
                "バックアップデータを読み込みます。現在のデータはすべて上書きされますがよろしいですか？\r"
                "読み込み後はソフトの再起動が必要です"))) {
        return false;
    }
    if (search) search->AwaitIndex();  // no search index is still reading the files the restore replaces
    // Like the backup, the copy runs on a worker behind a window that keeps every other window still.
    RestoreReport report;
    const std::filesystem::path from = QFile::encodeName(chosen).toStdString(), user = ledger.folders().user;
    ProgressWindow progress(parent, QStringLiteral("バックアップ読み込み"),
                            QStringLiteral("バックアップデータを読み込んでいます…"));
    progress.Run([&](WorkProgress&) { report = RestoreBackup(from, user); });
    switch (report.status) {
        case RestoreStatus::NotABackup:
            AppDialogs().Warn(parent, QStringLiteral("データが存在しません"));
            return false;
        case RestoreStatus::Unchanged:
            AppDialogs().Warn(
                parent, QStringLiteral(
                            "バックアップデータを読み込めませんでした。現在のデータは変更されていません。") +
                            FileErrorLines(report.failures));
            return false;
        case RestoreStatus::Unfinished:
            AppDialogs().Error(
                parent,
                QStringLiteral("バックアップデータの読み込みが途中で失敗し、ここでは元に戻せませんでした。"
                               "次の起動時に、読み込み前のデータに戻すか読み込みを完了します。") +
                    FileErrorLines(report.failures));
            // The files on disk no longer match the ledger's state: end without writing over them.
            return true;
        case RestoreStatus::Restored:
            if (!report.failures.empty()) {
                AppDialogs().Warn(
                    parent,
                    QStringLiteral("データは読み込みましたが、ディスクへの書き込みを確認できませんでした。") +
                        FileErrorLines(report.failures));
            }
            AppDialogs().Tell(parent, Dialogs::kAppTitle,
                              QStringLiteral("データ読み込み完了。ソフトを再起動してください。"),
                              Dialogs::Icon::Information);
            return true;
    }
    return false;
}

bool FinishRestoreAtStart(const Folders& folders, QWidget* parent) {
    RecoveryReport r = FinishInterruptedRestore(folders.user);
    switch (r.outcome) {
        case InterruptedRestore::None:
            return true;
        case InterruptedRestore::Completed:
            AppDialogs().Tell(
                parent, Dialogs::kAppTitle,
                QStringLiteral("前回のバックアップデータの読み込みは途中で終了していましたが、"
                               "最後まで完了しました。データはバックアップの内容になっています。") +
                    FileErrorLines(r.failures),
                Dialogs::Icon::Information);
            return true;
        case InterruptedRestore::Undone:
            AppDialogs().Tell(
                parent, Dialogs::kAppTitle,
                QStringLiteral("前回のバックアップデータの読み込みは途中で終了していたため、取り消しました。"
                               "データは読み込み前のままです。") +
                    FileErrorLines(r.failures),
                Dialogs::Icon::Information);
            return true;
        case InterruptedRestore::Failed:
            break;
    }
    AppDialogs().Error(parent,
                       QStringLiteral("前回途中で終了したバックアップデータの読み込みを元に戻せませんでした。"
                                      "データが混ざらないよう、ソフトを終了します。") +
                           FileErrorLines(r.failures));
    return false;
}

namespace {

// The rows of the shown accounting month as the chosen mode writes them, to a file the user names.
void ExportShownMonth(Ledger& ledger, Tsaveform& form, QWidget* parent) {
    const Settings& s = ledger.settings();
    const AccountingPeriod period = PeriodOf(ledger.shownDate(), s.closingDay, s.sime15before);
    std::vector<std::string> lines;
    if (MaybeError err = LoadPeriodLines(ledger.folders().data, period, s.closingDay, lines)) {
        // A month that cannot be read whole is not exported in part.
        AppDialogs().FileFailure(parent, *err);
        return;
    }

    form.SetMessage(FromUtf8(ExportMessage(period)));
    const int mode = form.Execute();
    if (mode < 1 || mode > 3) return;

    const std::vector<std::string> rows =
        ConvertExportRows(lines, static_cast<ExportMode>(mode), ledger.categories());
    SaveCsvRows(ledger.folders().user, ExportFileName(period), rows, parent);
}

}  // namespace

void SaveCsvRows(const std::filesystem::path& userDir, const std::string& fileName,
                 const std::vector<std::string>& rows, QWidget* parent) {
    const QString startPath = QFile::decodeName((userDir / fileName).string().c_str());
    const QString target = AppDialogs().SaveFileName(parent, QStringLiteral("名前を付けて保存"), startPath,
                                                     QStringLiteral("CSVファイル(*.csv)"));
    if (target.isEmpty()) return;
    // An export written over a month file or a settings file would replace the user's data with its rows.
    if (auto own = OwnFileAt(QFile::encodeName(target).toStdString(), userDir)) {
        AppDialogs().Warn(
            parent,
            QStringLiteral("\"") + QFile::decodeName(own->string().c_str()) +
                QStringLiteral(
                    "\" はこのソフトのデータファイルです。書き出し先には別のファイルを指定してください。"));
        return;
    }
    if (MaybeError err = WriteExportFile(QFile::encodeName(target).toStdString(), rows))
        AppDialogs().FileFailure(parent, *err);
}

void RunCsvExport(Ledger& ledger, Tsaveform& options, QWidget* parent) {
    if (!TellPageResult(parent, ledger.SaveAndReloadPage())) return;
    ExportShownMonth(ledger, options, parent);
    TellFileError(parent, ledger.LoadPage());
}

void RunPrintLedger(Ledger& ledger, Tprintform& window, QWidget* parent) {
    if (!TellPageResult(parent, ledger.SaveAndReloadPage())) return;
    const Settings& settings = ledger.settings();
    const AccountingPeriod period = PeriodOf(ledger.shownDate(), settings.closingDay, settings.sime15before);
    std::vector<std::string> lines;
    if (const MaybeError error = LoadPeriodLines(ledger.folders().data, period, settings.closingDay, lines)) {
        AppDialogs().FileFailure(parent, *error);
        return;
    }
    const LedgerSheet sheet = BuildLedgerSheet(lines, ledger.categories(), period.namingDate);
    // The window came from the printing module, so it is loaded.
    LoadPrintModule()->showLedger(window, sheet);
}

void RunSearch(Tfindform& search) { search.Find1Click(); }
