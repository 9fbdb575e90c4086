// Segment logic of the date entry control.
#include "viewlogic/date_model.h"

#include <cstdio>

// Applying this twice changes nothing, because results start at 1970 or are already 100 and above.
// Callers can therefore expand again without checking first.
unsigned ExpandYear(unsigned year) {
    if (year < 70)
        return 2000 + year;
    if (year < 100)
        return 1900 + year;
    return year;
}

// The full Gregorian rule makes 1900 a common year and 2000 a leap year. February is answered
// before the table, and the month check keeps the index in range.
unsigned DaysInMonth(unsigned year, unsigned month) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    if (month == 2) {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    return kDays[month - 1];
}

bool IsValidEntryDate(unsigned year, unsigned month, unsigned day) {
    // Expansion comes first so that leap years are judged on the real year: 0 with February 29 is
    // valid, because it means 2000.
    year = ExpandYear(year);
    if (year > 9999 || month < 1 || month > 12)
        return false;
    return day >= 1 && day <= DaysInMonth(year, month);
}

CDateModel::CDateModel() {
    SetDefaultFormat();
}

void CDateModel::SetDefaultFormat() {
    SetFormat(kMonthDayYear, true, true, false, "/");
}

void CDateModel::SetFormat(Order order, bool shortDay, bool shortMonth, bool twoDigitYear,
                           const std::string& separator) {
    m_order = order;
    m_bShortDay = shortDay;
    m_bShortMonth = shortMonth;
    m_bTwoDigitYear = twoDigitYear;
    m_strSeparator = separator;
    // This reads m_order, so it must follow the assignment above. The date itself is untouched.
    m_segment = SegmentInDisplay(0);
    m_nDigits = 0;
}

// The year is stored as passed: 98 stays 98 until a step or leaving the year segment expands it,
// while GetDate expands only its result.
bool CDateModel::SetDate(unsigned year, unsigned month, unsigned day) {
    if (!IsValidEntryDate(year, month, day))
        return false;
    m_nYear = year;
    m_nMonth = month;
    m_nDay = day;
    m_nDigits = 0;
    return true;
}

void CDateModel::GetDate(unsigned& year, unsigned& month, unsigned& day) const {
    year = ExpandYear(m_nYear);
    month = m_nMonth;
    day = m_nDay;
}

// The format flags decide the width, and the text offsets are measured from this output. With
// four-digit years, a year typed as far as 19 shows as 0019, so the segment keeps its width.
std::string CDateModel::Part(Segment segment) const {
    char buf[16] = {};
    switch (segment) {
        case kDay:
            std::snprintf(buf, sizeof buf, m_bShortDay && m_nDay < 10 ? "%01u" : "%02u", m_nDay);
            break;
        case kMonth:
            std::snprintf(buf, sizeof buf, m_bShortMonth && m_nMonth < 10 ? "%01u" : "%02u",
                          m_nMonth);
            break;
        case kYear:
            if (m_bTwoDigitYear)
                std::snprintf(buf, sizeof buf, "%02u", m_nYear % 100);
            else
                std::snprintf(buf, sizeof buf, "%04u", m_nYear);
            break;
    }
    return buf;
}

CDateModel::Segment CDateModel::SegmentInDisplay(int index) const {
    static constexpr Segment kOrders[3][3] = {
        {kDay, kMonth, kYear}, {kMonth, kDay, kYear}, {kYear, kMonth, kDay}};
    // The double remainder also maps negative indexes into 0 to 2, so -1 gives the last segment.
    return kOrders[m_order][((index % 3) + 3) % 3];
}

int CDateModel::DisplayIndex(Segment segment) const {
    for (int i = 0; i < 3; ++i) {
        if (SegmentInDisplay(i) == segment)
            return i;
    }
    return 0;
}

std::string CDateModel::Text() const {
    return Part(SegmentInDisplay(0)) + m_strSeparator + Part(SegmentInDisplay(1)) + m_strSeparator +
           Part(SegmentInDisplay(2));
}

// Adds up the parts shown before the segment, each with one separator. In 3/7/1998 the year starts
// at 1 + 1 + 1 + 1 = 4 and has length 4.
void CDateModel::SegmentRange(Segment segment, int& start, int& length) const {
    const int sep = static_cast<int>(m_strSeparator.size());
    start = 0;
    for (int i = 0; i < DisplayIndex(segment); ++i)
        start += static_cast<int>(Part(SegmentInDisplay(i)).size()) + sep;
    length = static_cast<int>(Part(segment).size());
}

// A position on a separator counts for the segment before it. In 3/7/1998, 0 and 1 give the month,
// 2 and 3 the day, and 4 onwards the year. Positions outside the text fall to the first or last
// segment.
CDateModel::Segment CDateModel::SegmentAt(int position) const {
    const int sep = static_cast<int>(m_strSeparator.size());
    const int first = static_cast<int>(Part(SegmentInDisplay(0)).size());
    const int second = static_cast<int>(Part(SegmentInDisplay(1)).size());
    if (position < first + sep)
        return SegmentInDisplay(0);
    if (position < first + second + 2 * sep)
        return SegmentInDisplay(1);
    return SegmentInDisplay(2);
}

void CDateModel::FinishTyping() {
    // A year typed with fewer than three digits is read as the text readers read it,
    // so "24" becomes 2024 and never 1924 or 0024.
    if (m_segment == kYear && m_nYear < 100)
        m_nYear = ExpandYear(m_nYear);
    m_nDigits = 0;
}

void CDateModel::SetCurrentSegment(Segment segment) {
    // Must run before m_segment changes, since FinishTyping expands the year only while the year
    // segment is current. Choosing the same segment again leaves a short year as it is.
    if (segment != m_segment)
        FinishTyping();
    m_segment = segment;
    m_nDigits = 0;
}

void CDateModel::PreviousSegment() {
    // Two steps forward among three segments equal one step back.
    SetCurrentSegment(SegmentInDisplay(DisplayIndex(m_segment) + 2));
}

void CDateModel::NextSegment() {
    SetCurrentSegment(SegmentInDisplay(DisplayIndex(m_segment) + 1));
}

// The digit is tried on copies and stored only if the whole date stays valid. With day 3 typed, a
// 1 gives 31, which is accepted in March; in April it is refused, the 3 stays, and the next digit
// starts a new number.
bool CDateModel::TypeDigit(int digit) {
    if (digit < 0 || digit > 9)
        return false;
    const unsigned d = static_cast<unsigned>(digit);
    unsigned day = m_nDay;
    unsigned month = m_nMonth;
    unsigned year = m_nYear;
    unsigned& target = m_segment == kDay ? day : m_segment == kMonth ? month : year;
    // The first digit replaces the old value and later ones are appended, so 1, 9, 9, 8 passes
    // through 1, 19 and 199 before reaching 1998.
    target = m_nDigits == 0 ? d : target * 10 + d;
    if (!IsValidEntryDate(year, month, day)) {
        m_nDigits = 0;
        return false;
    }
    m_nDay = day;
    m_nMonth = month;
    m_nYear = year;
    ++m_nDigits;
    // A full segment restarts the count but stays current, so the next digit replaces the value.
    if (m_nDigits >= (m_segment == kYear ? 4 : 2))
        m_nDigits = 0;
    return true;
}

void CDateModel::IncrementSegment() {
    // Stepping works on the full year, so 99 steps to 2000 rather than to 100.
    m_nYear = ExpandYear(m_nYear);
    switch (m_segment) {
        case kDay:
            if (!IsValidEntryDate(m_nYear, m_nMonth, m_nDay + 1)) {
                // December 31, 9999 has no next day, so the date stays put. The test precedes any
                // assignment, leaving no half-made carry.
                if (m_nMonth == 12 && !IsValidEntryDate(m_nYear + 1, 1, 1))
                    break;
                m_nDay = 1;
                if (++m_nMonth > 12) {
                    m_nMonth = 1;
                    ++m_nYear;
                }
            } else {
                ++m_nDay;
            }
            break;
        case kMonth:
            if (m_nMonth == 12 && !IsValidEntryDate(m_nYear + 1, 1, 1))
                break;
            if (++m_nMonth > 12) {
                m_nMonth = 1;
                ++m_nYear;
            }
            // A day the new month lacks becomes the 1st, not the month's last day: January 31
            // steps to February 1.
            if (!IsValidEntryDate(m_nYear, m_nMonth, m_nDay))
                m_nDay = 1;
            break;
        case kYear:
            // February 29 does not step into a common year; the date stays unchanged.
            if (IsValidEntryDate(m_nYear + 1, m_nMonth, m_nDay))
                ++m_nYear;
            break;
    }
    m_nDigits = 0;
}

// Mirrors IncrementSegment, with the lower end at January of year 100. Going below would give 99,
// which the expansion reads as 1999.
void CDateModel::DecrementSegment() {
    m_nYear = ExpandYear(m_nYear);
    switch (m_segment) {
        case kDay:
            if (m_nDay > 1) {
                --m_nDay;
                break;
            }
            if (m_nMonth == 1 && m_nYear <= 100)
                break;
            if (--m_nMonth < 1) {
                m_nMonth = 12;
                --m_nYear;
            }
            // Counts down from 31 to the last day that exists, so March 1, 2024 steps back to
            // February 29. It ends because every month has 28 days.
            m_nDay = 31;
            while (!IsValidEntryDate(m_nYear, m_nMonth, m_nDay))
                --m_nDay;
            break;
        case kMonth:
            if (m_nMonth == 1 && m_nYear <= 100)
                break;
            if (--m_nMonth < 1) {
                m_nMonth = 12;
                --m_nYear;
            }
            if (!IsValidEntryDate(m_nYear, m_nMonth, m_nDay))
                m_nDay = 1;
            break;
        case kYear:
            // The bound is tested separately because 99 would pass the validity check as 1999.
            if (m_nYear > 100 && IsValidEntryDate(m_nYear - 1, m_nMonth, m_nDay))
                --m_nYear;
            break;
    }
    m_nDigits = 0;
}
