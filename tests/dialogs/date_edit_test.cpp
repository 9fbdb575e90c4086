// The date control as a widget: text and selected segment, keys, clicks, the calendar
// dropped below the button and the day chosen in it.
#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

#include "dialogs/calendar_popup.h"
#include "dialogs/date_edit.h"
#include "document/doc_test_support.h"

namespace {

class DateEditTest : public ::testing::Test {
protected:
    // The date is the last day of a month, so single steps cross a month's end. The line edit
    // needs the focus and an active window, as the keys are sent to it.
    DateEditTest() {
        edit.SetTime(Local(1998, 1, 31, 12));
        edit.SetToday(Local(1998, 1, 20, 12));
        edit.show();
        edit.LineEdit()->setFocus();
        QApplication::setActiveWindow(&edit);
    }
    QString Selected() const { return edit.LineEdit()->selectedText(); }
    void Key(int key, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(edit.LineEdit(), static_cast<Qt::Key>(key), mods);
    }
    CDateEdit edit;
};

TEST_F(DateEditTest, ShowsTheDateWithTheMonthSelected) {
    EXPECT_EQ(edit.Text(), "1/31/1998");
    EXPECT_EQ(Selected(), "1");
    EXPECT_EQ(edit.LineEdit()->maxLength(), 10);
}

TEST_F(DateEditTest, KeysStepMoveAndType) {
    int changes = 0;
    QObject::connect(&edit, &CDateEdit::DateChanged, [&changes] { ++changes; });
    Key(Qt::Key_Up);  // month of 1/31: 2/1
    EXPECT_EQ(edit.Text(), "2/1/1998");
    Key(Qt::Key_Slash);  // the separator moves to the day
    EXPECT_EQ(Selected(), "1");
    // Stepping the day down from 2/1 carries into the month before.
    Key(Qt::Key_Down);
    EXPECT_EQ(edit.Text(), "1/31/1998");
    Key(Qt::Key_Right);
    EXPECT_EQ(Selected(), "1998");
    Key(Qt::Key_Right);  // wraps to the month
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    // From the year, Right wrapped to the month, the first Left wrapped back to the year and the
    // second reached the day.
    EXPECT_EQ(Selected(), "31");
    // The 3 replaces the selected 31 at once; 35 is no day of January, so the 5 leaves the 3
    // standing.
    QTest::keyClicks(edit.LineEdit(), "35");  // 3, then 5 refused
    EXPECT_EQ(edit.Text(), "1/3/1998");
    QTest::keyClicks(edit.LineEdit(), "x-");  // other characters are swallowed
    EXPECT_EQ(edit.Text(), "1/3/1998");
    // Up, Down and the accepted 3 each reported a change. Moving between segments, the refused
    // digit and the swallowed characters reported none.
    EXPECT_EQ(changes, 3);
    int y = 0, m = 0, d = 0;
    edit.GetDate(y, m, d);
    EXPECT_EQ(std::tie(y, m, d), std::make_tuple(1998, 1, 3));
}

TEST_F(DateEditTest, ClickSelectsTheSegmentUnderTheMouse) {
    QLineEdit* line = edit.LineEdit();
    std::set<CDateModel::Segment> seen;
    // Clicks go across the field every three pixels, so the test does not depend on where the font
    // places the separators.
    for (int x = 2; x < line->width() - 2; x += 3) {
        const QPoint at(x, line->height() / 2);
        QTest::mouseClick(line, Qt::LeftButton, {}, at);
        // The expected segment comes from the character position the line edit itself finds under
        // the point, then the model and the visible selection are both held against it.
        const CDateModel::Segment expected = edit.Model().SegmentAt(line->cursorPositionAt(at));
        EXPECT_EQ(edit.Model().CurrentSegment(), expected) << x;
        int start = 0, length = 0;
        edit.Model().SegmentRange(expected, start, length);
        EXPECT_EQ(line->selectionStart(), start);
        EXPECT_EQ(line->selectedText().size(), length);
        seen.insert(expected);
    }
    // Guards against a sweep that agrees everywhere but never reaches one of the three segments.
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(DateEditTest, TwoDigitYearTypedIsStoredInItsCentury) {
    // Left from the month, the first segment, wraps round to the last.
    Key(Qt::Key_Left);  // the year
    QTest::keyClicks(edit.LineEdit(), "24");
    int64_t t = 0;
    // The time already has the full year while the year is still being edited; the four digits in
    // the text are checked after moving on.
    ASSERT_TRUE(edit.GetTime(t));
    EXPECT_EQ(t, Local(2024, 1, 31));
    Key(Qt::Key_Right);
    EXPECT_EQ(edit.Text(), "1/31/2024");
}

TEST_F(DateEditTest, AltDownOpensTheCalendarBelowTheButtonAndADayClosesIt) {
    Key(Qt::Key_Down, Qt::AltModifier);
    CCalendarPopup* cal = edit.Calendar();
    ASSERT_NE(cal, nullptr);
    EXPECT_TRUE(cal->isVisible());
    // The button's own rows end at height - 1, so height + 1 leaves one free row between it and
    // the calendar.
    const QPoint below = edit.DropButton()->mapToGlobal(QPoint(0, edit.DropButton()->height() + 1));
    EXPECT_EQ(cal->geometry().topLeft(), below);
    EXPECT_EQ(cal->size(), QSize(150, 150));
    EXPECT_EQ(cal->GetDate(), (CCalDate{1998, 1, 31}));
    QTest::keyClick(cal, Qt::Key_Left);  // 30 January
    QTest::keyClick(cal, Qt::Key_Return);
    // Choosing a day leaves no calendar behind, whereas after Esc below the object is still there
    // and merely hidden.
    EXPECT_EQ(edit.Calendar(), nullptr);
    EXPECT_EQ(edit.Text(), "1/30/1998");
    // The button opens it as well; Esc closes it without a change.
    edit.DropButton()->click();
    ASSERT_NE(edit.Calendar(), nullptr);
    QTest::keyClick(edit.Calendar(), Qt::Key_Escape);
    EXPECT_FALSE(edit.Calendar()->isVisible());
    EXPECT_EQ(edit.Text(), "1/30/1998");
}

TEST_F(DateEditTest, CalendarClickOnANextMonthDayChoosesIt) {
    edit.OnDropDown();
    CCalendarPopup* cal = edit.Calendar();
    ASSERT_NE(cal, nullptr);
    const CCalendarModel& model = cal->Model();
    const auto& cell = model.CellAt(5, 6);
    // This makes sure the cell lies outside January; otherwise the test would pass on an ordinary
    // day and prove nothing about the neighbouring month.
    ASSERT_FALSE(cell.marks & kCalThisMonth);
    const QPoint centre((cell.rect.left + cell.rect.right) / 2,
                        (cell.rect.top + cell.rect.bottom) / 2);
    QTest::mousePress(cal, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(cal, Qt::LeftButton, {}, centre);
    EXPECT_EQ(edit.Calendar(), nullptr);
    EXPECT_EQ(edit.Text(), "2/" + QString::number(cell.day) + "/1998");
}

TEST_F(DateEditTest, CalendarTitleAndHeaderFollowTheLocale) {
    // The default locale has to be set before the calendar is dropped, because the title, the
    // letters and the first weekday are taken from it then.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    edit.OnDropDown();
    EXPECT_EQ(edit.Calendar()->TitleText(), "Januar 98");
    EXPECT_EQ(edit.Calendar()->HeaderLetters().front(), "M");  // Monday first
    // Weekdays count from Monday as 0.
    EXPECT_EQ(edit.Calendar()->Model().FirstDayOfWeek(), 0);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Dropping the calendar again picks up the changed locale: the title becomes English and the
    // week starts on Sunday.
    edit.OnDropDown();
    EXPECT_EQ(edit.Calendar()->TitleText(), "January 98");  // "M/d/yy": no century
    EXPECT_EQ(edit.Calendar()->HeaderLetters(), (QStringList{"S", "M", "T", "W", "T", "F", "S"}));
    // The default locale holds for the whole process, so it is put back for the tests that follow.
    QLocale::setDefault(QLocale::c());
}

}  // namespace
