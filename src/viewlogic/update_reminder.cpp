// Days since the last version check, on the local calendar.
#include "viewlogic/update_reminder.h"

#include <ctime>

#include "document/settings.h"
#include "document/string_table.h"

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so a leap day comes last in its year, and January and February
    // belong to the year before. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe
    // 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

int64_t LocalDayNumber(int64_t t) {
    const time_t tt = static_cast<time_t>(t);
    std::tm tm{};
    // When the time has no local date, the count falls back to whole days of 86400 seconds in UTC.
    if (!localtime_r(&tt, &tm))
        return t / 86400;
    return DaysFromCivil(static_cast<int64_t>(tm.tm_year) + 1900,
                         static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday));
}

}  // namespace

int CalendarDaysBetween(int64_t from, int64_t to) {
    return static_cast<int>(LocalDayNumber(to) - LocalDayNumber(from));
}

CUpdateReminder CheckUpdateReminder(CSettings& settings, int64_t now) {
    // Filling in the zero before the count makes the difference 0 days instead of the days since
    // 1970.
    if (settings.m_tLastVer == 0)
        settings.m_tLastVer = now;
    CUpdateReminder reminder;
    reminder.days = CalendarDaysBetween(settings.m_tLastVer, now);
    reminder.ask = !settings.m_bFirstRun && reminder.days >= settings.m_nLastVerInt;
    return reminder;
}

std::string UpdateReminderQuestion(int days) {
    return FormatStringId(IDS_UPDATE_REMINDER, {static_cast<int64_t>(days)});
}
