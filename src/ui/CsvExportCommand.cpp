#include <QFile>

#include "core/MonthFile.h"
#include "tools/CsvExport.h"
#include "ui/Commands.h"
#include "ui/Dialogs.h"
#include "ui/TextCodec.h"
#include "ui/Tmainform.h"
#include "ui/Tsaveform.h"
#include "ui/UiText.h"

namespace {

void TellFileError(Tmainform& main, const FileError& e) {
    AppDialogs().Tell(&main, QStringLiteral("error"),
                      FileErrorText(e), Dialogs::Icon::Error);
}

// The rows of the shown accounting month as the chosen mode writes them, to a file the user names.
void ExportShownMonth(Tmainform& main) {
    const Settings& s = main.settings();
    const AccountingPeriod period = PeriodOf(main.shownDate(), s.closingDay, s.sime15before);
    std::vector<std::string> lines;
    if (MaybeError err = LoadPeriodLines(main.folders().data, period, s.closingDay, lines)) {
        // A month that cannot be read whole is not exported in part.
        TellFileError(main, *err);
        return;
    }

    const QString startPath = QFile::decodeName((main.folders().user / ExportFileName(period)).string().c_str());
    Tsaveform* form = saveform(&main);
    form->SetMessage(FromUtf8(ExportMessage(period)));
    const int mode = form->Execute();
    if (mode < 1 || mode > 3) return;

    const std::vector<std::string> rows = ConvertExportRows(lines, static_cast<ExportMode>(mode), main.categories());
    const QString target = AppDialogs().SaveFileName(&main, QStringLiteral("名前を付けて保存"), startPath,
                                                     QStringLiteral("CSVファイル(*.csv)"));
    if (target.isEmpty()) return;
    // An export written over a month file or a settings file would replace the user's data with its rows.
    if (auto own = OwnFileAt(QFile::encodeName(target).toStdString(), main.folders().user)) {
        AppDialogs().Tell(&main, QStringLiteral("警告"),
                          QStringLiteral("\"") + QFile::decodeName(own->string().c_str()) +
                              QStringLiteral("\" はこのソフトのデータファイルです。書き出し先には別のファイルを指定してください。"),
                          Dialogs::Icon::Warning);
        return;
    }
    if (MaybeError err = WriteExportFile(QFile::encodeName(target).toStdString(), rows)) TellFileError(main, *err);
}

}  // namespace

// The main window has saved and reloaded the shown page before this runs.
void RunCsvExport(Tmainform& main) {
    ExportShownMonth(main);
    main.LoadPage();
}
