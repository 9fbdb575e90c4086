// Readers of dates, times and numbers in short texts and HTML fragments. The small
// scanners below read exactly what the C library's "%d" and "%lf" conversions read,
// but never depend on the locale, never overflow and never need a fixed buffer.
#include "document/parse_helpers.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
char ToLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The characters of a date and time in running text: digits and "pP/,;: ".
bool IsTimeChar(char c) {
    switch (c) {
        case 'p':
        case 'P':
        case '/':
        case ',':
        case ';':
        case ':':
        case ' ':
            return true;
        default:
            return IsDigit(c);
    }
}

bool StartsWithNoCase(std::string_view text, size_t pos, std::string_view prefix) {
    if (text.size() - pos < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (ToLower(text[pos + i]) != prefix[i])
            return false;
    }
    return true;
}

void SkipSpace(std::string_view text, size_t& pos) {
    while (pos < text.size() && IsSpace(text[pos]))
        ++pos;
}

// Reads an int as "%d" does (blanks, optional sign, at least one digit), saturating
// far outside any useful range instead of overflowing.
bool ScanInt(std::string_view text, size_t& pos, int& out) {
    size_t p = pos;
    SkipSpace(text, p);
    bool negative = false;
    if (p < text.size() && (text[p] == '-' || text[p] == '+')) {
        negative = text[p] == '-';
        ++p;
    }
    if (p >= text.size() || !IsDigit(text[p]))
        return false;
    constexpr int64_t kLimit = std::numeric_limits<int>::max();
    int64_t value = 0;
    while (p < text.size() && IsDigit(text[p])) {
        value = value * 10 + (text[p] - '0');
        if (value > kLimit)
            value = kLimit + 1;  // keep room for the sign
        ++p;
    }
    if (negative)
        value = -value;
    if (value > kLimit)
        value = kLimit;
    out = static_cast<int>(value);
    pos = p;
    return true;
}

// Reads a double as "%lf" does for decimal text (blanks, optional sign, digits with an
// optional point). Values out of the double range are not read.
bool ScanDouble(std::string_view text, size_t& pos, double& out) {
    size_t p = pos;
    SkipSpace(text, p);
    if (p < text.size() && text[p] == '+')
        ++p;
    // Short decimals (the prices of a page) are exact: a mantissa below 2^53 divided
    // by an exact power of ten rounds correctly. Anything longer goes to from_chars.
    static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = p < text.size() && text[p] == '-';
    size_t q = negative ? p + 1 : p;
    uint64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
    while (q < text.size() && IsDigit(text[q])) {
        mantissa = mantissa * 10 + static_cast<uint64_t>(text[q] - '0');
        ++digits;
        ++q;
    }
    if (q < text.size() && text[q] == '.') {
        ++q;
        while (q < text.size() && IsDigit(text[q])) {
            mantissa = mantissa * 10 + static_cast<uint64_t>(text[q] - '0');
            ++digits;
            ++decimals;
            ++q;
        }
    }
    if (digits == 0)
        return false;
    if (digits <= 15) {
        const double value = static_cast<double>(mantissa) / kPow10[decimals];
        out = negative ? -value : value;
        pos = q;
        return true;
    }
    double value = 0;
    const char* first = text.data() + p;
    const char* last = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (ec != std::errc() || !std::isfinite(value))
        return false;
    out = value;
    pos = static_cast<size_t>(ptr - text.data());
    return true;
}

bool ScanLiteral(std::string_view text, size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// Reads "%d<sep>%d<sep>%d"; returns how many numbers were read.
int ScanThreeInts(std::string_view text, size_t pos, char sep, int (&v)[3]) {
    int n = 0;
    while (n < 3) {
        if (n > 0 && !ScanLiteral(text, pos, sep))
            break;
        if (!ScanInt(text, pos, v[n]))
            break;
        ++n;
    }
    return n;
}

// Two-digit years 00-69 are 2000-2069, 70-99 are 1970-1999; other years below 1900
// count from 1900 (the calendar record's own offset).
int MapYear(int year) {
    if (year < 70)
        return year > std::numeric_limits<int>::min() + 2000 ? 2000 + year : year;
    if (year < 1900)
        return 1900 + year;
    return year;
}

// tm_year of a mapped year without overflow; false when it cannot be represented.
bool TmYear(int year, int& tmYear) {
    const int64_t y = static_cast<int64_t>(MapYear(year)) - 1900;
    if (y < std::numeric_limits<int>::min() || y > std::numeric_limits<int>::max())
        return false;
    tmYear = static_cast<int>(y);
    return true;
}

constexpr std::string_view kMonths[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                          "jul", "aug", "sep", "oct", "nov", "dec"};

std::mutex& TraceMutex() {
    static std::mutex m;
    return m;
}
// Set while a sink is installed, so that the helpers test for tracing without a lock.
std::atomic<bool> g_traceSinkSet{false};
TraceSink& TraceSinkRef() {
    static TraceSink sink;
    return sink;
}
bool TraceFromEnvironment() {
    static const bool on = [] {
        const char* v = std::getenv("QVN_TRACE");
        return v != nullptr && *v != '\0' && std::string_view(v) != "0";
    }();
    return on;
}

}  // namespace

bool ToLocalTm(int64_t time, std::tm& tm) {
    const auto t = static_cast<std::time_t>(time);
    if (static_cast<int64_t>(t) != time)
        return false;
    return localtime_r(&t, &tm) != nullptr;
}

bool MakeLocalTime(std::tm tm, int64_t& time) {
    tm.tm_isdst = -1;
    tm.tm_wday = -1;  // mktime sets it on success, so -1 afterwards means failure
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1) && tm.tm_wday == -1)
        return false;
    time = static_cast<int64_t>(t);
    return true;
}

int64_t DayOf(int64_t time) {
    std::tm tm{};
    if (!ToLocalTm(time, tm))
        return time;
    tm.tm_hour = 0;
    tm.tm_min = 0;
    tm.tm_sec = 0;
    int64_t midnight = time;
    return MakeLocalTime(tm, midnight) ? midnight : time;
}

void TruncateToDay(int64_t& time) {
    time = DayOf(time);
}

int HourOf(int64_t time) {
    std::tm tm{};
    return ToLocalTm(time, tm) ? tm.tm_hour : 0;
}

bool ParseDate(int64_t& time, std::string_view text, bool dayFirst) {
    int v[3] = {0, 0, 0};
    if (ScanThreeInts(text, 0, '/', v) != 3 && ScanThreeInts(text, 0, '-', v) != 3)
        return false;
    std::tm tm{};
    const int month = dayFirst ? v[1] : v[0];
    const int day = dayFirst ? v[0] : v[1];
    if (month == std::numeric_limits<int>::min())
        return false;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    if (!TmYear(v[2], tm.tm_year))
        return false;
    return MakeLocalTime(tm, time);
}

bool ParseTimeOfDay(int64_t& time, std::string_view text) {
    size_t pos = 0;
    int hour = 0;
    int minute = 0;
    if (!ScanInt(text, pos, hour) || !ScanLiteral(text, pos, ':') || !ScanInt(text, pos, minute)) {
        return false;
    }
    std::tm tm{};
    if (!ToLocalTm(time, tm))
        return false;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = 0;
    return MakeLocalTime(tm, time);
}

int MonthIndex(std::string_view text) {
    if (text.size() != 3)
        return -1;
    for (int i = 0; i < 12; ++i) {
        if (StartsWithNoCase(text, 0, kMonths[i]))
            return i;
    }
    return -1;
}

bool ParseMonthDay(std::string_view text, size_t pos, std::tm& tm) {
    if (pos > text.size())
        return false;
    SkipSpace(text, pos);
    const size_t start = pos;
    while (pos < text.size() && pos - start < 3 && !IsSpace(text[pos]))
        ++pos;
    if (pos == start)
        return false;
    const int month = MonthIndex(text.substr(start, pos - start));
    int day = 0;
    if (!ScanInt(text, pos, day) || month < 0)
        return false;
    tm.tm_mon = month;
    tm.tm_mday = day;
    return true;
}

bool GetTime(std::string_view text, size_t pos, std::tm& tm) {
    if (pos > text.size())
        return false;
    size_t end = pos;
    while (end < text.size()) {
        const char c = text[end];
        if (!IsTimeChar(c))
            break;
        ++end;
    }
    const std::string_view got = text.substr(pos, end - pos);
    if (IsTraceOn())
        TraceToWindow("GetTime: got '" + std::string(got) + "'");

    const auto backOverDigits = [&](size_t at) {
        while (at > 0 && IsDigit(got[at - 1]))
            --at;
        return at;
    };
    if (const size_t slash = got.find('/'); slash != std::string_view::npos) {
        int v[3] = {0, 0, 0};
        const int n = ScanThreeInts(got, backOverDigits(slash), '/', v);
        int tmYear = 0;
        if (n == 3 && TmYear(v[2], tmYear)) {
            tm.tm_year = tmYear;
        }
        if (n >= 2 && v[0] != std::numeric_limits<int>::min()) {
            tm.tm_mon = v[0] - 1;
            tm.tm_mday = v[1];
        }
    }
    const size_t colon = got.find(':');
    if (colon == std::string_view::npos)
        return false;
    size_t p = backOverDigits(colon);
    int hour = 0;
    int minute = 0;
    if (!ScanInt(got, p, hour) || !ScanLiteral(got, p, ':') || !ScanInt(got, p, minute)) {
        tm.tm_hour = 0;
        tm.tm_min = 0;
        return false;
    }
    if ((got.back() == 'p' || got.back() == 'P') && hour < 12)
        hour += 12;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    return true;
}

namespace {

// What a number reader does with the character it stands on.
enum class ESignOrComma {
    kNeither,  // neither a sign nor a comma: the reader's own rules apply
    kTaken,    // taken: the reader goes on after it
    kEnd,      // the number ends before it
};

// The rules every number reader shares: a "-" before anything is collected makes
// the number negative, and one after it ends the number; a comma, with the blanks
// after it, is passed over where thousands commas are allowed and ends the number
// elsewhere. `pos` is left on the last character taken.
ESignOrComma TakeSignOrComma(std::string_view text, size_t& pos, bool collected, bool commas,
                             bool& negative) {
    const char c = text[pos];
    if (c == '-') {
        if (collected)
            return ESignOrComma::kEnd;
        negative = true;
        return ESignOrComma::kTaken;
    }
    if (c == ',') {
        if (!commas)
            return ESignOrComma::kEnd;
        while (pos + 1 < text.size() && text[pos + 1] == ' ')
            ++pos;
        return ESignOrComma::kTaken;
    }
    return ESignOrComma::kNeither;
}

}  // namespace

bool ParseInteger(std::string_view text, size_t pos, int32_t& out, bool commas) {
    bool negative = false;
    bool collected = false;  // anything but a blank collected yet
    bool digits = false;
    bool afterBlank = false;  // a blank was collected after the first digit
    int64_t value = 0;
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; pos < text.size(); ++pos) {
        const ESignOrComma sign = TakeSignOrComma(text, pos, collected, commas, negative);
        if (sign == ESignOrComma::kEnd)
            break;
        if (sign == ESignOrComma::kTaken)
            continue;
        const char c = text[pos];
        if (c == ' ') {
            if (digits)
                afterBlank = true;
        } else if (IsDigit(c)) {
            collected = true;
            // The conversion stops at the first blank after a digit: "1 234" is 1.
            if (afterBlank)
                continue;
            digits = true;
            value = std::min(value * 10 + (c - '0'), kLimit);
        } else {
            break;
        }
    }
    if (!digits)
        return false;
    if (negative)
        value = -value;
    out = static_cast<int32_t>(std::min<int64_t>(value, kLimit - 1));
    return true;
}

namespace {

// The collected text of a number as a value: a decimal, or "n/d" or "w n/d".
bool ConvertCollected(std::string_view got, bool fraction, double& value) {
    size_t p = 0;
    if (!fraction)
        return ScanDouble(got, p, value);
    double a = 0;
    double b = 0;
    double c = 0;
    // Both forms start with the same number: "n/d", else "w n/d".
    if (!ScanDouble(got, p, a))
        return false;
    const size_t afterFirst = p;
    if (ScanLiteral(got, p, '/') && ScanDouble(got, p, b) && b != 0) {
        value = a / b;
    } else {
        p = afterFirst;
        if (!ScanDouble(got, p, b) || !ScanLiteral(got, p, '/') || !ScanDouble(got, p, c) ||
            c == 0) {
            return false;
        }
        value = b / c + a;
    }
    return std::isfinite(value);
}

// The tags that may stand inside a price: <sup>, <sub> and <font ...> (a blank in the
// number) and their closing tags (nothing).
struct CNumberTag {
    std::string_view name;  // after the "<"
    bool opening;
    bool ends;  // the name holds the ">"; else the tag runs to the next ">"
};
constexpr CNumberTag kNumberTags[] = {
    {"sup>", true, true},   {"sub>", true, true},   {"font ", true, false},
    {"/sup>", false, true}, {"/sub>", false, true}, {"/font>", false, true},
};

// The tag at `after` (the text after a "<"), or null when it ends the number.
const CNumberTag* FindNumberTag(std::string_view text, size_t after) {
    if (after + 3 >= text.size())
        return nullptr;
    // The first letters pick the one tag that can match.
    const char first = ToLower(text[after]);
    const char second = ToLower(text[after + 1]);
    const char third = ToLower(text[after + 2]);
    const CNumberTag* tag = nullptr;
    if (first == 's' && second == 'u') {
        tag = third == 'p' ? &kNumberTags[0] : &kNumberTags[1];
    } else if (first == 'f') {
        tag = &kNumberTags[2];
    } else if (first == '/' && second == 's') {
        tag = ToLower(text[after + 3]) == 'p' ? &kNumberTags[3] : &kNumberTags[4];
    } else if (first == '/' && second == 'f') {
        tag = &kNumberTags[5];
    }
    return tag != nullptr && StartsWithNoCase(text, after, tag->name) ? tag : nullptr;
}

// The text of a number as the general reader collects it: in place up to the length of
// any price, in a string beyond.
class CCollected {
public:
    void operator+=(char c) {
        if (m_size < sizeof m_chars) {
            m_chars[m_size++] = c;
            return;
        }
        if (m_more.empty())
            m_more.assign(m_chars, m_size);
        m_more += c;
        ++m_size;
    }
    bool empty() const { return m_size == 0; }
    std::string_view View() const {
        return m_more.empty() ? std::string_view(m_chars, m_size) : std::string_view(m_more);
    }

private:
    char m_chars[48];
    size_t m_size = 0;
    std::string m_more;
};

// What the reading of a number has found so far.
struct CNumberScan {
    bool negative = false;
    bool collected = false;  // a character other than a blank was collected
    bool fraction = false;
};

// The general reader: tags, entities and thousands commas are taken out of the
// collected text. It goes on from `resume`, where the plain reader left the number
// with `scan`; the text from `pos` up to there is plain and is collected as it stands
// but for its "-" signs.
bool ParseNumberInHtml(std::string_view text, size_t pos, size_t resume, CNumberScan scan,
                       double& out, bool commas) {
    CCollected got;
    for (; pos < resume; ++pos) {
        if (text[pos] != '-')
            got += text[pos];
    }
    bool negative = scan.negative;
    bool collected = scan.collected;
    bool fraction = scan.fraction;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '<') {
            const size_t after = pos + 1;
            const CNumberTag* tag = FindNumberTag(text, after);
            if (tag == nullptr)
                break;
            if (tag->opening)
                got += ' ';
            if (tag->ends) {
                pos = after + tag->name.size();
            } else {
                const size_t gt = text.find('>', after);
                pos = gt == std::string_view::npos ? text.size() : gt + 1;
            }
            continue;
        }
        if (c == '&' && StartsWithNoCase(text, pos + 1, "nbsp;")) {
            got += ' ';
            pos += 6;
            continue;
        }
        const ESignOrComma sign = TakeSignOrComma(text, pos, collected, commas, negative);
        if (sign == ESignOrComma::kEnd)
            break;
        if (sign == ESignOrComma::kNeither) {
            if (!(IsDigit(c) || c == '.' || c == '/' || c == ' ' || c == '&'))
                break;
            got += c;
            if (c != ' ')
                collected = true;
            if (c == '/')
                fraction = true;
        }
        ++pos;
    }
    double value = 0;
    if (got.empty() || !ConvertCollected(got.View(), fraction, value))
        return false;
    out = negative ? -value : value;
    return true;
}

}  // namespace

bool ParseNumber(std::string_view text, size_t pos, double& out, bool commas) {
    // Most numbers are plain text: read them in place, and leave tags, entities and
    // commas to the general reader.
    bool negative = false;
    bool collected = false;
    bool fraction = false;
    size_t start = pos;
    size_t end = pos;
    for (; end < text.size(); ++end) {
        const char c = text[end];
        if (IsDigit(c) || c == '.') {
            collected = true;
        } else if (c == ' ') {
            // Blanks belong to the number ("12 1/2") but do not start it.
        } else if (c == '/') {
            collected = true;
            fraction = true;
        } else if (c == '-') {
            if (collected)
                break;
            negative = true;
            start = end + 1;
        } else if (c == '<') {
            if (FindNumberTag(text, end + 1) != nullptr)
                return ParseNumberInHtml(text, pos, end, {negative, collected, fraction}, out,
                                         commas);
            break;
        } else if (c == '&') {
            if (StartsWithNoCase(text, end + 1, "nbsp;"))
                return ParseNumberInHtml(text, pos, end, {negative, collected, fraction}, out,
                                         commas);
            collected = true;
        } else if (c == ',') {
            if (commas)
                return ParseNumberInHtml(text, pos, end, {negative, collected, fraction}, out,
                                         commas);
            break;
        } else {
            break;
        }
    }
    double value = 0;
    if (end <= start || !ConvertCollected(text.substr(start, end - start), fraction, value))
        return false;
    out = negative ? -value : value;
    return true;
}

int SplitTokens(std::string_view text, std::vector<std::string>& out, std::string_view delims) {
    out.clear();
    size_t i = text.find_first_not_of(delims);
    if (i == std::string_view::npos)
        i = text.size();
    for (;;) {
        const size_t j = text.find_first_of(delims, i);
        if (j == std::string_view::npos) {
            out.emplace_back(text.substr(i));
            break;
        }
        out.emplace_back(text.substr(i, j - i));
        i = text.find_first_not_of(delims, j);
        if (i == std::string_view::npos)
            i = text.size();
    }
    return static_cast<int>(out.size());
}

int SplitQuoted(std::string_view text, std::vector<std::string>& out) {
    out.clear();
    size_t pos = 0;
    for (;;) {
        const size_t open = text.find('"', pos);
        if (open == std::string_view::npos)
            break;
        const size_t close = text.find('"', open + 1);
        if (close == std::string_view::npos)
            break;
        std::string_view field = text.substr(open + 1, close - open - 1);
        const size_t first = field.find_first_not_of(" \t");
        field = first == std::string_view::npos ? std::string_view() : field.substr(first);
        field = field.substr(0, field.find_last_not_of(" \t") + 1);
        out.emplace_back(field);
        pos = close + 1;
    }
    return static_cast<int>(out.size());
}

void SplitUrl(std::string_view text, std::string& scheme, std::string& host, std::string& path,
              std::string& query) {
    scheme.clear();
    host.clear();
    path.clear();
    query.clear();
    std::string* parts[4] = {&scheme, &host, &path, &query};
    const auto isSeparator = [](char c) { return c == ':' || c == '/' || c == ' '; };
    int part = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (part <= 1 && isSeparator(c)) {
            ++part;
            if (part == 1) {
                while (i + 1 < text.size() && isSeparator(text[i + 1]))
                    ++i;
            } else {
                path += c;
            }
        } else if (part == 2 && c == '?') {
            part = 3;
        } else {
            *parts[part] += c;
        }
    }
}

int CompareDoubles(double a, double b) {
    const bool nanA = std::isnan(a);
    const bool nanB = std::isnan(b);
    if (nanA || nanB)
        return nanA == nanB ? 0 : (nanA ? 1 : -1);
    if (a < b)
        return -1;
    return a > b ? 1 : 0;
}

int CompareTimes(int64_t a, int64_t b) {
    if (a < b)
        return -1;
    return a > b ? 1 : 0;
}

void SetTraceSink(TraceSink sink) {
    const std::lock_guard lock(TraceMutex());
    g_traceSinkSet = static_cast<bool>(sink);
    TraceSinkRef() = std::move(sink);
}

bool IsTraceOn() {
    return g_traceSinkSet.load(std::memory_order_relaxed) || TraceFromEnvironment();
}

void TraceToWindow(std::string_view text) {
    {
        const std::lock_guard lock(TraceMutex());
        if (const TraceSink& sink = TraceSinkRef()) {
            sink(text);
            return;
        }
    }
    if (TraceFromEnvironment()) {
        std::fprintf(stderr, "qvn.trace: %.*s\n", static_cast<int>(text.size()), text.data());
    }
}
