// Keyword rule and the scanners it uses (CLedgerwickDoc's static members).
#include "quotes/keyword_rules.h"

#include <cstdio>

#include "document/ledgerwick_doc.h"
#include "document/parse_helpers.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsAlnum(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::string_view text, size_t at, std::string_view prefix) {
    // The first test keeps the subtraction from wrapping when `at` lies behind the end.
    if (at > text.size() || text.size() - at < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[at + i]) != Lower(prefix[i]))
            return false;
    }
    return true;
}

// Steps 1 and 2: the keyword's line, moved by the offset; the scan position.
bool Locate(const CPageLines& lines, int startLine, std::string_view keyword, int offset, int& line,
            size_t& pos) {
    line = CLedgerwickDoc::FindLine(lines, startLine, keyword, pos, true);
    if (line < 0)
        return false;
    if (offset != 0) {
        // Added in 64 bits, so a large offset cannot overflow before the range check.
        const int64_t target = static_cast<int64_t>(line) + offset;
        if (target < 0 || target >= lines.GetCount())
            return false;
        line = static_cast<int>(target);
        // The position belonged to the keyword's own line and means nothing in another one, so the
        // scan there starts at the beginning.
        pos = 0;
    }
    return true;
}

// Step 3: the skip rule.
void Skip(std::string_view text, size_t& pos, bool negativeAllowed, int skipCount, char skipChar) {
    // A zero `skipChar` turns the whole rule off, whatever `skipCount` says.
    if (skipChar == 0)
        return;
    auto passSkipChar = [&] {
        const size_t q = text.find(skipChar, pos);
        // Without a further skip character the position goes to the end of the line, where the
        // caller's search for a number then fails.
        pos = q == std::string_view::npos ? text.size() : q + 1;
    };
    if (skipCount <= 0) {
        passSkipChar();
        return;
    }
    // Once at the end of the line, further rounds change nothing.
    for (int i = 0; i < skipCount && pos < text.size(); ++i) {
        // Going to the number first keeps skip characters before it from counting. In
        // "<b>5</b><b>7" with ">" and a count of 1, the scan goes to the 5, then behind "</b>",
        // and the caller reads 7. The result is ignored, since a stop at a minus sign is passed
        // over by the next step.
        CLedgerwickDoc::SkipToNumber(text, pos, negativeAllowed);
        passSkipChar();
    }
}

std::string Printable(std::string_view s) {
    return std::string(s.substr(0, 200));
}

}  // namespace

int CLedgerwickDoc::FindLine(const CPageLines& lines, int startLine, std::string_view text,
                             size_t& pos, bool caseSensitive) {
    int line = -1;
    size_t behind = 0;
    if (!lines.Find(startLine, text, caseSensitive, line, behind))
        return -1;
    // Written on a hit only, so a failed search leaves the caller's position as it was.
    pos = behind;
    return line;
}

bool CLedgerwickDoc::LineContains(const CPageLines& lines, int startLine, std::string_view text,
                                  int offset, bool caseSensitive) {
    if (text.empty() || startLine < 0)
        return false;
    const int64_t target = static_cast<int64_t>(startLine) + offset;
    if (target < 0 || target >= lines.GetCount())
        return false;
    int line = -1;
    size_t behind = 0;
    // The search may run on into later lines; comparing the line number rejects a hit below the
    // target.
    return lines.Find(static_cast<int>(target), text, caseSensitive, line, behind) &&
           line == static_cast<int>(target);
}

bool CLedgerwickDoc::SkipToNumber(std::string_view text, size_t& pos, bool negativeAllowed) {
    size_t i = pos;
    while (i < text.size() && !IsDigit(text[i])) {
        // Tags are passed as a whole so that digits or minus signs in their attributes are not
        // taken for the value. A tag that does not close uses up the rest of the line.
        if (text[i] == '<') {
            const size_t end = text.find('>', i);
            i = end == std::string_view::npos ? text.size() : end + 1;
            continue;
        }
        // A minus sign in front of the number ends the search on the sign, so that "-5" is not
        // read as 5 when negative values are not allowed.
        if (text[i] == '-' && !negativeAllowed) {
            pos = i;
            return false;
        }
        ++i;
    }
    pos = i;
    if (i >= text.size())
        return false;
    // A fraction without a leading zero starts at its point: for "x .5" the digit is at 3 and the
    // position becomes 2.
    if (i > 0 && text[i - 1] == '.')
        pos = i - 1;
    if (negativeAllowed)
        SkipBackBlanks(text, pos);
    return true;
}

// Walks backwards from a number or word over blanks and some tags to a minus sign that belongs to
// it. `pos` changes only when a sign is found, and it can then lie before the place where the
// caller's search began. In "<b>-&nbsp;5" it moves from 10 to 3.
void CLedgerwickDoc::SkipBackBlanks(std::string_view text, size_t& pos) {
    size_t p = std::min(pos, text.size());
    while (p > 0) {
        const char c = text[p - 1];
        if (c == '-') {
            pos = p - 1;
            return;
        }
        if (c == ' ') {
            --p;
        } else if (c == ';' && p >= 8 && StartsWithNoCase(text, p - 6, "&nbsp;")) {
            p -= 6;
        } else if (c == '>') {
            const size_t open = text.rfind('<', p - 1);
            if (open == std::string_view::npos)
                return;
            // Superscript, subscript and font tags may stand between sign and number. Others end
            // the walk, so in "-</td><td>5" the dash of one table cell does not make the next cell
            // negative.
            if (!StartsWithNoCase(text, open, "<su") && !StartsWithNoCase(text, open, "</su") &&
                !StartsWithNoCase(text, open, "<font") && !StartsWithNoCase(text, open, "</font")) {
                return;
            }
            p = open;
        } else {
            return;
        }
    }
}

bool CLedgerwickDoc::SkipToWord(std::string_view text, size_t& pos, bool includeSign) {
    size_t i = pos;
    while (i < text.size() && !IsAlnum(text[i])) {
        if (text[i] == '<') {
            const size_t end = text.find('>', i);
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else if (text.compare(i, 5, "&nbsp") == 0) {
            const size_t end = text.find(';', i);
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else {
            ++i;
        }
    }
    pos = i;
    if (i >= text.size())
        return false;
    // The same rule for a leading point as in SkipToNumber, so both find the same start for a
    // number; GetTimeByKeyword compares the two positions.
    if (IsDigit(text[i]) && i > 0 && text[i - 1] == '.')
        pos = i - 1;
    if (includeSign)
        SkipBackBlanks(text, pos);
    return true;
}

bool CLedgerwickDoc::ExtractToken(std::string_view text, size_t& pos, std::string& out,
                                  std::string_view extra, bool replace) {
    // `extra` widens the default set or, with `replace`, takes its place. The default holds the
    // blank, so a token can span several words: "ACME Corp. (A)</td>" gives "ACME Corp. (A)".
    std::string allowed = replace ? std::string(extra) : " -.*$()" + std::string(extra);
    if (!SkipToWord(text, pos, true))
        return false;
    size_t end = pos;
    while (end < text.size() && (IsAlnum(text[end]) || (text[end] != 0 && allowed.find(text[end]) !=
                                                                              std::string::npos))) {
        ++end;
    }
    std::string_view word = text.substr(pos, end - pos);
    // Set before trimming, so the next scan starts behind the trailing blanks too.
    pos = end;
    while (!word.empty() && (word.front() == ' ' || word.front() == '\t'))
        word.remove_prefix(1);
    while (!word.empty() && (word.back() == ' ' || word.back() == '\t'))
        word.remove_suffix(1);
    out.assign(word);
    return true;
}

namespace {

std::string ValueText(double value) {
    char buf[32];
    // "%f" can need over 300 characters for a large double; snprintf cuts the text to the buffer,
    // which matters to the trace line alone.
    std::snprintf(buf, sizeof buf, "%f", value);
    return buf;
}

std::string ValueText(int32_t value) {
    return std::to_string(value);
}

// Both forms of the keyword reader: find the line, skip, then read the number that
// starts there with `parse` (ParseNumber or ParseInteger).
template <typename T, typename Parse>
bool ReadValueByKeyword(const CPageLines& lines, int startLine, std::string_view keyword,
                        int offset, T& value, bool negativeAllowed, int skipCount, char skipChar,
                        bool commas, Parse parse) {
    int line = -1;
    size_t pos = 0;
    if (!Locate(lines, startLine, keyword, offset, line, pos))
        return false;
    const std::string_view text = lines.GetLine(line);
    // Skip reports nothing; if it ran to the end of the line, SkipToNumber fails next. These early
    // returns leave `value` untouched and write no trace.
    Skip(text, pos, negativeAllowed, skipCount, skipChar);
    if (!CLedgerwickDoc::SkipToNumber(text, pos, negativeAllowed))
        return false;
    const bool ok = parse(text, pos, value, commas);
    if (IsTraceOn()) {
        // After a failed parse a zero is traced in place of `value`, which the caller may not have
        // initialised.
        TraceToWindow("GetValueByKeyword: keyword = " + Printable(keyword) + ", retval = " +
                      (ok ? "1" : "0") + ", value = " + ValueText(ok ? value : T{}));
    }
    return ok;
}

}  // namespace

// The type of `value` picks the overload and with it the parser: ParseNumber for double,
// ParseInteger for int32_t.
bool GetValueByKeyword(const CPageLines& lines, int startLine, std::string_view keyword, int offset,
                       double& value, bool negativeAllowed, int skipCount, char skipChar,
                       bool commas) {
    return ReadValueByKeyword(lines, startLine, keyword, offset, value, negativeAllowed, skipCount,
                              skipChar, commas, ParseNumber);
}

bool GetValueByKeyword(const CPageLines& lines, int startLine, std::string_view keyword, int offset,
                       int32_t& value, bool negativeAllowed, int skipCount, char skipChar,
                       bool commas) {
    return ReadValueByKeyword(lines, startLine, keyword, offset, value, negativeAllowed, skipCount,
                              skipChar, commas, ParseInteger);
}

bool GetStringByKeyword(const CPageLines& lines, int startLine, std::string_view keyword,
                        int offset, std::string& out, bool fromLineStart, std::string_view extra,
                        bool replace) {
    int line = -1;
    size_t pos = 0;
    if (!Locate(lines, startLine, keyword, offset, line, pos))
        return false;
    // The keyword still has to be found, but it then just selects the line, and the token may
    // stand before it.
    if (fromLineStart)
        pos = 0;
    const bool ok = CLedgerwickDoc::ExtractToken(lines.GetLine(line), pos, out, extra, replace);
    if (IsTraceOn()) {
        TraceToWindow("GetStringByKeyword: keyword = " + Printable(keyword) +
                      ", retval = " + std::to_string(ok ? 1 : 0) +
                      ", value = " + (ok ? Printable(out) : std::string()));
    }
    return ok;
}

bool GetTimeByKeyword(const CPageLines& lines, int startLine, std::string_view keyword, int offset,
                      std::tm& tm, bool dateAllowed) {
    int line = -1;
    size_t pos = 0;
    if (!Locate(lines, startLine, keyword, offset, line, pos))
        return false;
    const std::string_view text = lines.GetLine(line);
    if (IsTraceOn())
        TraceToWindow("Found time in '" + Printable(text) + "'");
    // Kept because SkipToNumber moves `pos` past a month name that stands before the day.
    const size_t before = pos;
    if (!CLedgerwickDoc::SkipToNumber(text, pos, false))
        return false;
    bool ok = GetTime(text, pos, tm);
    if (!ok && dateAllowed) {
        int64_t date = 0;
        std::tm parsed{};
        // substr shortens itself near the end of the line, so fewer than eight remaining
        // characters do no harm. Only day, month and year are copied, which keeps the zero time of
        // `parsed` or its own clock fields out of `tm`.
        if (ParseDate(date, text.substr(pos, 8), true) && ToLocalTm(date, parsed)) {
            tm.tm_mday = parsed.tm_mday;
            tm.tm_mon = parsed.tm_mon;
            tm.tm_year = parsed.tm_year;
            ok = true;
        }
    } else if (!ok) {
        size_t word = before;
        // For "Mar 5" the word starts at "M" and the number at "5", so a month and day are tried
        // from the word. Equal positions mean that no word precedes the number.
        if (CLedgerwickDoc::SkipToWord(text, word, false) && word != pos)
            ok = ParseMonthDay(text, word, tm);
    }
    if (IsTraceOn()) {
        char buf[64];
        // Hour and minute are printed as `tm` holds them, also when just a date was read or
        // nothing was.
        std::snprintf(buf, sizeof buf, "%d, time = %02d:%02d", ok ? 1 : 0, tm.tm_hour, tm.tm_min);
        TraceToWindow("GetTimeByKeyword: keyword = " + Printable(keyword) + ", retval = " + buf);
    }
    return ok;
}
