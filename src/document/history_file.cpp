#include "document/history_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <ctime>
#include <vector>

#include "document/file_names.h"
#include "document/parse_helpers.h"
#include "document/text_lines.h"

namespace {

// The standard decimal conversion of a field: the longest number at its start, 0 when
// there is none. Plain decimals of up to 15 digits, the form history lines hold, are
// exact as an integer divided by a power of ten (one correctly rounded division), so
// they skip the general conversion.
double ToNumber(std::string_view field) {
    static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    size_t i = 0;
    const bool negative = !field.empty() && field[0] == '-';
    if (negative || (!field.empty() && field[0] == '+'))
        i = 1;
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

// Local times of the lines, computed by the calendar once per date and hour: a history
// file holds many lines of one day, and the clock changes only on whole hours.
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
        }
        day = m_tDay;
        const int minute = tm.tm_min;
        if (minute < 0 || minute >= 60) {
            // Out-of-range minutes are left to the calendar.
            tm.tm_sec = 0;
            tm.tm_isdst = -1;
            return MakeLocalTime(tm, time);
        }
        if (!m_bHour || tm.tm_hour != m_tm.tm_hour) {
            std::tm hour = tm;
            hour.tm_min = hour.tm_sec = 0;
            hour.tm_isdst = -1;
            if (!MakeLocalTime(hour, m_tHour))
                return false;
            m_bHour = true;
            m_tm.tm_hour = tm.tm_hour;
        }
        time = m_tHour + int64_t(minute) * 60;
        return true;
    }

private:
    bool m_bDate = false;
    bool m_bHour = false;
    std::tm m_tm{};
    int64_t m_tDay = 0;
    int64_t m_tHour = 0;
};

// The fields of a line split at any of `delimiters`, as SplitTokens splits them
// (leading delimiters skipped, runs of them count as one, the text after the last one
// always a field), without copying the text.
int SplitFields(std::string_view line, std::string_view delimiters,
                std::vector<std::string_view>& out) {
    bool isDelimiter[256] = {};
    for (char c : delimiters)
        isDelimiter[static_cast<unsigned char>(c)] = true;
    const auto delim = [&](size_t i) { return isDelimiter[static_cast<unsigned char>(line[i])]; };
    out.clear();
    const size_t n = line.size();
    size_t i = 0;
    while (i < n && delim(i))
        ++i;
    for (;;) {
        size_t end = i;
        while (end < n && !delim(end))
            ++end;
        out.push_back(line.substr(i, end - i));
        if (end == n)
            break;
        i = end;
        while (i < n && delim(i))
            ++i;
        if (i == n) {
            out.push_back(line.substr(n));
            break;
        }
    }
    return static_cast<int>(out.size());
}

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

}  // namespace

void ReadHistoryText(std::string_view text, HistoryList& records, std::string_view delimiters,
                     bool onePerDay, int64_t now) {
    std::tm tm{};
    ToLocalTm(now, tm);
    std::vector<std::string_view> fields;
    CLocalTimeCache cache;
    CHistoryRecord* last = nullptr;  // the record the line before gave
    int64_t lastDay = 0;
    ForEachLine(text, [&](std::string_view line) {
        const int n = SplitFields(line, delimiters, fields);
        if (n <= 5)
            return;
        ReadDateField(fields[0], tm);
        ReadTimeField(fields[1], tm);
        tm.tm_sec = 0;
        int64_t time, day;
        if (!cache.Get(tm, time, day))
            return;
        CHistoryRecord* record;
        if (onePerDay && last != nullptr && lastDay == day) {
            record = last;
        } else {
            records.push_back(std::make_unique<CHistoryRecord>());
            record = records.back().get();
        }
        record->m_tTime = time;
        record->m_dPrice = ToNumber(fields[2]);
        record->m_dHigh = ToNumber(fields[3]);
        record->m_dLow = ToNumber(fields[4]);
        record->m_dVolume = ToNumber(fields[5]);
        if (n == 9) {
            record->m_dOpen = ToNumber(fields[6]);
            record->m_dBid = ToNumber(fields[7]);
            record->m_dAsk = ToNumber(fields[8]);
        }
        last = record;
        lastDay = day;
    });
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
