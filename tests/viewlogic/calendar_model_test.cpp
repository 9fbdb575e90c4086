// The drop-down calendar: month fill for every first day of the week, marks, layout
// and hit tests, arrows and day clicks, keys and the year spin.
#include <gtest/gtest.h>

#include "viewlogic/calendar_model.h"

namespace {

// Every first day of the week on a month that starts on each weekday: the 1st stands
// in its weekday's column, or in the first column of the second row when that column
// is the first.
TEST(CalendarModel, MonthFillForEachFirstDayOfTheWeek) {
    // May 2023 begins on a Monday, June 2024 on a Saturday, September 2024 on a Sunday.
    const CCalDate months[] = {{2023, 5, 10}, {2024, 6, 10}, {2024, 9, 10}};
    for (const CCalDate& date : months) {
        const int firstWeekday = WeekdayOf(date.year, date.month, 1);
        for (int f = 0; f < 7; ++f) {
            SCOPED_TRACE(::testing::Message() << date.year << "-" << date.month << " first " << f);
            CCalendarModel cal(date, {1990, 1, 1}, f);
            int column = ((firstWeekday - f) % 7 + 7) % 7;
            const int row = column == 0 ? 1 : 0;
            EXPECT_EQ(cal.CellAt(row, column).day, 1);
            EXPECT_TRUE(cal.CellAt(row, column).marks & kCalThisMonth);
            EXPECT_EQ(cal.HeaderColumn(firstWeekday), column);
            // The cell before the 1st is the last day of the month before, unmarked.
            const int before = row * 7 + column - 1;
            const auto& prev = cal.CellAt(before / 7, before % 7);
            EXPECT_EQ(prev.marks, 0);
            EXPECT_EQ(prev.day, date.month == 5 ? 30 : date.month == 6 ? 31 : 31);
            // Days run on row by row and the next month follows from 1.
            int expected = 1;
            bool next = false;
            for (int i = row * 7 + column; i < 42; ++i) {
                const auto& cell = cal.CellAt(i / 7, i % 7);
                if (!next && !(cell.marks & kCalThisMonth)) {
                    next = true;
                    expected = 1;
                }
                EXPECT_EQ(cell.day, expected++);
                EXPECT_EQ((cell.marks & kCalThisMonth) != 0, !next);
            }
        }
    }
    // Sunday first and a month beginning on Sunday: a full week of August first.
    CCalendarModel sunday({2024, 9, 10}, {1990, 1, 1}, 6);
    EXPECT_EQ(sunday.CellAt(0, 0).day, 25);
    EXPECT_EQ(sunday.CellAt(0, 6).day, 31);
    EXPECT_EQ(sunday.CellAt(1, 0).day, 1);
}

TEST(CalendarModel, MarksOfTodayAndTheChosenDay) {
    CCalendarModel cal({2024, 2, 29}, {2024, 2, 14}, 6);  // February 2024 begins Thursday
    int todays = 0, chosen = 0;
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 7; ++c) {
            const auto& cell = cal.CellAt(r, c);
            if (cell.marks & kCalToday) {
                ++todays;
                EXPECT_EQ(cell.day, 14);
            }
            if (cell.marks & kCalChosen) {
                ++chosen;
                EXPECT_EQ(cell.day, 29);
                EXPECT_EQ(r, cal.SelectedRow());
                EXPECT_EQ(c, cal.SelectedColumn());
            }
        }
    }
    EXPECT_EQ(todays, 1);
    EXPECT_EQ(chosen, 1);
    // Today in another month marks nothing here.
    cal.SetLocale(6, {2024, 3, 14});
    EXPECT_FALSE(cal.CellAt(2, 3).marks & kCalToday);
}

TEST(CalendarModel, LayoutAndHitTests) {
    CCalendarModel cal({2024, 2, 10}, {2024, 2, 10}, 6);
    cal.Layout(150, 150);
    EXPECT_EQ(cal.CellWidth(), 20);   // (150 - 4) / 7
    EXPECT_EQ(cal.CellHeight(), 17);  // (150 - 46) / 6
    EXPECT_EQ(cal.Grid().left, 4);    // (150 - 140 - 2) / 2
    EXPECT_EQ(cal.Grid().top, 44);
    const CCalRect& cell = cal.CellAt(1, 2).rect;
    EXPECT_EQ(cell.left, 4 + 2 * 20 + 1);
    EXPECT_EQ(cell.top, 44 + 17 + 1);
    EXPECT_EQ(cell.right, 4 + 3 * 20 - 1);
    EXPECT_EQ(cal.HeaderCell(2).top, 44 + 1 - 24);
    EXPECT_EQ(cal.SpinRect().left, 150 - 12 - 15);
    EXPECT_EQ(cal.SpinRect().Width(), 13);

    int row = 0, column = 0;
    using H = CCalendarModel::EHit;
    EXPECT_EQ(cal.HitTest(-1, 5, row, column), H::kOutside);
    EXPECT_EQ(cal.HitTest(150, 5, row, column), H::kOutside);
    EXPECT_EQ(cal.HitTest(3, 3, row, column), H::kLeftArrow);
    EXPECT_EQ(cal.HitTest(145, 3, row, column), H::kRightArrow);
    EXPECT_EQ(cal.HitTest(75, 30, row, column), H::kClient);
    EXPECT_EQ(cal.HitTest(4, 44, row, column), H::kCell);
    EXPECT_EQ(std::make_pair(row, column), std::make_pair(0, 0));
    EXPECT_EQ(cal.HitTest(143, 44 + 5 * 17 + 3, row, column), H::kCell);
    EXPECT_EQ(std::make_pair(row, column), std::make_pair(5, 6));
    EXPECT_EQ(cal.HitTest(147, 148, row, column), H::kClient);  // right of the grid
}

TEST(CalendarModel, ArrowsKeepTheDayOrTakeTheLastOne) {
    CCalendarModel cal({1998, 1, 31}, {1998, 1, 1}, 6);
    cal.Layout(150, 150);
    EXPECT_EQ(cal.OnPress(145, 3), ECalAction::kRepaint);
    EXPECT_EQ(cal.PressedArrow(), 2);
    EXPECT_EQ(cal.OnRelease(145, 3), ECalAction::kRepaint);
    EXPECT_EQ(cal.Date(), (CCalDate{1998, 2, 28}));
    // Released away from the pressed arrow: nothing but the arrow drawn up.
    cal.OnPress(3, 3);
    cal.OnRelease(145, 3);
    EXPECT_EQ(cal.Date(), (CCalDate{1998, 2, 28}));
    cal.OnPress(3, 3);
    cal.OnRelease(3, 3);
    EXPECT_EQ(cal.Date(), (CCalDate{1998, 1, 28}));
    EXPECT_EQ(cal.OnPress(200, 3), ECalAction::kClose);
}

TEST(CalendarModel, DayClicksChooseOrTurnTheMonth) {
    CCalendarModel cal({1998, 1, 15}, {1998, 1, 1}, 6);  // January 1998 begins Thursday
    cal.Layout(150, 150);
    const auto centre = [&](int r, int c) {
        const CCalRect& rc = cal.CellAt(r, c).rect;
        return std::make_pair((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    };
    auto [x, y] = centre(2, 3);  // 14 January
    EXPECT_EQ(cal.OnPress(x, y), ECalAction::kRepaint);
    EXPECT_TRUE(cal.CellAt(2, 3).marks & kCalHover);
    auto [x2, y2] = centre(2, 4);
    EXPECT_EQ(cal.OnMove(x2, y2), ECalAction::kRepaint);
    EXPECT_FALSE(cal.CellAt(2, 3).marks & kCalHover);
    EXPECT_EQ(cal.OnRelease(x2, y2), ECalAction::kDaySelected);
    EXPECT_EQ(cal.Date(), (CCalDate{1998, 1, 15}));
    EXPECT_TRUE(cal.CellAt(2, 4).marks & kCalChosen);
    EXPECT_FALSE(cal.CellAt(2, 4).marks & kCalHover);
    // A next-month day in the last row shows February with that day.
    auto [x3, y3] = centre(5, 0);
    ASSERT_FALSE(cal.CellAt(5, 0).marks & kCalThisMonth);
    const int day = cal.CellAt(5, 0).day;
    cal.OnPress(x3, y3);
    EXPECT_EQ(cal.OnRelease(x3, y3), ECalAction::kDaySelected);
    EXPECT_EQ(cal.Date(), (CCalDate{1998, 2, day}));
    // A previous-month day in the first row shows January again.
    auto [x4, y4] = centre(0, 0);
    const int first = cal.CellAt(0, 0).day;
    cal.OnPress(x4, y4);
    cal.OnRelease(x4, y4);
    EXPECT_EQ(cal.Date(), (CCalDate{1998, 1, first}));
}

TEST(CalendarModel, KeysMoveTheChosenDay) {
    CCalendarModel cal({1998, 1, 15}, {1998, 1, 1}, 6);  // Thursday 15th: row 2, column 4
    EXPECT_EQ(cal.OnKey(ECalKey::kRight, false), ECalAction::kRepaint);
    EXPECT_EQ(cal.Date().day, 16);
    cal.OnKey(ECalKey::kRight, false);  // Saturday 17th, last column
    cal.OnKey(ECalKey::kRight, false);  // first column of the next row
    EXPECT_EQ(cal.Date().day, 18);
    EXPECT_EQ(cal.SelectedColumn(), 0);
    cal.OnKey(ECalKey::kLeft, false);
    EXPECT_EQ(cal.Date().day, 17);
    cal.OnKey(ECalKey::kUp, false);
    EXPECT_EQ(cal.Date().day, 10);
    cal.OnKey(ECalKey::kDown, false);
    EXPECT_EQ(cal.Date().day, 17);
    // Up into the month before's days shows that month with the cell's day.
    CCalendarModel up({1998, 1, 5}, {1998, 1, 1}, 6);  // Monday 5th, below 29 December
    up.OnKey(ECalKey::kUp, false);
    EXPECT_EQ(up.Date(), (CCalDate{1997, 12, 29}));
    // Up out of the first row: the month before, same day.
    CCalendarModel top({1998, 1, 2}, {1998, 1, 1}, 6);
    top.OnKey(ECalKey::kUp, false);
    EXPECT_EQ(top.Date(), (CCalDate{1997, 12, 2}));
    // Down out of the last row: the next month, same day.
    CCalendarModel down({1998, 1, 31}, {1998, 1, 1}, 6);  // row 4
    down.OnKey(ECalKey::kDown, false);                    // into February's 7th
    EXPECT_EQ(down.Date(), (CCalDate{1998, 2, 7}));
    CCalendarModel last({1998, 5, 31}, {1998, 1, 1}, 6);  // May 1998 begins Friday: 31st in row 5
    ASSERT_EQ(last.SelectedRow(), 5);
    last.OnKey(ECalKey::kDown, false);
    EXPECT_EQ(last.Date(), (CCalDate{1998, 6, 30}));
    // Ctrl with Left and Right turns the month, keeping the day where it can.
    cal.OnKey(ECalKey::kRight, true);
    EXPECT_EQ(cal.Date(), (CCalDate{1998, 2, 17}));
    cal.OnKey(ECalKey::kLeft, true);
    EXPECT_EQ(cal.Date(), (CCalDate{1998, 1, 17}));
    EXPECT_EQ(cal.OnKey(ECalKey::kEnter, false), ECalAction::kDaySelected);
    EXPECT_EQ(cal.OnKey(ECalKey::kEscape, false), ECalAction::kClose);
}

TEST(CalendarModel, YearStepsBeepOn29February) {
    CCalendarModel cal({1996, 2, 29}, {1996, 1, 1}, 6);
    EXPECT_EQ(cal.OnKey(ECalKey::kPageDown, false), ECalAction::kBeep);
    EXPECT_EQ(cal.OnKey(ECalKey::kPageUp, false), ECalAction::kBeep);
    EXPECT_EQ(cal.OnYearSpin(1997), ECalAction::kBeep);
    EXPECT_EQ(cal.Date(), (CCalDate{1996, 2, 29}));
    EXPECT_EQ(cal.OnYearSpin(2000), ECalAction::kRepaint);
    EXPECT_EQ(cal.Date(), (CCalDate{2000, 2, 29}));
    CCalendarModel plain({1998, 6, 15}, {1998, 1, 1}, 6);
    EXPECT_EQ(plain.OnKey(ECalKey::kPageUp, false), ECalAction::kRepaint);
    EXPECT_EQ(plain.Date(), (CCalDate{1997, 6, 15}));
    EXPECT_EQ(plain.OnKey(ECalKey::kPageDown, false), ECalAction::kRepaint);
    EXPECT_EQ(plain.Date(), (CCalDate{1998, 6, 15}));
    EXPECT_EQ(plain.OnYearSpin(10000), ECalAction::kBeep);
}

}  // namespace
