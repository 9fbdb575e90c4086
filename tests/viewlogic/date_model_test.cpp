// The date control's segments: validity, text, typing with rejected digits, stepping
// with every carry, segment moves, clicks, and short years typed.
#include <gtest/gtest.h>

#include "viewlogic/date_model.h"

namespace {

// A bad date is reported with EXPECT_TRUE because the ASSERT macros return without a value and
// don't compile in a function that returns a model.
CDateModel At(unsigned y, unsigned m, unsigned d, CDateModel::Segment segment) {
    CDateModel model;
    EXPECT_TRUE(model.SetDate(y, m, d));
    model.SetCurrentSegment(segment);
    return model;
}

TEST(DateModel, Validity) {
    EXPECT_TRUE(IsValidEntryDate(1996, 2, 29));
    EXPECT_FALSE(IsValidEntryDate(1900, 2, 29));
    EXPECT_TRUE(IsValidEntryDate(2000, 2, 29));
    EXPECT_TRUE(IsValidEntryDate(0, 2, 29));    // 2000
    EXPECT_FALSE(IsValidEntryDate(5, 2, 29));   // 2005
    EXPECT_FALSE(IsValidEntryDate(96, 2, 30));  // 1996
    EXPECT_TRUE(IsValidEntryDate(9999, 12, 31));
    EXPECT_FALSE(IsValidEntryDate(10000, 1, 1));
    EXPECT_FALSE(IsValidEntryDate(2024, 13, 1));
    EXPECT_FALSE(IsValidEntryDate(2024, 4, 31));
    EXPECT_FALSE(IsValidEntryDate(2024, 4, 0));
}

TEST(DateModel, DefaultFormatShowsFourDigitYearsWithTheMonthFirst) {
    CDateModel model;
    ASSERT_TRUE(model.SetDate(1998, 3, 7));
    EXPECT_EQ(model.Text(), "3/7/1998");
    EXPECT_EQ(model.CurrentSegment(), CDateModel::kMonth);
    ASSERT_TRUE(model.SetDate(2097, 12, 25));
    EXPECT_EQ(model.Text(), "12/25/2097");
    EXPECT_LE(model.Text().size(), 10u);
    // 2097 is not a leap year. The refused date must leave the previous one and its text in place.
    EXPECT_FALSE(model.SetDate(2097, 2, 30));
    EXPECT_EQ(model.Text(), "12/25/2097");
    // The flags false, false, true give a padded day and month with a two-digit year; the opposite
    // set below gives 1998-3-7.
    model.SetFormat(CDateModel::kDayMonthYear, false, false, true, ".");
    ASSERT_TRUE(model.SetDate(1998, 3, 7));
    EXPECT_EQ(model.Text(), "07.03.98");
    model.SetFormat(CDateModel::kYearMonthDay, true, true, false, "-");
    // No date is set between the two formats, so 98 turning back into 1998 shows that the model
    // keeps the full year and shortens it just for display.
    EXPECT_EQ(model.Text(), "1998-3-7");
    // A format change makes the first segment of the new order current.
    EXPECT_EQ(model.CurrentSegment(), CDateModel::kYear);
}

TEST(DateModel, SegmentRangesAndClicks) {
    CDateModel model = At(1998, 12, 5, CDateModel::kMonth);  // "12/5/1998"
    int start = 0, length = 0;
    model.SegmentRange(CDateModel::kMonth, start, length);
    EXPECT_EQ(std::make_pair(start, length), std::make_pair(0, 2));
    model.SegmentRange(CDateModel::kDay, start, length);
    EXPECT_EQ(std::make_pair(start, length), std::make_pair(3, 1));
    model.SegmentRange(CDateModel::kYear, start, length);
    EXPECT_EQ(std::make_pair(start, length), std::make_pair(5, 4));
    // A position up to the separator after a part belongs to that part.
    const CDateModel::Segment expected[] = {
        CDateModel::kMonth, CDateModel::kMonth, CDateModel::kMonth, CDateModel::kDay,
        CDateModel::kDay,   CDateModel::kYear,  CDateModel::kYear,  CDateModel::kYear};
    // Position 2 is the first slash and still selects the month; position 4 is the second slash
    // and still selects the day. The year starts at 5.
    for (int pos = 0; pos < 8; ++pos)
        EXPECT_EQ(model.SegmentAt(pos), expected[pos]) << pos;
    // A position past the end of the nine-character text goes to the last segment.
    EXPECT_EQ(model.SegmentAt(40), CDateModel::kYear);
}

TEST(DateModel, SegmentMovesWrapInDisplayOrder) {
    CDateModel model;
    EXPECT_EQ(model.CurrentSegment(), CDateModel::kMonth);
    model.NextSegment();
    EXPECT_EQ(model.CurrentSegment(), CDateModel::kDay);
    model.NextSegment();
    EXPECT_EQ(model.CurrentSegment(), CDateModel::kYear);
    model.NextSegment();
    EXPECT_EQ(model.CurrentSegment(), CDateModel::kMonth);
    model.PreviousSegment();
    EXPECT_EQ(model.CurrentSegment(), CDateModel::kYear);
    // The separator key follows the format in use, here the default "/", so "-" is refused.
    EXPECT_TRUE(model.IsSeparatorKey('/'));
    EXPECT_FALSE(model.IsSeparatorKey('-'));
}

TEST(DateModel, TypingAcceptsOnlyDigitsThatKeepTheDateValid) {
    CDateModel model = At(1998, 1, 1, CDateModel::kDay);
    EXPECT_TRUE(model.TypeDigit(3));
    EXPECT_EQ(model.Day(), 3u);
    // 35 is no day, so the digit is refused. The accepted 3 stays as the day, but the count
    // returns to 0, which makes the next digit start a new number instead of extending the 3.
    EXPECT_FALSE(model.TypeDigit(5));  // 35
    EXPECT_EQ(model.Day(), 3u);
    EXPECT_EQ(model.DigitCount(), 0);
    EXPECT_TRUE(model.TypeDigit(1));  // starts over
    EXPECT_EQ(model.Day(), 1u);
    EXPECT_TRUE(model.TypeDigit(2));
    EXPECT_EQ(model.Day(), 12u);
    EXPECT_EQ(model.DigitCount(), 0);                     // after two digits
    EXPECT_EQ(model.CurrentSegment(), CDateModel::kDay);  // never moves by itself

    model = At(1996, 2, 29, CDateModel::kYear);
    EXPECT_FALSE(model.TypeDigit(5));  // 2005 has no 29 February
    EXPECT_EQ(model.Year(), 1996u);
    EXPECT_EQ(model.DigitCount(), 0);

    // 15 June exists in every year, so none of the partly typed years can be refused for its day.
    model = At(1997, 6, 15, CDateModel::kYear);
    std::vector<unsigned> years;
    for (int d : {1, 9, 9, 8}) {
        EXPECT_TRUE(model.TypeDigit(d));
        years.push_back(model.Year());
    }
    // While digits are pending, Year() returns the number as typed: 19 stays 19 and is not yet
    // widened to 2019.
    EXPECT_EQ(years, (std::vector<unsigned>{1, 19, 199, 1998}));
    EXPECT_EQ(model.Text(), "6/15/1998");

    // The day stays 31 while the month is typed and is not shortened to fit. A month without 31
    // days is therefore refused, even 11, where the first 1 had already been accepted.
    model = At(1998, 1, 31, CDateModel::kMonth);
    EXPECT_FALSE(model.TypeDigit(2));  // 2/31
    EXPECT_TRUE(model.TypeDigit(1));
    EXPECT_FALSE(model.TypeDigit(1));  // 11/31
    EXPECT_TRUE(model.TypeDigit(1));   // starts over: 1
    EXPECT_TRUE(model.TypeDigit(2));   // 12/31
    EXPECT_EQ(model.Month(), 12u);
}

TEST(DateModel, TwoDigitYearsTypedBecomeYearsOfTheTextWindow) {
    // The pairs 69 and 70 mark the edge of the window: up to 69 a year belongs to the 2000s, from
    // 70 to the 1900s.
    struct Case {
        int first, second;
        unsigned year;
    } cases[] = {{2, 4, 2024}, {6, 9, 2069}, {7, 0, 1970}, {9, 8, 1998}, {0, 5, 2005}};
    for (const Case& c : cases) {
        CDateModel model = At(1990, 6, 15, CDateModel::kYear);
        ASSERT_TRUE(model.TypeDigit(c.first));
        ASSERT_TRUE(model.TypeDigit(c.second));
        unsigned y = 0, m = 0, d = 0;
        // GetDate is called while the two digits are still pending, so it has to widen the year
        // itself. Year() catches up when NextSegment ends the typing.
        model.GetDate(y, m, d);  // what the dialogs store
        EXPECT_EQ(y, c.year);
        model.NextSegment();  // leaving the year shows it in full
        EXPECT_EQ(model.Year(), c.year);
        EXPECT_EQ(model.Text(), "6/15/" + std::to_string(c.year));
    }
    // Ended by the focus leaving the control.
    CDateModel model = At(1990, 6, 15, CDateModel::kYear);
    model.TypeDigit(2);
    model.TypeDigit(1);
    model.FinishTyping();
    EXPECT_EQ(model.Text(), "6/15/2021");
}

struct StepCase {
    unsigned y, m, d;
    CDateModel::Segment segment;
    bool up;
    unsigned ey, em, ed;
};

class DateSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(DateSteps, CarryIntoMonthAndYear) {
    const StepCase& c = GetParam();
    CDateModel model = At(c.y, c.m, c.d, c.segment);
    if (c.up)
        model.IncrementSegment();
    else
        model.DecrementSegment();
    EXPECT_EQ(model.Year(), c.ey);
    EXPECT_EQ(model.Month(), c.em);
    EXPECT_EQ(model.Day(), c.ed);
    // A step must leave no pending digits, or the next typed digit would extend the stepped value.
    EXPECT_EQ(model.DigitCount(), 0);
}

constexpr auto kDay = CDateModel::kDay;
constexpr auto kMonth = CDateModel::kMonth;
constexpr auto kYear = CDateModel::kYear;

// A day step carries over the ends of months and years, in both directions. A month step keeps the
// day if the new month has it and otherwise takes the 1st: 31 January goes up to 1 February, and
// 31 March goes down to 1 February as well. A year step that would give a missing date changes
// nothing, so 29 February 1996 stays put both ways. A step beyond the year 9999 also leaves the
// whole date as it was, including the day and month.
INSTANTIATE_TEST_SUITE_P(Table, DateSteps,
                         ::testing::Values(StepCase{1998, 1, 15, kDay, true, 1998, 1, 16},
                                           StepCase{1998, 1, 31, kDay, true, 1998, 2, 1},
                                           StepCase{1998, 12, 31, kDay, true, 1999, 1, 1},
                                           StepCase{1996, 2, 28, kDay, true, 1996, 2, 29},
                                           StepCase{1998, 1, 31, kMonth, true, 1998, 2, 1},
                                           StepCase{1998, 12, 15, kMonth, true, 1999, 1, 15},
                                           StepCase{1998, 6, 15, kYear, true, 1999, 6, 15},
                                           StepCase{1996, 2, 29, kYear, true, 1996, 2, 29},
                                           StepCase{1998, 3, 1, kDay, false, 1998, 2, 28},
                                           StepCase{2000, 3, 1, kDay, false, 2000, 2, 29},
                                           StepCase{1998, 1, 1, kDay, false, 1997, 12, 31},
                                           StepCase{1998, 5, 1, kDay, false, 1998, 4, 30},
                                           StepCase{1998, 3, 31, kMonth, false, 1998, 2, 1},
                                           StepCase{1998, 1, 15, kMonth, false, 1997, 12, 15},
                                           StepCase{1998, 6, 15, kYear, false, 1997, 6, 15},
                                           StepCase{1996, 2, 29, kYear, false, 1996, 2, 29},
                                           StepCase{9999, 12, 31, kDay, true, 9999, 12, 31},
                                           StepCase{9999, 12, 1, kMonth, true, 9999, 12, 1},
                                           StepCase{9999, 6, 1, kYear, true, 9999, 6, 1}));

}  // namespace
