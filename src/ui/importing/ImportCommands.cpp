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
#include "importing/StatementFolder.h"
#include "importing/StatementTable.h"
#include "ui/common/Dialogs.h"
#include "ui/common/UiText.h"
#include "ui/importing/ImportReviewModel.h"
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

bool LooksLikeOfx(const QString& path, std::string_view bytes) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("ofx") || suffix == QLatin1String("qfx")) return true;
    const std::string_view head = bytes.substr(0, 512);
    return head.find("OFXHEADER") != std::string_view::npos || head.find("<OFX>") != std::string_view::npos;
}

// One statement on its way in. Nothing of it reaches the ledger folder before its lines are stored: the
// layout is remembered (or forgotten) only then.
struct Statement {
    QString path;
    bool ofx = false;
    StatementTable table;
    ImportMapFile layouts;
    bool layoutsReadable = false;
    ColumnMapping mapping;
    bool remember = true;
};

// Asks for the statement's columns; false when the user stopped.
bool ChooseColumns(Statement& s, QWidget* parent) {
    Timportmapform form(s.table, s.mapping, s.remember, parent);
    form.SetFileName(QFileInfo(s.path).fileName());
    if (form.exec() != QDialog::Accepted) return false;
    s.mapping = form.Mapping();
    s.remember = form.Remember();
    return true;
}

// The review rows of the lines: the guess and the duplicate check against the month files, with the shown
// day as its page holds it now, edits not yet saved included. nullopt when a month file could not be read
// (the user has been told).
std::optional<std::vector<ReviewRow>> Review(Ledger& ledger, QWidget* parent,
                                             std::vector<StatementLine> lines) {
    LedgerIndex stored;
    if (MaybeError err = stored.Load(ledger.folders().data, lines)) {
        Tell(parent, FileErrorText(*err));
        return std::nullopt;
    }
    ledger.CommitEdits();
    stored.PutDay(ledger.shownDate(), ledger.page());
    return MakeReviewRows(std::move(lines), stored, ledger.categories());
}

// The statement's lines through its columns; nullopt (the user told) when there are none to take.
std::optional<std::vector<StatementLine>> LinesOf(const Statement& s, QWidget* parent) {
    std::vector<StatementLine> lines = ApplyMapping(s.table, s.mapping);
    if (lines.empty()) {
        Tell(parent, s.path + QStringLiteral("\n取り込める行がありません。"));
        return std::nullopt;
    }
    return lines;
}

// Keeps the layout for the next statement of this bank, or forgets it, as the user chose. A list that
// could not be read is left alone: writing it would lose the layouts it holds.
void KeepLayout(Statement& s, const Ledger& ledger, QWidget* parent) {
    if (s.ofx || !s.layoutsReadable) return;
    const std::string before = s.layouts.Serialize();
    if (s.remember)
        s.layouts.Put(s.table, s.mapping);
    else
        s.layouts.Forget(s.table);
    if (s.layouts.Serialize() == before) return;
    if (MaybeError err = s.layouts.Save(ledger.folders().user)) Tell(parent, FileErrorText(*err));
}

struct Stored {
    int entries = 0;
    std::vector<Date> days;
    MaybeError failure;
};

// Stores the days in date order: the shown day through its page, the days before and after it with one write
// per month file. A failure stops there; what went in is one step of the history.
Stored StoreDays(Ledger& ledger, const std::vector<std::pair<Date, std::vector<DayPage::Row>>>& days,
                 const std::function<void(int, int)>& progress) {
    Stored out;
    std::vector<DayChange> changes;
    const int total = static_cast<int>(days.size());
    const auto storeRange = [&](size_t from, size_t to) {
        std::vector<DayRows> batch;
        for (size_t i = from; i < to; ++i) batch.push_back({days[i].first, days[i].second});
        const int before = static_cast<int>(changes.size());
        StoredDays written = AppendRowsToStoredDays(
            ledger.folders().data, batch, [&](size_t n) { progress(before + static_cast<int>(n), total); });
        // Days go in date order, so the stored ones are the first of the batch.
        for (size_t i = 0; i < written.changes.size(); ++i) {
            out.entries += static_cast<int>(batch[i].rows.size());
            changes.push_back(std::move(written.changes[i]));
        }
        out.failure = written.error;
    };
    const Date shown = ledger.shownDate();
    const size_t at =
        std::find_if(days.begin(), days.end(), [&](const auto& d) { return d.first == shown; }) -
        days.begin();
    storeRange(0, at);
    if (!out.failure && at < days.size()) {
        DayChange change;
        out.failure = ledger.PostRows(days[at].first, days[at].second, &change);
        if (!out.failure) {
            changes.push_back(std::move(change));
            out.entries += static_cast<int>(days[at].second.size());
            progress(static_cast<int>(changes.size()), total);
            storeRange(at + 1, days.size());
        }
    }
    for (const DayChange& c : changes) out.days.push_back(c.date);
    if (!changes.empty()) ledger.RecordDayChanges(kCaption, std::move(changes));
    return out;
}

// After the store: what went in and what did not; the first day stored is offered to be shown.
void TellStored(Ledger& ledger, QWidget* parent, const Stored& stored, const NotStoredCount& notStored) {
    if (stored.failure) {
        QStringList days;
        for (Date d : stored.days) days << ImportDayText(d);
        Tell(parent,
             FileErrorText(*stored.failure) + QStringLiteral("\n\n") +
                 (days.isEmpty() ? QStringLiteral("取り込んだ日はありません。")
                                 : QStringLiteral("取り込み済みの日: ") + days.join(QStringLiteral(", "))));
        return;
    }
    const QString done = ImportDoneText(stored.entries, stored.days, notStored);
    if (stored.days.empty() || stored.days.front() == ledger.shownDate()) {
        Tell(parent, done, Dialogs::Icon::Information);
        return;
    }
    const Date first = stored.days.front();
    if (AppDialogs().AskYesNo(parent, kCaption,
                              done + QStringLiteral("\n\n%1 を表示しますか？").arg(ImportDayText(first)))) {
        TellPageResult(parent, ledger.ShowPage(first));
    }
}

}  // namespace

void RunStatementImport(Ledger& ledger, QWidget* parent) {
    ledger.CommitEdits();
    const std::optional<std::filesystem::path> lastFolder = ReadStatementFolder();
    const QString startDir = lastFolder ? QFile::decodeName(lastFolder->c_str())
                                        : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    Statement s;
    s.path = AppDialogs().OpenFileName(
        parent, kCaption, startDir,
        QStringLiteral(
            "明細ファイル (*.csv *.txt *.ofx *.qfx);;CSVファイル (*.csv *.txt);;OFXファイル (*.ofx *.qfx)"));
    if (s.path.isEmpty()) return;
    const std::filesystem::path file(QFile::encodeName(s.path).toStdString());
    // The next pick starts where this one was made; a place this computer cannot keep is only a start
    // elsewhere next time, but the user hears of it like any file that failed.
    if (MaybeError err = WriteStatementFolder(file.parent_path())) Tell(parent, FileErrorText(*err));
    // A fifo or a device picked by mistake is refused, never waited on or read without end.
    ReadResult read = ReadWholeFile(file, FileKind::Statement);
    if (read.status != ReadStatus::Ok) {
        Tell(parent, FileErrorText(read.status == ReadStatus::Failed ? read.error
                                                                     : MakeFileError(file.string(), ENOENT)));
        return;
    }

    std::vector<StatementLine> lines;
    s.ofx = LooksLikeOfx(s.path, read.bytes);
    if (s.ofx) {
        OfxStatementResult ofx = ReadOfxStatement(read.bytes);
        if (ofx.error) {
            Tell(parent, StatementErrorText(s.path, ofx.error));
            return;
        }
        lines = std::move(ofx.lines);
        if (lines.empty()) {
            Tell(parent, s.path + QStringLiteral("\n取り込める行がありません。"));
            return;
        }
    } else {
        StatementTableResult table = ReadStatementTable(read.bytes);
        if (table.error) {
            Tell(parent, StatementErrorText(s.path, table.error));
            return;
        }
        s.table = std::move(table.table);
        // An unreadable list only means the columns are asked for again.
        s.layoutsReadable = !s.layouts.Load(ledger.folders().user);
        const std::optional<ColumnMapping> known = s.layoutsReadable ? s.layouts.Find(s.table) : std::nullopt;
        s.mapping = known ? *known : GuessMapping(s.table);
        if (!known && !ChooseColumns(s, parent)) return;
        std::optional<std::vector<StatementLine>> mapped = LinesOf(s, parent);
        if (!mapped) return;
        lines = std::move(*mapped);
    }

    std::optional<std::vector<ReviewRow>> rows = Review(ledger, parent, std::move(lines));
    if (!rows) return;
    Timportform form(std::move(*rows), ledger.categories(), parent);
    form.SetFileName(QFileInfo(s.path).fileName());
    form.Model()->ShowPictures(&ledger.pictures());
    if (!s.ofx) {
        form.SetRemap([&]() -> std::optional<std::vector<ReviewRow>> {
            const ColumnMapping before = s.mapping;
            const bool rememberBefore = s.remember;
            std::optional<std::vector<ReviewRow>> again;
            if (ChooseColumns(s, &form)) {
                if (std::optional<std::vector<StatementLine>> mapped = LinesOf(s, &form))
                    again = Review(ledger, &form, std::move(*mapped));
            }
            // The rows shown and the columns remembered at the store stay one reading.
            if (!again) {
                s.mapping = before;
                s.remember = rememberBefore;
            }
            return again;
        });
    }
    std::optional<Stored> stored;
    NotStoredCount notStored;
    form.SetStore([&](const std::vector<ReviewRow>& reviewed, const auto& progress) {
        const auto days = RowsByDay(reviewed, ledger.categories());
        if (days.empty()) return;
        notStored = CountNotStored(reviewed, ledger.categories());
        stored = StoreDays(ledger, days, progress);
        if (!stored->days.empty()) KeepLayout(s, ledger, &form);
    });
    if (form.exec() != QDialog::Accepted || !stored) return;
    TellFileError(parent, ledger.RefreshMonthTotal());
    TellStored(ledger, parent, *stored, notStored);
}
