// Sales: across several lots with scripted lot choices (a Cancel at any step changes
// nothing), only long lots offered and counted, the ghost-lot case, short sales, the
// edit of a short lot, the edit of a recorded Sell, and the cash credit.
#include <gtest/gtest.h>

#include "document/portfolio_sale.h"
#include "document/string_table.h"
#include "portfolio_fixture.h"

namespace {

// Enters sales through RecordSale and checks which lots they draw from, what the journal records
// and how the cash changes. Sell() evaluates the typed texts, builds the entry and passes it on
// with the scripted choosers, so a test mostly sets up lots and answers and then looks at the
// outcome. Later tests fill in CSaleEntry themselves, because an edit also names a lot and a
// transaction. Cancelled or refused sales are checked against a State() copy taken beforehand.
class SaleTest : public PortfolioTest {
protected:
    ESaleResult Sell(const char* shares, const char* price, const char* commission,
                     bool shortSale = false) {
        CSaleEntry e;
        // The kind and the shortSale flag must agree: only the short-sale kind accepts negative
        // shares such as "-100".
        e.values = EvaluateEntry(shares, price, commission,
                                 shortSale ? EEntryKind::kShortSale : EEntryKind::kSale);
        e.commissionText = commission;
        e.date = Local(2024, 2, 20);
        e.shortSale = shortSale;
        return RecordSale(doc, *stock, e, &lots, &cash);
    }
};

// The basis is the purchase price of the lot that the shares came from.
struct SellRow {
    double shares, basis, commission;
};
// Each answer is an index into the lots offered at that question, not into the security's own
// list; the two differ once a lot is used up or a short lot is left out.
struct SaleCase {
    const char* name;
    std::vector<double> lotShares;  // bought at 10, 12, 14, ...
    const char* shares;
    std::vector<int> answers;
    std::vector<size_t> offered;  // how many lots each question offered
    std::vector<SellRow> sells;
    std::vector<double> left;
};

class SaleTable : public SaleTest, public ::testing::WithParamInterface<SaleCase> {};

TEST_P(SaleTable, SellsFromTheChosenLots) {
    const SaleCase& c = GetParam();
    std::vector<int64_t> stamps;
    double price = 10;
    // Each lot costs 2 more than the one before, so the basis of a Sell shows which lot was used.
    for (double s : c.lotShares) {
        stamps.push_back(AddLot(s, price)->m_tEntry);
        price += 2;
    }
    CStockInfo* account = AddCash("@CASH", 0);
    lots.m_answers.assign(c.answers.begin(), c.answers.end());
    frame.m_tTick = Local(2024, 3, 2, 9);
    ASSERT_EQ(Sell(c.shares, "15", "10"), ESaleResult::kDone);

    // A question is asked only while more than one long lot could supply the rest. With two lots
    // there is one question, and the second lot follows without asking.
    ASSERT_EQ(lots.m_offers.size(), c.offered.size());
    for (size_t i = 0; i < c.offered.size(); ++i)
        EXPECT_EQ(lots.m_offers[i].size(), c.offered[i]) << "question " << i;
    const auto journal = Journal();
    ASSERT_EQ(journal.size(), c.sells.size());
    double sold = 0;
    for (size_t i = 0; i < journal.size(); ++i) {
        EXPECT_EQ(journal[i]->m_nKind, kTransSell);
        // A small tolerance is needed because taking shares off in steps leaves rounding, as in
        // the 0.1 and 0.2 case.
        EXPECT_NEAR(journal[i]->m_dShares, c.sells[i].shares, 1e-12);
        EXPECT_DOUBLE_EQ(journal[i]->m_dBasis, c.sells[i].basis);
        EXPECT_DOUBLE_EQ(journal[i]->m_dPrice, 15);
        EXPECT_DOUBLE_EQ(journal[i]->m_dCommission, c.sells[i].commission);
        sold += journal[i]->m_dShares;
    }
    ASSERT_EQ(stock->m_purchases.size(), c.left.size());
    for (size_t i = 0; i < c.left.size(); ++i)
        EXPECT_NEAR(stock->m_purchases[i]->m_dShares, c.left[i], 1e-12);
    // Partly sold lots keep their stamps, and so their link to their Buy.
    for (const auto& lot : stock->m_purchases)
        EXPECT_NE(std::find(stamps.begin(), stamps.end(), lot->m_tEntry), stamps.end());
    // The commission of 10 comes off once for the whole sale, however many Sells it was divided
    // into.
    EXPECT_DOUBLE_EQ(account->m_dPrice, sold * 15 - 10);
}

// In AskedUntilPlaced answer 0 takes the lot bought at 10, leaving those at 12 and 14 on offer.
// Answer 1 is then the lot at 14, and the last 50 come from the lot at 12 without a question. In
// ShortLotsAreNotOffered the short lot drops out of the offer, so answer 1 means the third lot, at
// 14; the remaining 80 come from the first, which keeps 20.
INSTANTIATE_TEST_SUITE_P(
    Table, SaleTable,
    ::testing::Values(
        SaleCase{"FirstLotFirst", {100, 100}, "150", {0}, {2}, {{100, 10, 10}, {50, 12, 0}}, {50}},
        SaleCase{"SecondLotFirst", {100, 100}, "150", {1}, {2}, {{100, 12, 10}, {50, 10, 0}}, {50}},
        SaleCase{"OnlyLotNeedsNoQuestion", {100}, "100", {}, {}, {{100, 10, 10}}, {}},
        SaleCase{"PartOfOneLot", {100, 100, 100}, "30", {2}, {3}, {{30, 14, 10}}, {100, 100, 70}},
        // Short lots are neither offered nor counted as held shares.
        SaleCase{"ShortLotsAreNotOffered",
                 {100, -50, 100},
                 "180",
                 {1},
                 {2},
                 {{100, 14, 10}, {80, 10, 0}},
                 {20, -50}},
        // 0.1 + 0.2 is 0.30000000000000004; selling 0.3 leaves no lot of 5e-17.
        SaleCase{"NoGhostLot", {0.1, 0.2}, "0.3", {0}, {2}, {{0.1, 10, 10}, {0.2, 12, 0}}, {}},
        SaleCase{"AskedUntilPlaced",
                 {100, 100, 100},
                 "250",
                 {0, 1},
                 {3, 2},
                 {{100, 10, 10}, {100, 14, 0}, {50, 12, 0}},
                 {50}}),
    [](const auto& info) { return std::string(info.param.name); });

// The script 0, -1 matters most: one lot is already chosen when the user cancels, so the choices
// have to be complete before the first lot or journal entry is changed.
TEST_F(SaleTest, CancelAtAnyLotChoiceChangesNothing) {
    AddLot(100, 10);
    AddLot(100, 12);
    AddLot(100, 14);
    AddCash("@CASH", 0);
    const CPortfolioState before = State();
    // The last script answers 7 when three lots are offered; an index out of range counts as
    // Cancel.
    for (std::deque<int> script :
         {std::deque<int>{-1}, std::deque<int>{0, -1}, std::deque<int>{7}}) {
        lots.m_answers = script;
        lots.m_offers.clear();
        EXPECT_EQ(Sell("250", "15", "10"), ESaleResult::kCancelled);
        EXPECT_EQ(State(), before);
    }
    // Not even a notice may go out for a cancelled sale, or views would refresh for nothing.
    EXPECT_TRUE(observer.m_calls.empty());
}

// The long lots hold 200; the short 50 neither lowers that limit nor raises it.
TEST_F(SaleTest, MoreThanTheLongLotsHoldIsRefusedWith524) {
    AddLot(100, 10);
    AddLot(-50, 10);
    AddLot(100, 12);
    const CPortfolioState before = State();
    // Just a millionth of a share too many is still refused, so any rounding allowance in the
    // comparison has to be smaller than that.
    EXPECT_EQ(Sell("200.000001", "15", "0"), ESaleResult::kTooManyShares);
    EXPECT_EQ(State(), before);
    ASSERT_EQ(frame.m_questions.size(), 1u);
    EXPECT_EQ(frame.m_questions[0], "Can not sell more shares than are held");
    EXPECT_EQ(frame.m_styles[0], kMbOk | kMbIconWarning);
    // The count is checked before the first lot question, so the user does not choose lots for a
    // sale that cannot go through.
    EXPECT_TRUE(lots.m_offers.empty());
}

// No answer is scripted for the two accounts, so the choice is cancelled. The lot is already gone
// by then and stays gone; only the credit is dropped.
TEST_F(SaleTest, CancelledCashChoiceKeepsTheSale) {
    AddLot(100, 10);
    CStockInfo* a = AddCash("@A", 0);
    AddCash("@B", 0);
    EXPECT_EQ(Sell("100", "15", "0"), ESaleResult::kDone);
    EXPECT_EQ(cash.m_offers.size(), 1u);
    EXPECT_TRUE(stock->m_purchases.empty());
    EXPECT_DOUBLE_EQ(a->m_dPrice, 0);
}

// The lot stores a short position as negative shares, while its Short transaction stores the count
// as positive, whichever sign was typed.
TEST_F(SaleTest, ShortSaleRecordsAShortLotEitherSign) {
    CStockInfo* account = AddCash("@CASH", 1000);
    ASSERT_EQ(Sell("-100", "5", "10", true), ESaleResult::kDone);
    ASSERT_EQ(Sell("100", "5", "600", true), ESaleResult::kDone);
    ASSERT_EQ(stock->m_purchases.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const CPurchaseRecord& lot = *stock->m_purchases[i];
        EXPECT_DOUBLE_EQ(lot.m_dShares, -100);
        // The two sales match in date, shares and price, so only their stamps tell which
        // transaction belongs to which lot.
        const CTransaction* t = doc.FindTransactionAt("ACME", kTransShort, lot);
        ASSERT_NE(t, nullptr);
        EXPECT_DOUBLE_EQ(t->m_dShares, 100);
        EXPECT_DOUBLE_EQ(t->m_dPrice, 5);
    }
    EXPECT_NE(stock->m_purchases[0]->m_tEntry, stock->m_purchases[1]->m_tEntry);
    // 490 in, then a commission above the proceeds: 100 out.
    EXPECT_DOUBLE_EQ(account->m_dPrice, 1000 + 490 - 100);
    EXPECT_EQ(frame.m_settings.m_strCommission, "600");
}

// An edit of a short lot must rewrite the lot and its transaction in place, keeping the stamp that
// links them.
TEST_F(SaleTest, EditingAShortLotChangesItAndItsShortInPlace) {
    CStockInfo* account = AddCash("@CASH", 1000);
    ASSERT_EQ(Sell("100", "5", "0", true), ESaleResult::kDone);  // +500
    CPurchaseRecord* lot = stock->m_purchases[0].get();
    CTransaction* shortSale = doc.FindTransactionAt("ACME", kTransShort, *lot);
    const int64_t stamp = lot->m_tEntry;
    // Differs from the "0" typed below, so the last check can tell that an edit does not replace
    // the remembered commission.
    frame.m_settings.m_strCommission = "1%";

    CSaleEntry e;
    e.values = EvaluateEntry("-80", "6", "0", EEntryKind::kShortSale);
    e.commissionText = "0";
    e.date = Local(2024, 2, 25);
    e.shortSale = true;
    e.lot = lot;
    // The page looks up a Sell for the lot and finds none; the short's own is found.
    e.transaction = doc.FindTransactionAt("ACME", kTransSell, *lot);
    ASSERT_EQ(RecordSale(doc, *stock, e, &lots, &cash), ESaleResult::kDone);
    ASSERT_EQ(stock->m_purchases.size(), 1u);
    EXPECT_DOUBLE_EQ(lot->m_dShares, -80);
    EXPECT_DOUBLE_EQ(lot->m_dPrice, 6);
    EXPECT_EQ(lot->m_tEntry, stamp);
    ASSERT_EQ(doc.GetTransactionCount(), 1);
    // The same object as before the edit, so pointers to the transaction held elsewhere stay good.
    EXPECT_EQ(doc.GetTransaction(0), shortSale);
    EXPECT_DOUBLE_EQ(shortSale->m_dShares, 80);
    EXPECT_EQ(shortSale->m_tDate, Local(2024, 2, 25));
    // Cash moves by the change in proceeds alone: 80 x 6 = 480 instead of 100 x 5 = 500, so 1500
    // becomes 1480.
    EXPECT_DOUBLE_EQ(account->m_dPrice, 1000 + 480);  // proceeds 500 became 480
    EXPECT_EQ(frame.m_settings.m_strCommission, "1%");
}

TEST_F(SaleTest, EditingASaleChangesOnlyThatSellAndTheCashByTheDifference) {
    CStockInfo* account = AddCash("@CASH", 0);
    AddLot(100, 10);
    ASSERT_EQ(Sell("60", "15", "10"), ESaleResult::kDone);  // +890
    CTransaction* sale = doc.GetTransaction(0);
    // This record is not one of the security's lots. It only carries the price the sold shares
    // were bought at, which the edited Sell must keep as its basis.
    CPurchaseRecord basis;
    basis.m_dPrice = 10;
    const CPortfolioState lotsBefore = State();

    CSaleEntry e;
    e.values = EvaluateEntry("60", "16", "5", EEntryKind::kSale);
    e.date = Local(2024, 2, 21);
    // Marks the edit of a recorded Sell: the transaction is changed and no lots are chosen or
    // reduced again.
    e.editSale = true;
    e.lot = &basis;
    e.transaction = sale;
    ASSERT_EQ(RecordSale(doc, *stock, e, &lots, &cash), ESaleResult::kDone);
    EXPECT_EQ(doc.GetTransactionCount(), 1);
    EXPECT_DOUBLE_EQ(sale->m_dPrice, 16);
    EXPECT_DOUBLE_EQ(sale->m_dCommission, 5);
    EXPECT_DOUBLE_EQ(sale->m_dBasis, 10);
    EXPECT_EQ(sale->m_nKind, kTransSell);
    ASSERT_EQ(stock->m_purchases.size(), 1u);
    // Still the 40 shares left by the first sale; taking 60 off again would not even be possible.
    EXPECT_DOUBLE_EQ(stock->m_purchases[0]->m_dShares, 40);
    EXPECT_EQ(std::get<0>(State().lots[0]), std::get<0>(lotsBefore.lots[0]));
    // The first sale brought 60 x 15 - 10 = 890 and the edited one brings 60 x 16 - 5 = 955, so 65
    // is added.
    EXPECT_DOUBLE_EQ(account->m_dPrice, 890 + (955 - 890));
    // Short is not offered in this mode.
    e.shortSale = true;
    EXPECT_EQ(RecordSale(doc, *stock, e, &lots, &cash), ESaleResult::kInvalid);
}

}  // namespace
