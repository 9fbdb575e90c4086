// Purchases: covering short lots, the new lot and its Buy, stamps, the commission on
// the first transaction only, edits of a lot, and the cash debit.
#include <gtest/gtest.h>

#include <set>

#include "document/portfolio_purchase.h"
#include "portfolio_fixture.h"

namespace {

// Records purchases at a price of 10 and checks what each does to the lots, the journal, the cash
// account and the observer. The table test builds the starting lots, moves the clock on, calls
// RecordPurchase once and compares each Buy and remaining lot with its row. Separate tests cover
// the edit of an existing lot, a cancelled choice of account and a refused entry. Entry stamps run
// through it all, because the lookup from a lot to its Buy depends on them.
struct BuyRow {
    double shares, basis, commission;
};
// Negative shares mean a short lot, both before and after the purchase.
struct LotRow {
    double shares, price, commission;
};
// The expected Buys are listed in journal order, and debit is what leaves the cash account,
// commission included.
struct PurchaseCase {
    const char* name;
    std::vector<LotRow> before;
    const char* shares;
    const char* commission;
    std::vector<BuyRow> buys;
    std::vector<LotRow> after;
    double debit;
};

// Takes the parameter through WithParamInterface because PortfolioTest already derives from
// ::testing::Test; TestWithParam would bring in a second Test base.
class PurchaseTable : public PortfolioTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(PurchaseTable, CoversShortsThenKeepsTheRest) {
    const PurchaseCase& c = GetParam();
    // The date of 0 puts these lots on 2 January, away from the purchase date, so the date can
    // later tell a new lot from an old one.
    for (const LotRow& l : c.before)
        AddLot(l.shares, l.price, 0, l.commission);
    CStockInfo* account = AddCash("@CASH", 5000);
    frame.m_tTick = Local(2024, 3, 2, 9);  // every stamp from here on is new

    CPurchaseEntry e;
    e.values = EvaluateEntry(c.shares, "10", c.commission, EEntryKind::kPurchase);
    e.commissionText = c.commission;
    e.date = Local(2024, 2, 20);
    ASSERT_TRUE(RecordPurchase(doc, *stock, e, &cash));

    const auto journal = Journal();
    ASSERT_EQ(journal.size(), c.buys.size());
    std::set<int64_t> stamps;
    for (size_t i = 0; i < journal.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(journal[i]->m_nKind, kTransBuy);
        EXPECT_EQ(journal[i]->m_strSymbol, "ACME");
        EXPECT_EQ(journal[i]->m_tDate, e.date);
        EXPECT_DOUBLE_EQ(journal[i]->m_dPrice, 10);
        EXPECT_DOUBLE_EQ(journal[i]->m_dShares, c.buys[i].shares);
        EXPECT_DOUBLE_EQ(journal[i]->m_dBasis, c.buys[i].basis);
        EXPECT_DOUBLE_EQ(journal[i]->m_dCommission, c.buys[i].commission);
        // The starting lots were stamped before the clock was moved, so a stamp from this tick on
        // was made by the purchase itself.
        EXPECT_GE(journal[i]->m_tEntry, frame.m_tTick);
        stamps.insert(journal[i]->m_tEntry);
    }
    EXPECT_EQ(stamps.size(), journal.size()) << "each Buy has its own stamp";

    ASSERT_EQ(stock->m_purchases.size(), c.after.size());
    for (size_t i = 0; i < c.after.size(); ++i) {
        const CPurchaseRecord& lot = *stock->m_purchases[i];
        EXPECT_DOUBLE_EQ(lot.m_dShares, c.after[i].shares);
        EXPECT_DOUBLE_EQ(lot.m_dPrice, c.after[i].price);
        EXPECT_DOUBLE_EQ(lot.m_dCommission, c.after[i].commission);
    }
    // A new lot shares its stamp with its Buy, which the lot lookup relies on.
    if (!stock->m_purchases.empty() && stock->m_purchases.back()->m_tDate == e.date) {
        // Skipped when the purchase only covered shorts: then the list is empty or its last lot
        // has the old date. When shares are left over, their Buy is the last one recorded, after
        // the covering ones.
        EXPECT_EQ(doc.FindTransactionAt("ACME", kTransBuy, *stock->m_purchases.back()),
                  journal.back());
    }
    EXPECT_DOUBLE_EQ(account->m_dPrice, 5000 - c.debit);
    // The typed form is remembered, so "2%" stays a percentage and does not become 20.
    EXPECT_EQ(frame.m_settings.m_strCommission, c.commission);
    for (CTransaction* t : journal) {
        // Each Buy must be announced to the observer exactly once, not skipped and not repeated.
        EXPECT_EQ(std::count_if(observer.m_calls.begin(), observer.m_calls.end(),
                                [t](const auto& call) {
                                    return call.hint == kHintTransaction &&
                                           HintTransaction(call.object) == t;
                                }),
                  1);
    }
}

// A covering Buy has the short lot's price as its basis; a Buy that opens a lot has 0. In the
// second row 150 shares cover 100 at 12 and 30 at 11, passing over the long lot of 40 between
// them, and the last 20 become a lot at 10. The commission of 5 goes whole to the first Buy, so
// that new lot carries none, and the debit is 150 x 10 + 5 = 1505.
INSTANTIATE_TEST_SUITE_P(
    Table, PurchaseTable,
    ::testing::Values(
        PurchaseCase{"NoShorts",
                     {{50, 8, 1}},
                     "100",
                     "2%",
                     {{100, 0, 20}},
                     {{50, 8, 1}, {100, 10, 20}},
                     1020},
        PurchaseCase{"CoversTwoShortsAndKeepsTheRest",
                     {{-100, 12, 0}, {40, 9, 0}, {-30, 11, 0}},
                     "150",
                     "5",
                     {{100, 12, 5}, {30, 11, 0}, {20, 0, 0}},
                     {{40, 9, 0}, {20, 10, 0}},
                     1505},
        PurchaseCase{"PartCoverLeavesTheShortSmaller",
                     {{-100, 12, 0}},
                     "50",
                     "5",
                     {{50, 12, 5}},
                     {{-50, 12, 0}},
                     505},
        PurchaseCase{
            "ExactCoverMakesNoLot", {{-100, 12, 0}}, "100", "0", {{100, 12, 0}}, {}, 1000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PortfolioTest, EditingALotChangesItAndItsBuyAndDebitsTheDifference) {
    CStockInfo* account = AddCash("@CASH", 5000);
    CPurchaseRecord* lot = AddLot(100, 10, Local(2024, 1, 5));
    // AddLot makes no transaction, so the Buy is built by hand. It takes the lot's stamp, without
    // which FindTransactionAt could not pair the two.
    auto buy = std::make_unique<CTransaction>();
    buy->InitFromPurchase(*lot);
    buy->m_strSymbol = "ACME";
    buy->m_nKind = kTransBuy;
    buy->m_tEntry = lot->m_tEntry;
    doc.AddTransaction(std::move(buy));
    auto other = std::make_unique<CTransaction>();
    // Lies between the Buy's old date, 5 January, and its new one, 1 February, so the edit has to
    // change the journal's order.
    other->m_tDate = Local(2024, 1, 20);
    other->m_nKind = kTransDividend;
    doc.AddTransaction(std::move(other));
    const int64_t stamp = lot->m_tEntry;

    CPurchaseEntry e;
    e.values = EvaluateEntry("120", "10", "0", EEntryKind::kPurchase);
    e.commissionText = "0";
    e.date = Local(2024, 2, 1);
    // Giving the lot and its Buy turns the entry into an edit: both are changed where they are and
    // nothing is added.
    e.lot = lot;
    e.transaction = doc.FindTransactionAt("ACME", kTransBuy, *lot);
    frame.m_settings.m_strCommission = "2%";
    ASSERT_TRUE(RecordPurchase(doc, *stock, e, &cash));
    // Only the difference is debited: 120 x 10 less the 100 x 10 already paid is 200, and 5000 -
    // 200 = 4800.
    EXPECT_DOUBLE_EQ(account->m_dPrice, 4800);
    EXPECT_DOUBLE_EQ(lot->m_dShares, 120);
    // The edit must not give the lot a new stamp, or its Buy would no longer be found.
    EXPECT_EQ(lot->m_tEntry, stamp);
    ASSERT_EQ(doc.GetTransactionCount(), 2);
    // The Buy moved behind the dividend, keeping date order, and is still the lot's.
    EXPECT_EQ(doc.GetTransaction(1), e.transaction);
    EXPECT_EQ(e.transaction->m_tDate, Local(2024, 2, 1));
    EXPECT_DOUBLE_EQ(e.transaction->m_dShares, 120);
    EXPECT_EQ(doc.FindTransactionAt("ACME", kTransBuy, *lot), e.transaction);
    EXPECT_EQ(frame.m_settings.m_strCommission, "2%") << "only new purchases remember it";
}

// The scripted answer is left empty, which counts as Cancel. The debit is a separate last step:
// cancelling it does not undo the lot or its Buy.
TEST_F(PortfolioTest, PurchaseWithTwoAccountsAsksAndCancelDebitsNone) {
    CStockInfo* a = AddCash("@A", 100);
    CStockInfo* b = AddCash("@B", 100);
    CPurchaseEntry e;
    e.values = EvaluateEntry("10", "10", "0", EEntryKind::kPurchase);
    e.date = Local(2024, 2, 1);
    ASSERT_TRUE(RecordPurchase(doc, *stock, e, &cash));
    EXPECT_EQ(cash.m_offers.size(), 1u);
    EXPECT_DOUBLE_EQ(a->m_dPrice, 100);
    EXPECT_DOUBLE_EQ(b->m_dPrice, 100);
    EXPECT_EQ(stock->m_purchases.size(), 1u);  // the lot stays recorded
    EXPECT_EQ(doc.GetTransactionCount(), 1);
}

TEST_F(PortfolioTest, InvalidPurchaseChangesNothing) {
    // A short lot is there to be covered, so a purchase that went ahead in spite of its zero
    // shares could show in the lots as well as in the journal.
    AddLot(-100, 12);
    const CPortfolioState before = State();
    CPurchaseEntry e;
    e.values = EvaluateEntry("0", "10", "0", EEntryKind::kPurchase);
    EXPECT_FALSE(RecordPurchase(doc, *stock, e, &cash));
    EXPECT_EQ(State(), before);
}

}  // namespace
