// The month calendar that drops down below the date control: one month as six weeks
// of seven days beginning on the locale's first day of the week, the cell marks, the
// layout in a client rectangle, hit testing, and what keys, clicks, the arrows and the
// year spin do. The widget paints what the cells say and carries out the actions.
#pragma once

#include <array>

struct CCalRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// Marks of a day cell (bits).
enum : int {
    kCalToday = 2,      // drawn with a sunken edge
    kCalChosen = 4,     // the chosen day, in highlight colours
    kCalThisMonth = 8,  // a day of the shown month; others are drawn dimmed
    kCalHover = 16,     // under the mouse: an inverted frame
};

struct CCalDate {
    int year = 2000;
    int month = 1;
    int day = 1;
    bool operator==(const CCalDate&) const = default;
};

// What the widget does after an event.
enum class ECalAction {
    kNone,
    kRepaint,      // cells or the month changed
    kBeep,         // the step would give a date that does not exist; nothing changed
    kClose,        // Esc or a press outside
    kDaySelected,  // tell the owner the chosen date (the owner closes the calendar)
};

enum class ECalKey { kEnter, kEscape, kPageUp, kPageDown, kLeft, kRight, kUp, kDown };

class CCalendarModel {
public:
    static constexpr int kRows = 6;
    static constexpr int kColumns = 7;
    static constexpr int kMinYear = 100;
    static constexpr int kMaxYear = 9999;

    struct Cell {
        CCalRect rect;
        int day = 0;
        int marks = 0;
    };
    enum class EHit { kOutside, kLeftArrow, kRightArrow, kClient, kCell };

    // `firstDayOfWeek` counts Monday 0 to Sunday 6.
    CCalendarModel(CCalDate date, CCalDate today, int firstDayOfWeek);

    const CCalDate& Date() const { return m_date; }
    const CCalDate& Today() const { return m_today; }
    int FirstDayOfWeek() const { return m_nFirstDay; }
    // New locale data or a new day: the month is filled again.
    void SetLocale(int firstDayOfWeek, CCalDate today);

    // Fills the 42 cells for the date's month.
    void FillMonth();
    const Cell& CellAt(int row, int column) const { return m_cells[column * kRows + row]; }
    int SelectedRow() const { return m_nSelRow; }
    int SelectedColumn() const { return m_nSelCol; }
    int HoverRow() const { return m_nHoverRow; }
    int HoverColumn() const { return m_nHoverCol; }
    // The header column of a weekday (Monday 0 ... Sunday 6).
    int HeaderColumn(int weekday) const { return ((weekday - m_nFirstDay) % 7 + 7) % 7; }

    // Layout in a client area of `width` x `height` pixels.
    void Layout(int width, int height);
    int CellWidth() const { return m_nCellW; }
    int CellHeight() const { return m_nCellH; }
    const CCalRect& Grid() const { return m_grid; }
    const CCalRect& Client() const { return m_client; }
    const CCalRect& HeaderCell(int column) const { return m_header[column]; }
    const CCalRect& LeftArrow() const { return m_leftArrow; }
    const CCalRect& RightArrow() const { return m_rightArrow; }
    // The year spin's place (15 pixels left of the right arrow, 2 from the top) and the
    // title band between the left arrow and the spin.
    CCalRect SpinRect() const;
    CCalRect TitleRect() const;

    EHit HitTest(int x, int y, int& row, int& column) const;

    ECalAction OnPress(int x, int y);
    ECalAction OnRelease(int x, int y);
    ECalAction OnMove(int x, int y);
    int PressedArrow() const { return m_nPressed; }  // 0 none, 1 left, 2 right
    ECalAction OnKey(ECalKey key, bool control);
    // The year spin moves to `year` (same month and day).
    ECalAction OnYearSpin(int year);

    // The date becomes day `row`, `column` of the shown month.
    void SelectDay(int row, int column);
    // The previous (-1) or next (+1) month; with a cell its day, else the date's own
    // day lowered until valid.
    void ChangeMonth(int delta, int row = -1, int column = -1);

private:
    Cell& At(int row, int column) { return m_cells[column * kRows + row]; }
    void MoveHover(int row, int column);
    ECalAction MoveFromChosen(int rowStep, int columnStep, int monthDelta);

    CCalDate m_date;
    CCalDate m_today;
    int m_nFirstDay = 6;
    std::array<Cell, kRows * kColumns> m_cells{};
    std::array<CCalRect, kColumns> m_header{};
    CCalRect m_grid, m_leftArrow, m_rightArrow, m_client;
    int m_nCellW = 0, m_nCellH = 0;
    int m_nSelRow = -1, m_nSelCol = -1;
    int m_nHoverRow = -1, m_nHoverCol = -1;
    int m_nPressed = 0;
};

// Whether a calendar date exists (years 100 to 9999).
bool IsCalendarDate(int year, int month, int day);
// Monday 0 ... Sunday 6 of a date.
int WeekdayOf(int year, int month, int day);
