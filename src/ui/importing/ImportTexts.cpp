#include "ui/importing/ImportTexts.h"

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
            why = RowProblemText(error.problem);
            break;
    }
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
            return QStringLiteral("Shift-JISで保存できない文字があります");
        default:
            return {};
    }
}

QString RowStateText(const ReviewRow& row, const CategoryList& categories) {
    const ImportProblem problem = BlockingProblem(row, categories);
    if (problem == ImportProblem::None && row.duplicate) return QStringLiteral("重複の可能性");
    return RowProblemText(problem);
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
