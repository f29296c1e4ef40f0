#include "core/MonthMerge.h"

#include "core/CommaText.h"
#include "core/MonthFile.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <unordered_map>
#include <utility>

namespace {

using Lines = std::vector<std::string_view>;

Lines Sorted(Lines v) {
    std::sort(v.begin(), v.end());
    return v;
}

// a minus b, counting repeated lines; both sorted.
Lines Minus(const Lines& a, const Lines& b) {
    Lines out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

// ours in its order, then the lines of theirs beyond what ours holds of them: identical lines count once.
Lines Union(const Lines& ours, const Lines& theirs) {
    std::unordered_map<std::string_view, int> held;
    for (std::string_view l : ours) ++held[l];
    Lines out = ours;
    for (std::string_view l : theirs) {
        int& n = held[l];
        if (n > 0)
            --n;
        else
            out.push_back(l);
    }
    return out;
}

enum class Outcome { Clean, Conflict };

// The merge rule of one day (see the header); out gets the merged lines when clean.
Outcome MergeDay(const Lines* base, const Lines& ours, const Lines& theirs, Lines& out) {
    if (ours == theirs) {
        out = ours;
        return Outcome::Clean;
    }
    const Lines so = Sorted(ours), st = Sorted(theirs);
    if (so == st) {  // the same lines in another order
        out = ours;
        return Outcome::Clean;
    }
    if (!base) {
        out = Union(ours, theirs);
        return Outcome::Clean;
    }
    const Lines sb = Sorted(*base);
    if (sb == so) {
        out = theirs;
        return Outcome::Clean;
    }
    if (sb == st) {
        out = ours;
        return Outcome::Clean;
    }
    // Both changed the day: clean only when neither removed a line, for a removal beside the other side's
    // changes may be the same entry deleted on one computer and changed on the other.
    if (!Minus(sb, so).empty() || !Minus(sb, st).empty()) return Outcome::Conflict;
    out = Union(ours, theirs);
    return Outcome::Clean;
}

// The odd lines (of no day) never conflict: one side's when only it changed them, else both sides'.
Lines MergeOdd(const Lines* base, const Lines& ours, const Lines& theirs) {
    if (ours == theirs) return ours;
    if (base) {
        const Lines sb = Sorted(*base);
        if (sb == Sorted(ours)) return theirs;
        if (sb == Sorted(theirs)) return ours;
    }
    return Union(ours, theirs);
}

Lines Views(const std::vector<std::string>& v) { return Lines(v.begin(), v.end()); }
std::vector<std::string> Strings(const Lines& v) { return std::vector<std::string>(v.begin(), v.end()); }

// The day a line belongs to: its first field when that is a real date yyyymmdd; empty for a line of no day.
std::string DayOf(std::string_view line, std::vector<std::string>& fields) {
    SplitCommaText(line, fields);
    if (fields.empty() || fields[0].size() != 8) return {};
    const std::string& f = fields[0];
    if (!std::all_of(f.begin(), f.end(), [](char c) { return c >= '0' && c <= '9'; })) return {};
    const int y = std::stoi(f.substr(0, 4));
    const unsigned m = static_cast<unsigned>(std::stoi(f.substr(4, 2))),
                   d = static_cast<unsigned>(std::stoi(f.substr(6, 2)));
    if (!std::chrono::year_month_day(std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}).ok())
        return {};
    return f;
}

// One version of the file, its lines grouped by day.
struct Side {
    Lines lines;
    std::vector<int> day;  // per line: the index of its day, -1 for a line of no day
};

struct Grouping {
    std::vector<std::string> keys;
    std::unordered_map<std::string, int> index;
    std::vector<std::string> fields;

    Side Read(std::string_view bytes) {
        Side s;
        ForEachLine(bytes, [&](std::string_view line) {
            std::string key = DayOf(line, fields);
            int d = -1;
            if (!key.empty()) {
                auto [it, added] = index.emplace(key, static_cast<int>(keys.size()));
                if (added) keys.push_back(std::move(key));
                d = it->second;
            }
            s.lines.push_back(line);
            s.day.push_back(d);
        });
        return s;
    }
};

// The lines of each day of a side, and its lines of no day; days indexed as in the grouping.
void Split(const Side& s, size_t days, std::vector<Lines>& byDay, Lines& odd) {
    byDay.assign(days, {});
    for (size_t i = 0; i < s.lines.size(); ++i) {
        if (s.day[i] < 0)
            odd.push_back(s.lines[i]);
        else
            byDay[static_cast<size_t>(s.day[i])].push_back(s.lines[i]);
    }
}

}  // namespace

DayMerge MergeDayLines(std::string_view day, const std::optional<std::vector<std::string>>& base,
                       const std::vector<std::string>& ours, const std::vector<std::string>& theirs) {
    const Lines o = Views(ours), t = Views(theirs);
    Lines b, out;
    if (base) b = Views(*base);
    DayMerge m;
    if (MergeDay(base ? &b : nullptr, o, t, out) == Outcome::Clean)
        m.lines = Strings(out);
    else
        m.conflict = DayConflict{std::string(day), ours, theirs};
    return m;
}

std::vector<std::string> SettleDay(const DayConflict& conflict, const DayChoice& choice) {
    auto kept = [](const std::vector<std::string>& lines, const std::vector<bool>& keep) {
        Lines out;
        for (size_t i = 0; i < lines.size(); ++i)
            if (i >= keep.size() || keep[i]) out.push_back(lines[i]);
        return out;
    };
    return Strings(Union(kept(conflict.ours, choice.ours), kept(conflict.theirs, choice.theirs)));
}

namespace {

// The file with the day's merged lines in place, or the conflict that keeps it from being written.
PageMerge SettledPage(std::string_view fileNow, Date date, const DayMerge& day) {
    PageMerge m;
    if (day.conflict)
        m.conflict = day.conflict;
    else
        m.fileLines = ReplaceDayLines(SplitLines(fileNow), date, day.lines);
    return m;
}

}  // namespace

PageMerge MergePageIntoFile(std::string_view fileNow, Date date, const std::vector<std::string>& baseLines,
                            const DayPage& page) {
    return SettledPage(
        fileNow, date,
        MergeDayLines(FormatYmd(date), baseLines, PageLines(date, page), DayLinesIn(fileNow, date)));
}

PageMerge MergeShownDay(std::string_view fileNow, Date date, const DayPage& base, const DayPage& page) {
    return SettledPage(fileNow, date,
                       MergeDayLines(FormatYmd(date), PageLines(date, base), PageLines(date, page),
                                     PageLines(date, DayPageFromMonthBytes(fileNow, date))));
}

MonthMerge MonthMerge::Of(std::optional<std::string_view> base, std::string_view ours,
                          std::string_view theirs) {
    MonthMerge m;
    if (ours == theirs || (base && *base == theirs)) {
        m.whole_ = std::string(ours);
        return m;
    }
    if (base && *base == ours) {
        m.whole_ = std::string(theirs);
        return m;
    }

    Grouping g;
    const Side o = g.Read(ours), t = g.Read(theirs);
    Side b;
    if (base) b = g.Read(*base);
    const size_t days = g.keys.size();
    std::vector<Lines> oDays, tDays, bDays;
    Lines oOdd, tOdd, bOdd;
    Split(o, days, oDays, oOdd);
    Split(t, days, tDays, tOdd);
    Split(b, days, bDays, bOdd);

    // Each day's merged lines, or the index of its conflict.
    std::vector<Lines> merged(days);
    std::vector<int> conflictOf(days, -1);
    std::vector<bool> placed(days, false);
    std::unordered_map<std::string_view, int> oddLeft;
    for (std::string_view l : MergeOdd(base ? &bOdd : nullptr, oOdd, tOdd)) ++oddLeft[l];

    auto place = [&](size_t d) {
        placed[d] = true;
        if (MergeDay(base ? &bDays[d] : nullptr, oDays[d], tDays[d], merged[d]) == Outcome::Conflict) {
            conflictOf[d] = static_cast<int>(m.conflicts_.size());
            m.conflicts_.push_back({g.keys[d], Strings(oDays[d]), Strings(tDays[d])});
            m.pieces_.push_back({{}, conflictOf[d]});
            return;
        }
        for (std::string_view l : merged[d]) m.pieces_.push_back({std::string(l), -1});
    };
    // A day's lines go where the day first stands in ours (in theirs for a day ours lacks); lines of no day
    // keep their places among them.
    for (const Side* s : {&o, &t}) {
        for (size_t i = 0; i < s->lines.size(); ++i) {
            const int d = s->day[i];
            if (d >= 0) {
                if (!placed[static_cast<size_t>(d)]) place(static_cast<size_t>(d));
                continue;
            }
            auto it = oddLeft.find(s->lines[i]);
            if (it != oddLeft.end() && it->second > 0) {
                --it->second;
                m.pieces_.push_back({std::string(s->lines[i]), -1});
            }
        }
    }
    return m;
}

std::string MonthMerge::Build(const std::vector<DayChoice>& choices) const {
    if (whole_) return *whole_;
    std::vector<std::string> lines;
    lines.reserve(pieces_.size());
    for (const Piece& p : pieces_) {
        if (p.conflict < 0) {
            lines.push_back(p.line);
            continue;
        }
        const size_t k = static_cast<size_t>(p.conflict);
        const std::vector<std::string> settled =
            SettleDay(conflicts_[k], k < choices.size() ? choices[k] : DayChoice{});
        lines.insert(lines.end(), settled.begin(), settled.end());
    }
    return JoinLines(lines);
}
