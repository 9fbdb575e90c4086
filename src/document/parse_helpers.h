// Stateless readers of dates, times and numbers in short texts: values typed by the
// user, fields of imported and history files, and pieces of HTML quote pages that may
// still hold tags and entities. Also tokenising, URL splitting, sort comparisons and
// local-day arithmetic. Character classes are plain ASCII and numbers never depend on
// the process locale. Times are seconds since 1970; calendar conversions are local
// (the C library's, so TZ rules them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Local calendar conversions. ToLocalTm fails (false) only for times the C library
// cannot represent; MakeLocalTime normalises the fields (month 13, day 0, ...) and
// leaves daylight saving to the library; it returns false when the result does not fit.
bool ToLocalTm(int64_t time, std::tm& tm);
bool MakeLocalTime(std::tm tm, int64_t& time);

// Local midnight of the time's day, found through the calendar so that it is right on
// the days the clock changes. A time the library cannot convert comes back unchanged.
int64_t DayOf(int64_t time);
void TruncateToDay(int64_t& time);
// Local hour 0-23 (0 when the time cannot be converted).
int HourOf(int64_t time);

// Reads "m/d/y" or "m-d-y" (day first with `dayFirst`), blanks allowed before each
// number, anything after the third number ignored. Two-digit years 00-69 mean
// 2000-2069 and 70-99 mean 1970-1999; other years below 1900 count from 1900. Day
// and month are normalised by the calendar (2/30/97 is 2 March 1997). On success sets
// `time` to local midnight of the date; otherwise leaves it unchanged.
bool ParseDate(int64_t& time, std::string_view text, bool dayFirst = false);
// Reads "h:m" and sets that hour and minute (0 seconds) on the local date `time`
// already holds. Unchanged on failure.
bool ParseTimeOfDay(int64_t& time, std::string_view text);
// 0-11 for "Jan" ... "Dec" in any case, -1 for anything else.
int MonthIndex(std::string_view text);
// Reads three letters, blanks and a day number at `pos`; when the letters name a month
// sets tm_mon and tm_mday and returns true.
bool ParseMonthDay(std::string_view text, size_t pos, std::tm& tm);
// Reads a date ("m/d/y" or "m/d") and a time of day ("h:m", "p" after it for the
// afternoon) out of running text that starts at `pos`. True only when a time was read;
// a ":" that cannot be read sets hour and minute to 0.
bool GetTime(std::string_view text, size_t pos, std::tm& tm);

// Read a number that starts at `pos`. True when a value was stored; false (target
// unchanged) when no digit was read. With `commas`, "," separates thousands; without
// it a "," ends the number. A "-" before the first digit (blanks may precede it) makes
// the number negative. ParseNumber also reads fractions ("12 1/2", "-3/8"), skips
// <sup>, <sub> and <font ...> tags and reads "&nbsp;" as a blank.
bool ParseInteger(std::string_view text, size_t pos, int32_t& out, bool commas);
bool ParseNumber(std::string_view text, size_t pos, double& out, bool commas);

// Splits at any of `delims`: delimiters at the start are skipped, runs of delimiters
// separate tokens, and the text after the last delimiter is always the last token, even
// when empty (so "" gives one empty token). Returns the number of tokens.
int SplitTokens(std::string_view text, std::vector<std::string>& out, std::string_view delims);
// Each pair of double quotes encloses one field, added with blanks trimmed; text
// outside the pairs and a final unmatched quote are ignored. Returns the field count.
int SplitQuoted(std::string_view text, std::vector<std::string>& out);
// scheme://host/path?query. A port ("host:80/x") ends the host at the ":" and
// ":80/x" becomes the path.
void SplitUrl(std::string_view text, std::string& scheme, std::string& host, std::string& path,
              std::string& query);

// Sort comparisons: -1, 0 or 1. CompareDoubles is a strict weak ordering: NaN sorts
// after every number and two NaNs are equal.
int CompareDoubles(double a, double b);
int CompareTimes(int64_t a, int64_t b);

// Debug trace, off by default. It goes to the sink set by SetTraceSink, or, with none
// set, to standard error when the environment variable QVN_TRACE is set to anything but
// "" or "0". Nothing leaves the process. Callers never trace credentials.
using TraceSink = std::function<void(std::string_view)>;
void SetTraceSink(TraceSink sink);
bool IsTraceOn();
void TraceToWindow(std::string_view text);
