// The field operations of a security: the display text of each field id under the
// frame's display settings, its numeric value, the storing of imported text, and the
// computed portfolio values. Numbers are written with std::to_chars, so the process
// locale never changes a text; dates are local times written digit by digit.
#include "document/stock_fields.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <ctime>

#include "document/frame.h"
#include "document/parse_helpers.h"

using K = StockFieldKind;

// Turns the fields of a security into display text and numbers, and stores imported text back into
// them. Two tables keyed by field id drive this: kStockFieldTable says where a value lives or
// which getter computes it, and kTextForms says how it is shown. GetFieldText picks the form, gets
// most numbers through GetFieldValue and formats them under a CFieldDisplay, a copy of the frame's
// settings; SetFieldText goes the other way through the same rows. The portfolio getters at the
// end sum the purchase lots anew on each call. The row with id 0 ends the table and must stay
// last.
const CStockFieldRow kStockFieldTable[38] = {
    {.id = 1, .kind = K::kString, .str = &CStockInfo::m_strSymbol},
    {.id = 2, .kind = K::kDouble, .dbl = &CStockInfo::m_dPrice},
    {.id = 3, .kind = K::kDouble, .dbl = &CStockInfo::m_dChange},
    {.id = 4, .kind = K::kDouble, .dbl = &CStockInfo::m_dVolume},
    {.id = 5, .kind = K::kDate, .time = &CStockInfo::m_tLastUpdate},
    {.id = 6, .kind = K::kDouble, .dbl = &CStockInfo::m_dHigh},
    {.id = 7, .kind = K::kDouble, .dbl = &CStockInfo::m_dLow},
    {.id = 8, .kind = K::kDouble, .dbl = &CStockInfo::m_d52WeekHigh},
    {.id = 9, .kind = K::kDouble, .dbl = &CStockInfo::m_d52WeekLow},
    {.id = 12, .kind = K::kString, .str = &CStockInfo::m_strName},
    {.id = 13, .kind = K::kDouble, .dbl = &CStockInfo::m_dPercentChange},
    {.id = 14, .kind = K::kDouble, .dbl = &CStockInfo::m_dPrevClose},
    {.id = 15, .kind = K::kDouble, .dbl = &CStockInfo::m_dOpen},
    {.id = 16, .kind = K::kDouble, .dbl = &CStockInfo::m_dBid},
    {.id = 17, .kind = K::kDouble, .dbl = &CStockInfo::m_dAsk},
    {.id = 18, .kind = K::kDouble, .dbl = &CStockInfo::m_dOpenInterest},
    {.id = 19, .kind = K::kComputed, .getter = &CStockInfo::GetTotalShares},
    {.id = 20, .kind = K::kComputed, .getter = &CStockInfo::GetAverageBasis},
    {.id = 21, .kind = K::kComputed, .getter = &CStockInfo::GetTotalBasis},
    {.id = 44, .kind = K::kComputed, .getter = &CStockInfo::GetShareValue},
    {.id = 22, .kind = K::kComputed, .getter = &CStockInfo::GetTotalValue},
    {.id = 23, .kind = K::kComputed, .getter = &CStockInfo::GetGain},
    {.id = 24, .kind = K::kDate, .time = &CStockInfo::m_tLastUpdate},
    {.id = 43, .kind = K::kTimeOfDay, .time = &CStockInfo::m_tLastUpdate},
    {.id = 25, .kind = K::kDouble, .dbl = &CStockInfo::m_dPERatio},
    {.id = 26, .kind = K::kDouble, .dbl = &CStockInfo::m_dEPS},
    {.id = 27, .kind = K::kDouble, .dbl = &CStockInfo::m_dDividend},
    {.id = 28, .kind = K::kDouble, .dbl = &CStockInfo::m_dYield},
    {.id = 29, .kind = K::kComputed, .getter = &CStockInfo::GetGainPercent},
    {.id = 30, .kind = K::kComputed, .getter = &CStockInfo::GetTotalCommission},
    {.id = 31,
     .kind = K::kComputed,
     .getter = &CStockInfo::GetVolumeHundreds,
     .setter = &CStockInfo::SetVolumeHundreds},
    {.id = 32, .kind = K::kInt, .num = &CStockInfo::m_nBidSize},
    {.id = 33, .kind = K::kInt, .num = &CStockInfo::m_nAskSize},
    {.id = 35, .kind = K::kString, .str = &CStockInfo::m_strExchange},
    {.id = 36, .kind = K::kDate, .time = &CStockInfo::m_tLastTrade},
    {.id = 37, .kind = K::kInt, .num = &CStockInfo::m_nLastSize},
    {.id = 42, .kind = K::kComputed, .getter = &CStockInfo::GetTotalCost},
    {.id = 0},
};

namespace {

// How each id is shown.
enum class TextForm : uint8_t {
    kNone,         // no text (ids outside 1-45)
    kRow,          // the row's string or 32-bit member as it is
    kPrice,        // the price format, fractions allowed
    kFixed0,       // "%0.0lf", fractions allowed
    kFixed0Plain,  // "%0.0lf", never fractions
    kFixed2Plain,  // "%0.2lf", never fractions
    kGain,         // "%0.2lf", never fractions; empty when exactly 0
    kVolume,       // "%0.0lf" of the volume, in hundreds with "vol100s"
    kLastUpdate,   // "%m/%d %H:%M" ("%m/%d/%y %H:%M" in an export line)
    kDate,         // "%m/%d/%y" of the last update
    kLongDate,     // "%m/%d/%Y" of the last update
    kTime,         // "%H:%M" of the last update
    kLastTrade,    // "%H:%M" today, else "%m/%d"
    kBidAsk,       // "%dx%d"
    kTickDate,
    kTickTime,
    kTickDateTime,
    kType,
};

// Built at compile time, where an id beyond the array would stop the build.
constexpr std::array<TextForm, kLastStockField + 1> kTextForms = [] {
    using T = TextForm;
    // Value initialization sets each entry to kNone, so an id not assigned below gives an empty
    // text.
    std::array<TextForm, kLastStockField + 1> f{};
    for (int id : {2, 3, 6, 7, 8, 9, 10, 11, 14, 15, 16, 17, 19, 20})
        f[id] = T::kPrice;
    for (int id : {13, 21, 22, 25, 26, 27, 28, 30, 42, 44})
        f[id] = T::kFixed2Plain;
    // An id listed here must have a row with a string or 32-bit member, because GetFieldText
    // follows that row without a null check.
    for (int id : {1, 12, 35, 32, 33, 37})
        f[id] = T::kRow;
    f[4] = T::kVolume;
    f[5] = T::kLastUpdate;
    f[18] = T::kFixed0;
    f[23] = f[29] = T::kGain;
    f[24] = T::kDate;
    f[31] = T::kFixed0Plain;
    f[34] = T::kBidAsk;
    f[36] = T::kLastTrade;
    f[38] = T::kTickDate;
    f[39] = T::kTickTime;
    f[40] = T::kTickDateTime;
    f[41] = T::kLongDate;
    f[43] = T::kTime;
    f[45] = T::kType;
    return f;
}();

// Maps an id to its table row. The table is not in id order (44 stands between 21 and 22), so the
// index is built once, on first use, and lookups need no search.
const std::array<int8_t, kLastStockField + 1>& RowOfId() {
    static const auto rows = [] {
        std::array<int8_t, kLastStockField + 1> r{};
        // Row 0 is a real row, the symbol, so a missing row needs a mark of its own.
        r.fill(-1);
        for (int i = 0; kStockFieldTable[i].id != 0; ++i) {
            r[static_cast<size_t>(kStockFieldTable[i].id)] = static_cast<int8_t>(i);
        }
        return r;
    }();
    return rows;
}

// Gives null both for an id out of range and for one that has a text form but no row, such as 34
// or 45.
const CStockFieldRow* RowFor(int id) {
    const int row = FindStockField(id);
    return row < 0 ? nullptr : &kStockFieldTable[row];
}

// The text of std::to_chars in fixed notation (the exact binary value rounded to
// `decimals` places, ties to even, a minus sign whenever the sign bit is set) for a
// value whose scaled magnitude fits 64 bits and `decimals` of at most 9. The list
// formats every cell of every row with this, so it works on the value's bits with
// integer arithmetic instead of the general algorithm. False: use to_chars.
bool AppendFixedFast(std::string& out, double value, int decimals) {
    static constexpr uint64_t kPowers[] = {1,      10,      100,      1000,      10000,
                                           100000, 1000000, 10000000, 100000000, 1000000000};
    if (decimals < 0 || decimals > 9)
        return false;
    const auto bits = std::bit_cast<uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int exponentBits = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (exponentBits == 0x7FF)
        return false;  // infinity or NaN
    // value = mantissa * 2^exponent exactly.
    const uint64_t mantissa = exponentBits == 0 ? fraction : fraction | (uint64_t{1} << 52);
    // 1075 is the exponent bias 1023 plus the 52 fraction bits. Subnormals have no hidden bit and
    // use the exponent of field value 1.
    const int exponent = (exponentBits == 0 ? 1 : exponentBits) - 1075;
    __extension__ typedef unsigned __int128 u128;
    const u128 scaled = u128{mantissa} * kPowers[decimals];  // below 2^83
    u128 q = 0;
    if (exponent >= 0) {
        // The scaled value has at most 83 bits, so a shift of up to 40 stays within 128.
        if (exponent > 40)
            return false;
        q = scaled << exponent;
    } else {
        // Zero has exponent -1074 and so also leaves through the limit below.
        const int shift = -exponent;
        if (shift > 120)
            return false;  // tiny: left to to_chars
        // The quotient is the value in units of the last decimal, and the rest decides the
        // rounding. At two decimals 0.125 is 12.5 units: an exact tie with 12 even, so it stays
        // 0.12, while 0.375 is 37.5 units and goes up to 0.38.
        q = scaled >> shift;
        const u128 rest = scaled - (q << shift);
        const u128 half = u128{1} << (shift - 1);
        if (rest > half || (rest == half && (q & 1) != 0))
            ++q;
    }
    // The digits are written from a 64-bit integer; a larger quotient is left to the general path.
    if ((q >> 64) != 0)
        return false;
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, static_cast<uint64_t>(q));
    const auto length = static_cast<size_t>(r.ptr - digits);
    const auto places = static_cast<size_t>(decimals);
    // Nothing is appended before this point, so after a false return the caller can format into
    // the same string. The sign comes from the bit, so -0.001 at two decimals gives -0.00.
    if (negative)
        out += '-';
    if (places == 0) {
        out.append(digits, length);
        return true;
    }
    // At least one digit before the point, zeros in front of short fractions.
    if (length <= places) {
        // For 0.05 at two decimals the digits are just 5, so one zero is put in front to give
        // 0.05.
        out += '0';
        out += '.';
        out.append(places - length, '0');
        out.append(digits, length);
    } else {
        out.append(digits, length - places);
        out += '.';
        out.append(digits + (length - places), places);
    }
    return true;
}

void AppendFixed(std::string& out, double value, int decimals) {
    if (AppendFixedFast(out, value, decimals))
        return;
    // Room for the largest double in fixed notation with the most decimals allowed.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec == std::errc())
        out.append(buf, r.ptr);
}

void AppendInt(std::string& out, int64_t value) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

// Writes the last two digits of the value.
char* PutTwo(char* p, int value) {
    // The second remainder brings a negative value into 0 to 99: -1 gives 99. The year 2005 gives
    // 05.
    value = ((value % 100) + 100) % 100;
    *p++ = static_cast<char>('0' + value / 10);
    *p++ = static_cast<char>('0' + value % 10);
    return p;
}

// Appends a local-time text; `form` uses m d y Y H M for the fields and any other
// character as itself. Nothing for a time the calendar cannot convert.
void AppendTime(std::string& out, int64_t time, std::string_view form) {
    // The text is put together in a buffer and appended once (the list writes a time
    // for every row); each form character gives at most 11 characters.
    constexpr size_t kMaxForm = 10;
    // Each form character stands alone, so a long form can be cut anywhere. The longest form used
    // here, "m/d/y H:M", has 9 characters and goes through in one pass.
    if (form.size() > kMaxForm) {
        AppendTime(out, time, form.substr(0, kMaxForm));
        AppendTime(out, time, form.substr(kMaxForm));
        return;
    }
    std::tm tm{};
    if (!ToLocalTm(time, tm))
        return;
    char buf[kMaxForm * 11];
    char* p = buf;
    for (const char c : form) {
        switch (c) {
            case 'm':
                p = PutTwo(p, tm.tm_mon + 1);
                break;
            case 'd':
                p = PutTwo(p, tm.tm_mday);
                break;
            case 'y':
                p = PutTwo(p, tm.tm_year + 1900);
                break;
            case 'Y':
                // Widened before the addition, so an extreme tm_year cannot overflow int. The
                // result has at most 10 digits and a sign, which is the 11 characters reserved per
                // form character.
                p = std::to_chars(p, buf + sizeof buf, int64_t{tm.tm_year} + 1900).ptr;
                break;
            case 'H':
                p = PutTwo(p, tm.tm_hour);
                break;
            case 'M':
                p = PutTwo(p, tm.tm_min);
                break;
            default:
                *p++ = c;
        }
    }
    out.append(buf, p);
}

// Splits a value into its whole part and its 64ths. Truncation goes towards zero, so both parts
// carry the sign: -2.25 gives -2 and -16. Infinity and NaN make n NaN and give false.
bool IsWhole64ths(double value, double& whole, double& n) {
    whole = std::trunc(value);
    n = (value - whole) * 64;
    return std::isfinite(n) && n == std::trunc(n);
}

// Reduces n/64 while n is even and not 0.
void Reduce64ths(double& n, double& denominator) {
    // 48/64 goes through 24/32, 12/16 and 6/8 to 3/4. A zero n must be kept out of the loop, as it
    // would stay even forever.
    denominator = 64;
    while (n != 0 && std::fmod(n, 2) == 0) {
        n /= 2;
        denominator /= 2;
    }
}

void FormatNumberWith(double value, std::string& text, int decimals, bool plain,
                      const CFieldDisplay& d, bool indexSymbol) {
    text.clear();
    // The test is on the value, not on its rounded text: with zeros hidden, 0.004 at two decimals
    // still shows as 0.00.
    if (value == 0 && !d.showZero)
        return;
    double whole = 0;
    double n = 0;
    // A value that is not a whole number of 64ths, such as 0.1, falls through to decimals even
    // with fractions on.
    if (d.fractions && !plain && !indexSymbol && IsWhole64ths(value, whole, n)) {
        double denominator = 64;
        Reduce64ths(n, denominator);
        // The whole part already shows the sign, so the numerator is written without it: -2.25
        // becomes "-2 1/4". With no whole part the numerator keeps its sign, as in "-1/4".
        if (n != 0 && whole != 0) {
            AppendFixed(text, whole, 0);
            text += ' ';
            AppendFixed(text, std::fabs(n), 0);
            text += '/';
            AppendFixed(text, denominator, 0);
        } else if (n != 0) {
            AppendFixed(text, n, 0);
            text += '/';
            AppendFixed(text, denominator, 0);
        } else {
            AppendFixed(text, whole + 0.0, 0);  // + 0.0 turns -0 into 0
        }
        // Fraction texts leave before the thousands step, so their whole part gets no commas.
        return;
    }
    AppendFixed(text, value, decimals);
    if (d.thousands)
        CStockInfo::InsertThousands(text);
}

// Compares calendar days, not a span of 24 hours: two times a minute apart across midnight differ.
// A time that cannot be converted matches nothing.
bool SameLocalDate(int64_t a, int64_t b) {
    std::tm ta{};
    std::tm tb{};
    if (!ToLocalTm(a, ta) || !ToLocalTm(b, tb))
        return false;
    return ta.tm_year == tb.tm_year && ta.tm_mon == tb.tm_mon && ta.tm_mday == tb.tm_mday;
}

}  // namespace

// Copies the settings and the tick time once, so a caller can format many cells from one snapshot.
// The stored fractions setting is inverted: 0 turns fractions on. The precision is clamped to 0 to
// 10, and 10 decimals always take the to_chars path.
CFieldDisplay CFieldDisplay::FromFrame(const IFrame& frame) {
    const CSettings& s = frame.GetSettings();
    CFieldDisplay d;
    d.fractions = s.m_nFractions == 0;
    d.precision = s.GetPrecision();
    d.showZero = s.m_nShowZero != 0;
    d.thousands = s.m_nThousands != 0;
    d.vol100s = s.m_nVol100s != 0;
    d.tick = frame.GetTickTime();
    return d;
}

// Of the user's display settings only the fractions choice is followed. The rest is fixed, so the
// precision, comma and volume preferences do not alter exported lines.
CFieldDisplay CFieldDisplay::ForExportLine(const IFrame& frame) {
    CFieldDisplay d;
    d.fractions = frame.GetSettings().m_nFractions == 0;
    d.precision = 4;
    d.showZero = true;
    d.thousands = false;
    d.vol100s = false;
    d.exportLine = true;
    d.tick = frame.GetTickTime();
    return d;
}

// The range check keeps the array access in bounds; an id within the range but without a row gives
// -1 as well.
int FindStockField(int id) {
    if (id < kFirstStockField || id > kLastStockField)
        return -1;
    return RowOfId()[static_cast<size_t>(id)];
}

// The outputs are written only on success. The numerator keeps the sign of the value: 7.75 gives
// 7, 3 and 4, and -7.75 gives -7, -3 and 4. A whole number gives 0 over 64.
bool CStockInfo::SplitFraction(double value, double& whole, int& numerator, int& denominator) {
    double w = 0;
    double n = 0;
    if (!IsWhole64ths(value, w, n))
        return false;
    double den = 64;
    Reduce64ths(n, den);
    whole = w;
    numerator = static_cast<int>(n);
    denominator = static_cast<int>(den);
    return true;
}

// Works on the finished text: "-1234567.89" becomes "-1,234,567.89". The digit test keeps a comma
// from following the minus sign, so "-123" is unchanged.
void CStockInfo::InsertThousands(std::string& text) {
    const auto isDigit = [&text](size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    const size_t dot = text.find('.');
    const size_t end = dot == std::string::npos ? text.size() : dot;
    // A comma goes every three places left of the point where a digit precedes it. A
    // comma never moves what lies before it, so the places are counted on the text as
    // it is and the text is widened once and filled from the right.
    size_t commas = 0;
    for (size_t point = end; point >= 4;) {
        point -= 3;
        if (isDigit(point - 1))
            ++commas;
    }
    if (commas == 0)
        return;
    // Copying runs from right to left because each character moves right or stays; going the other
    // way would overwrite text not yet read.
    size_t from = text.size();
    text.resize(from + commas);
    size_t to = text.size();
    while (from > end)
        text[--to] = text[--from];
    for (size_t point = end; commas > 0; point -= 3) {
        while (from > point - 3)
            text[--to] = text[--from];
        // The write position is still to the right of this index while commas remain, so the test
        // reads an original character. After the last comma both positions meet and the rest is
        // already in place.
        if (isDigit(point - 4)) {
            text[--to] = ',';
            --commas;
        }
    }
}

// This and the three formatters below do not treat 0 as unset, as GetFieldText does for the last
// update; the text is empty only when the time cannot be converted.
std::string CStockInfo::FormatDateTime(int64_t time) {
    std::string s;
    AppendTime(s, time, "m/d/y H:M");
    return s;
}
std::string CStockInfo::FormatDate(int64_t time) {
    std::string s;
    AppendTime(s, time, "m/d/y");
    return s;
}
std::string CStockInfo::FormatLongDate(int64_t time) {
    std::string s;
    AppendTime(s, time, "m/d/Y");
    return s;
}
std::string CStockInfo::FormatTime(int64_t time) {
    std::string s;
    AppendTime(s, time, "H:M");
    return s;
}

// Needs a character after the prefix, so a lone "$" is not an index. Index values are never shown
// as fractions.
bool CStockInfo::IsIndexSymbol() const {
    return m_strSymbol.size() >= 2 && (m_strSymbol[0] == '$' || m_strSymbol[0] == '^');
}

void CStockInfo::FormatNumber(double value, std::string& text, int decimals, bool plain,
                              const IFrame& frame) const {
    FormatNumberWith(value, text, decimals, plain, CFieldDisplay::FromFrame(frame),
                     IsIndexSymbol());
}

std::string CStockInfo::GetFieldText(int id, bool plain, const IFrame& frame) const {
    std::string text;
    GetFieldText(id, text, plain, frame);
    return text;
}

// Builds the display settings anew on each call; a caller formatting many cells can build one
// CFieldDisplay and use the overload below.
void CStockInfo::GetFieldText(int id, std::string& text, bool plain, const IFrame& frame) const {
    GetFieldText(id, text, plain, CFieldDisplay::FromFrame(frame));
}

void CStockInfo::GetFieldText(int id, std::string& text, bool plain, const CFieldDisplay& d) const {
    // The time and integer helpers append, so text left in a reused string would otherwise end up
    // in front of the result.
    text.clear();
    if (id < kFirstStockField || id > kLastStockField)
        return;
    // Keeps fractions out of the texts of a cash account.
    if (IsCashAccount())
        plain = true;
    const auto number = [&](double value, int decimals, bool numberPlain) {
        FormatNumberWith(value, text, decimals, numberPlain, d, IsIndexSymbol());
    };
    const CStockFieldRow* row = RowFor(id);
    switch (kTextForms[static_cast<size_t>(id)]) {
        case TextForm::kNone:
            break;
        case TextForm::kRow:
            if (row->str != nullptr) {
                text = this->*(row->str);
            } else {
                AppendInt(text, this->*(row->num));
            }
            break;
        case TextForm::kPrice:
            number(GetFieldValue(id), d.precision, plain);
            break;
        case TextForm::kFixed0:
            number(GetFieldValue(id), 0, plain);
            break;
        case TextForm::kFixed0Plain:
            number(GetFieldValue(id), 0, true);
            break;
        case TextForm::kFixed2Plain:
            number(GetFieldValue(id), 2, true);
            break;
        case TextForm::kGain:
            // A gain of 0 is left empty even when the settings show zeros.
            if (const double v = GetFieldValue(id); v != 0)
                number(v, 2, true);
            break;
        case TextForm::kVolume:
            number(d.vol100s ? GetVolumeHundreds() : m_dVolume, 0, true);
            break;
        case TextForm::kLastUpdate:
            if (m_tLastUpdate != 0) {
                AppendTime(text, m_tLastUpdate, d.exportLine ? "m/d/y H:M" : "m/d H:M");
            }
            break;
        case TextForm::kDate:
            if (m_tLastUpdate != 0)
                AppendTime(text, m_tLastUpdate, "m/d/y");
            break;
        case TextForm::kLongDate:
            if (m_tLastUpdate != 0)
                AppendTime(text, m_tLastUpdate, "m/d/Y");
            break;
        case TextForm::kTime:
            if (m_tLastUpdate != 0)
                AppendTime(text, m_tLastUpdate, "H:M");
            break;
        case TextForm::kLastTrade: {
            // Both 0 and -1 stand for no last trade and leave the text empty.
            if (m_tLastTrade == 0 || m_tLastTrade == -1)
                break;
            std::tm tm{};
            if (!ToLocalTm(m_tLastTrade, tm))
                break;
            // A trade time of exactly midnight is taken as a date without a time, so it shows the
            // date even when that day is today.
            const bool midnight = tm.tm_hour == 0 && tm.tm_min == 0;
            // Today is the day of the display's tick time, not of the system clock.
            const bool today = !midnight && SameLocalDate(m_tLastTrade, d.tick);
            AppendTime(text, m_tLastTrade, today ? "H:M" : "m/d");
            break;
        }
        case TextForm::kBidAsk:
            AppendInt(text, m_nBidSize);
            text += 'x';
            AppendInt(text, m_nAskSize);
            break;
        case TextForm::kTickDate:
            AppendTime(text, d.tick, "m/d/y");
            break;
        case TextForm::kTickTime:
            AppendTime(text, d.tick, "H:M");
            break;
        case TextForm::kTickDateTime:
            AppendTime(text, d.tick, "m/d/y H:M");
            break;
        case TextForm::kType:
            text = GetSecurityTypeName(GetType());
            break;
    }
}

// Only double and computed rows have a numeric value here; strings, integers, dates and ids
// without a row give 0.
double CStockInfo::GetFieldValue(int id) const {
    const CStockFieldRow* row = RowFor(id);
    if (row == nullptr)
        return 0;
    if (row->kind == K::kDouble)
        return this->*(row->dbl);
    if (row->kind == K::kComputed)
        return (this->*(row->getter))();
    return 0;
}

bool CStockInfo::SetFieldText(int id, std::string_view text) {
    const CStockFieldRow* row = RowFor(id);
    if (row == nullptr)
        return false;
    // Strings are handled before the empty check, so empty text can clear a name but is refused
    // for the other kinds.
    if (row->kind == K::kString) {
        this->*(row->str) = text;
        return true;
    }
    if (text.empty())
        return false;
    switch (row->kind) {
        case K::kDouble:
            return ParseNumber(text, 0, this->*(row->dbl), true);
        case K::kInt:
            return ParseInteger(text, 0, this->*(row->num), true);
        case K::kDate:
            // Fields 5, 24 and 43 share m_tLastUpdate, so an import into one of them can change
            // what the others show.
            return ParseDate(this->*(row->time), text, false);
        case K::kTimeOfDay:
            return ParseTimeOfDay(this->*(row->time), text);
        case K::kComputed: {
            double value = 0;
            // Of the computed fields only 31 has a setter; the others are refused. Parsing into a
            // local first means the setter never runs on text that failed to parse.
            if (row->setter == nullptr || !ParseNumber(text, 0, value, true))
                return false;
            (this->*(row->setter))(value);
            return true;
        }
        case K::kString:
            break;
    }
    return false;
}

// Short lots count as negative, so 100 long and 40 short give 60.
double CStockInfo::GetTotalShares() const {
    double total = 0;
    for (const auto& lot : m_purchases)
        total += lot->m_dShares;
    return total;
}

// Commissions are left out here and added in GetTotalCost.
double CStockInfo::GetTotalBasis() const {
    double total = 0;
    for (const auto& lot : m_purchases)
        total += lot->m_dShares * lot->m_dPrice;
    return total;
}

double CStockInfo::GetTotalCommission() const {
    double total = 0;
    for (const auto& lot : m_purchases)
        total += lot->m_dCommission;
    return total;
}

// Weighted by shares: 100 at 10 and 50 at 16 give 1800 / 150 = 12. Long and short lots that cancel
// out give 0 instead of a division by zero.
double CStockInfo::GetAverageBasis() const {
    const double shares = GetTotalShares();
    return shares == 0 ? 0 : GetTotalBasis() / shares;
}

double CStockInfo::GetTotalValue() const {
    // A cash account keeps its balance in the price member, so its lots are not consulted.
    if (IsCashAccount())
        return m_dPrice;
    // The bid is preferred, and a bid of 0 counts as missing.
    const double unit = m_dBid != 0 ? m_dBid : m_dPrice;
    double total = 0;
    for (const auto& lot : m_purchases)
        total += lot->m_dShares * unit;
    return total;
}

// The total value without cash: the gain getters use this one, so a cash balance never counts as a
// gain.
double CStockInfo::GetShareValue() const {
    return IsCashAccount() ? 0 : GetTotalValue();
}

double CStockInfo::GetTotalCost() const {
    return IsCashAccount() ? 0 : GetTotalBasis() + GetTotalCommission();
}

// For 10 shares sold short at 50 and now at 40, without commission, the value is -400 and the cost
// -500, a gain of 100. A value of exactly 0 gives 0.
double CStockInfo::GetGain() const {
    const double value = GetShareValue();
    return value != 0 ? value - GetFieldValue(kFieldTotalCost) : 0;
}

double CStockInfo::GetGainPercent() const {
    const double cost = GetTotalCost();
    // Dividing by the magnitude keeps the sign right for short positions: a value of -400 against
    // a cost of -500 gives +20, not -20.
    return cost != 0 ? (GetShareValue() - cost) / std::fabs(cost) * 100 : 0;
}
