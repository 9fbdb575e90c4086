// The history reader's quick paths (block-wise field splitting, block-wise decimals,
// repeated field values, hour times derived from midnight, reading a file a part at a
// time) against the plain rules: fields as SplitTokens gives them, values as the
// standard conversion reads them, times as the calendar gives them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "document/history_file.h"
#include "document/parse_helpers.h"

namespace {

class HistoryReader : public ::testing::Test {
protected:
    void SetUp() override { UseZone("America/New_York"); }
    void TearDown() override { UseZone("America/New_York"); }
    static void UseZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
};

// The standard conversion: the longest number at the start of the field, 0 for none.
double Standard(std::string_view field) {
    const char* first = field.data();
    const char* last = first + field.size();
    if (first != last && *first == '+')
        ++first;
    double v = 0;
    std::from_chars(first, last, v);
    return v;
}

// Lines of random fields and delimiter runs, the values compared with the plain rules.
TEST_F(HistoryReader, FieldsAndValuesFollowThePlainRules) {
    const std::vector<std::string> numbers = {"0",
                                              "7",
                                              "12.5",
                                              "12.7500",
                                              "150000",
                                              "1234567",
                                              ".5",
                                              "5.",
                                              "-3.25",
                                              "+4.5",
                                              "-",
                                              "+",
                                              ".",
                                              "",
                                              "1.2.3",
                                              "12.5x",
                                              "1e3",
                                              "123456789012345",
                                              "1234567890123456",
                                              "0.000000000000001",
                                              "99999999.9999999",
                                              "1234567.12345678",
                                              "00012.0100",
                                              "x",
                                              "9.",
                                              "-0",
                                              "12,5",
                                              "1234567890123.45",
                                              "1.23456789012345",
                                              "98765.4321098765",
                                              ".123456789012345"};
    const std::vector<std::string> runs = {"\t", " ", "\t\t", " \t ", "   "};
    std::mt19937 random(7);
    const auto pick = [&](const std::vector<std::string>& from) {
        return from[random() % from.size()];
    };
    std::string text;
    std::vector<std::vector<std::string>> expected;  // the fields of each counted line
    for (int line = 0; line < 3000; ++line) {
        std::string s = random() % 4 == 0 ? pick(runs) : "";
        s += "05/06/97" + pick(runs) + "10:00";
        const int more = 2 + static_cast<int>(random() % 9);
        for (int i = 0; i < more; ++i)
            s += pick(runs) + pick(numbers);
        if (random() % 5 == 0)
            s += pick(runs);
        std::vector<std::string> fields;
        SplitTokens(s, fields, kHistoryDelimiters);
        if (fields.size() > 5)
            expected.push_back(fields);
        text += s + (random() % 3 == 0 ? "\r\n" : "\n");
    }
    HistoryList records;
    ReadHistoryText(text, records, kHistoryDelimiters, false, 862929000);
    ASSERT_EQ(records.size(), expected.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const auto& f = expected[i];
        const CHistoryRecord& r = *records[i];
        const bool nine = f.size() == 9;
        const double want[] = {Standard(f[2]),
                               Standard(f[3]),
                               Standard(f[4]),
                               Standard(f[5]),
                               nine ? Standard(f[6]) : 0,
                               nine ? Standard(f[7]) : 0,
                               nine ? Standard(f[8]) : 0};
        const double got[] = {r.m_dPrice, r.m_dHigh, r.m_dLow, r.m_dVolume,
                              r.m_dOpen,  r.m_dBid,  r.m_dAsk};
        for (int k = 0; k < 7; ++k)
            ASSERT_EQ(got[k], want[k]) << "line " << i << " value " << k << ": " << f[2 + k];
    }
}

TEST_F(HistoryReader, LinesOfEveryLengthSplitLikeTokens) {
    // Fields that end exactly at, just before and just after each 16-byte block, with
    // delimiter runs at the line's start and end, and lines of delimiters only.
    for (size_t pad = 0; pad < 40; ++pad) {
        for (const char* edge : {"", "\t", " \t", "\t\t\t"}) {
            const std::string line = std::string(edge) + "05/06/97 10:00 " + std::string(pad, '1') +
                                     " 2 3 4.5 " + std::string(pad % 7, ' ') + "6 7 8" + edge;
            std::vector<std::string> fields;
            const int n = SplitTokens(line, fields, kHistoryDelimiters);
            HistoryList records;
            ReadHistoryText(line + "\n" + std::string(pad, '\t') + "\n", records,
                            kHistoryDelimiters, false, 862929000);
            ASSERT_EQ(records.size(), n > 5 ? 1u : 0u) << line;
            EXPECT_EQ(records[0]->m_dPrice, Standard(fields[2])) << line;
            EXPECT_EQ(records[0]->m_dAsk, n == 9 ? Standard(fields[8]) : 0) << line;
        }
    }
    // More delimiter kinds than the block scan takes, and a delimiter set of one.
    HistoryList records;
    ReadHistoryText("05/06/97;10:00,1|2!3;;4.5,5#6", records, ";,|!#", false, 862929000);
    ReadHistoryText("05/06/97\t10:00\t1\t2\t3\t4 5\t6", records, "\t", false, 862929000);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->m_dLow, 3);
    EXPECT_EQ(records[0]->m_dVolume, 4.5);
    EXPECT_EQ(records[1]->m_dVolume, 4);
}

// Each line's time is the calendar's for its date, hour and minute, through the clock
// changes of zones that change by an hour, by half an hour and at midnight.
TEST_F(HistoryReader, LineTimesAreTheCalendarsAcrossClockChanges) {
    struct Zone {
        const char* name;
        int year;
    };
    for (const Zone zone : {Zone{"America/New_York", 1997}, Zone{"Europe/London", 1997},
                            Zone{"Australia/Lord_Howe", 1997}, Zone{"America/Sao_Paulo", 1997},
                            Zone{"America/New_York", 2038}}) {
        UseZone(zone.name);
        std::string text;
        std::vector<std::tm> wanted;
        for (int day = 0; day < 366; ++day) {
            for (int minute = 0; minute < 24 * 60; minute += 15) {
                std::tm tm{};
                tm.tm_year = zone.year - 1900;
                tm.tm_mon = 0;
                tm.tm_mday = 1 + day;
                tm.tm_hour = minute / 60;
                tm.tm_min = minute % 60;
                int64_t t = 0;
                ASSERT_TRUE(MakeLocalTime(tm, t));
                std::tm back{};
                ToLocalTm(t, back);
                // Written lines only hold times that exist: none in the hour skipped.
                if (back.tm_hour != tm.tm_hour || back.tm_min != tm.tm_min)
                    continue;
                char line[64];
                std::snprintf(line, sizeof line, "%02d/%02d/%02d\t%02d:%02d\t1\t1\t1\t1\n",
                              back.tm_mon + 1, back.tm_mday, back.tm_year % 100, tm.tm_hour,
                              tm.tm_min);
                text += line;
                wanted.push_back(back);
            }
        }
        HistoryList records;
        ReadHistoryText(text, records, kHistoryDelimiters, false, 862929000);
        ASSERT_EQ(records.size(), wanted.size()) << zone.name;
        for (size_t i = 0; i < records.size(); ++i) {
            std::tm tm = wanted[i];
            tm.tm_sec = 0;
            int64_t standard = 0, summer = 0;
            tm.tm_isdst = 0;
            const std::tm asked = tm;
            std::tm s = tm;
            s.tm_isdst = 1;
            standard = std::mktime(&tm);
            summer = std::mktime(&s);
            std::tm got{};
            ToLocalTm(records[i]->m_tTime, got);
            // Where the wall time occurs twice, either instant is that time.
            const bool twice = standard != summer && tm.tm_hour == asked.tm_hour &&
                               s.tm_hour == asked.tm_hour && tm.tm_min == s.tm_min;
            if (twice) {
                EXPECT_TRUE(records[i]->m_tTime == standard || records[i]->m_tTime == summer);
                continue;
            }
            int64_t calendar = 0;
            ASSERT_TRUE(MakeLocalTime(asked, calendar));
            ASSERT_EQ(records[i]->m_tTime, calendar)
                << zone.name << " " << asked.tm_mon + 1 << "/" << asked.tm_mday << " "
                << asked.tm_hour << ":" << asked.tm_min;
        }
    }
}

// A file read a part at a time gives what its text gives: lines cut by the parts, a
// line longer than a part, CR LF pairs cut between parts and a last line without LF.
TEST_F(HistoryReader, FileReadInPartsGivesWhatItsTextGives) {
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "%02d/%02d/97\t%02d:%02d\t%d.%02d\t2\t3\t%d\t5\t6\t7%s",
                      1 + i % 12, 1 + i % 28, 9 + i % 7, i % 60, i % 100, i % 97, i,
                      i % 3 ? "\r\n" : "\n");
        text += line;
        if (i == 7000)
            text += "05/06/97\t10:00\t1\t2\t3\t4\t5\t6\t" + std::string(600000, '7') + "\n";
    }
    text += "05/06/97\t16:00\t9\t9\t9\t9";
    char path[] = "/tmp/qvn_history_parts_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    std::ofstream(path, std::ios::binary) << text;
    for (bool onePerDay : {false, true}) {
        HistoryList fromText, fromFile;
        ReadHistoryText(text, fromText, kHistoryDelimiters, onePerDay, 862929000);
        ASSERT_TRUE(ReadHistoryFileText(path, fromFile, kHistoryDelimiters, onePerDay, 862929000));
        ASSERT_EQ(fromFile.size(), fromText.size());
        for (size_t i = 0; i < fromText.size(); ++i) {
            const CHistoryRecord &a = *fromText[i], &b = *fromFile[i];
            ASSERT_EQ(a.m_tTime, b.m_tTime) << i;
            ASSERT_EQ(a.m_dPrice, b.m_dPrice) << i;
            ASSERT_EQ(a.m_dVolume, b.m_dVolume) << i;
            ASSERT_EQ(a.m_dAsk, b.m_dAsk) << i;
        }
    }
    std::remove(path);
    // Records already in the list stay; a directory cannot be read and adds nothing.
    HistoryList records;
    records.push_back(std::make_unique<CHistoryRecord>());
    EXPECT_FALSE(ReadHistoryFileText("/tmp", records, kHistoryDelimiters, false, 862929000));
    EXPECT_EQ(records.size(), 1u);
}

// The list grows with the records a file gives, never with a guess from its size:
// a long run of blank lines or of short lines that are skipped reserves nothing.
TEST_F(HistoryReader, RoomForRecordsFollowsTheRecordsNotTheFileSize) {
    struct Case {
        const char* what;
        std::string filler;
    };
    const Case cases[] = {
        {"blank lines", std::string(1, '\n')},
        {"short lines", "a b\r\n"},
    };
    for (const auto& c : cases) {
        std::string text;
        while (text.size() < (size_t{4} << 20))
            text += c.filler;
        text += "05/06/97\t16:00\t9\t9\t9\t9\n";
        char path[] = "/tmp/qvn_history_blank_XXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        ::close(fd);
        std::ofstream(path, std::ios::binary) << text;
        HistoryList records;
        EXPECT_TRUE(ReadHistoryFileText(path, records, kHistoryDelimiters, false, 862929000));
        std::remove(path);
        EXPECT_EQ(records.size(), 1u) << c.what;
        EXPECT_LT(records.capacity(), 1024u) << c.what;
    }
}

}  // namespace
