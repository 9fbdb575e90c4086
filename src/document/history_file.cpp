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
// there is none.
double ToNumber(const std::string& field) {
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
    std::vector<std::string> fields;
    CLocalTimeCache cache;
    CHistoryRecord* last = nullptr;  // the record the line before gave
    int64_t lastDay = 0;
    ForEachLine(text, [&](std::string_view line) {
        const int n = SplitTokens(line, fields, delimiters);
        if (n <= 5)
            return;
        GetTime(fields[0], 0, tm);
        GetTime(fields[1], 0, tm);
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
