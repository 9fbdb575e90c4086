// Month logic of the drop-down calendar.
#include "viewlogic/calendar_model.h"

#include "viewlogic/date_model.h"

namespace {

constexpr int kArrowSize = 12;
constexpr int kGridTop = 44;

// Counts months from 0 and rounds the year down for negative values: January 2000 less one month
// gives m = -1, year 1999 and month 12. The day is copied unchecked, so the result may be a date
// such as 31 April.
CCalDate Shifted(const CCalDate& d, int months) {
    int m = d.month - 1 + months;
    int y = d.year + (m < 0 ? (m - 11) / 12 : m / 12);
    m = ((m % 12) + 12) % 12;
    return {y, m + 1, d.day};
}

}  // namespace

bool IsCalendarDate(int year, int month, int day) {
    // The range test comes first because DaysInMonth takes unsigned values and a negative number
    // would turn into a huge one.
    if (year < CCalendarModel::kMinYear || year > CCalendarModel::kMaxYear || month < 1 ||
        month > 12) {
        return false;
    }
    return day >= 1 && day <= static_cast<int>(DaysInMonth(static_cast<unsigned>(year),
                                                           static_cast<unsigned>(month)));
}

int WeekdayOf(int year, int month, int day) {
    // Sakamoto's method gives Sunday 0; shifted so Monday is 0.
    static constexpr int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as the end of the year before, so a leap day affects only the
    // dates after it. The month must be 1 to 12, as it indexes the table.
    if (month < 3)
        year -= 1;
    // For 1 January 2000 the year is 1999: 1999 + 499 - 19 + 4 + 0 + 1 = 2484, which leaves 6,
    // Saturday from Sunday 0. The shift gives 5, Saturday from Monday 0.
    const int sunday0 = (year + year / 4 - year / 100 + year / 400 + t[month - 1] + day) % 7;
    return (sunday0 + 6) % 7;
}

// The first weekday is brought into 0 to 6 even when negative, so -1 becomes 6. An impossible date
// is replaced before FillMonth, which relies on a valid one.
CCalendarModel::CCalendarModel(CCalDate date, CCalDate today, int firstDayOfWeek)
    : m_date(date), m_today(today), m_nFirstDay(((firstDayOfWeek % 7) + 7) % 7) {
    if (!IsCalendarDate(m_date.year, m_date.month, m_date.day))
        m_date = {2000, 1, 1};
    FillMonth();
}

void CCalendarModel::SetLocale(int firstDayOfWeek, CCalDate today) {
    m_nFirstDay = ((firstDayOfWeek % 7) + 7) % 7;
    m_today = today;
    FillMonth();
}

// Rewrites the days and marks of all cells from `m_date` and leaves their rectangles to Layout. It
// has to run after a change of month or year, and it drops the hover, whose cell may now stand for
// another day.
void CCalendarModel::FillMonth() {
    const int first = WeekdayOf(m_date.year, m_date.month, 1);
    int column = ((first - m_nFirstDay) % 7 + 7) % 7;
    // A month that begins in the first column starts in the second row, so a whole
    // week of the month before comes first.
    int start = column == 0 ? kColumns : column;
    const CCalDate previous = Shifted({m_date.year, m_date.month, 1}, -1);
    const int previousDays = static_cast<int>(
        DaysInMonth(static_cast<unsigned>(previous.year), static_cast<unsigned>(previous.month)));
    const int days = static_cast<int>(
        DaysInMonth(static_cast<unsigned>(m_date.year), static_cast<unsigned>(m_date.month)));
    m_nSelRow = m_nSelCol = -1;
    for (int i = 0; i < kRows * kColumns; ++i) {
        Cell& cell = At(i / kColumns, i % kColumns);
        cell.marks = 0;
        if (i < start) {
            // Counts back from the end of the month before: with `start` 5 and 31 days the first
            // five cells are 27 to 31.
            cell.day = previousDays - (start - 1 - i);
        } else if (i - start < days) {
            cell.day = i - start + 1;
            cell.marks = kCalThisMonth;
            if (m_today == CCalDate{m_date.year, m_date.month, cell.day})
                cell.marks |= kCalToday;
            if (cell.day == m_date.day) {
                cell.marks |= kCalChosen;
                m_nSelRow = i / kColumns;
                m_nSelCol = i % kColumns;
            }
        } else {
            cell.day = i - start - days + 1;
        }
    }
    m_nHoverRow = m_nHoverCol = -1;
}

// Sets all rectangles the hit test and drawing areas depend on, so it must run before them and
// after each change of size. Whole-pixel cells leave a remainder, which `left` splits between both
// sides.
void CCalendarModel::Layout(int width, int height) {
    m_client = {0, 0, width, height};
    m_nCellW = (width - 4) / kColumns;
    m_nCellH = (height - 46) / kRows;
    const int left = (width - kColumns * m_nCellW - 2) / 2;
    m_grid = {left, kGridTop, left + kColumns * m_nCellW, kGridTop + kRows * m_nCellH};
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            // Each rectangle is one pixel smaller on every side than its cell. HitTest divides by
            // the cell size instead of using these, so a click on the gap still finds a cell.
            At(r, c).rect = {left + c * m_nCellW + 1, kGridTop + r * m_nCellH + 1,
                             left + (c + 1) * m_nCellW - 1, kGridTop + (r + 1) * m_nCellH - 1};
        }
        CCalRect h = At(0, c).rect;
        h.top -= 24;
        h.bottom -= 24;
        m_header[c] = h;
    }
    m_leftArrow = {0, 0, kArrowSize, kArrowSize};
    m_rightArrow = {width - kArrowSize, 0, width, kArrowSize};
}

// Placed from the right arrow, and TitleRect ends where this begins, so the three move together
// when the width changes.
CCalRect CCalendarModel::SpinRect() const {
    const int left = m_rightArrow.left - 15;
    return {left, 2, left + 13, 22};
}

CCalRect CCalendarModel::TitleRect() const {
    return {m_leftArrow.right + 2, 2, SpinRect().left - 2, 22};
}

CCalendarModel::EHit CCalendarModel::HitTest(int x, int y, int& row, int& column) const {
    row = column = -1;
    if (!m_client.Contains(x, y))
        return EHit::kOutside;
    if (m_leftArrow.Contains(x, y))
        return EHit::kLeftArrow;
    if (m_rightArrow.Contains(x, y))
        return EHit::kRightArrow;
    // A window too small for the grid gives cell sizes of 0 or less; stopping here avoids a
    // division by zero. `row` and `column` stay -1 for every answer but kCell.
    if (!m_grid.Contains(x, y) || m_nCellW <= 0 || m_nCellH <= 0)
        return EHit::kClient;
    column = (x - m_grid.left) / m_nCellW;
    if (column > kColumns - 1)
        column = kColumns - 1;
    row = (y - m_grid.top) / m_nCellH;
    if (row > kRows - 1)
        row = kRows - 1;
    return EHit::kCell;
}

// A negative row just removes the hover mark.
void CCalendarModel::MoveHover(int row, int column) {
    if (m_nHoverRow >= 0)
        At(m_nHoverRow, m_nHoverCol).marks &= ~kCalHover;
    m_nHoverRow = row;
    m_nHoverCol = column;
    if (row >= 0)
        At(row, column).marks |= kCalHover;
}

// Takes only the day number and keeps month and year, so it is right only for a cell marked
// kCalThisMonth; callers check that and use ChangeMonth for the others.
void CCalendarModel::SelectDay(int row, int column) {
    m_date.day = CellAt(row, column).day;
    if (m_nSelRow >= 0)
        At(m_nSelRow, m_nSelCol).marks &= ~kCalChosen;
    if (m_nHoverRow >= 0)
        At(m_nHoverRow, m_nHoverCol).marks &= ~kCalHover;
    At(row, column).marks |= kCalChosen;
    m_nSelRow = row;
    m_nSelCol = column;
    m_nHoverRow = m_nHoverCol = -1;
}

void CCalendarModel::ChangeMonth(int delta, int row, int column) {
    CCalDate target = Shifted(m_date, delta);
    if (row >= 0 && column >= 0) {
        // The day is read while the cells still show the old month, as FillMonth overwrites them
        // below.
        target.day = CellAt(row, column).day;
    }
    if (target.year < kMinYear || target.year > kMaxYear)
        return;
    // Shortens the day to fit the new month: 31 January 2000 moved on by one month ends at 29
    // February.
    while (target.day > 1 && !IsCalendarDate(target.year, target.month, target.day))
        --target.day;
    m_date = target;
    FillMonth();
}

// A press only records the arrow or marks the cell; the month or day changes in OnRelease, so the
// user can still slide off.
ECalAction CCalendarModel::OnPress(int x, int y) {
    int row = 0, column = 0;
    switch (HitTest(x, y, row, column)) {
        case EHit::kOutside:
            return ECalAction::kClose;
        case EHit::kLeftArrow:
            m_nPressed = 1;
            return ECalAction::kRepaint;
        case EHit::kRightArrow:
            m_nPressed = 2;
            return ECalAction::kRepaint;
        case EHit::kCell:
            MoveHover(row, column);
            return ECalAction::kRepaint;
        case EHit::kClient:
            break;
    }
    return ECalAction::kNone;
}

ECalAction CCalendarModel::OnRelease(int x, int y) {
    int row = 0, column = 0;
    const EHit hit = HitTest(x, y, row, column);
    const int pressed = m_nPressed;
    // Cleared wherever the button comes up, as OnKey ignores keys while an arrow is held.
    m_nPressed = 0;
    if (pressed) {
        if ((pressed == 1 && hit == EHit::kLeftArrow) ||
            (pressed == 2 && hit == EHit::kRightArrow)) {
            ChangeMonth(pressed == 1 ? -1 : 1);
        }
        return ECalAction::kRepaint;
    }
    if (hit != EHit::kCell)
        return ECalAction::kNone;
    if (CellAt(row, column).marks & kCalThisMonth) {
        SelectDay(row, column);
    } else {
        // Days of the month before fill at most the first row, so a foreign cell in row 0 belongs
        // to it and one further down to the next month.
        ChangeMonth(row == 0 ? -1 : 1, row, column);
    }
    return ECalAction::kDaySelected;
}

ECalAction CCalendarModel::OnMove(int x, int y) {
    // The hover starts with a press on a cell, so moving the mouse without one does nothing.
    if (m_nHoverRow < 0)
        return ECalAction::kNone;
    int row = 0, column = 0;
    if (HitTest(x, y, row, column) != EHit::kCell ||
        (row == m_nHoverRow && column == m_nHoverCol)) {
        return ECalAction::kNone;
    }
    MoveHover(row, column);
    return ECalAction::kRepaint;
}

// Steps off the left or right edge continue in the neighbouring row. `monthDelta` must point the
// same way as the step, as it says which month a foreign cell belongs to. Beyond the top or bottom
// row there is no cell to read, so the month changes and the day number is kept.
ECalAction CCalendarModel::MoveFromChosen(int rowStep, int columnStep, int monthDelta) {
    if (m_nSelRow < 0)
        return ECalAction::kNone;
    int row = m_nSelRow + rowStep;
    int column = m_nSelCol + columnStep;
    if (column < 0) {
        column = kColumns - 1;
        --row;
    } else if (column >= kColumns) {
        column = 0;
        ++row;
    }
    if (row < 0 || row >= kRows) {
        ChangeMonth(monthDelta);
    } else if (CellAt(row, column).marks & kCalThisMonth) {
        SelectDay(row, column);
    } else {
        ChangeMonth(monthDelta, row, column);
    }
    return ECalAction::kRepaint;
}

ECalAction CCalendarModel::OnKey(ECalKey key, bool control) {
    if (m_nPressed)
        return ECalAction::kNone;
    switch (key) {
        case ECalKey::kEnter:
            return ECalAction::kDaySelected;
        case ECalKey::kEscape:
            return ECalAction::kClose;
        case ECalKey::kPageUp:
        case ECalKey::kPageDown:
            return OnYearSpin(m_date.year + (key == ECalKey::kPageUp ? -1 : 1));
        case ECalKey::kLeft:
            if (control) {
                ChangeMonth(-1);
                return ECalAction::kRepaint;
            }
            return MoveFromChosen(0, -1, -1);
        case ECalKey::kRight:
            if (control) {
                ChangeMonth(1);
                return ECalAction::kRepaint;
            }
            return MoveFromChosen(0, 1, 1);
        case ECalKey::kUp:
            return MoveFromChosen(-1, 0, -1);
        case ECalKey::kDown:
            return MoveFromChosen(1, 0, 1);
    }
    return ECalAction::kNone;
}

ECalAction CCalendarModel::OnYearSpin(int year) {
    // A day missing in the new year is refused with a beep, not shortened as in ChangeMonth: 29
    // February 2000 cannot go to 2001.
    if (!IsCalendarDate(year, m_date.month, m_date.day))
        return ECalAction::kBeep;
    m_date.year = year;
    FillMonth();
    return ECalAction::kRepaint;
}
