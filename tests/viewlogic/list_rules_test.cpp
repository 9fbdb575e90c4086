// The security list's rules: row icons, category membership, the comparison by field
// kind and the totals row in both of its forms.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/purchase_record.h"
#include "document/stock_fields.h"
#include "document/stock_info.h"
#include "fakes/fake_frame.h"
#include "viewlogic/list_rules.h"

namespace {

// The commission stays apart from shares times price: a lot of 10 at 90 with commission 5 has
// basis 900 and cost 905.
void AddLot(CStockInfo& s, double shares, double price, double commission = 0) {
    auto lot = std::make_unique<CPurchaseRecord>();
    lot->m_dShares = shares;
    lot->m_dPrice = price;
    lot->m_dCommission = commission;
    s.m_purchases.push_back(std::move(lot));
}

}  // namespace

// The order is busy, unknown, cash, alert, then the sign of the change. The overlay is chosen
// separately from the direction, so a change of 0 can still carry a down overlay and a change of
// -2 none. An unknown symbol gets no overlay even while the busy icon is shown.
TEST(ListRowIcon, FirstMatchingStateWinsAndOverlayFollowsLastMove) {
    struct Case {
        bool busy, unknown, alert;
        const char* symbol;
        double change;
        int direction;
        CRowIcon expected;
    } cases[] = {
        {true, true, true, "@CASH", -1, 1, {kIconBusy, kOverlayNone}},  // unknown: no overlay
        {true, false, true, "IBM", 1, 1, {kIconBusy, kOverlayUp}},
        {false, true, false, "IBM", 1, -1, {kIconUnknown, kOverlayNone}},
        {false, false, true, "@CASH", 0, 0, {kIconCash, kOverlayNone}},  // cash beats alert
        {false, false, true, "IBM", -2, -1, {kIconAlert, kOverlayDown}},
        {false, false, false, "IBM", -2, 0, {kIconDown, kOverlayNone}},
        {false, false, false, "IBM", 0.5, 1, {kIconUp, kOverlayUp}},
        {false, false, false, "IBM", 0, -1, {kIconBlank, kOverlayDown}},
    };
    for (const Case& c : cases) {
        CStockInfo s(c.symbol);
        s.m_bRequestInProgress = c.busy;
        s.m_bUnknown = c.unknown;
        s.m_bAlertActive = c.alert;
        s.m_dChange = c.change;
        s.m_nDirection = c.direction;
        EXPECT_EQ(ChooseRowIcon(s), c.expected) << c.symbol << " busy " << c.busy;
    }
}

// Id 1 accepts everything here, 2 is the portfolio, and 100 is a category given to plain alone.
// The "@" symbol needs no shares to be in the portfolio, whereas an ordinary one needs a lot.
TEST(ListCategory, PortfolioTakesCashAndHoldingsUserCategoriesTheirMembers) {
    CStockInfo plain("IBM"), cash("@BANK"), held("MSFT");
    AddLot(held, 10, 20);
    plain.AddCategory(100);
    for (const CStockInfo* s : {&plain, &cash, &held})
        EXPECT_TRUE(IsInListCategory(*s, 1));
    EXPECT_FALSE(IsInListCategory(plain, 2));
    EXPECT_TRUE(IsInListCategory(cash, 2));
    EXPECT_TRUE(IsInListCategory(held, 2));
    EXPECT_TRUE(IsInListCategory(plain, 100));
    EXPECT_FALSE(IsInListCategory(held, 100));
    EXPECT_FALSE(IsInListCategory(plain, 101));
}

// The texts are chosen so that a plain character comparison would give the opposite sign: "Z"
// sorts before "a", and "A" before "a". The last sizes differ, yet compare as 0, because that
// field has no order.
TEST(ListCompare, EachFieldKindComparesItsOwnValue) {
    CStockInfo a("abc"), b("ABD");
    a.m_strName = "Zeta";
    b.m_strName = "alpha";
    a.m_dPrice = 10;
    b.m_dPrice = 9;
    a.m_tLastUpdate = 100;
    b.m_tLastUpdate = 200;
    a.m_nExplicitType = kTypeStock;
    b.m_nExplicitType = kTypeBond;
    a.m_nLastSize = 1;
    b.m_nLastSize = 2;
    struct Case {
        int field;
        int expected;  // a against b, ascending
    } cases[] = {
        {kFieldSymbol, -1},      // case folded: "abc" < "abd"
        {kFieldName, 1},         // "zeta" > "alpha"
        {kFieldPrice, 1},        // 10 > 9
        {kFieldLastUpdate, -1},  // earlier first
        {kFieldType, 1},         // "stock" > "bond"
        {kFieldLastSize, 0},     // not ordered
        {kFieldBidAsk, 0},      {kFieldTotalCommission, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareListItems(&a, &b, c.field, true), c.expected) << c.field;
        EXPECT_EQ(CompareListItems(&a, &b, c.field, false), -c.expected) << c.field;
    }
    // The totals row (null) is last in both directions.
    for (bool up : {true, false}) {
        EXPECT_EQ(CompareListItems(nullptr, &a, kFieldPrice, up), 1);
        EXPECT_EQ(CompareListItems(&a, nullptr, kFieldPrice, up), -1);
    }
    // A second column breaks a tie with its own direction.
    b.m_dPrice = 10;
    // With equal prices the name decides. "zeta" against "alpha" is 1 ascending, and the
    // descending flag of the second column turns it into -1.
    EXPECT_EQ(CompareListItems(&a, &b, kFieldPrice, true, kFieldName, false), -1);
}

class ListTotalsTest : public ::testing::Test {
protected:
    ListTotalsTest() {
        // With this setting at 0 a zero amount is shown as empty text, which the cell tables below
        // rely on.
        frame.m_settings.m_nShowZero = 0;
        frame.m_settings.m_nThousands = 1;
        frame.m_settings.m_nPrecision = 2;
        ibm.m_dPrice = 100;
        ibm.m_dChange = 2;
        AddLot(ibm, 10, 90, 5);  // basis 900, value 1000
        msft.m_dPrice = 50;
        msft.m_dChange = -1;
        AddLot(msft, 20, 60);  // basis 1200, value 1000
        // This cash has a price but no lots, so its 500 can reach the total value without touching
        // the basis or share value.
        cash.m_dPrice = 500;
        stocks = {&ibm, &msft, &cash, &none};
    }
    CFakeFrame frame;
    CStockInfo ibm{"IBM"}, msft{"MSFT"}, cash{"@CASH"}, none{"NONE"};
    std::vector<CStockInfo*> stocks;
};

TEST_F(ListTotalsTest, RowSumsSkipCashExceptInTotalValue) {
    const CListTotals t = SumListTotals(stocks);
    EXPECT_TRUE(t.holdings);
    EXPECT_DOUBLE_EQ(t.sharesChange, 0);  // 10*2 + 20*-1
    EXPECT_DOUBLE_EQ(t.basis, 2100);
    EXPECT_DOUBLE_EQ(t.commission, 5);
    EXPECT_DOUBLE_EQ(t.cost, 2105);
    EXPECT_DOUBLE_EQ(t.shareValue, 2000);
    // Share value 2000 less cost 2105 is -105. Divided by 2105 that is -4.988 percent, shown below
    // as -4.99.
    EXPECT_DOUBLE_EQ(t.gain, -105);
    EXPECT_DOUBLE_EQ(t.totalValue, 2500);
    struct Cell {
        int field;
        const char* text;
    } cells[] = {
        {kFieldChange, ""},  // 0 without "showzero"
        {kFieldPercentChange, ""},
        {kFieldTotalBasis, "2,100.00"},
        {kFieldTotalCommission, "5.00"},
        {kFieldTotalCost, "2,105.00"},
        {kFieldShareValue, "2,000.00"},
        {kFieldTotalValue, "2,500.00"},
        {kFieldGain, "-105.00"},
        {kFieldGainPercent, "-4.99"},
        {kFieldPrice, ""},
        {kFieldSymbol, ""},
    };
    for (const Cell& c : cells)
        EXPECT_EQ(TotalsCellText(t, c.field, frame), c.text) << c.field;
    // The icon follows today's change, which is 0, and not the loss of 105.
    EXPECT_EQ(TotalsIcon(t), kIconBlank);
}

TEST_F(ListTotalsTest, PercentChangeIsOfTheValueBeforeTodaysChange) {
    msft.m_dChange = 1;  // 10*2 + 20*1 = 40 on a previous value of 1960
    const CListTotals t = SumListTotals(stocks);
    EXPECT_DOUBLE_EQ(t.sharesChange, 40);
    // 40 / (2000 - 40) is 2.0408 percent. Dividing by today's 2000 would give 2.00.
    EXPECT_EQ(TotalsCellText(t, kFieldPercentChange, frame), "2.04");
    EXPECT_EQ(TotalsCellText(t, kFieldChange, frame), "40.00");
    EXPECT_EQ(TotalsIcon(t), kIconUp);
    frame.m_settings.m_nFractions = 0;  // 64ths apply to the change only
    msft.m_dChange = 1.0625;            // 40 + 20 * 1/16 = 41.25
    // The totals are a snapshot, so they must be summed again after the change was edited.
    const CListTotals f = SumListTotals(stocks);
    // A fractions setting of 0 turns fractions on, so the change is no longer written as a
    // decimal; the basis below still is.
    EXPECT_NE(TotalsCellText(f, kFieldChange, frame), "41.25");
    EXPECT_EQ(TotalsCellText(f, kFieldTotalBasis, frame), "2,100.00");
}

TEST_F(ListTotalsTest, NoHoldingsWithoutShares) {
    std::vector<CStockInfo*> some = {&cash, &none};
    // Cash without lots adds to the total value but is not a holding.
    EXPECT_FALSE(SumListTotals(some).holdings);
    AddLot(cash, 1, 500);  // cash with shares counts as a holding
    EXPECT_TRUE(SumListTotals(some).holdings);
}

TEST_F(ListTotalsTest, CopiedFormCountsHeldCashAndKeepsTheCostSign) {
    AddLot(cash, 3, 100, 1);  // held cash: in every sum but the share value
    EXPECT_EQ(CopiedTotalsText(stocks, kFieldSymbol, frame), "TOTAL");
    // The lot adds 3 * 100 to the basis of 2100 and 1 to the commission of 5.
    EXPECT_EQ(CopiedTotalsText(stocks, kFieldTotalBasis, frame), "2,400.00");
    EXPECT_EQ(CopiedTotalsText(stocks, kFieldTotalCommission, frame), "6.00");
    EXPECT_EQ(CopiedTotalsText(stocks, kFieldShareValue, frame), "2,000.00");
    // Cash enters by its price of 500 once, not multiplied by its 3 shares, so the total is the
    // same 2,500 as without the lot.
    EXPECT_EQ(CopiedTotalsText(stocks, kFieldTotalValue, frame), "2,500.00");
    EXPECT_EQ(CopiedTotalsText(stocks, kFieldName, frame), "");
    // $ Change always with two decimals, even with fractions on.
    msft.m_dChange = 1.0625;
    frame.m_settings.m_nFractions = 0;
    EXPECT_EQ(CopiedTotalsText(stocks, kFieldChange, frame), "41.25");
    // A negative cost keeps its sign in the copied % Gain; the row uses its size.
    CStockInfo shortLot("SHRT");
    shortLot.m_dPrice = 5;
    AddLot(shortLot, -10, 10);  // basis -100, value -50, gain 50
    std::vector<CStockInfo*> one = {&shortLot};
    // The cost is -100 and the gain -50 - (-100) = 50. The copied form divides by -100 and gives
    // -50, the row divides by 100 and gives 50.
    EXPECT_EQ(CopiedTotalsText(one, kFieldGainPercent, frame), "-50.00");
    EXPECT_EQ(TotalsCellText(SumListTotals(one), kFieldGainPercent, frame), "50.00");
    // Without cost the copied % Gain is a formatted 0.
    frame.m_settings.m_nShowZero = 1;
    std::vector<CStockInfo*> free = {&none};
    EXPECT_EQ(CopiedTotalsText(free, kFieldGainPercent, frame), "0.00");
    // Zeros are now shown, so the empty text comes from the missing cost and not from a hidden
    // zero.
    EXPECT_EQ(TotalsCellText(SumListTotals(free), kFieldGainPercent, frame), "");
}
