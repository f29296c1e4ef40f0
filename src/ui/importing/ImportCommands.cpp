#include "ui/importing/ImportCommands.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/AtomicFile.h"
#include "importing/ColumnMapping.h"
#include "importing/ImportMapFile.h"
#include "importing/ImportRows.h"
#include "importing/LedgerIndex.h"
#include "importing/OfxStatement.h"
#include "importing/StatementTable.h"
#include "ui/common/Dialogs.h"
#include "ui/common/UiText.h"
#include "ui/importing/ImportTexts.h"
#include "ui/importing/Timportform.h"
#include "ui/importing/Timportmapform.h"
#include "ui/main/Ledger.h"
#include "ui/main/LedgerErrors.h"

namespace {

const QString kCaption = QStringLiteral("明細の取り込み");

void Tell(QWidget* parent, const QString& text, Dialogs::Icon icon = Dialogs::Icon::Error) {
    AppDialogs().Tell(parent, kCaption, text, icon);
}

QString DayText(Date d) {
    return QStringLiteral("%1/%2/%3")
        .arg(Year(d))
        .arg(Month(d), 2, 10, QLatin1Char('0'))
        .arg(Day(d), 2, 10, QLatin1Char('0'));
}

bool LooksLikeOfx(const QString& path, std::string_view bytes) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("ofx") || suffix == QLatin1String("qfx")) return true;
    const std::string_view head = bytes.substr(0, 512);
    return head.find("OFXHEADER") != std::string_view::npos || head.find("<OFX>") != std::string_view::npos;
}

// The statement's lines, through the remembered or the chosen column mapping; nullopt when the user stopped
// or the file is no statement (the user has been told).
std::optional<std::vector<StatementLine>> ReadLines(const Ledger& ledger, QWidget* parent,
                                                    const QString& path, const std::string& bytes) {
    if (LooksLikeOfx(path, bytes)) {
        OfxStatementResult ofx = ReadOfxStatement(bytes);
        if (ofx.error) {
            Tell(parent, StatementErrorText(path, ofx.error));
            return std::nullopt;
        }
        return std::move(ofx.lines);
    }
    StatementTableResult read = ReadStatementTable(bytes);
    if (read.error) {
        Tell(parent, StatementErrorText(path, read.error));
        return std::nullopt;
    }
    const StatementTable& table = read.table;
    ImportMapFile remembered;
    // An unreadable list only means the mapping is asked for again.
    const MaybeError loadError = remembered.Load(ledger.folders().user);
    std::optional<ColumnMapping> mapping = loadError ? std::nullopt : remembered.Find(table);
    if (!mapping) {
        Timportmapform form(table, GuessMapping(table), parent);
        if (form.exec() != QDialog::Accepted) return std::nullopt;
        mapping = form.Mapping();
        if (!loadError && remembered.Put(table, *mapping)) {
            if (MaybeError err = remembered.Save(ledger.folders().user)) Tell(parent, FileErrorText(*err));
        }
    }
    return ApplyMapping(table, *mapping);
}

// Stores the days in date order: the shown day through its page, the days before and after it with one write
// per month file. A failure stops there, and the user learns which days are in.
void StoreDays(Ledger& ledger, QWidget* parent,
               const std::vector<std::pair<Date, std::vector<DayPage::Row>>>& days,
               const std::function<void(int, int)>& progress) {
    std::vector<DayChange> changes;
    MaybeError failure;
    int rows = 0;
    const int total = static_cast<int>(days.size());
    const auto storeRange = [&](size_t from, size_t to) {
        std::vector<DayRows> batch;
        for (size_t i = from; i < to; ++i) batch.push_back({days[i].first, days[i].second});
        const int before = static_cast<int>(changes.size());
        StoredDays written = AppendRowsToStoredDays(
            ledger.folders().data, batch, [&](size_t n) { progress(before + static_cast<int>(n), total); });
        // Days go in date order, so the stored ones are the first of the batch.
        for (size_t i = 0; i < written.changes.size(); ++i) {
            rows += static_cast<int>(batch[i].rows.size());
            changes.push_back(std::move(written.changes[i]));
        }
        failure = written.error;
    };
    const Date shown = ledger.shownDate();
    const size_t at =
        std::find_if(days.begin(), days.end(), [&](const auto& d) { return d.first == shown; }) -
        days.begin();
    storeRange(0, at);
    if (!failure && at < days.size()) {
        DayChange change;
        failure = ledger.PostRows(days[at].first, days[at].second, &change);
        if (!failure) {
            changes.push_back(std::move(change));
            rows += static_cast<int>(days[at].second.size());
            progress(static_cast<int>(changes.size()), total);
            storeRange(at + 1, days.size());
        }
    }
    QStringList stored;
    for (const DayChange& c : changes) stored << DayText(c.date);
    if (!changes.empty()) ledger.RecordDayChanges(kCaption, std::move(changes));
    TellFileError(parent, ledger.RefreshMonthTotal());
    if (failure) {
        Tell(parent, FileErrorText(*failure) + QStringLiteral("\n\n") +
                         (stored.isEmpty()
                              ? QStringLiteral("取り込んだ日はありません。")
                              : QStringLiteral("取り込み済みの日: ") + stored.join(QStringLiteral(", "))));
        return;
    }
    Tell(parent, QStringLiteral("%1 件を %2 日に取り込みました。").arg(rows).arg(stored.size()),
         Dialogs::Icon::Information);
}

}  // namespace

void RunStatementImport(Ledger& ledger, QWidget* parent) {
    ledger.CommitEdits();
    const QString path = AppDialogs().OpenFileName(
        parent, kCaption, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QStringLiteral(
            "明細ファイル (*.csv *.txt *.ofx *.qfx);;CSVファイル (*.csv *.txt);;OFXファイル (*.ofx *.qfx)"));
    if (path.isEmpty()) return;
    const std::filesystem::path file(QFile::encodeName(path).toStdString());
    // A fifo or a device picked by mistake is refused, never waited on or read without end.
    ReadResult read = ReadWholeFile(file, FileKind::Statement);
    if (read.status != ReadStatus::Ok) {
        Tell(parent, FileErrorText(read.status == ReadStatus::Failed ? read.error
                                                                     : MakeFileError(file.string(), ENOENT)));
        return;
    }
    std::optional<std::vector<StatementLine>> lines = ReadLines(ledger, parent, path, read.bytes);
    if (!lines) return;
    if (lines->empty()) {
        Tell(parent, path + QStringLiteral("\n取り込める行がありません。"));
        return;
    }

    // The shown page goes to its file first, so the duplicate check sees what is on screen.
    if (!TellFileError(parent, ledger.SavePage())) return;
    LedgerIndex stored;
    if (MaybeError err = stored.Load(ledger.folders().data, *lines)) {
        Tell(parent, FileErrorText(*err));
        return;
    }
    Timportform form(MakeReviewRows(std::move(*lines), stored, ledger.categories()), ledger.categories(),
                     parent);
    form.SetStore([&ledger, parent](const auto& days, const auto& progress) {
        StoreDays(ledger, parent, days, progress);
    });
    form.exec();
}
