/*
 * Turns a period's stored lines into export rows under one of three sign conventions, names the
 * export file and writes it, and tells whether a chosen target would land on one of the program's
 * own files. ConvertExportRows splits each line, looks up its category's kind, and then either
 * spreads the fields into separate expense and income columns or negates the amount of the kind
 * the mode turns. WriteExportFile hands the joined rows to the atomic write. OwnFileAt checks the
 * listed user files first, then any csv path in the data folder, then the existing month files by
 * identity.
 */
#include "tools/CsvExport.h"

#include "core/AtomicFile.h"
#include "core/CommaText.h"
#include "core/Dates.h"
#include "core/MonthFile.h"
#include "tools/Backup.h"
#include "tools/SearchIndex.h"

namespace {

// Field 0 of a stored line is the date; these name the fields after it.
constexpr std::size_t kCategory = 1;
constexpr std::size_t kDescription = 2;
constexpr std::size_t kAmount = 3;
constexpr std::size_t kMemo = 4;

// A short line yields empty fields here, so split-column rows always get their full set of
// columns.
std::string FieldOrEmpty(const std::vector<std::string>& fields, std::size_t i) {
    return i < fields.size() ? fields[i] : std::string();
}

}  // namespace

std::string NegateAmountText(std::string_view amount) {
    std::size_t i = 0;
    while (i < amount.size() && static_cast<unsigned char>(amount[i]) <= 0x20 && amount[i] != '\0') ++i;
    std::string out(amount.substr(0, i));
    if (i < amount.size() && amount[i] == '-') {
        out.append(amount.substr(i + 1));
    } else if (i < amount.size() && amount[i] == '+') {
        out.push_back('-');
        out.append(amount.substr(i + 1));
    } else {
        // An empty amount gives "-".
        out.push_back('-');
        out.append(amount.substr(i));
    }
    return out;
}

std::vector<std::string> ConvertExportRows(const std::vector<std::string>& lines, ExportMode mode,
                                           const CategoryKinds& kinds) {
    std::vector<std::string> rows;
    rows.reserve(lines.size());
    for (const std::string& line : lines) {
        std::vector<std::string> fields = SplitCommaText(line);
        const CategoryKind kind =
            fields.size() > kCategory ? kinds.KindOf(fields[kCategory]) : CategoryKind::None;

        if (mode == ExportMode::SplitColumns) {
            std::vector<std::string> out{FieldOrEmpty(fields, 0), FieldOrEmpty(fields, kCategory),
                                         FieldOrEmpty(fields, kDescription)};
            const std::string amount = FieldOrEmpty(fields, kAmount);
            switch (kind) {
                case CategoryKind::Expense:
                    // An expense of "500" fills the expense column and leaves income empty: date,
                    // category, description, "500", "", memo.
                    out.insert(out.end(), {amount, std::string()});
                    break;
                case CategoryKind::Income:
                    out.insert(out.end(), {std::string(), amount});
                    break;
                case CategoryKind::None:
                    // Two empty columns and then the amount, so this row has seven fields where
                    // the others have six.
                    out.insert(out.end(), {std::string(), std::string(), amount});
                    break;
            }
            out.push_back(FieldOrEmpty(fields, kMemo));
            rows.push_back(JoinCommaText(out));
            continue;
        }

        // Rows of kind None never match turned, so they are always written as stored.
        const CategoryKind turned =
            mode == ExportMode::ExpenseNegative ? CategoryKind::Expense : CategoryKind::Income;
        // A line without an amount field has no sign to turn; it is written as stored.
        if (kind == turned && fields.size() > kAmount) {
            fields[kAmount] = NegateAmountText(fields[kAmount]);
            rows.push_back(JoinCommaText(fields));
        } else {
            // The original text is kept byte for byte instead of being re-joined from its fields.
            rows.push_back(line);
        }
    }
    return rows;
}

std::string ExportFileName(const AccountingPeriod& period) { return FormatYm(period.namingDate) + ".csv"; }

std::string ExportMessage(const AccountingPeriod& period) {
    return std::to_string(Month(period.namingDate)) + "月分をcsvファイルに書き出します。";
}

MaybeError WriteExportFile(const std::filesystem::path& target, const std::vector<std::string>& rows) {
    return WriteFileAtomic(target, JoinLines(rows));
}

std::optional<std::filesystem::path> OwnFileAt(const std::filesystem::path& target,
                                               const std::filesystem::path& userDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(target, ec);
    // When the target cannot be resolved, its path as given is compared instead.
    const fs::path where = ec ? target : resolved;
    auto sameFile = [&](const fs::path& own) {
        std::error_code e1, e2;
        // equivalent only succeeds when both files exist; the resolved-path comparison also
        // catches a target that does not exist yet.
        if (fs::equivalent(target, own, e1)) return true;
        const fs::path ownResolved = fs::weakly_canonical(own, e2);
        return !e2 && ownResolved == where;
    };
    std::vector<fs::path> own;
    for (const char* name : kRequiredUserFiles) own.push_back(userDir / name);
    for (const char* name : kOptionalUserFiles) own.push_back(userDir / name);
    for (const fs::path& p : own)
        if (sameFile(p)) return p;

    // Every *.csv in the data folder counts as a month file to the search and the backup, existing or not.
    const fs::path data = fs::weakly_canonical(userDir / "data", ec);
    // This step matches a csv in the data folder even before it exists.
    if (!ec && where.parent_path() == data && where.has_filename()) {
        std::string ext = where.extension().string();
        // Only ASCII letters are lowered, so ".CSV" matches ".csv".
        for (char& c : ext)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (ext == ".csv") return userDir / "data" / where.filename();
    }
    // The last pass catches an existing month file reached under another name, such as a hard link
    // outside the data folder.
    for (const fs::path& p : ListCsvFiles(userDir / "data").files)
        if (sameFile(p)) return p;
    return std::nullopt;
}
