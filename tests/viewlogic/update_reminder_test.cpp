/*
 * Checks the count of days since the last update check and the decision to ask again. Times are
 * built as local times in the New York zone, which SetUp sets before each test, so the tables can
 * put them on either side of midnight or of a clock change. The current time is passed in, so no
 * result depends on the real clock.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <string>

#include "document/settings.h"
#include "viewlogic/update_reminder.h"

namespace {

int64_t LocalTime(int year, int month, int day, int hour, int minute = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // -1 lets mktime decide whether daylight saving applies, which the rows around the clock
    // changes need.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&tm));
}

class UpdateReminder : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "America/New_York", 1);
        tzset();
    }
};

TEST_F(UpdateReminder, CountsCalendarDaysWhateverTheHour) {
    // Dividing elapsed seconds by 86400 would fail here: two minutes across midnight count 1,
    // while 23:59 hours within a day count 0. From 7 March 12:00 to 9 March 0:30 only 35.5 hours
    // pass, yet the answer is 2.
    struct {
        int64_t from, to;
        int days;
    } cases[] = {
        {LocalTime(2026, 3, 1, 23, 59), LocalTime(2026, 3, 2, 0, 1), 1},
        {LocalTime(2026, 3, 1, 0, 0), LocalTime(2026, 3, 1, 23, 59), 0},
        {LocalTime(2026, 3, 1, 23, 0), LocalTime(2026, 3, 16, 1, 0), 15},
        // Across the spring change (8 March 2026): a 23-hour day still counts one.
        {LocalTime(2026, 3, 7, 12), LocalTime(2026, 3, 9, 0, 30), 2},
        // Across the autumn change (1 November 2026): a 25-hour day counts one.
        {LocalTime(2026, 10, 31, 0, 10), LocalTime(2026, 11, 1, 23, 50), 1},
        {LocalTime(2026, 10, 31, 23, 0), LocalTime(2026, 11, 2, 0, 0), 2},
        {LocalTime(2025, 12, 31, 12), LocalTime(2026, 1, 1, 12), 1},
        {LocalTime(2024, 2, 28, 12), LocalTime(2024, 3, 1, 12), 2},  // leap year
        {LocalTime(2026, 3, 5, 12), LocalTime(2026, 3, 1, 12), -4},  // clock set back
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalendarDaysBetween(c.from, c.to), c.days) << c.from << " -> " << c.to;
}

TEST_F(UpdateReminder, AsksFromTheReminderIntervalOnButNotOnTheFirstRun) {
    const int64_t now = LocalTime(2026, 3, 16, 0, 5);
    // Asking begins when days reach the interval: 15 of 15 asks, 14 of 15 does not. A first run
    // still reports its 15 days but does not ask.
    struct {
        int64_t lastVer;
        int interval;
        bool firstRun;
        bool ask;
        int days;
    } cases[] = {
        {LocalTime(2026, 3, 1, 23, 55), 15, false, true, 15},
        {LocalTime(2026, 3, 2, 0, 0), 15, false, false, 14},
        {LocalTime(2026, 3, 1, 8, 0), 15, true, false, 15},
        {LocalTime(2026, 1, 1, 8, 0), 30, false, true, 74},
    };
    for (const auto& c : cases) {
        CSettings settings;
        settings.m_tLastVer = c.lastVer;
        settings.m_nLastVerInt = c.interval;
        settings.m_bFirstRun = c.firstRun;
        const CUpdateReminder r = CheckUpdateReminder(settings, now);
        EXPECT_EQ(r.ask, c.ask) << c.days;
        EXPECT_EQ(r.days, c.days);
        // The check leaves a recorded date alone, even when it asks.
        EXPECT_EQ(settings.m_tLastVer, c.lastVer);
    }
}

TEST_F(UpdateReminder, NoLastCheckStartsCountingNow) {
    CSettings settings;
    // Zero means no check is recorded; the current time is stored, so the interval runs from now.
    settings.m_tLastVer = 0;
    const int64_t now = LocalTime(2026, 3, 16, 9);
    const CUpdateReminder r = CheckUpdateReminder(settings, now);
    EXPECT_EQ(settings.m_tLastVer, now);
    EXPECT_EQ(r.days, 0);
    EXPECT_FALSE(r.ask);
}

TEST_F(UpdateReminder, QuestionNamesTheDays) {
    EXPECT_EQ(UpdateReminderQuestion(15),
              "It has been 15 days since you last ran the Software Update Wizard.  Would you "
              "like to run it now?");
}

}  // namespace
