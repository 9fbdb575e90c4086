#include "document/history_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "document/file_names.h"
#include "document/parse_helpers.h"
#include "document/text_lines.h"

namespace {

constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

#ifdef __SSE2__
constexpr uint64_t kPow10Int[] = {1,
                                  10,
                                  100,
                                  1000,
                                  10000,
                                  100000,
                                  1000000,
                                  10000000,
                                  100000000,
                                  1000000000,
                                  10000000000,
                                  100000000000,
                                  1000000000000,
                                  10000000000000,
                                  100000000000000,
                                  1000000000000000};

// The value of the `count` (0-8) ASCII digits at `p`, eight bytes of which can be read.
uint64_t EightDigits(const char* p, size_t count) {
    if (count == 0)
        return 0;
    uint64_t v;
    std::memcpy(&v, p, 8);
    // Bytes past the digits are shifted out; zeros come in as leading digits. A byte
    // below '0' past the digits borrows only from the bytes above it.
    v -= 0x3030303030303030u;
    v <<= 8 * (8 - count);
    v = v * 10 + (v >> 8);
    v = (((v & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
         (((v >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
        32;
    return v;
}

uint64_t Digits(const char* p, size_t count) {
    if (count <= 8)
        return EightDigits(p, count);
    return EightDigits(p, 8) * kPow10Int[count - 8] + EightDigits(p + 8, count - 8);
}

// A field of digits with at most one point, 1-15 digits in all, read 16 bytes at a
// time: the same mantissa and the same division as the bytewise reading below. The
// text must hold 32 bytes from `p` on.
inline __attribute__((always_inline)) bool ReadPlainDecimal(const char* p, size_t len,
                                                            const char* limit, double& value) {
    // The digit reads below take up to 16 bytes from the start of either part.
    if (len == 0 || len > 16 || limit - p < 32)
        return false;
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
    const __m128i point = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'));
    const uint32_t valid = len == 16 ? 0xffffu : (1u << len) - 1;
    const uint32_t points = static_cast<uint32_t>(_mm_movemask_epi8(point)) & valid;
    const uint32_t digits = static_cast<uint32_t>(_mm_movemask_epi8(digit)) & valid;
    if ((digits | points) != valid || (points & (points - 1)) != 0)
        return false;
    const size_t whole = points ? static_cast<size_t>(__builtin_ctz(points)) : len;
    const size_t decimals = points ? len - whole - 1 : 0;
    if (whole + decimals == 0 || whole + decimals > 15)
        return false;
    const uint64_t mantissa =
        Digits(p, whole) * kPow10Int[decimals] + Digits(p + whole + 1, decimals);
    value = static_cast<double>(mantissa) / kPow10[decimals];
    return true;
}
#endif

// The standard decimal conversion of a field: the longest number at its start, 0 when
// there is none. Plain decimals of up to 15 digits, the form history lines hold, are
// exact as an integer divided by a power of ten (one correctly rounded division), so
// they skip the general conversion. `limit` ends the text the field lies in.
inline __attribute__((always_inline)) double ToNumber(std::string_view field,
                                                      [[maybe_unused]] const char* limit) {
    size_t i = 0;
    const bool negative = !field.empty() && field[0] == '-';
    if (negative || (!field.empty() && field[0] == '+'))
        i = 1;
#ifdef __SSE2__
    if (double v; ReadPlainDecimal(field.data() + i, field.size() - i, limit, v))
        return negative ? -v : v;
#endif
    uint64_t mantissa = 0;
    int digits = 0, decimals = 0;
    bool point = false;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (c >= '0' && c <= '9') {
            mantissa = mantissa * 10 + uint64_t(c - '0');
            ++digits;
            decimals += point;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (i == field.size() && digits > 0 && digits <= 15) {
        const double v = double(mantissa) / kPow10[decimals];
        return negative ? -v : v;
    }
    double v = 0;
    const char* first = field.data();
    const char* last = first + field.size();
    if (first != last && *first == '+')
        ++first;
    std::from_chars(first, last, v);
    return v;
}

// Local times of the lines, computed by the calendar once per date: a history file holds
// many lines of one day. On a day the clock does not change, the hours of the day follow
// its midnight at 3,600 seconds each and the minutes follow the hour; the C library's
// local-time conversion confirms each hour, which is much cheaper than a calendar
// conversion (that one looks at the zone file on every call). Lines of the days the
// clock changes, and hours the confirmation rejects, go to the calendar.
class CLocalTimeCache {
public:
    // The time of the broken-down local time and the midnight of its day.
    bool Get(std::tm tm, int64_t& time, int64_t& day) {
        const bool sameDate = m_bDate && tm.tm_year == m_tm.tm_year && tm.tm_mon == m_tm.tm_mon &&
                              tm.tm_mday == m_tm.tm_mday;
        if (!sameDate) {
            std::tm midnight = tm;
            midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
            midnight.tm_isdst = -1;
            if (!MakeLocalTime(midnight, m_tDay))
                return false;
            m_bDate = true;
            m_bHour = false;
            m_tm = tm;
            m_bSteady = IsSteadyDay();
        }
        day = m_tDay;
        const int minute = tm.tm_min;
        if (minute < 0 || minute >= 60 || !m_bSteady) {
            // Out-of-range minutes, and the days the clock changes (by a whole hour or
            // not), are left to the calendar.
            tm.tm_sec = 0;
            tm.tm_isdst = -1;
            return MakeLocalTime(tm, time);
        }
        if (!m_bHour || tm.tm_hour != m_tm.tm_hour) {
            if (!SteadyHour(tm.tm_hour, m_tHour)) {
                // Confirmation failed: the hour from the calendar, as on a changing day.
                std::tm hour = tm;
                hour.tm_min = hour.tm_sec = 0;
                hour.tm_isdst = -1;
                if (!MakeLocalTime(hour, m_tHour))
                    return false;
            }
            m_bHour = true;
            m_tm.tm_hour = tm.tm_hour;
        }
        time = m_tHour + int64_t(minute) * 60;
        return true;
    }

private:
    static constexpr int64_t kHour = 3600;
    static constexpr int64_t kDay = 24 * kHour;

    // Whether the cached midnight starts a day of one offset from UTC: the last second
    // of the day reads 23:59:59 of the same date with the midnight's offset.
    bool IsSteadyDay() {
        std::tm last{};
        if (!ToLocalTm(m_tDay, m_midnight) || !ToLocalTm(m_tDay + kDay - 1, last))
            return false;
        return m_midnight.tm_hour == 0 && m_midnight.tm_min == 0 && m_midnight.tm_sec == 0 &&
               last.tm_hour == 23 && last.tm_min == 59 && last.tm_sec == 59 &&
               SameDateAndOffset(last);
    }
    bool SameDateAndOffset(const std::tm& t) const {
        return t.tm_mday == m_midnight.tm_mday && t.tm_mon == m_midnight.tm_mon &&
               t.tm_year == m_midnight.tm_year && t.tm_gmtoff == m_midnight.tm_gmtoff &&
               t.tm_isdst == m_midnight.tm_isdst;
    }
    // The start of `hour` on a steady day, confirmed by the local-time conversion.
    bool SteadyHour(int hour, int64_t& time) const {
        if (!m_bSteady || hour < 0 || hour > 23)
            return false;
        const int64_t t = m_tDay + hour * kHour;
        std::tm check{};
        if (!ToLocalTm(t, check) || check.tm_hour != hour || check.tm_min != 0 ||
            check.tm_sec != 0 || !SameDateAndOffset(check)) {
            return false;
        }
        time = t;
        return true;
    }

    bool m_bDate = false;
    bool m_bHour = false;
    bool m_bSteady = false;
    std::tm m_tm{};
    std::tm m_midnight{};  // the local time of m_tDay, on a steady day
    int64_t m_tDay = 0;
    int64_t m_tHour = 0;
};

// The delimiters of a line: a table of the 256 byte values, and up to four distinct
// delimiter bytes for the vector scan.
struct CDelimiterTable {
    explicit CDelimiterTable(std::string_view delimiters) {
        for (char c : delimiters) {
            if (m_is[static_cast<unsigned char>(c)])
                continue;
            m_is[static_cast<unsigned char>(c)] = true;
            if (m_nChars < 4)
                m_chars[m_nChars] = c;
            ++m_nChars;
        }
    }
    bool operator()(char c) const { return m_is[static_cast<unsigned char>(c)]; }
    bool m_is[256] = {};
    char m_chars[4] = {};
    int m_nChars = 0;
};

// The first nine fields of a line, the ones a record takes, and the number of them all.
struct CLineFields {
    void Add(std::string_view field) {
        if (m_count < 9)
            m_fields[m_count] = field;
        ++m_count;
    }
    std::string_view m_fields[9];
    int m_count = 0;
};

// The fields of a line split at any of the delimiters, as SplitTokens splits them
// (leading delimiters skipped, runs of them count as one, the text after the last one
// always a field), without copying the text.
int SplitFieldsBytewise(std::string_view line, const CDelimiterTable& delim, CLineFields& out) {
    out.m_count = 0;
    const size_t n = line.size();
    size_t i = 0;
    while (i < n && delim(line[i]))
        ++i;
    for (;;) {
        size_t end = i;
        while (end < n && !delim(line[end]))
            ++end;
        out.Add(line.substr(i, end - i));
        if (end == n)
            break;
        i = end;
        while (i < n && delim(line[i]))
            ++i;
        if (i == n) {
            out.Add(line.substr(n));
            break;
        }
    }
    return out.m_count;
}

#ifdef __SSE2__
// The same split, 16 bytes at a time: a mask of the delimiter bytes of each block, and
// every change between delimiter and field byte starts or ends a field.
int SplitFields(std::string_view line, const CDelimiterTable& delim, CLineFields& out) {
    if (delim.m_nChars == 0 || delim.m_nChars > 4)
        return SplitFieldsBytewise(line, delim, out);
    out.m_count = 0;
    __m128i chars[4];
    for (int k = 0; k < 4; ++k)
        chars[k] = _mm_set1_epi8(delim.m_chars[k < delim.m_nChars ? k : 0]);
    const char* p = line.data();
    const size_t n = line.size();
    bool inField = false;  // the byte before the block belongs to a field
    size_t start = 0;
    for (size_t at = 0; at < n; at += 16) {
        __m128i block;
        const size_t count = n - at < 16 ? n - at : 16;
        if (count == 16) {
            block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        } else {
            alignas(16) char tail[16];
            std::memcpy(tail, p + at, count);
            block = _mm_load_si128(reinterpret_cast<const __m128i*>(tail));
        }
        __m128i hit = _mm_cmpeq_epi8(block, chars[0]);
        for (int k = 1; k < delim.m_nChars; ++k)
            hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, chars[k]));
        // Bytes past the end count as delimiters, so a field running to the end closes.
        const uint32_t valid = count == 16 ? 0xffffu : (1u << count) - 1;
        const uint32_t isDelim = (static_cast<uint32_t>(_mm_movemask_epi8(hit)) & valid) | ~valid;
        const uint32_t field = ~isDelim & 0xffffu;
        uint32_t changes = (field ^ ((field << 1) | (inField ? 1u : 0u))) & 0xffffu;
        while (changes != 0) {
            const int bit = __builtin_ctz(changes);
            changes &= changes - 1;
            const size_t pos = at + static_cast<size_t>(bit);
            if (field & (1u << bit)) {
                start = pos;
            } else {
                out.Add({p + start, pos - start});
            }
        }
        inField = count == 16 && (field & 0x8000u) != 0;
    }
    if (inField)
        out.Add({p + start, n - start});
    // Text after the last delimiter is a field even when empty, and so is a line of
    // nothing but delimiters.
    if (out.m_count == 0 || (n > 0 && delim(p[n - 1])))
        out.Add({p + n, 0});
    return out.m_count;
}
#else
int SplitFields(std::string_view line, const CDelimiterTable& delim, CLineFields& out) {
    return SplitFieldsBytewise(line, delim, out);
}
#endif

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
int Two(std::string_view s, size_t at) {
    return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

// The date and the time of a line into the broken-down time. The forms the program
// writes ("05/06/97", "14:30") are read directly; anything else goes to GetTime.
void ReadDateField(std::string_view field, std::tm& tm) {
    if (field.size() == 8 && field[2] == '/' && field[5] == '/' && IsDigit(field[0]) &&
        IsDigit(field[1]) && IsDigit(field[3]) && IsDigit(field[4]) && IsDigit(field[6]) &&
        IsDigit(field[7])) {
        const int year = Two(field, 6);
        tm.tm_mon = Two(field, 0) - 1;
        tm.tm_mday = Two(field, 3);
        tm.tm_year = (year < 70 ? 2000 + year : 1900 + year) - 1900;
        return;
    }
    GetTime(field, 0, tm);
}

void ReadTimeField(std::string_view field, std::tm& tm) {
    if (field.size() == 5 && field[2] == ':' && IsDigit(field[0]) && IsDigit(field[1]) &&
        IsDigit(field[3]) && IsDigit(field[4])) {
        tm.tm_hour = Two(field, 0);
        tm.tm_min = Two(field, 3);
        return;
    }
    GetTime(field, 0, tm);
}

bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
    if (from == to)
        return ::access(from.c_str(), F_OK) == 0;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the no-replace rename: look first.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0)
        return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool RenameFile(std::string& stored, const std::string& directory, const std::string& newName) {
    const std::string name = SanitizeFileName(newName);
    if (!stored.empty() &&
        !MoveWithoutReplacing(HistoryFilePath(directory, stored), directory + name)) {
        return false;
    }
    stored = name;
    return true;
}

// Reads history lines into records. It keeps what a line takes from the lines before
// it (the date and time, the record a line of the same day overwrites), so a text can
// be given a piece of whole lines at a time.
class CHistoryLineReader {
public:
    CHistoryLineReader(HistoryList& records, std::string_view delimiters, bool onePerDay,
                       int64_t now)
        : m_records(records), m_delimiters(delimiters), m_bOnePerDay(onePerDay) {
        ToLocalTm(now, m_tm);
    }

    // The lines of `text`; a last line without a line feed counts.
    void AddLines(std::string_view text) {
        m_limit = text.data() + text.size();
        ForEachLine(text, [this](std::string_view line) { AddLine(line); });
    }

private:
#ifdef __SSE2__
    // The value of a field of the same text as the one in its column on the line before
    // is that line's: prices that hold for a while (the open, the day's high and low)
    // are converted once.
    struct CMemo {
        __m128i bytes = _mm_setzero_si128();
        size_t size = 17;  // no field yet
        double value = 0;
    };

    double Number(int column) {
        const std::string_view field = m_fields.m_fields[column];
        if (field.size() > 16 || m_limit - field.data() < 16)
            return ToNumber(field, m_limit);
        CMemo& memo = m_memo[column];
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field.data()));
        const uint32_t valid = field.size() == 16 ? 0xffffu : (1u << field.size()) - 1;
        const uint32_t same =
            static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, memo.bytes)));
        if (memo.size == field.size() && (same & valid) == valid)
            return memo.value;
        memo.bytes = bytes;
        memo.size = field.size();
        memo.value = ToNumber(field, m_limit);
        return memo.value;
    }
    CMemo m_memo[9];
#else
    double Number(int column) {
        return ToNumber(m_fields.m_fields[column], m_limit);
    }
#endif

    void AddLine(std::string_view line) {
        const int n = SplitFields(line, m_delimiters, m_fields);
        if (n <= 5)
            return;
        std::tm& tm = m_tm;
        ReadDateField(m_fields.m_fields[0], tm);
        ReadTimeField(m_fields.m_fields[1], tm);
        tm.tm_sec = 0;
        int64_t time, day;
        if (!m_cache.Get(tm, time, day))
            return;
        CHistoryRecord* record;
        if (m_bOnePerDay && m_last != nullptr && m_lastDay == day) {
            record = m_last;
        } else {
            m_records.push_back(std::make_unique<CHistoryRecord>());
            record = m_records.back().get();
        }
        record->m_tTime = time;
        record->m_dPrice = Number(2);
        record->m_dHigh = Number(3);
        record->m_dLow = Number(4);
        record->m_dVolume = Number(5);
        if (n == 9) {
            record->m_dOpen = Number(6);
            record->m_dBid = Number(7);
            record->m_dAsk = Number(8);
        }
        m_last = record;
        m_lastDay = day;
    }

    HistoryList& m_records;
    const CDelimiterTable m_delimiters;
    const bool m_bOnePerDay;
    std::tm m_tm{};
    CLineFields m_fields;
    CLocalTimeCache m_cache;
    CHistoryRecord* m_last = nullptr;  // the record the line before gave
    int64_t m_lastDay = 0;
    const char* m_limit = nullptr;  // the end of the text being read
};

}  // namespace

void ReadHistoryText(std::string_view text, HistoryList& records, std::string_view delimiters,
                     bool onePerDay, int64_t now) {
    CHistoryLineReader reader(records, delimiters, onePerDay, now);
    reader.AddLines(text);
}

bool ReadHistoryFileText(const std::string& path, HistoryList& records, std::string_view delimiters,
                         bool onePerDay, int64_t now) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const size_t kept = records.size();
    CHistoryLineReader reader(records, delimiters, onePerDay, now);
    // The file goes through a buffer that stays in the cache: whole lines are read out
    // of it and the start of a line it cuts moves to its front.
    // A small file takes one read.
    constexpr size_t kBufferSize = size_t{1} << 18;
    // The most records room is made for ahead of reading them.
    constexpr uint64_t kMaxReservedRecords = uint64_t{1} << 20;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        st.st_mode = 0;
    size_t size = kBufferSize;
    if (S_ISREG(st.st_mode) && size_t(st.st_size) < size)
        size = size_t(st.st_size) + 1;
    auto buffer = std::make_unique_for_overwrite<char[]>(size);
    size_t held = 0;  // bytes of a line not ended yet, at the front
    bool ok = true;
    bool first = true;
    for (;;) {
        if (held == size) {
            auto larger = std::make_unique_for_overwrite<char[]>(size * 2);
            std::memcpy(larger.get(), buffer.get(), held);
            buffer = std::move(larger);
            size *= 2;
        }
        const ssize_t n = ::read(fd, buffer.get() + held, size - held);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if (n == 0)
            break;
        const std::string_view got(buffer.get(), held + static_cast<size_t>(n));
        const size_t lastFeed = got.rfind('\n');
        if (lastFeed == std::string_view::npos) {
            held = got.size();
            continue;
        }
        const size_t before = records.size();
        reader.AddLines(got.substr(0, lastFeed + 1));
        if (first && !onePerDay) {
            // Room for the whole file at the record density of its first part, so the
            // list grows once. The guess counts records, not lines (a run of blank or
            // short lines reserves nothing), and is bounded: past the bound the list
            // grows as records come.
            first = false;
            const size_t gotRecords = records.size() - before;
            const uint64_t total = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
            const uint64_t part = lastFeed + 1;
            uint64_t expected = gotRecords;
            if (total > part && gotRecords > 0)
                expected = static_cast<uint64_t>(double(gotRecords) * double(total) / double(part));
            expected = std::min<uint64_t>(expected + expected / 16, kMaxReservedRecords);
            if (expected > gotRecords)
                records.reserve(before + static_cast<size_t>(expected));
        }
        held = got.size() - lastFeed - 1;
        std::memmove(buffer.get(), buffer.get() + lastFeed + 1, held);
    }
    ::close(fd);
    if (!ok) {
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(kept), records.end());
        return false;
    }
    reader.AddLines(std::string_view(buffer.get(), held));
    return true;
}

std::string HistoryFilePath(const std::string& directory, const std::string& name) {
    return directory + SanitizeFileName(name);
}

std::string DefaultHistoryFileName(const CStockInfo& stock) {
    return SanitizeFileName(stock.m_strSymbol + ".txt");
}

bool RenameIntradayFile(CStockInfo& stock, const std::string& directory,
                        const std::string& newName) {
    return RenameFile(stock.m_strIntradayFile, directory, newName);
}

bool RenameEndOfDayFile(CStockInfo& stock, const std::string& directory,
                        const std::string& newName) {
    return RenameFile(stock.m_strEndOfDayFile, directory, newName);
}
