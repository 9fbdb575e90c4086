/*
 * Checks the data side of a security: the type derived from its symbol, resetting, copying and
 * comparing, category membership, purchase lots and price history. Most tests build objects from
 * the small helpers Lot and Sample; Fill gives a security with its members set, which the reset,
 * copy and compare tests use to notice a member that is missed. Lots and history samples are held
 * by unique_ptr, so copies are checked for separate objects as well as equal values. Day lookups
 * depend on the local zone that the fixture sets before each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/stock_info.h"

namespace {

// Fixture that only fixes the time zone, so local dates and daylight changes are the same on every
// machine.
class StockInfo : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "America/New_York", 1);
        tzset();
    }
};

// Local time to timestamp, read in the zone set by SetUp. The unnamed namespace keeps it apart
// from functions of the same name in other test sources.
int64_t Local(int y, int mo, int d, int h = 0, int mi = 0) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    // Leaves the daylight choice to mktime, which matters for the November 2024 dates on both
    // sides of the clock change.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

// Makes a lot that the caller owns and usually moves into m_purchases. The purchase date isn't set
// here and keeps the record's default.
std::unique_ptr<CPurchaseRecord> Lot(double shares, double price, double commission = 0,
                                     int64_t entry = 0) {
    auto lot = std::make_unique<CPurchaseRecord>();
    lot->m_dShares = shares;
    lot->m_dPrice = price;
    lot->m_dCommission = commission;
    lot->m_tEntry = entry;
    return lot;
}

std::unique_ptr<CHistoryRecord> Sample(int64_t time, double price, double volume = 0) {
    auto r = std::make_unique<CHistoryRecord>();
    r->m_tTime = time;
    // One price fills the open, last, bid, ask, high and low, so a test can identify a sample by
    // any of them.
    r->m_dOpen = r->m_dPrice = r->m_dBid = r->m_dAsk = r->m_dHigh = r->m_dLow = price;
    r->m_dVolume = volume;
    return r;
}

// A security with every member away from its reset value.
void Fill(CStockInfo& s) {
    // Reset leaves lots and history in place and the lines below append to them, so Fill expects a
    // newly made object; a second call would leave two lots.
    s.Reset("IBM");
    s.m_strName = "Intl Business";
    s.m_nExplicitType = kTypeBond;
    s.m_strNotes = "notes";
    s.m_strExchange = "NYSE";
    s.m_dPrice = 101.5;
    s.m_dChange = 1.25;
    s.m_nDirection = 1;
    s.m_dPercentChange = 1.2;
    s.m_dVolume = 12345;
    s.m_tLastUpdate = 870000000;
    s.m_tLastTrade = 869990000;
    s.m_nLastSize = 300;
    s.m_dOpen = 100;
    s.m_dOpenInterest = 7;
    s.m_dPrevClose = 100.25;
    s.m_dBid = 101.25;
    s.m_nBidSize = 10;
    s.m_dAsk = 101.75;
    s.m_nAskSize = 20;
    s.m_dHigh = 102;
    s.m_dLow = 99;
    s.m_d52WeekHigh = 130;
    s.m_d52WeekLow = 80;
    s.m_dPERatio = 15;
    s.m_dEPS = 6.5;
    s.m_dDividend = 1.4;
    s.m_dYield = 1.3;
    s.m_dUpperAlert = 120;
    s.m_dLowerAlert = 90;
    s.m_bAlertActive = true;
    s.m_nServerId = 3;
    s.m_nReserved1 = 5;
    s.m_nUpdateMode = 1;
    s.m_nReserved2 = 6;
    s.m_nUpdateInterval = 15;
    s.m_nFailedReads = 2;
    s.m_bUnknown = true;
    s.m_tUnknownTime = 11;
    s.m_tQueuedTime = 12;
    s.m_purchases.push_back(Lot(100, 50, 5, 1000));
    s.m_categories = {100, 105};
    s.m_intraday.push_back(Sample(870000000, 101));
    s.m_endOfDay.push_back(Sample(869900000, 100));
    s.m_bHistoryOverride = true;
    s.m_bSaveIntraday = true;
    s.m_strIntradayFile = "IBM.txt";
    s.m_bSaveEndOfDay = true;
    s.m_strEndOfDayFile = "IBM-eod.txt";
    s.m_bRequestInProgress = true;
    s.m_nReserved3 = 9;
}

// Derives the type from the symbol's spelling alone, with no explicit type set.
TEST_F(StockInfo, TypeComesFromTheSymbolForm) {
    // Five letters ending in X make a mutual fund, and ending in XX a money market fund, in either
    // case of letters. A single star between letters also means a fund, but not at an end, twice,
    // or beside a digit. The prefixes $, ^ and @ need at least one more character, so "$" and "@"
    // alone are stocks.
    const struct {
        const char* symbol;
        int32_t type;
        bool cash;
    } cases[] = {
        {"VFINX", kTypeMutualFund, false},
        {"vfinx", kTypeMutualFund, false},
        {"VFIXX", kTypeMoneyMarket, false},
        {"ABCXX", kTypeMoneyMarket, false},
        {"ABCD", kTypeStock, false},
        {"AB*C", kTypeMutualFund, false},
        {"*ABC", kTypeStock, false},
        {"ABC*", kTypeStock, false},
        {"A*B*C", kTypeStock, false},
        {"A1*C", kTypeStock, false},
        {"AB1DX", kTypeStock, false},
        {"ABCDEX", kTypeStock, false},
        {"$SPX", kTypeIndex, false},
        {"^DJI", kTypeIndex, false},
        {"$", kTypeStock, false},
        {"@", kTypeStock, false},
        {"@SAVINGS", kTypeCash, true},
        {"#IBMAX", kTypeOption, false},
        {"", kTypeStock, false},
    };
    for (const auto& c : cases) {
        CStockInfo s(c.symbol);
        EXPECT_EQ(s.GetType(), c.type) << c.symbol;
        EXPECT_EQ(s.IsCashAccount(), c.cash) << c.symbol;
    }
}

// An explicit type wins in GetType, while IsCashAccount keeps looking at the symbol. A security
// marked as cash by hand therefore still counts its lots like a stock.
TEST_F(StockInfo, ExplicitTypeRulesGetTypeButNotTheCashRules) {
    CStockInfo s("IBM");
    s.m_nExplicitType = kTypeCash;
    s.m_purchases.push_back(Lot(10, 5));
    EXPECT_EQ(s.GetType(), kTypeCash);
    EXPECT_FALSE(s.IsCashAccount());
    s.m_nExplicitType = kTypeBond;
    EXPECT_EQ(s.GetType(), kTypeBond);
    // A copy (as made when a document is saved and read back) derives it again.
    CStockInfo copy("X");
    // CopyFrom leaves the explicit type behind, so the copy falls back to what "IBM" spells, a
    // stock.
    copy.CopyFrom(s);
    EXPECT_EQ(copy.GetType(), kTypeStock);
}

// The code needs text before a single equals sign and exactly one known letter after it, in either
// case. An unknown letter, two letters or a second equals sign gives 0.
TEST_F(StockInfo, SuffixCodeNeedsOneLetterAfterTheEqualsSign) {
    const struct {
        const char* symbol;
        int code;
    } cases[] = {{"XYZ=c", 6}, {"XYZ=C", 6}, {"X=m", 3},   {"XYZ=o", 5}, {"XYZ=t", 2},
                 {"XYZ=v", 4}, {"XYZ=w", 7}, {"XYZ=q", 0}, {"=c", 0},    {"XYZ=cc", 0},
                 {"XYZ=", 0},  {"XYZ", 0},   {"A=b=c", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CStockInfo(c.symbol).GetSuffixCode(), c.code) << c.symbol;
}

// The type number is the index into the name table, so names and numbers must stay in step.
// Out-of-range numbers give an empty name.
TEST_F(StockInfo, TypeNameTableEndsWithAnEmptyName) {
    const char* names[] = {"Unknown", "Stock", "Mutual Fund", "Money Market", "Option",
                           "Index",   "Bond",  "Commodity",   "Future",       "Cash"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_STREQ(GetSecurityTypeName(i), names[i]);
        EXPECT_EQ(FindSecurityType(names[i]), i);
    }
    EXPECT_STREQ(GetSecurityTypeName(10), "");
    EXPECT_STREQ(GetSecurityTypeName(-1), "");
    // The lookup is case-sensitive and returns 0, the index of "Unknown", when nothing matches. An
    // empty text gives 0 too, not the position of the empty end entry.
    EXPECT_EQ(FindSecurityType("mutual fund"), 0);
    EXPECT_EQ(FindSecurityType(""), 0);
}

TEST_F(StockInfo, ResetKeepsNotesFileNamesLotsCategoriesAndHistory) {
    CStockInfo s;
    Fill(s);
    s.Reset("NEW");
    // Builds the expected result: a new security plus the parts Reset keeps. IsEqual then covers
    // the stored members in one step.
    CStockInfo fresh("NEW");
    fresh.m_strNotes = s.m_strNotes;
    fresh.m_strIntradayFile = s.m_strIntradayFile;
    fresh.m_strEndOfDayFile = s.m_strEndOfDayFile;
    fresh.CopyPurchaseRecords(s);
    EXPECT_TRUE(s.IsEqual(fresh));
    // IsEqual doesn't look at the explicit type, the run-time flags, the categories or the
    // history, so these are checked one by one.
    EXPECT_EQ(s.m_nExplicitType, 0);
    EXPECT_FALSE(s.m_bAlertActive || s.m_bUnknown || s.m_bRequestInProgress);
    EXPECT_EQ(s.m_nFailedReads, 0);
    EXPECT_EQ(s.m_tQueuedTime, 0);
    // These three members reset to -1 rather than 0.
    EXPECT_EQ(s.m_nServerId, -1);
    EXPECT_EQ(s.m_nReserved1, -1);
    EXPECT_EQ(s.m_nUpdateMode, -1);
    EXPECT_EQ(s.m_purchases.size(), 1u);
    EXPECT_EQ(s.m_categories, (std::vector<uint16_t>{100, 105}));
    EXPECT_EQ(s.m_intraday.size(), 1u);
    EXPECT_EQ(s.m_endOfDay.size(), 1u);
}

TEST_F(StockInfo, CopyFromCopiesStoredMembersAndDeepCopiesLotsAndHistory) {
    CStockInfo a;
    Fill(a);
    CStockInfo b("OTHER");
    // The target starts with its own lot and sample, to show that CopyFrom replaces the lists
    // instead of adding to them.
    b.m_purchases.push_back(Lot(1, 1));
    b.m_intraday.push_back(Sample(1, 1));
    b.CopyFrom(a);
    EXPECT_TRUE(b.IsEqual(a));
    ASSERT_EQ(b.m_purchases.size(), 1u);
    // Different addresses prove a deep copy. Sharing a record would let a change in one security
    // alter the other.
    EXPECT_NE(b.m_purchases[0].get(), a.m_purchases[0].get());
    ASSERT_EQ(b.m_intraday.size(), 1u);
    EXPECT_NE(b.m_intraday[0].get(), a.m_intraday[0].get());
    EXPECT_EQ(b.m_intraday[0]->m_dPrice, 101);
    EXPECT_EQ(b.m_endOfDay.size(), 1u);
    // Run-time state and membership stay with the target.
    EXPECT_EQ(b.m_nExplicitType, 0);
    EXPECT_FALSE(b.m_bAlertActive || b.m_bUnknown || b.m_bRequestInProgress);
    EXPECT_EQ(b.m_nFailedReads, 0);
    EXPECT_EQ(b.m_tUnknownTime, 0);
    EXPECT_EQ(b.m_tQueuedTime, 0);
    EXPECT_TRUE(b.m_categories.empty());
    // Copying onto itself must not empty the lists before they are read; the lot still has to
    // match the one in a.
    b.CopyFrom(b);
    EXPECT_TRUE(b.IsEqual(a));
}

TEST_F(StockInfo, IsEqualSeesEveryCopiedMemberAndNothingElse) {
    using Change = std::function<void(CStockInfo&)>;
    // Each change writes a value that differs from the one Fill stores, or the test would prove
    // nothing. m_nUpdateMode, for example, gets 0 because Fill already uses 1.
    const Change compared[] = {
        [](CStockInfo& s) { s.m_strSymbol = "X"; },
        [](CStockInfo& s) { s.m_strName = "X"; },
        [](CStockInfo& s) { s.m_strExchange = "X"; },
        [](CStockInfo& s) { s.m_strNotes = "X"; },
        [](CStockInfo& s) { s.m_dPrice = 1; },
        [](CStockInfo& s) { s.m_dChange = 1; },
        [](CStockInfo& s) { s.m_nDirection = -1; },
        [](CStockInfo& s) { s.m_dPercentChange = 1; },
        [](CStockInfo& s) { s.m_dVolume = 1; },
        [](CStockInfo& s) { s.m_tLastUpdate = 1; },
        [](CStockInfo& s) { s.m_tLastTrade = 1; },
        [](CStockInfo& s) { s.m_nLastSize = 1; },
        [](CStockInfo& s) { s.m_dOpen = 1; },
        [](CStockInfo& s) { s.m_dOpenInterest = 1; },
        [](CStockInfo& s) { s.m_dPrevClose = 1; },
        [](CStockInfo& s) { s.m_dBid = 1; },
        [](CStockInfo& s) { s.m_nBidSize = 1; },
        [](CStockInfo& s) { s.m_dAsk = 1; },
        [](CStockInfo& s) { s.m_nAskSize = 1; },
        [](CStockInfo& s) { s.m_dHigh = 1; },
        [](CStockInfo& s) { s.m_dLow = 1; },
        [](CStockInfo& s) { s.m_d52WeekHigh = 1; },
        [](CStockInfo& s) { s.m_d52WeekLow = 1; },
        [](CStockInfo& s) { s.m_dPERatio = 1; },
        [](CStockInfo& s) { s.m_dEPS = 1; },
        [](CStockInfo& s) { s.m_dDividend = 1; },
        [](CStockInfo& s) { s.m_dYield = 1; },
        [](CStockInfo& s) { s.m_dUpperAlert = 1; },
        [](CStockInfo& s) { s.m_dLowerAlert = 1; },
        [](CStockInfo& s) { s.m_nServerId = 1; },
        [](CStockInfo& s) { s.m_nReserved1 = 1; },
        [](CStockInfo& s) { s.m_nUpdateMode = 0; },
        [](CStockInfo& s) { s.m_nReserved2 = 1; },
        [](CStockInfo& s) { s.m_nUpdateInterval = 1; },
        [](CStockInfo& s) { s.m_nReserved3 = 1; },
        [](CStockInfo& s) { s.m_bHistoryOverride = false; },
        [](CStockInfo& s) { s.m_bSaveIntraday = false; },
        [](CStockInfo& s) { s.m_strIntradayFile = "X"; },
        [](CStockInfo& s) { s.m_bSaveEndOfDay = false; },
        [](CStockInfo& s) { s.m_strEndOfDayFile = "X"; },
        [](CStockInfo& s) { s.m_purchases[0]->m_dShares = 1; },
        [](CStockInfo& s) { s.m_purchases[0]->m_dPrice = 1; },
        [](CStockInfo& s) { s.m_purchases[0]->m_tDate = 1; },
        [](CStockInfo& s) { s.m_purchases[0]->m_dCommission = 1; },
        [](CStockInfo& s) { s.m_purchases[0]->m_dReserved = 1; },
        [](CStockInfo& s) { s.m_purchases[0]->m_tEntry = 1; },
        [](CStockInfo& s) { s.m_purchases.push_back(Lot(1, 1)); },
    };
    // Differences here must not make two securities unequal. History is among them: CopyFrom
    // copies it, yet IsEqual does not compare it.
    const Change ignored[] = {
        [](CStockInfo& s) { s.m_nExplicitType = kTypeFuture; },
        [](CStockInfo& s) { s.m_bAlertActive = false; },
        [](CStockInfo& s) { s.m_nFailedReads = 7; },
        [](CStockInfo& s) { s.m_bUnknown = false; },
        [](CStockInfo& s) { s.m_tQueuedTime = 7; },
        [](CStockInfo& s) { s.m_categories.push_back(150); },
        [](CStockInfo& s) { s.m_intraday.clear(); },
        [](CStockInfo& s) { s.m_bRequestInProgress = false; },
    };
    CStockInfo a;
    Fill(a);
    int i = 0;
    for (const auto& change : compared) {
        // Both sides are filled the same way, so the single change is the only difference between
        // them.
        CStockInfo b;
        Fill(b);
        change(b);
        EXPECT_FALSE(b.IsEqual(a)) << "compared change " << i++;
    }
    i = 0;
    for (const auto& change : ignored) {
        CStockInfo b;
        Fill(b);
        change(b);
        EXPECT_TRUE(b.IsEqual(a)) << "ignored change " << i++;
    }
}

// Stored ids run from 100 up to below 200: 100 and 150 are accepted, 99 and 200 refused. A
// repeated id is refused as well, and the list keeps the order of adding.
TEST_F(StockInfo, CategoriesHoldOnlyUserIdsOnce) {
    CStockInfo s("IBM");
    EXPECT_FALSE(s.AddCategory(1));
    EXPECT_TRUE(s.m_categories.empty());
    // 65636 is 65536 + 100, which would become the valid id 100 if it were cut to 16 bits before
    // the range check.
    for (int bad : {0, 2, 99, 200, 65636})
        EXPECT_FALSE(s.AddCategory(bad)) << bad;
    EXPECT_TRUE(s.AddCategory(150));
    EXPECT_FALSE(s.AddCategory(150));
    EXPECT_TRUE(s.AddCategory(100));
    EXPECT_EQ(s.m_categories, (std::vector<uint16_t>{150, 100}));
    EXPECT_TRUE(s.IsInCategory(150));
    EXPECT_FALSE(s.IsInCategory(151));
    EXPECT_FALSE(s.IsInCategory(50));
    EXPECT_TRUE(s.RemoveCategory(150));
    EXPECT_FALSE(s.RemoveCategory(150));
    EXPECT_FALSE(s.IsInCategory(150));
    // Category 1 contains the security without being stored in m_categories, which is why
    // AddCategory refuses it.
    EXPECT_TRUE(s.IsInCategory(1));
}

// Membership of category 2 is worked out from the holdings at the time of the call. The test is
// for a share total other than 0, so a short position counts, and -100 + 100 drops out again.
TEST_F(StockInfo, PortfolioHoldsCashAccountsAndSecuritiesWithShares) {
    CStockInfo s("IBM");
    EXPECT_FALSE(s.IsInCategory(2));
    s.m_purchases.push_back(Lot(-100, 50));  // a short position
    EXPECT_TRUE(s.IsInCategory(2));
    s.m_purchases.push_back(Lot(100, 40));
    EXPECT_FALSE(s.IsInCategory(2));  // the lots sum to exactly 0
    EXPECT_TRUE(CStockInfo("@CASH").IsInCategory(2));
    // A bare "@" is not a cash account, and with no shares it isn't held either.
    EXPECT_FALSE(CStockInfo("@").IsInCategory(2));
}

TEST_F(StockInfo, LotsAreFoundByIndexAndRemovedByIdentity) {
    CStockInfo s("IBM");
    s.m_purchases.push_back(Lot(10, 1));
    s.m_purchases.push_back(Lot(20, 2));
    EXPECT_EQ(s.GetPurchaseRecord(1)->m_dShares, 20);
    EXPECT_EQ(s.GetPurchaseRecord(2), nullptr);
    EXPECT_EQ(s.GetPurchaseRecord(-1), nullptr);
    const auto twin = Lot(10, 1);  // equal values, another object
    // Removal compares addresses, so a lot with equal values that isn't in the list removes
    // nothing.
    s.RemovePurchaseRecord(twin.get());
    EXPECT_EQ(s.m_purchases.size(), 2u);
    s.RemovePurchaseRecord(s.GetPurchaseRecord(0));
    // Stops the test here if the size is wrong, since the next line would otherwise dereference a
    // null record.
    ASSERT_EQ(s.m_purchases.size(), 1u);
    EXPECT_EQ(s.GetPurchaseRecord(0)->m_dShares, 20);

    CStockInfo t("T");
    t.m_purchases.push_back(Lot(5, 5));
    // CopyPurchaseRecords appends, giving lots of 5 and 20 shares. Copying t onto itself then
    // doubles the original two to four and must not go on to copy the lots it has just added.
    t.CopyPurchaseRecords(s);
    t.CopyPurchaseRecords(t);
    ASSERT_EQ(t.m_purchases.size(), 4u);
    EXPECT_EQ(t.GetPurchaseRecord(1)->m_dShares, 20);
    EXPECT_EQ(t.GetPurchaseRecord(3)->m_dShares, 20);
    t.DeleteAllPurchaseRecords();
    EXPECT_TRUE(t.m_purchases.empty());
}

TEST_F(StockInfo, SplitAdjustsLotsAndEarlierHistory) {
    CStockInfo s("IBM");
    s.m_purchases.push_back(Lot(100, 50, 7));
    // Two new shares for one old: 100 at 50 becomes 200 at 25. The basis stays at 5000 and the
    // commission is left as it was.
    s.ApplySplit(2, 1);
    EXPECT_DOUBLE_EQ(s.GetPurchaseRecord(0)->m_dShares, 200);
    EXPECT_DOUBLE_EQ(s.GetPurchaseRecord(0)->m_dPrice, 25);
    EXPECT_DOUBLE_EQ(s.GetPurchaseRecord(0)->m_dCommission, 7);
    s.ApplySplit(0, 1);  // refused, never infinities
    s.ApplySplit(3, 0);
    EXPECT_DOUBLE_EQ(s.GetPurchaseRecord(0)->m_dShares, 200);
    EXPECT_DOUBLE_EQ(s.GetPurchaseRecord(0)->m_dPrice, 25);

    const int64_t split = Local(1998, 3, 2);
    HistoryList list;
    // One second before the split is adjusted, 80 * 1 / 2 = 40, while a sample at exactly the
    // split time is taken as already adjusted. Volumes stay unchanged on both sides.
    list.push_back(Sample(split - 1, 80, 1000));
    list.push_back(Sample(split, 40, 2000));
    ApplySplitToHistory(list, split, 2, 1);
    EXPECT_DOUBLE_EQ(list[0]->m_dPrice, 40);
    EXPECT_DOUBLE_EQ(list[0]->m_dHigh, 40);
    EXPECT_DOUBLE_EQ(list[0]->m_dVolume, 1000);
    EXPECT_DOUBLE_EQ(list[1]->m_dPrice, 40);
    EXPECT_DOUBLE_EQ(list[1]->m_dVolume, 2000);
}

// Inserts times 20, 10, 20, 30 and 15 with prices 1 to 5. A new sample goes after those with the
// same time, so the prices read 2, 5, 1, 3, 4.
TEST_F(StockInfo, HistoryRecordsStayInTimeOrderWithTiesInArrivalOrder) {
    HistoryList list;
    CStockInfo::InsertHistoryRecord(list, Sample(20, 1));
    CStockInfo::InsertHistoryRecord(list, Sample(10, 2));
    CStockInfo::InsertHistoryRecord(list, Sample(20, 3));
    CStockInfo::InsertHistoryRecord(list, Sample(30, 4));
    CStockInfo::InsertHistoryRecord(list, Sample(15, 5));
    std::vector<double> prices;
    for (const auto& r : list)
        prices.push_back(r->m_dPrice);
    EXPECT_EQ(prices, (std::vector<double>{2, 5, 1, 3, 4}));
    // The position is that of the first later sample: after both 20s comes index 4. With nothing
    // later the result is -1, which means append at the end.
    EXPECT_EQ(FindHistoryInsertPos(list, 20), 4);
    EXPECT_EQ(FindHistoryInsertPos(list, 30), -1);
    EXPECT_EQ(GetHistoryRecord(list, 4)->m_dPrice, 4);
    EXPECT_EQ(GetHistoryRecord(list, 5), nullptr);
    EXPECT_EQ(GetHistoryRecord(list, -1), nullptr);
    CStockInfo::DeleteHistoryRecords(list);
    EXPECT_TRUE(list.empty());
}

TEST_F(StockInfo, RecordsOfADayAreFoundByLocalDate) {
    // 3 November 2024 lasts 25 hours in New York.
    HistoryList list;
    list.push_back(Sample(Local(2024, 11, 2, 16), 1));
    list.push_back(Sample(Local(2024, 11, 3, 0, 30), 2));
    // 23:30 on this day is 24.5 hours after midnight, so a fixed 24-hour window would miss it. The
    // sample at 00:00 on 4 November belongs to the new day.
    list.push_back(Sample(Local(2024, 11, 3, 23, 30), 3));
    list.push_back(Sample(Local(2024, 11, 4, 0, 0), 4));
    list.push_back(Sample(Local(2024, 11, 6, 12), 5));
    EXPECT_EQ(FindFirstRecordOfDay(list, Local(2024, 11, 3, 12)), 1);
    EXPECT_EQ(FindLastRecordOfDay(list, Local(2024, 11, 3, 12)), 2);
    EXPECT_EQ(FindFirstRecordOfDay(list, Local(2024, 11, 4, 9)), 3);
    EXPECT_EQ(FindLastRecordOfDay(list, Local(2024, 11, 4, 9)), 3);
    // The list has samples before and after 5 November but none on it, so the result is -1 rather
    // than a neighbour.
    EXPECT_EQ(FindFirstRecordOfDay(list, Local(2024, 11, 5, 9)), -1);
    EXPECT_EQ(FindLastRecordOfDay(list, Local(2024, 11, 5, 9)), -1);
    EXPECT_EQ(FindFirstRecordOfDay(HistoryList{}, Local(2024, 11, 5, 9)), -1);
}

// Sends a quote through a history sample and back. The sample is stamped with the last update
// time, not the last trade time.
TEST_F(StockInfo, HistoryRecordCarriesTheQuote) {
    CStockInfo s;
    Fill(s);
    const auto r = s.MakeHistoryRecord();
    EXPECT_EQ(r->m_tTime, s.m_tLastUpdate);
    EXPECT_EQ(r->m_dPrice, 101.5);
    EXPECT_EQ(r->m_dBid, 101.25);
    EXPECT_EQ(r->m_dAsk, 101.75);
    EXPECT_EQ(r->m_dVolume, 12345);
    CStockInfo t("IBM");
    t.SetFromHistoryRecord(*r);
    EXPECT_EQ(t.m_tLastUpdate, s.m_tLastUpdate);
    EXPECT_EQ(t.m_dOpen, 100);
    EXPECT_EQ(t.m_dPrice, 101.5);
    EXPECT_EQ(t.m_dHigh, 102);
    EXPECT_EQ(t.m_dLow, 99);
    EXPECT_EQ(t.m_dVolume, 12345);
    EXPECT_EQ(t.m_dChange, 0);  // only the sample's values are taken

    CStockInfo u("U");
    u.CopyHistoryFrom(s);
    // CopyHistoryFrom appends, so copying from itself doubles each list from one sample to two,
    // and it has to stop at the samples that were there at the start.
    u.CopyHistoryFrom(u);
    EXPECT_EQ(u.m_intraday.size(), 2u);
    EXPECT_EQ(u.m_endOfDay.size(), 2u);
}

}  // namespace
