#include "importing/ColumnMapping.h"

#include <algorithm>
#include <array>
#include <limits>

#include "importing/StatementValues.h"

namespace {

const std::string& FieldAt(const std::vector<std::string>& record, int col) {
    static const std::string empty;
    return col >= 0 && col < static_cast<int>(record.size()) ? record[col] : empty;
}

bool Holds(const std::string& text, std::initializer_list<const char*> words) {
    for (const char* w : words) {
        if (text.find(w) != std::string::npos) return true;
    }
    return false;
}

// A heading that names a day: 日付, 年月日, or one that ends in 日 (ご利用日, 取扱日, お取引日).
bool NamesADay(const std::string& heading) {
    static const std::string day = "日";
    return Holds(heading, {"日付", "年月日"}) ||
           (heading.size() >= day.size() &&
            heading.compare(heading.size() - day.size(), day.size(), day) == 0);
}

}  // namespace

ImportProblem MappingProblem(const ColumnMapping& m, int columns) {
    auto valid = [columns](int c) { return c >= 0 && c < columns; };
    if (!valid(m.date)) return ImportProblem::NoDateColumn;
    const bool one = valid(m.amount);
    const bool two = valid(m.out) || valid(m.in);
    if (!one && !two) return ImportProblem::NoAmountColumn;
    if (one && two) return ImportProblem::BothAmountKinds;
    if (m.description.empty()) return ImportProblem::NoDescriptionColumn;
    for (int c : m.description) {
        if (!valid(c)) return ImportProblem::NoDescriptionColumn;
    }
    if (m.memo >= columns || m.out >= columns || m.in >= columns) return ImportProblem::ColumnBeyondTable;
    if (m.skipLines < 0) return ImportProblem::BadHeadingLines;
    return ImportProblem::None;
}

ColumnMapping GuessMapping(const StatementTable& table) {
    ColumnMapping m;
    const int rows = static_cast<int>(table.records.size());
    // The data starts at the first line that holds a date in a column where the next line holds one too (a
    // heading block often has a lone date, such as the payment day).
    int first = -1, dateCol = -1;
    for (int r = 0; r < std::min(rows, 40) && first < 0; ++r) {
        const auto& rec = table.records[r];
        for (int c = 0; c < static_cast<int>(rec.size()); ++c) {
            const bool last = r + 1 == rows;
            if (ReadStatementDate(rec[c]) && (last || ReadStatementDate(FieldAt(table.records[r + 1], c)))) {
                first = r;
                dateCol = c;
                break;
            }
        }
    }
    if (first < 0) return m;
    m.skipLines = first;
    m.date = dateCol;

    if (first > 0) {
        const auto& head = table.records[first - 1];
        for (int c = 0; c < static_cast<int>(head.size()); ++c) {
            const std::string h = FoldWidth(TrimBlanks(head[c]));
            // A balance is no money that moved; a second day (取扱日 beside お取引日) is no description.
            if (c == m.date || Holds(h, {"残高"}) || NamesADay(h)) continue;
            if (Holds(h,
                      {"出金", "引出", "引き出", "払出", "払戻", "支払金額", "お支払", "引落", "引き落"}) &&
                m.out < 0)
                m.out = c;
            else if (Holds(h, {"入金", "預入", "預け入", "預り", "預かり", "受入"}) && m.in < 0)
                m.in = c;
            else if (Holds(h, {"金額", "利用額"}) && m.amount < 0)
                m.amount = c;
            else if (Holds(h, {"摘要", "内容", "利用店", "店名", "利用先", "加盟店", "取引先", "お取引",
                               "明細", "品名", "相手"})) {
                m.description.push_back(c);
            } else if (Holds(h, {"メモ", "備考"}) && m.memo < 0)
                m.memo = c;
        }
    }
    // Money out and in as two columns when the statement names money coming in; a card's charges beside
    // its payment this month (ご利用金額, お支払金額) stay one signed column.
    if (m.in >= 0 || (m.out >= 0 && m.amount < 0))
        m.amount = -1;
    else
        m.out = -1;
    if (m.amount < 0 && m.out < 0 && m.in < 0) {
        // No names: the last column of the first data line holding an amount.
        const auto& rec = table.records[first];
        for (int c = static_cast<int>(rec.size()) - 1; c >= 0; --c) {
            if (c != m.date && ReadStatementAmount(rec[c])) {
                m.amount = c;
                break;
            }
        }
    }
    if (m.description.empty()) {
        // The first column of text that is neither a date nor an amount.
        const auto& rec = table.records[first];
        for (int c = 0; c < static_cast<int>(rec.size()); ++c) {
            if (c == m.date || c == m.amount || c == m.out || c == m.in) continue;
            if (!TrimBlanks(rec[c]).empty() && !ReadStatementAmount(rec[c]) && !ReadStatementDate(rec[c])) {
                m.description.push_back(c);
                break;
            }
        }
    }
    return m;
}

std::string HeadingKey(const StatementTable& table, int skipLines) {
    if (skipLines <= 0 || skipLines > static_cast<int>(table.records.size())) return {};
    std::string key;
    const auto& rec = table.records[skipLines - 1];
    for (size_t c = 0; c < rec.size(); ++c) {
        if (c) key += '\t';
        key += TrimBlanks(rec[c]);
    }
    // The key is kept on one line of importmap.csv.
    std::replace(key.begin(), key.end(), '\r', ' ');
    std::replace(key.begin(), key.end(), '\n', ' ');
    return key;
}

std::vector<StatementLine> ApplyMapping(const StatementTable& table, const ColumnMapping& m) {
    std::vector<StatementLine> lines;
    const int rows = static_cast<int>(table.records.size());
    lines.reserve(rows > m.skipLines ? rows - m.skipLines : 0);
    for (int r = std::max(m.skipLines, 0); r < rows; ++r) {
        const auto& rec = table.records[r];
        StatementLine line;
        line.sourceLine = table.recordLines[r];
        for (int c : m.description) {
            const std::string part = TrimBlanks(FieldAt(rec, c));
            if (part.empty()) continue;
            if (!line.description.empty()) line.description += ' ';
            line.description += part;
        }
        line.memo = TrimBlanks(FieldAt(rec, m.memo));
        // A memo is one line on the page.
        std::replace(line.memo.begin(), line.memo.end(), '\n', ' ');
        std::replace(line.memo.begin(), line.memo.end(), '\r', ' ');
        std::replace(line.description.begin(), line.description.end(), '\n', ' ');
        std::replace(line.description.begin(), line.description.end(), '\r', ' ');

        line.dateText = TrimBlanks(FieldAt(rec, m.date));
        line.date = ReadStatementDate(line.dateText);
        if (m.amount >= 0) {
            line.amountText = TrimBlanks(FieldAt(rec, m.amount));
            const std::optional<Money> v = ReadStatementAmount(line.amountText);
            if (v) line.outflow = m.plusIsPayment ? *v : -*v;
        } else {
            const std::string outText = TrimBlanks(FieldAt(rec, m.out));
            const std::string inText = TrimBlanks(FieldAt(rec, m.in));
            line.amountText = outText.empty() || inText.empty() ? outText + inText : outText + " / " + inText;
            const std::optional<Money> o =
                outText.empty() ? std::optional<Money>(0) : ReadStatementAmount(outText);
            const std::optional<Money> i =
                inText.empty() ? std::optional<Money>(0) : ReadStatementAmount(inText);
            Money net = 0;
            if (o && i && (!outText.empty() || !inText.empty())) {
                net = *o;
                // The most negative count has no positive counterpart, so the sign rule could not turn it.
                if (CheckedAdd(net, -*i) && net != std::numeric_limits<Money>::min()) line.outflow = net;
            }
        }
        NoteWhatCouldNotBeRead(line);
        lines.push_back(std::move(line));
    }
    return lines;
}
