/*
 * Checks the parsing helpers for dates, times, numbers, tokens and URLs, and the comparison
 * functions used for sorting. Most tests walk a table that pairs a text with its expected result.
 * Output variables are filled with a marker value before many of the calls, so a refused text can
 * be shown to leave its output alone. Expected times come from the C library's own calendar in a
 * fixed time zone, which makes the results independent of the machine's setting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "document/parse_helpers.h"

namespace {

// Every test here runs in New York time, whose clock changes twice a year.
class ParseHelpers : public ::testing::Test {
protected:
    // The C library caches the zone, so tzset must follow the change of TZ. Both act on the whole
    // process and stay in force after the test.
    void SetUp() override {
        setenv("TZ", "America/New_York", 1);
        tzset();
    }
};

// Takes a full year and a month from 1, and converts them to the struct's years since 1900 and
// months from 0.
int64_t Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // Lets the library find out whether daylight time applies. With 0, a summer midnight would be
    // taken as standard time and come out as 01:00.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

// Stands in the output before a call; finding it afterwards proves that a refused text wrote
// nothing.
constexpr int64_t kUntouched = 123456789;

struct DateCase {
    const char* text;
    bool dayFirst;
    int year, month, day;  // year 0: the text is refused
};

TEST_F(ParseHelpers, ParseDateReadsMonthFirstAndDayFirstForms) {
    // Two-digit years from 70 belong to the 1900s and lower ones to the 2000s, so 69 gives 2069
    // and 70 gives 1970. February 1997 has 28 days, so 2/30 runs on to March 2. Both separators
    // must be the same, and blanks may stand before a number but not before a separator.
    const DateCase cases[] = {
        {"12/25/97", false, 1997, 12, 25},
        {"1/5/05", false, 2005, 1, 5},
        {"3-4-1998", false, 1998, 3, 4},
        {"2/30/97", false, 1997, 3, 2},  // normalised by the calendar
        {"25/12/97", true, 1997, 12, 25},
        {"25-12-1997", true, 1997, 12, 25},
        {"05/06/24", false, 2024, 5, 6},  // a date this program writes today
        {"1/1/69", false, 2069, 1, 1},
        {"1/1/70", false, 1970, 1, 1},
        {"1/1/00", false, 2000, 1, 1},
        {"1/2/105", false, 2005, 1, 2},  // years below 1900 count from 1900
        {" 7/ 4/ 2001 trailing", false, 2001, 7, 4},
        {"12/25", false, 0, 0, 0},
        {"12 /25/97", false, 0, 0, 0},
        {"12/25-97", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"N/A", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        int64_t t = kUntouched;
        const bool ok = ParseDate(t, c.text, c.dayFirst);
        if (c.year == 0) {
            EXPECT_FALSE(ok) << c.text;
            EXPECT_EQ(t, kUntouched) << c.text;
        } else {
            EXPECT_TRUE(ok) << c.text;
            EXPECT_EQ(t, Local(c.year, c.month, c.day)) << c.text;
        }
    }
}

TEST_F(ParseHelpers, ParseTimeOfDayKeepsTheDate) {
    // The 20 seconds are there to show that a new time of day also sets the seconds to zero.
    int64_t t = Local(1997, 6, 3, 14, 33, 20);
    EXPECT_TRUE(ParseTimeOfDay(t, "9:05"));
    EXPECT_EQ(t, Local(1997, 6, 3, 9, 5, 0));
    for (const char* bad : {"9", "x:05", "9:", "", "9.05"}) {
        int64_t u = kUntouched;
        EXPECT_FALSE(ParseTimeOfDay(u, bad)) << bad;
        EXPECT_EQ(u, kUntouched) << bad;
    }
}

// Midnight has to come from the calendar. At 15:00 on 10 March 2024 only 14 hours have passed, so
// taking off 15 would give 23:00 on the day before; on 3 November 16 hours have passed and the
// result would be 01:00.
TEST_F(ParseHelpers, DayOfIsLocalMidnightAlsoWhenTheClockChanges) {
    struct {
        int64_t time;
        int64_t midnight;
    } const cases[] = {
        {Local(1997, 6, 3, 14, 33, 20), Local(1997, 6, 3)},
        {Local(2024, 3, 10, 15, 0), Local(2024, 3, 10)},  // spring forward: a 23-hour day
        {Local(2024, 11, 3, 15, 0), Local(2024, 11, 3)},  // fall back: a 25-hour day
        {Local(2024, 11, 3, 23, 59, 59), Local(2024, 11, 3)},
        {Local(2024, 11, 4), Local(2024, 11, 4)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DayOf(c.time), c.midnight) << c.time;
        int64_t t = c.time;
        TruncateToDay(t);
        EXPECT_EQ(t, c.midnight);
        EXPECT_EQ(HourOf(c.midnight), 0);
    }
    // Subtracting the local clock time would land an hour off on these days.
    EXPECT_EQ(Local(2024, 3, 11) - DayOf(Local(2024, 3, 10, 12)), 23 * 3600);
    EXPECT_EQ(Local(2024, 11, 4) - DayOf(Local(2024, 11, 3, 12)), 25 * 3600);
    // The hour is read from the local clock, so it is 15 even though 14 hours have passed since
    // midnight.
    EXPECT_EQ(HourOf(Local(2024, 3, 10, 15, 0)), 15);
}

TEST_F(ParseHelpers, MonthNamesIgnoreCase) {
    // Exactly three letters are accepted, and the index counts from 0 as in tm_mon. Shorter,
    // longer and unknown names give -1.
    const struct {
        const char* text;
        int index;
    } cases[] = {{"Jan", 0}, {"dec", 11},     {"MAY", 4}, {"sEp", 8},
                 {"Ma", -1}, {"January", -1}, {"", -1},   {"Foo", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(MonthIndex(c.text), c.index) << c.text;
}

TEST_F(ParseHelpers, ParseMonthDayReadsMonthNameAndDay) {
    std::tm tm{};
    tm.tm_year = 97;
    // Position 6 is the "O" after "Date: ". The year in the text is not read: tm_year keeps the
    // value set beforehand.
    EXPECT_TRUE(ParseMonthDay("Date: Oct 14, 1997", 6, tm));
    EXPECT_EQ(tm.tm_mon, 9);
    EXPECT_EQ(tm.tm_mday, 14);
    EXPECT_EQ(tm.tm_year, 97);
    EXPECT_TRUE(ParseMonthDay("dec5", 0, tm));
    EXPECT_EQ(tm.tm_mon, 11);
    EXPECT_EQ(tm.tm_mday, 5);
    // "October 14" fails because the day must follow the three-letter name directly or after
    // blanks. Month and day are stored only when both are understood.
    for (const char* bad : {"Foo 14", "Oct", "October 14", "", "14 Oct"}) {
        std::tm u{};
        u.tm_mon = 3;
        u.tm_mday = 7;
        EXPECT_FALSE(ParseMonthDay(bad, 0, u)) << bad;
        EXPECT_EQ(u.tm_mon, 3) << bad;
        EXPECT_EQ(u.tm_mday, 7) << bad;
    }
    std::tm u{};
    EXPECT_FALSE(ParseMonthDay("Oct 14", 99, u));  // a position past the end
}

// The result tells whether a time of day was read. The fields use the struct's own counting, so
// year 97 is 1997 and month 9 is October.
struct GetTimeCase {
    const char* text;
    bool result;
    int year, mon, mday, hour, min;  // expected broken-down fields
};

TEST_F(ParseHelpers, GetTimeReadsDateAndTimeFromRunningText) {
    // Start fields: 1 February 2001, 11:22.
    const GetTimeCase cases[] = {
        {"Last trade 10/14/97 4:01p", true, 97, 9, 14, 16, 1},
        {"3:45 pm", true, 101, 1, 1, 15, 45},
        {"12:10 pm", true, 101, 1, 1, 12, 10},
        {"9:30 am", true, 101, 1, 1, 9, 30},
        {"10/14 9:30", true, 101, 9, 14, 9, 30},
        {"05/06/24 10:00", true, 124, 4, 6, 10, 0},
        {"10/14/97", false, 97, 9, 14, 11, 22},
        {"12: x", false, 101, 1, 1, 0, 0},
        {"Oct 14", false, 101, 1, 1, 11, 22},
        {"", false, 101, 1, 1, 11, 22},
    };
    for (const auto& c : cases) {
        std::tm tm{};
        tm.tm_year = 101;
        tm.tm_mon = 1;
        tm.tm_mday = 1;
        tm.tm_hour = 11;
        tm.tm_min = 22;
        const std::string text = c.text;
        const size_t first = text.find_first_of("0123456789");
        // Parsing starts at the first digit, which skips words such as "Last trade". A text
        // without digits starts at 0, since npos is no usable position.
        EXPECT_EQ(GetTime(text, first == std::string::npos ? 0 : first, tm), c.result) << c.text;
        EXPECT_EQ(tm.tm_year, c.year) << c.text;
        EXPECT_EQ(tm.tm_mon, c.mon) << c.text;
        EXPECT_EQ(tm.tm_mday, c.mday) << c.text;
        EXPECT_EQ(tm.tm_hour, c.hour) << c.text;
        EXPECT_EQ(tm.tm_min, c.min) << c.text;
    }
}

TEST_F(ParseHelpers, GetTimeTracesOnlyToASinkThatIsSet) {
    std::vector<std::string> lines;
    EXPECT_FALSE(IsTraceOn());  // off by default
    // The sink is shared by the whole process and refers to a local vector, so it has to be taken
    // out before the test ends.
    SetTraceSink([&](std::string_view s) { lines.emplace_back(s); });
    std::tm tm{};
    GetTime("at 10/14/97 4:01p.", 3, tm);
    SetTraceSink(nullptr);
    // With the sink gone this call adds no line, which is why a single one is expected. That line
    // holds the date and time without the closing period.
    GetTime("at 10/14/97 4:01p.", 3, tm);
    EXPECT_EQ(lines, std::vector<std::string>{"GetTime: got '10/14/97 4:01p'"});
    EXPECT_FALSE(IsTraceOn());
}

struct IntCase {
    const char* text;
    bool commas;
    bool ok;
    int32_t value;
};

TEST_F(ParseHelpers, ParseIntegerNeedsADigit) {
    // With commas allowed, "-1,200" gives -1200; without them reading stops at the comma and gives
    // -1. A blank is passed over after a comma but ends the number otherwise, so "1, 234" is 1234
    // and "1 234" is 1. Values too large for 32 bits are held at the nearest limit.
    const IntCase cases[] = {
        {"-1,200 shares", true, true, -1200},
        {"-1,200 shares", false, true, -1},
        {"1, 234", true, true, 1234},
        {"1 234", true, true, 1},
        {" -5", true, true, -5},  // blanks before the sign
        {"42x", false, true, 42},
        {"99999999999", false, true, std::numeric_limits<int32_t>::max()},
        {"-99999999999", false, true, std::numeric_limits<int32_t>::min()},
        {"-2147483648", false, true, std::numeric_limits<int32_t>::min()},
        {"abc", true, false, 0},
        {"N/A", true, false, 0},
        {"   ", true, false, 0},
        {"-", true, false, 0},
        {",", true, false, 0},
        {"", true, false, 0},
        {"5-3", true, true, 5},
    };
    for (const auto& c : cases) {
        // A refused text must leave 777 in place, so callers can preset a default.
        int32_t v = 777;
        EXPECT_EQ(ParseInteger(c.text, 0, v, c.commas), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 777) << c.text;
    }
    int32_t v = 0;
    // Reading starts right after the colon, at the blank.
    EXPECT_TRUE(ParseInteger("Volume: 1,500", 7, v, true));
    EXPECT_EQ(v, 1500);
    EXPECT_FALSE(ParseInteger("12", 5, v, true));  // a position past the end
}

struct NumberCase {
    const char* text;
    bool commas;
    bool ok;
    double value;
};

TEST_F(ParseHelpers, ParseNumberReadsPricesInHtml) {
    // A whole number and a fraction are added, so 12 and 1/2 give 12.5, whether plain or in sup
    // and sub tags. A zero denominator refuses the entire text, even the valid 1 in "1 2/0". A
    // leading font tag is skipped but a leading b tag is not, and "&" ends a number unless it
    // begins a leading &nbsp;.
    const NumberCase cases[] = {
        {"12<sup>1</sup>/<sub>2</sub>", true, true, 12.5},
        {"12<SUP>1</SUP>/<SUB>2</SUB></td>", true, true, 12.5},
        {"12 1/2", true, true, 12.5},
        {"-3/8", true, true, -0.375},
        {"1/2", true, true, 0.5},
        {"1,234.50", true, true, 1234.5},
        {"1,234.50", false, true, 1},
        {"&nbsp;7.25", true, true, 7.25},
        {"&NBSP;-7.25", true, true, -7.25},
        {" -0.25", true, true, -0.25},
        {"<font color=red>3.5</font>", true, true, 3.5},
        {"7.25</td><td>", true, true, 7.25},
        {"12&34", true, true, 12},
        {".5", true, true, 0.5},
        {"1 234", true, true, 1},
        {"-1/0", true, false, 0},
        {"1 2/0", true, false, 0},
        {"<b>12", true, false, 0},
        {"N/A", true, false, 0},
        {"&nbsp;", true, false, 0},
        {"&nbsp;N/A", true, false, 0},
        {"   ", true, false, 0},
        {"-", true, false, 0},
        {"&", true, false, 0},
        {"/", true, false, 0},
        {"<sup", true, false, 0},
        {"", true, false, 0},
    };
    for (const auto& c : cases) {
        double v = 777;
        EXPECT_EQ(ParseNumber(c.text, 0, v, c.commas), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(v, c.ok ? c.value : 777) << c.text;
    }
    double v = 0;
    EXPECT_TRUE(ParseNumber("Last: 12.75", 5, v, true));
    EXPECT_DOUBLE_EQ(v, 12.75);
    EXPECT_FALSE(ParseNumber("12", 3, v, true));
}

TEST_F(ParseHelpers, ParseNumberIgnoresTheProcessLocale) {
    // A locale whose decimal point is "," must not change how prices are read.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no de_DE locale";
    double v = 0;
    // The result is kept so that the locale can be put back before the checks. A parser that
    // followed the locale would stop at the period and return 7.
    const bool ok = ParseNumber("7.25", 0, v, true);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(v, 7.25);
}

TEST_F(ParseHelpers, SplitTokensAlwaysEndsWithTheLastRun) {
    // Leading and repeated delimiters produce no tokens, but the text after the last delimiter is
    // stored even when empty. So "a b " gives three tokens, and an empty text gives one empty
    // token, never zero.
    const struct {
        const char* text;
        const char* delims;
        std::vector<std::string> tokens;
    } cases[] = {
        {"  a  b", " ", {"a", "b"}}, {"a b ", " ", {"a", "b", ""}}, {"", " ", {""}},
        {"   ", " ", {""}},          {"a,b,", ",", {"a", "b", ""}}, {",,a;b", ",;", {"a", "b"}},
        {"abc", ",", {"abc"}},
    };
    // Left filled from case to case, so each call must replace the old contents and not append to
    // them.
    std::vector<std::string> out = {"stale"};
    for (const auto& c : cases) {
        EXPECT_EQ(SplitTokens(c.text, out, c.delims), static_cast<int>(c.tokens.size())) << c.text;
        EXPECT_EQ(out, c.tokens) << c.text;
    }
}

TEST_F(ParseHelpers, SplitQuotedTrimsFieldsAndIgnoresTheRest) {
    std::vector<std::string> out = {"stale"};
    // Fields are what stands between pairs of quotes, trimmed of blanks. The bare text between
    // them and the last quote without a partner are dropped, leaving two.
    EXPECT_EQ(SplitQuoted("\"IBM\" bare text \"  Intl Business  \" \"unmatched", out), 2);
    EXPECT_EQ(out, (std::vector<std::string>{"IBM", "Intl Business"}));
    EXPECT_EQ(SplitQuoted("\"\",\"   \"", out), 2);
    EXPECT_EQ(out, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(SplitQuoted("no quotes", out), 0);
    EXPECT_TRUE(out.empty());
}

TEST_F(ParseHelpers, SplitUrlGivesSchemeHostPathAndQuery) {
    const struct {
        const char* url;
        const char *scheme, *host, *path, *query;
    } cases[] = {
        {"http://quotes.example/dir/page?key=value&s=IBM", "http", "quotes.example", "/dir/page",
         "key=value&s=IBM"},
        {"http://host:8080/dir/page", "http", "host", ":8080/dir/page", ""},
        {"http://host", "http", "host", "", ""},
        {"https://host/a?b?c", "https", "host", "/a", "b?c"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        // Filled beforehand so that a part missing from the URL must be emptied explicitly.
        std::string scheme = "x", host = "x", path = "x", query = "x";
        SplitUrl(c.url, scheme, host, path, query);
        EXPECT_EQ(scheme, c.scheme) << c.url;
        EXPECT_EQ(host, c.host) << c.url;
        EXPECT_EQ(path, c.path) << c.url;
        EXPECT_EQ(query, c.query) << c.url;
    }
}

// A plain "<" is false both ways for NaN, which breaks the ordering std::sort requires. Ranking
// NaN above everything, infinity included, and equal to itself restores it.
TEST_F(ParseHelpers, CompareDoublesIsAStrictWeakOrderWithNanLast) {
    const double nan = std::nan("");
    EXPECT_EQ(CompareDoubles(1.5, 2), -1);
    EXPECT_EQ(CompareDoubles(2, 1.5), 1);
    EXPECT_EQ(CompareDoubles(-0.0, 0.0), 0);
    EXPECT_EQ(CompareDoubles(nan, 1), 1);
    EXPECT_EQ(CompareDoubles(1, nan), -1);
    EXPECT_EQ(CompareDoubles(nan, nan), 0);
    // Sorted, this is -infinity, -1, 2, 3, infinity and the two NaNs, so infinity lands at index 4
    // and the NaNs at 5 and 6.
    std::vector<double> v = {3, nan, -1, nan, 2, -INFINITY, INFINITY};
    std::sort(v.begin(), v.end(), [](double a, double b) { return CompareDoubles(a, b) < 0; });
    EXPECT_EQ(v[0], -INFINITY);
    EXPECT_EQ(v[1], -1);
    EXPECT_EQ(v[4], INFINITY);
    EXPECT_TRUE(std::isnan(v[5]) && std::isnan(v[6]));
    EXPECT_EQ(CompareTimes(5, 5), 0);
    EXPECT_EQ(CompareTimes(4, 5), -1);
    EXPECT_EQ(CompareTimes(6, 5), 1);
}

}  // namespace
