/*
 * Carries out the choice made in the データの場所 window. RunDataLocation shows Tlocationform and hands
 * the choice to Move or Switch. Each picks a folder, refuses the current one and asks for
 * confirmation. Each then saves this run's page and settings, and only after that records the new
 * folder with WriteLedgerLocation and asks for a restart. Move copies the ledger under a progress
 * window, and switches instead when the folder already holds a ledger. True comes back only from
 * KeepChoice after the location has been recorded.
 */
#include "ui/sync/SyncCommands.h"

#include <QDir>
#include <QFile>

#include <filesystem>

#include "core/LedgerLocation.h"
#include "core/LedgerMove.h"
#include "core/Settings.h"
#include "ui/common/Dialogs.h"
#include "ui/common/ProgressWindow.h"
#include "ui/common/UiText.h"
#include "ui/main/Ledger.h"
#include "ui/main/LedgerErrors.h"
#include "ui/sync/Tlocationform.h"

namespace fs = std::filesystem;

namespace {

// Both conversions go through QFile's local encoding, so a path round-trips through QString
// unchanged.
QString PathText(const fs::path& p) { return QFile::decodeName(p.string().c_str()); }
fs::path PathOf(const QString& s) { return fs::path(QFile::encodeName(s).toStdString()); }

bool SameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // The error_code overload does not throw; a failed check counts as a different folder.
    return fs::equivalent(a, b, ec);
}

// What this run holds goes to disk first: the page, and the settings a closing would write.
bool SaveEverything(Ledger& ledger, QWidget* parent) {
    // A failed page save stops before the settings are written, and false tells the caller not to
    // go on.
    if (!TellFileError(parent, ledger.SavePage())) return false;
    return TellFileError(parent, WriteSettingsAtClose(ledger.ini(), ledger.settings()));
}

bool KeepChoice(const fs::path& folder, QWidget* parent, const QString& done) {
    // When recording fails, nothing has moved: false keeps the program running on the old place.
    if (MaybeError e = WriteLedgerLocation(folder)) {
        AppDialogs().Warn(parent,
                          QStringLiteral("データの場所を記録できませんでした。いまの場所のまま続けます。") +
                              FileErrorLines({*e}));
        return false;
    }
    AppDialogs().Tell(parent, Dialogs::kAppTitle, done + QStringLiteral("ソフトを再起動してください。"),
                      Dialogs::Icon::Information);
    return true;
}

bool SwitchTo(Ledger& ledger, const fs::path& folder, QWidget* parent) {
    // The message lines are separated by \r.
    if (!AppDialogs().Confirm(
            parent, QStringLiteral("次のフォルダーの家計簿に切り替えます。よろしいですか？\r") +
                        PathText(folder) + QStringLiteral("\r切り替えたあとはソフトの再起動が必要です")))
        return false;
    // Saved before the switch is recorded, so nothing of this run is lost when the program ends
    // without its closing steps.
    if (!SaveEverything(ledger, parent)) return false;
    return KeepChoice(folder, parent, QStringLiteral("家計簿を切り替えました。"));
}

bool Switch(Ledger& ledger, QWidget* parent) {
    const QString chosen =
        AppDialogs().ExistingFolder(parent, QStringLiteral("家計簿のあるフォルダー"), QDir::homePath());
    // An empty result means the folder dialog was cancelled.
    if (chosen.isEmpty()) return false;
    const fs::path folder = PathOf(chosen);
    if (SameFolder(folder, ledger.folders().user)) {
        AppDialogs().Warn(parent, QStringLiteral("いまのデータの場所です。"));
        return false;
    }
    // Switching needs a folder that already holds a ledger; HoldsLedger makes that check.
    if (!HoldsLedger(folder)) {
        AppDialogs().Warn(
            parent, QStringLiteral("選んだフォルダーには家計簿がありません"
                                   "（setting.dat と data フォルダーのあるフォルダーを選んでください）。"));
        return false;
    }
    return SwitchTo(ledger, folder, parent);
}

bool Move(Ledger& ledger, QWidget* parent) {
    const QString chosen =
        AppDialogs().ExistingFolder(parent, QStringLiteral("データの移動先"), QDir::homePath());
    if (chosen.isEmpty()) return false;
    const fs::path folder = PathOf(chosen), user = ledger.folders().user;
    if (SameFolder(folder, user)) {
        AppDialogs().Warn(parent, QStringLiteral("いまのデータの場所です。"));
        return false;
    }
    if (HoldsLedger(folder)) {
        // The other computer's ledger, most likely: use it rather than mix two ledgers in one folder.
        if (AppDialogs().AskYesNo(parent, Dialogs::kConfirm,
                                  QStringLiteral("選んだフォルダーにはすでに家計簿があります。"
                                                 "この家計簿に切り替えますか？")))
            return SwitchTo(ledger, folder, parent);
        // Declining leaves everything as it was.
        return false;
    }
    if (!AppDialogs().Confirm(
            parent, QStringLiteral("すべてのデータを次のフォルダーに移します。よろしいですか？\r") +
                        PathText(folder) + QStringLiteral("\r移したあとはソフトの再起動が必要です")))
        return false;
    // Saved first so the copy carries this run's latest page and settings.
    if (!SaveEverything(ledger, parent)) return false;

    // Every file is copied and read back before the new place counts; the old place is left as it is.
    LedgerCopyReport report;
    ProgressWindow progress(parent, QStringLiteral("データの移動"), QStringLiteral("データを移しています…"));
    progress.Run([&](WorkProgress& p) {
        // The copy callback writes the counts into the shared WorkProgress, which the window
        // shows.
        report = CopyLedger(user, folder, [&p](size_t copied, size_t total) {
            p.total = total;
            p.done = copied;
        });
    });
    switch (report.status) {
        case LedgerCopyStatus::Copied:
            return KeepChoice(
                folder, parent,
                QStringLiteral("データを移しました。もとの場所のデータはそのまま残っています。"));
        case LedgerCopyStatus::SameFolder:
            AppDialogs().Warn(parent, QStringLiteral("いまのデータの場所です。"));
            return false;
        case LedgerCopyStatus::TargetHoldsFiles: {
            QString text = QStringLiteral(
                "選んだフォルダーには家計簿のファイルがすでにあります。"
                "データは移していません。");
            // Each clashing path goes on its own line under the message.
            for (const fs::path& p : report.clashes) text += QStringLiteral("\n") + PathText(p);
            AppDialogs().Warn(parent, text);
            return false;
        }
        case LedgerCopyStatus::Failed:
            AppDialogs().Warn(parent,
                              QStringLiteral("データを移せませんでした。データはもとの場所のままです。") +
                                  FileErrorLines(report.failures));
            return false;
    }
    // Reached only for a status not listed above.
    return false;
}

}  // namespace

bool RunDataLocation(Ledger& ledger, Tlocationform& window, QWidget* parent) {
    switch (window.Execute(ledger.folders().user)) {
        case Tlocationform::kMove:
            return Move(ledger, parent);
        case Tlocationform::kSwitch:
            return Switch(ledger, parent);
        case Tlocationform::kClosed:
            // Closing changes nothing, so the program goes on.
            break;
    }
    return false;
}
