// The start-up reminder to run the Software Update Wizard: how many calendar days
// have passed since the last version check, and whether to ask.
#pragma once

#include <cstdint>
#include <string>

class CSettings;

// Calendar days from the local date of `from` to the local date of `to` (both seconds
// since 1970), counted on the calendar, so a day of 23 or 25 hours (a daylight-saving
// change) is one day like any other. Negative when `to` is on an earlier date.
int CalendarDaysBetween(int64_t from, int64_t to);

struct CUpdateReminder {
    int days = 0;      // calendar days since the last version check
    bool ask = false;  // question 131 is to be asked
};

// When "lastver" is 0 it becomes `now` (and is stored with the other settings at
// exit). The question is asked when this is not the first run and the days since
// "lastver" are at least "lastverint".
CUpdateReminder CheckUpdateReminder(CSettings& settings, int64_t now);

// Question 131 with the days filled in.
std::string UpdateReminderQuestion(int days);
