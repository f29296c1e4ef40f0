/*
 * Turns import problems and review rows into the Japanese messages the import windows show. A
 * row's text comes in two forms: RowStateText gives the short state-column text, and RowReasonText
 * builds the full reason from ProblemReason and DuplicateReason. Both call BlockingProblem on the
 * row themselves instead of taking its problem as input. The other functions word file-level
 * errors and column-mapping errors, and format money, days, the running count and the closing
 * summary. Nothing here keeps state between calls.
 */
#include "ui/importing/ImportTexts.h"

#include <QStringList>

#include "core/Cp932.h"
#include "ui/common/TextCodec.h"

namespace {

// A field as the statement wrote it, cut short when it runs long (a damaged file can hold anything there).
QString Written(const std::string& utf8) {
    // The limit counts UTF-16 units. Example: a 50-unit field keeps its first 40 and gains "…".
    QString text = FromUtf8(utf8);
    if (text.size() > 40) text = text.left(40) + QStringLiteral("…");
    return text;
}

QString Quoted(const std::vector<std::string>& characters) {
    QString out;
    // Each character gets its own 「」, so characters that run together in the text can be told
    // apart.
    for (const std::string& c : characters) out += QStringLiteral("「%1」").arg(FromUtf8(c));
    return out;
}

// The fields of the row that hold characters Shift-JIS cannot store, and those characters.
QString UnstorableText(const ReviewRow& row) {
    QStringList parts;
    const std::vector<std::string> inDescription = UnstorableCharacters(row.line.description);
    const std::vector<std::string> inMemo = UnstorableCharacters(row.line.memo);
    if (!inDescription.empty()) parts << QStringLiteral("摘要の") + Quoted(inDescription);
    if (!inMemo.empty()) parts << QStringLiteral("メモの") + Quoted(inMemo);
    // When both fields hold such characters, the two parts are joined with と.
    return parts.join(QStringLiteral("と"));
}

// What to mend for characters Shift-JIS cannot store, after lead; empty when there are none.
QString UnstorableReason(const ReviewRow& row, const QString& lead) {
    const QString where = UnstorableText(row);
    // Empty when nothing is unstorable, so callers can append the result without checking.
    if (where.isEmpty()) return {};
    return lead + where +
           QStringLiteral(
               "は保存できない文字です（Shift-JISで表せません）。その列で別の文字に書き換えてください。");
}

QString NotStoredText(const NotStoredCount& n) {
    QStringList why;
    // Only non-zero counts are listed, joined with 、. Duplicates are reported as part of the
    // unchecked count.
    if (n.noCategory) why << QStringLiteral("費目がない %1 行").arg(n.noCategory);
    if (n.unchecked) {
        why << (n.duplicates ? QStringLiteral("チェックを外した %1 行（うち重複の可能性 %2 行）")
                                   .arg(n.unchecked)
                                   .arg(n.duplicates)
                             : QStringLiteral("チェックを外した %1 行").arg(n.unchecked));
    }
    if (n.unreadable) why << QStringLiteral("日付か金額を読めない %1 行").arg(n.unreadable);
    if (n.unstorable) why << QStringLiteral("保存できない文字がある %1 行").arg(n.unstorable);
    // The total comes from n.Total(), not from the sum of the parts listed here.
    return QStringLiteral("取り込まなかった行: %1 行（%2）")
        .arg(n.Total())
        .arg(why.join(QStringLiteral("、")));
}

}  // namespace

QString StatementErrorText(const QString& path, const ImportError& error) {
    QString why;
    switch (error.problem) {
        case ImportProblem::NotText:
            why = QStringLiteral("文字のファイルではありません。明細のファイルを選んでください。");
            break;
        case ImportProblem::NoRecords:
            why = QStringLiteral("読み取れる行がありません。");
            break;
        case ImportProblem::TooFewColumns:
            why = QStringLiteral("列が足りません。日付と金額の列がある明細のCSVファイルを選んでください。");
            break;
        case ImportProblem::NotOfx:
            why = QStringLiteral("OFXの明細ではありません。");
            break;
        case ImportProblem::NoTransactions:
            why = QStringLiteral("取り込める取引がありません。");
            break;
        case ImportProblem::NotYen:
            why = QStringLiteral("円以外の通貨の明細です。円の明細だけを取り込めます。");
            break;
        default:
            // Other problems fall back to the row wording, which is empty for a problem it does
            // not name.
            why = RowProblemText(error.problem);
            break;
    }
    // The line prefix appears only for a positive line number.
    const QString where = error.line > 0 ? QStringLiteral("%1 行目: ").arg(error.line) : QString();
    return path + QStringLiteral("\n") + where + why;
}

QString RowProblemText(ImportProblem problem) {
    switch (problem) {
        case ImportProblem::NoDate:
            return QStringLiteral("日付を読めません");
        case ImportProblem::NoAmount:
            return QStringLiteral("金額を読めません");
        case ImportProblem::ZeroAmount:
            return QStringLiteral("金額が0です");
        case ImportProblem::NotYen:
            return QStringLiteral("通貨が円ではありません");
        case ImportProblem::NoCategory:
            return QStringLiteral("費目がありません");
        case ImportProblem::UnknownCategory:
            return QStringLiteral("費目が一覧にありません");
        case ImportProblem::NotStorable:
            return QStringLiteral("保存できない文字があります");
        default:
            return {};
    }
}

QString RowStateText(const ReviewRow& row, const CategoryList& categories) {
    const ImportProblem problem = BlockingProblem(row, categories);
    QString state;
    // Unstorable characters are collected from the description and the memo together, since the
    // column has room for one list.
    if (problem == ImportProblem::NotStorable)
        state = QStringLiteral("保存できない文字") +
                Quoted(UnstorableCharacters(row.line.description + row.line.memo));
    else if (problem == ImportProblem::NoCategory)
        state = row.duplicate ? QStringLiteral("費目なし") : RowProblemText(problem);
    else
        state = RowProblemText(problem);
    // A duplicate is told before the row is mended, so that it is not mended for nothing.
    if (!row.duplicate) return state;
    return state.isEmpty() ? QStringLiteral("重複の可能性") : QStringLiteral("重複の可能性、") + state;
}

namespace {

QString ProblemReason(const ReviewRow& row, const CategoryList& categories) {
    // sourceLine points the user to the line in the statement file, not to the grid row.
    const QString line = QStringLiteral("明細の %1 行目: ").arg(row.line.sourceLine);
    const QString byHand = QStringLiteral("この行は取り込めません。必要なら手で記入してください。");
    switch (BlockingProblem(row, categories)) {
        case ImportProblem::NoDate:
            return line +
                   (row.line.dateText.empty() ? QStringLiteral("日付がありません。")
                                              : QStringLiteral("日付「%1」を日付として読めません。")
                                                    .arg(Written(row.line.dateText))) +
                   byHand;
        case ImportProblem::NoAmount:
            return line +
                   (row.line.amountText.empty()
                        ? QStringLiteral("金額がありません。")
                        : QStringLiteral("金額「%1」を金額として読めません（桁区切りの「,」は3桁ごとです）。")
                              .arg(Written(row.line.amountText))) +
                   byHand;
        case ImportProblem::ZeroAmount:
            return line +
                   QStringLiteral("金額「%1」は小数第4位までにすると 0 になります。")
                       .arg(Written(row.line.amountText)) +
                   byHand;
        case ImportProblem::NotYen:
            return line + QStringLiteral("円以外の通貨の取引です。") + byHand;
        case ImportProblem::NoCategory:
            // The unstorable characters follow the category request on a new line, so both can be
            // mended in one pass.
            return QStringLiteral(
                       "費目を選んでください。費目の列で選ぶか、行を選んで上の「選んだ行の費目」で"
                       "まとめて設定できます。") +
                   UnstorableReason(row, QStringLiteral("\n"));
        case ImportProblem::UnknownCategory:
            return QStringLiteral("費目「%1」は費目の一覧にありません。一覧の費目を選んでください。")
                       .arg(FromUtf8(row.category)) +
                   UnstorableReason(row, QStringLiteral("\n"));
        case ImportProblem::NotStorable:
            return UnstorableReason(row, QString());
        default:
            return {};
    }
}

QString DuplicateReason(const ReviewRow& row) {
    if (!row.duplicate) return {};
    // A same-day entry with no description gets a placeholder, so the sentence still reads.
    const QString description = row.sameDescription.empty()
                                    ? QStringLiteral("（摘要なし）")
                                    : QStringLiteral("「%1」").arg(FromUtf8(row.sameDescription));
    // The stored amount is shown in the import's money format when it parses, otherwise as it was
    // written.
    const std::optional<Money> amount = ParseAmount(row.sameAmount);
    return QStringLiteral(
               "この日にはすでに同じ金額の記入があります: %1%2 %3。同じ取引なら取り込まず、別の取引なら"
               "チェックを付けてください。")
        .arg(FromUtf8(row.sameCategory), description,
             amount ? ImportMoneyText(*amount) : FromUtf8(row.sameAmount));
}

}  // namespace

QString RowReasonText(const ReviewRow& row, const CategoryList& categories) {
    const QString problem = ProblemReason(row, categories);
    const QString duplicate = DuplicateReason(row);
    // Duplicate first. A newline is added only when both parts are present, and the result is
    // empty when neither is.
    if (problem.isEmpty() || duplicate.isEmpty()) return duplicate + problem;
    return duplicate + QStringLiteral("\n") + problem;
}

QString MappingProblemText(ImportProblem problem) {
    switch (problem) {
        case ImportProblem::NoDateColumn:
            return QStringLiteral("日付の列を選んでください。");
        case ImportProblem::NoAmountColumn:
            return QStringLiteral("金額の列、または出金と入金の列を選んでください。");
        case ImportProblem::BothAmountKinds:
            return QStringLiteral("金額の列と出金・入金の列は、どちらか一方だけを選んでください。");
        case ImportProblem::NoDescriptionColumn:
            return QStringLiteral("摘要の列を選んでください。");
        case ImportProblem::ColumnBeyondTable:
            return QStringLiteral("列の指定が明細の列数を超えています。");
        case ImportProblem::BadHeadingLines:
            return QStringLiteral("見出しの行数が正しくありません。");
        default:
            return {};
    }
}

QString ImportMoneyText(Money value) {
    const QString figure = QStringLiteral("¥") + FromUtf8(FormatGroupedExact(value));
    // A negative value gets ▲ in front of the yen sign.
    return value < 0 ? QStringLiteral("▲ ") + figure : figure;
}

QString ImportDayText(Date d) {
    // Month and day are padded to two digits, so the text sorts and lines up like the date.
    return QStringLiteral("%1/%2/%3")
        .arg(Year(d))
        .arg(Month(d), 2, 10, QLatin1Char('0'))
        .arg(Day(d), 2, 10, QLatin1Char('0'));
}

QString ImportCountText(int rows, int checked, const ImportTotals& totals) {
    const auto sum = [](Money v, bool tooLarge) {
        // "---" replaces a sum that totals flagged as too large.
        return tooLarge ? QStringLiteral("---") : ImportMoneyText(v);
    };
    return QStringLiteral("%1 行中 %2 行を取り込みます。\n支出 %3　収入 %4")
        .arg(rows)
        .arg(checked)
        .arg(sum(totals.expense, totals.expenseTooLarge), sum(totals.income, totals.incomeTooLarge));
}

QString ImportDoneText(int entries, const std::vector<Date>& days, const NotStoredCount& notStored) {
    // The day count is the number of entries in days. Its front and back give the span shown.
    QString text = QStringLiteral("%1 件を %2 日に取り込みました").arg(entries).arg(days.size());
    if (!days.empty()) {
        text +=
            days.size() == 1
                ? QStringLiteral("（%1）").arg(ImportDayText(days.front()))
                : QStringLiteral("（%1～%2）").arg(ImportDayText(days.front()), ImportDayText(days.back()));
    }
    text += QStringLiteral("。");
    // The not-stored line is added only when at least one line was left out.
    if (notStored.Total() > 0) text += QStringLiteral("\n") + NotStoredText(notStored);
    return text;
}
