/*
 * Checks how a security's fields become text and numbers, and how text is stored back into them.
 * The fixture pins the time zone and the frame's clock; the tests then put quotes and lots
 * straight into a CStockInfo, adjust the number settings on the fake frame and compare the
 * resulting strings. Screen texts follow those settings, while export texts pass through a display
 * object with fixed number formats. Further tests cover the fraction and separator helpers and the
 * row order of the field table. The zone must be set before a local time is built, because mktime
 * depends on it.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "document/stock_fields.h"
#include "document/stock_info.h"
#include "fakes/fake_frame.h"

namespace {

// Builds a timestamp from local calendar parts. The result depends on the TZ that SetUp installs,
// so a call made before SetUp would use the machine's own zone.
int64_t Local(int y, int mo, int d, int h = 0, int mi = 0) {
    std::tm tm{};
    // A tm counts years from 1900 and months from 0, so 1997 and May are stored as 97 and 4.
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    // A negative value lets mktime decide whether daylight time applies. With 0, 15:30 on 5 May
    // would be read as standard time and come out as 16:30 on the New York clock.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

// Fixture with a fake frame that supplies both the settings and the current time. gtest builds a
// new fixture for each test, so settings changed in one test don't reach the next.
class StockFields : public ::testing::Test {
protected:
    void SetUp() override {
        // The 1 overwrites a TZ already in the environment, and tzset makes the C library pick up
        // the change before Local is used.
        setenv("TZ", "America/New_York", 1);
        tzset();
        // Fixes "now" at 5 May 1997, 15:30, which the current date and time fields and the today
        // check of the last trade depend on.
        m_frame.m_tTick = Local(1997, 5, 5, 15, 30);
    }
    CSettings& Settings() { return m_frame.m_settings; }
    std::string Text(const CStockInfo& s, int id, bool plain = false) {
        return s.GetFieldText(id, plain, m_frame);
    }
    // The text an export line writes.
    std::string ExportText(const CStockInfo& s, int id, bool plain = false) {
        std::string text;
        // This overload takes its number formats from the display object instead of reading the
        // frame's settings directly.
        s.GetFieldText(id, text, plain, CFieldDisplay::ForExportLine(m_frame));
        return text;
    }
    // Appends one lot to the security, which owns it through a unique_ptr. Members not set here
    // keep the record's defaults.
    static void AddLot(CStockInfo& s, double shares, double price, double commission = 0) {
        auto lot = std::make_unique<CPurchaseRecord>();
        lot->m_dShares = shares;
        lot->m_dPrice = price;
        lot->m_dCommission = commission;
        s.m_purchases.push_back(std::move(lot));
    }
    CFakeFrame m_frame;
};

// One row of the price table: the symbol and price, the four settings to apply, and the text
// expected from them.
struct PriceCase {
    const char* symbol;
    double price;
    // A fractions value of 0 turns fractions on and 1 forces decimals. A showZero of 0 leaves a
    // zero price blank, and a thousands value of 1 puts separators into decimal texts.
    int fractions, precision, showZero, thousands;
    const char* text;
};

TEST_F(StockFields, PriceTextsInDecimalsAndSixtyFourths) {
    // A price shows as a fraction when it is a whole number of 64ths: 12.515625 * 64 = 801, which
    // is 12 and 33/64. 12.51 * 64 = 800.64 is not whole, so that price falls back to decimals.
    // Index symbols use decimals even with fractions on, and a negative zero counts as zero.
    const PriceCase cases[] = {
        {"IBM", 12.5, 0, 4, 1, 1, "12 1/2"},
        {"IBM", 12.515625, 0, 4, 1, 1, "12 33/64"},
        {"IBM", 12.51, 0, 4, 1, 1, "12.5100"},
        {"IBM", 0.25, 0, 4, 1, 1, "1/4"},
        {"IBM", -12.5, 0, 4, 1, 1, "-12 1/2"},
        {"IBM", -0.5, 0, 4, 1, 1, "-1/2"},
        {"IBM", 12, 0, 4, 1, 1, "12"},
        {"IBM", 1234.5, 0, 4, 1, 1, "1234 1/2"},  // fractions never get separators
        {"$SPX", 7000.5, 0, 4, 1, 0, "7000.5000"},
        {"$SPX", 7000.5, 0, 4, 1, 1, "7,000.5000"},
        {"^DJI", 0.25, 0, 4, 1, 1, "0.2500"},
        {"$", 0.25, 0, 4, 1, 1, "1/4"},          // one character is no index
        {"@CASH", 12.5, 0, 4, 1, 1, "12.5000"},  // cash accounts are always plain
        {"IBM", 0, 1, 4, 0, 1, ""},
        {"IBM", -0.0, 1, 4, 0, 1, ""},
        {"IBM", 0, 1, 4, 1, 1, "0.0000"},
        {"IBM", 0, 0, 4, 1, 1, "0"},
        {"IBM", 12.5, 1, 2, 1, 1, "12.50"},
        {"IBM", 1234567.891, 1, 2, 1, 1, "1,234,567.89"},
        {"IBM", -123456, 1, 0, 1, 1, "-123,456"},
        {"IBM", -123, 1, 0, 1, 1, "-123"},
        {"IBM", 1234567.891, 1, 2, 1, 0, "1234567.89"},
        {"IBM", 0.000049, 1, 4, 1, 1, "0.0000"},
    };
    for (const auto& c : cases) {
        CStockInfo s(c.symbol);
        s.m_dPrice = c.price;
        // Each row sets the four values again, so no row inherits a setting from the one before.
        Settings().m_nFractions = c.fractions;
        Settings().m_nPrecision = c.precision;
        Settings().m_nShowZero = c.showZero;
        Settings().m_nThousands = c.thousands;
        EXPECT_EQ(Text(s, kFieldPrice), c.text) << c.symbol << " " << c.price;
    }
}

// Fractions are held back in two ways: by the caller's plain flag, and by the field itself, as
// with percent change and the P/E ratio, which keep two decimals.
TEST_F(StockFields, PlainFieldsAndPlainCallersNeverShowFractions) {
    Settings().m_nFractions = 0;
    CStockInfo s("IBM");
    s.m_dPrice = 12.5;
    s.m_dPercentChange = 12.5;
    s.m_dPERatio = 12.5;
    EXPECT_EQ(Text(s, kFieldPrice), "12 1/2");
    EXPECT_EQ(Text(s, kFieldPrice, true), "12.5000");
    EXPECT_EQ(Text(s, kFieldPercentChange), "12.50");
    EXPECT_EQ(Text(s, kFieldPERatio), "12.50");
    // Open interest is not a plain field; shares use the price format.
    s.m_dOpenInterest = 2.5;
    EXPECT_EQ(Text(s, kFieldOpenInterest), "2 1/2");
    AddLot(s, 100, 10);
    EXPECT_EQ(Text(s, kFieldShares), "100");
    // With fractions off the two fields part ways: shares take the price precision of four
    // decimals, while open interest is rounded to a whole number.
    Settings().m_nFractions = 1;
    EXPECT_EQ(Text(s, kFieldShares), "100.0000");
    EXPECT_EQ(Text(s, kFieldOpenInterest), "2");  // "%0.0lf" rounds half to even
}

// Follows one lot of 100 shares at 10 with a commission of 5 through the totals, first as numbers
// and then as texts.
TEST_F(StockFields, PortfolioValuesOfALot) {
    CStockInfo s("IBM");
    AddLot(s, 100, 10, 5);
    s.m_dPrice = 12;
    s.m_dBid = 11.5;
    EXPECT_DOUBLE_EQ(s.GetTotalShares(), 100);
    EXPECT_DOUBLE_EQ(s.GetTotalBasis(), 1000);
    EXPECT_DOUBLE_EQ(s.GetTotalCommission(), 5);
    EXPECT_DOUBLE_EQ(s.GetTotalCost(), 1005);
    EXPECT_DOUBLE_EQ(s.GetTotalValue(), 1150);  // the bid wins over the price
    EXPECT_DOUBLE_EQ(s.GetShareValue(), 1150);
    // The gain is value less cost, commission included: 1150 - 1005 = 145. The percentage is taken
    // on the cost too, 145 / 1005 = 14.43%.
    EXPECT_DOUBLE_EQ(s.GetGain(), 145);
    EXPECT_DOUBLE_EQ(s.GetGainPercent(), 14.427860696517413);
    // The average leaves the commission out: 1000 / 100 = 10, not 10.05.
    EXPECT_DOUBLE_EQ(s.GetAverageBasis(), 10);
    const struct {
        int id;
        const char* text;
    } texts[] = {{kFieldTotalBasis, "1,000.00"},  {kFieldTotalCost, "1,005.00"},
                 {kFieldTotalValue, "1,150.00"},  {kFieldShareValue, "1,150.00"},
                 {kFieldGain, "145.00"},          {kFieldGainPercent, "14.43"},
                 {kFieldAverageBasis, "10.0000"}, {kFieldTotalCommission, "5.00"}};
    for (const auto& t : texts)
        EXPECT_EQ(Text(s, t.id), t.text) << t.id;
    // A bid of 0 means there is no bid to use, so the value falls back to the price: 100 * 12 =
    // 1200.
    s.m_dBid = 0;
    EXPECT_DOUBLE_EQ(s.GetTotalValue(), 1200);
}

// A cash account keeps its balance in the price member and has no lots, so its total value is 500
// while share value, cost and gain stay 0.
TEST_F(StockFields, CashAccountHoldsItsBalanceOnly) {
    CStockInfo cash("@SAVINGS");
    cash.m_dPrice = 500;
    Settings().m_nShowZero = 1;
    EXPECT_DOUBLE_EQ(cash.GetTotalValue(), 500);
    EXPECT_DOUBLE_EQ(cash.GetShareValue(), 0);
    EXPECT_DOUBLE_EQ(cash.GetTotalCost(), 0);
    EXPECT_DOUBLE_EQ(cash.GetGain(), 0);
    EXPECT_EQ(Text(cash, kFieldGain), "");  // empty whatever "showzero" says
    EXPECT_EQ(Text(cash, kFieldGainPercent), "");
    EXPECT_EQ(Text(cash, kFieldTotalValue), "500.00");
    EXPECT_EQ(Text(cash, kFieldTotalCost), "0.00");
    // With no lots, average basis and gain percent would divide by zero; the average comes back as
    // 0 and the percentage as an empty text.
    CStockInfo empty("IBM");
    EXPECT_DOUBLE_EQ(empty.GetAverageBasis(), 0);
    EXPECT_EQ(Text(empty, kFieldGainPercent), "");
}

TEST_F(StockFields, DateAndTimeTexts) {
    CStockInfo s("IBM");
    s.m_tLastUpdate = Local(1997, 5, 5, 10, 7);
    const struct {
        int id;
        const char* text;
    } cases[] = {
        {kFieldLastUpdate, "05/05 10:07"},         {kFieldLastUpdateDate, "05/05/97"},
        {kFieldLastUpdateLongDate, "05/05/1997"},  {kFieldLastUpdateTime, "10:07"},
        {kFieldCurrentDate, "05/05/97"},           {kFieldCurrentTime, "15:30"},
        {kFieldCurrentDateTime, "05/05/97 15:30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(s, c.id), c.text) << c.id;
    // The same field gains a two-digit year in an export line, where the screen text is just
    // "05/05 10:07".
    EXPECT_EQ(ExportText(s, kFieldLastUpdate), "05/05/97 10:07");
    // A time of 0 means not set and gives an empty text rather than a date in 1970 or 1969.
    s.m_tLastUpdate = 0;
    for (int id :
         {kFieldLastUpdate, kFieldLastUpdateDate, kFieldLastUpdateLongDate, kFieldLastUpdateTime}) {
        EXPECT_EQ(Text(s, id), "") << id;
    }
    s.m_tLastUpdate = Local(2024, 5, 6, 9, 30);
    EXPECT_EQ(CStockInfo::FormatDateTime(s.m_tLastUpdate), "05/06/24 09:30");
    EXPECT_EQ(CStockInfo::FormatDate(s.m_tLastUpdate), "05/06/24");
    EXPECT_EQ(CStockInfo::FormatLongDate(s.m_tLastUpdate), "05/06/2024");
    EXPECT_EQ(CStockInfo::FormatTime(s.m_tLastUpdate), "09:30");
}

TEST_F(StockFields, LastTradeShowsTheTimeOnlyForEarlierToday) {
    // The check goes by calendar day, not by what is earlier than now: 23:59 lies after the 15:30
    // tick and still shows as a time. Zero and negative times give an empty text.
    const struct {
        int64_t trade;
        const char* text;
    } cases[] = {
        {Local(1997, 5, 5, 14, 30), "14:30"},
        {Local(1997, 5, 5, 0, 0), "05/05"},  // midnight today shows the date
        {Local(1997, 5, 4, 14, 30), "05/04"},
        {Local(1997, 5, 5, 23, 59), "23:59"},
        {0, ""},
        {-1, ""},
    };
    CStockInfo s("IBM");
    for (const auto& c : cases) {
        s.m_tLastTrade = c.trade;
        EXPECT_EQ(Text(s, kFieldLastTrade), c.text) << c.trade;
    }
    // On the day the clock falls back, a late trade is still today.
    m_frame.m_tTick = Local(2024, 11, 3, 23, 50);
    // That day has 25 hours, so 23:00 is already 24 hours after midnight. A today check that adds
    // 86400 seconds to midnight would miss it and show the date.
    s.m_tLastTrade = Local(2024, 11, 3, 23, 0);
    EXPECT_EQ(Text(s, kFieldLastTrade), "23:00");
    s.m_tLastTrade = Local(2024, 11, 2, 23, 30);
    EXPECT_EQ(Text(s, kFieldLastTrade), "11/02");
}

TEST_F(StockFields, VolumeSizesAndOtherTexts) {
    CStockInfo s("IBM");
    s.m_dVolume = 1234567;
    s.m_nBidSize = 300;
    s.m_nAskSize = 0;
    s.m_nLastSize = 1500;
    s.m_strName = "Intl Business";
    s.m_strExchange = "NYSE";
    Settings().m_nShowZero = 0;
    EXPECT_EQ(Text(s, kFieldVolume), "1,234,567");
    // 1234567 / 100 = 12345.67, which is rounded to 12,346. With m_nVol100s set, the ordinary
    // volume field gives the same text.
    EXPECT_EQ(Text(s, kFieldVolumeHundreds), "12,346");
    Settings().m_nVol100s = 1;
    EXPECT_EQ(Text(s, kFieldVolume), "12,346");
    // Sizes ignore the number settings.
    EXPECT_EQ(Text(s, kFieldBidSize), "300");
    EXPECT_EQ(Text(s, kFieldAskSize), "0");
    EXPECT_EQ(Text(s, kFieldBidAsk), "300x0");
    EXPECT_EQ(Text(s, kFieldLastSize), "1500");
    EXPECT_EQ(Text(s, kFieldSymbol), "IBM");
    EXPECT_EQ(Text(s, kFieldName), "Intl Business");
    EXPECT_EQ(Text(s, kFieldExchange), "NYSE");
    EXPECT_EQ(Text(s, kFieldType), "Stock");
    EXPECT_EQ(Text(CStockInfo("VFINX"), kFieldType), "Mutual Fund");
    // An id without data behind it acts like a number that is 0: blank while zeros are hidden,
    // "0.0000" once they are shown.
    EXPECT_EQ(Text(s, kFieldNone10), "");
    Settings().m_nShowZero = 1;
    EXPECT_EQ(Text(s, kFieldNone11), "0.0000");
    // Ids outside the field range give an empty text even though zeros are being shown at this
    // point.
    for (int id : {0, -1, 46, 1000})
        EXPECT_EQ(Text(s, id), "") << id;
}

// Sets the screen settings to values that would alter the text, then shows that the export line
// ignores them: volume stays unscaled, there are no separators, prices have four decimals and
// zeros are written out.
TEST_F(StockFields, ExportLineUsesFixedNumberSettings) {
    CStockInfo s("IBM");
    s.m_dVolume = 1234567;
    s.m_dPrice = 1234.5;
    Settings().m_nPrecision = 2;
    Settings().m_nShowZero = 0;
    Settings().m_nVol100s = 1;
    Settings().m_nThousands = 1;
    EXPECT_EQ(ExportText(s, kFieldVolume, true), "1234567");
    EXPECT_EQ(ExportText(s, kFieldPrice, true), "1234.5000");
    EXPECT_EQ(ExportText(s, kFieldHigh, true), "0.0000");
    EXPECT_EQ(Text(s, kFieldPrice, true), "1,234.50");
    EXPECT_EQ(Text(s, kFieldHigh, true), "");
}

// GetFieldValue gives the numeric fields as doubles. Texts, sizes, times and unknown ids return 0,
// even where the member holds a value, as the bid size of 7 does here.
TEST_F(StockFields, FieldValuesComeFromMembersAndGetters) {
    CStockInfo s("IBM");
    s.m_dPrice = 12;
    s.m_dVolume = 1500;
    s.m_nBidSize = 7;
    s.m_tLastUpdate = 1000;
    AddLot(s, 10, 5);
    EXPECT_EQ(s.GetFieldValue(kFieldPrice), 12);
    // The hundreds field divides the stored volume: 1500 / 100 = 15.
    EXPECT_EQ(s.GetFieldValue(kFieldVolumeHundreds), 15);
    EXPECT_EQ(s.GetFieldValue(kFieldTotalBasis), 50);
    EXPECT_EQ(s.GetFieldValue(kFieldShareValue), 120);
    for (int id : {int{kFieldSymbol}, int{kFieldBidSize}, int{kFieldLastUpdate}, int{kFieldNone10},
                   int{kFieldType}, 0, 46}) {
        EXPECT_EQ(s.GetFieldValue(id), 0) << id;
    }
}

TEST_F(StockFields, SetFieldTextStoresByTheFieldsKind) {
    CStockInfo s("IBM");
    s.m_strName = "Intl Business";
    s.m_dPrice = 7;
    s.m_dVolume = 99;
    s.m_tLastUpdate = Local(1997, 5, 5, 10, 0);
    // A time on its own replaces the clock part and keeps the stored day; a date on its own moves
    // to midnight of the new day.
    EXPECT_TRUE(s.SetFieldText(kFieldLastUpdateTime, "14:30"));
    EXPECT_EQ(s.m_tLastUpdate, Local(1997, 5, 5, 14, 30));
    EXPECT_TRUE(s.SetFieldText(kFieldLastUpdateDate, "5/6/97"));
    EXPECT_EQ(s.m_tLastUpdate, Local(1997, 5, 6));
    EXPECT_TRUE(s.SetFieldText(kFieldLastTrade, "10/14/24"));
    EXPECT_EQ(s.m_tLastTrade, Local(2024, 10, 14));

    // Empty or unreadable texts leave numbers alone; "N/A" never stores 0.
    for (const char* text : {"", "N/A", "&nbsp;", "  "}) {
        EXPECT_FALSE(s.SetFieldText(kFieldPrice, text)) << text;
        EXPECT_FALSE(s.SetFieldText(kFieldVolumeHundreds, text)) << text;
        EXPECT_FALSE(s.SetFieldText(kFieldBidSize, text)) << text;
        EXPECT_FALSE(s.SetFieldText(kFieldLastUpdate, text)) << text;
    }
    EXPECT_EQ(s.m_dPrice, 7);
    EXPECT_EQ(s.m_dVolume, 99);
    EXPECT_TRUE(s.SetFieldText(kFieldPrice, "1,234.50"));
    EXPECT_EQ(s.m_dPrice, 1234.5);
    EXPECT_TRUE(s.SetFieldText(kFieldHigh, "12 1/2"));
    EXPECT_EQ(s.m_dHigh, 12.5);
    // The hundreds field scales back on input, so 12 is stored as 1200 shares in the same member
    // that the plain volume field uses.
    EXPECT_TRUE(s.SetFieldText(kFieldVolumeHundreds, "12"));
    EXPECT_EQ(s.m_dVolume, 1200);
    EXPECT_TRUE(s.SetFieldText(kFieldBidSize, "1,500"));
    EXPECT_EQ(s.m_nBidSize, 1500);
    // Text fields accept an empty string and store it, unlike the numeric fields above.
    EXPECT_TRUE(s.SetFieldText(kFieldName, ""));
    EXPECT_EQ(s.m_strName, "");
    EXPECT_TRUE(s.SetFieldText(kFieldSymbol, "MSFT"));
    EXPECT_EQ(s.m_strSymbol, "MSFT");
    // Computed and row-less fields take nothing.
    for (int id : {int{kFieldShares}, int{kFieldGain}, int{kFieldCurrentDate}, int{kFieldType},
                   int{kFieldBidAsk}, 0}) {
        EXPECT_FALSE(s.SetFieldText(id, "5")) << id;
    }
    // Setting the shares field must not create a lot as a side effect.
    EXPECT_TRUE(s.m_purchases.empty());
}

// Pins both the ids and their positions. Order matters because FindStockField returns a row index;
// ids 44 and 43 sit out of numeric order.
TEST_F(StockFields, TableRowsKeepTheirOrder) {
    const int order[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                         44, 22, 23, 24, 43, 25, 26, 27, 28, 29, 30, 31, 32, 33, 35, 36, 37, 42};
    int row = 0;
    for (int id : order) {
        EXPECT_EQ(kStockFieldTable[row].id, id);
        EXPECT_EQ(FindStockField(id), row++);
    }
    // The row after the last field has id 0 and ends the table. Looking up 0 still gives -1, not
    // the index of this row.
    EXPECT_EQ(kStockFieldTable[row].id, 0);
    for (int id : {0, 10, 11, 34, 38, 39, 40, 41, 45, 46, -3})
        EXPECT_EQ(FindStockField(id), -1);
}

TEST_F(StockFields, SplitFractionReducesSixtyFourths) {
    // -0.375 is -24/64, reduced by 8 to -3/8. The sign sits on the numerator as well as the whole
    // part, since a whole part of 0 can't carry it. A whole number keeps the unreduced 0/64.
    const struct {
        double value;
        bool ok;
        double whole;
        int numerator, denominator;
    } cases[] = {
        {12.5, true, 12, 1, 2},   {12.515625, true, 12, 33, 64}, {12, true, 12, 0, 64},
        {-0.375, true, 0, -3, 8}, {-12.75, true, -12, -3, 4},    {12.51, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The outputs start at 99, a value no row expects, so one left unset on success is
        // noticed.
        double whole = 99;
        int num = 99;
        int den = 99;
        EXPECT_EQ(CStockInfo::SplitFraction(c.value, whole, num, den), c.ok) << c.value;
        if (!c.ok)
            continue;
        EXPECT_EQ(whole, c.whole) << c.value;
        EXPECT_EQ(num, c.numerator) << c.value;
        EXPECT_EQ(den, c.denominator) << c.value;
    }
}

// The text is edited in place. A leading minus doesn't count as a digit, so "-123" stays as it is,
// and digits after the point are not grouped.
TEST_F(StockFields, InsertThousandsGroupsDigitsBeforeThePoint) {
    const struct {
        const char *in, *out;
    } cases[] = {{"1234567.89", "1,234,567.89"},
                 {"-123456", "-123,456"},
                 {"-123", "-123"},
                 {"1234", "1,234"},
                 {"123", "123"},
                 {"", ""},
                 {"1234.5678", "1,234.5678"},
                 {"-1234", "-1,234"}};
    for (const auto& c : cases) {
        std::string s = c.in;
        CStockInfo::InsertThousands(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
}

TEST_F(StockFields, TextsIgnoreTheProcessLocale) {
    // A German locale makes printf write a comma as the decimal point, which would show up in the
    // price text. A null result means the locale isn't installed, and the test is skipped.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no de_DE locale";
    CStockInfo s("IBM");
    s.m_dPrice = 1234.5;
    const std::string text = Text(s, kFieldPrice);
    // The locale belongs to the whole process, so it goes back to "C" before the check; later
    // tests would otherwise inherit it.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(text, "1,234.5000");
}

}  // namespace
