// The date entry control's rules: a date always valid, shown as three segments (day,
// month, year) joined by a separator, changed one segment at a time by typing digits
// or stepping with carries. The widget turns keys and clicks into these calls and
// shows Text() with the current segment selected.
#pragma once

#include <string>

// Whether a date is valid: a year below 100 stands for a year of this century window
// (see ExpandYear), years run to 9999, months 1 to 12 and the day lies in its month.
bool IsValidEntryDate(unsigned year, unsigned month, unsigned day);
// Two-digit years as the text readers take them: 0-69 are 2000-2069 and 70-99 are
// 1970-1999; other years are themselves.
unsigned ExpandYear(unsigned year);
// Days of a month (February with 29 in Gregorian leap years); 0 for a month not 1-12.
unsigned DaysInMonth(unsigned year, unsigned month);

class CDateModel {
public:
    enum Segment { kDay = 0, kMonth = 1, kYear = 2 };
    enum Order { kDayMonthYear = 0, kMonthDayYear = 1, kYearMonthDay = 2 };

    CDateModel();

    // Separator "/", month-day-year, day and month without a leading zero, and the year
    // with four digits (so a date reads like 3/7/1998 and fits ten characters). The
    // current segment becomes the first of the order.
    void SetDefaultFormat();
    void SetFormat(Order order, bool shortDay, bool shortMonth, bool twoDigitYear,
                   const std::string& separator);

    // Ignored (false) unless valid; the digit count restarts.
    bool SetDate(unsigned year, unsigned month, unsigned day);
    // The date with a short year expanded, as the dialogs store it.
    void GetDate(unsigned& year, unsigned& month, unsigned& day) const;
    unsigned Day() const { return m_nDay; }
    unsigned Month() const { return m_nMonth; }
    unsigned Year() const { return m_nYear; }

    std::string Text() const;
    // First character and length of a segment in Text().
    void SegmentRange(Segment segment, int& start, int& length) const;
    // The segment under a character position of the text.
    Segment SegmentAt(int position) const;

    Segment CurrentSegment() const { return m_segment; }
    // Makes `segment` current (the digit count restarts; a short year typed into the
    // year segment is expanded when the year segment is left).
    void SetCurrentSegment(Segment segment);
    // Left and Right: the previous or next segment in display order, wrapping around.
    void PreviousSegment();
    void NextSegment();

    // A digit typed into the current segment; false (and the count restarted) when the
    // date with it would not be valid.
    bool TypeDigit(int digit);
    // The separator's first character moves to the next segment.
    bool IsSeparatorKey(char c) const { return !m_strSeparator.empty() && c == m_strSeparator[0]; }
    int DigitCount() const { return m_nDigits; }
    // Ends typing into the current segment (the control loses the focus): a short
    // year is expanded as when the segment is left.
    void FinishTyping();

    // Up and Down on the current segment, carrying into the month and year.
    void IncrementSegment();
    void DecrementSegment();

private:
    Segment SegmentInDisplay(int index) const;
    int DisplayIndex(Segment segment) const;
    std::string Part(Segment segment) const;

    Order m_order = kMonthDayYear;
    bool m_bShortDay = true;
    bool m_bShortMonth = true;
    bool m_bTwoDigitYear = false;
    std::string m_strSeparator = "/";
    unsigned m_nDay = 1;
    unsigned m_nMonth = 1;
    unsigned m_nYear = 2000;
    Segment m_segment = kMonth;
    int m_nDigits = 0;
};
