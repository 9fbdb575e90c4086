// The entry rules: commission forms, validity and totals of typed numbers, the dates a
// stored time can hold, and the cash accounts' debits, credits, entries and values.
#include <gtest/gtest.h>

#include <limits>

#include "document/portfolio_entry.h"
#include "document/string_table.h"
#include "portfolio_fixture.h"

namespace {

// Feeds typed share, price and commission texts through EvaluateEntry and FormatEntry, converts
// days to stored times and back, and drives the cash-account functions on a live document. Each
// table row pairs typed text with its expected outcome, and the parameterized test formats the
// same result it has just evaluated, so values and texts are checked as one chain. The cash tests
// run on PortfolioTest, whose scripted chooser names the account. Where an entry must be refused,
// balances or a State() copy taken beforehand show that nothing moved.
struct EntryCase {
    const char* shares;
    const char* price;
    const char* commission;
    EEntryKind kind;
    bool valid;
    double amount;
    double total;
    const char* otherForm;
    const char* totalText;
};

// Needs no document: the values come from the typed text, and only the formatting asks the frame
// for its settings.
class EntryValues : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryValues, ValidityTotalsAndTexts) {
    const EntryCase& c = GetParam();
    CFakeFrame frame;
    // Three decimals and no thousands separators fix the expected texts, which is why the row
    // typed as "1,000" shares at 10 totals "10000.000" and not "10,000.000".
    frame.m_settings.m_nPrecision = 3;
    frame.m_settings.m_nThousands = 0;
    CStockInfo stock("ACME");
    const CEntryValues v = EvaluateEntry(c.shares, c.price, c.commission, c.kind);
    EXPECT_EQ(v.valid, c.valid);
    const CEntryTexts texts = FormatEntry(v, stock, frame);
    EXPECT_EQ(texts.total, c.totalText);
    // An invalid row checks just the flag and the "Invalid" total; its zeros and empty otherForm
    // are fillers that are not compared.
    if (!c.valid)
        return;
    // The charge is the commission in money whichever way it was typed. 2% of 100 x 10 is 20,
    // which a purchase adds (1020); 1% of 200 x 5 is 10, which a sale takes off (990).
    EXPECT_DOUBLE_EQ(v.charge.amount, c.amount);
    EXPECT_DOUBLE_EQ(v.total, c.total);
    EXPECT_EQ(texts.otherForm, c.otherForm);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EntryValues,
    ::testing::Values(
        // A percentage shows its amount beside it; an amount shows its percentage.
        EntryCase{"100", "10", "2%", EEntryKind::kPurchase, true, 20, 1020, "20.000", "1020.000"},
        EntryCase{"100", "10", " 2% ", EEntryKind::kPurchase, true, 20, 1020, "20.000", "1020.000"},
        EntryCase{"100", "10", "9.95", EEntryKind::kPurchase, true, 9.95, 1009.95, "0.995%",
                  "1009.950"},
        // "%" alone is no percentage: the number does not parse.
        EntryCase{"100", "10", "%", EEntryKind::kPurchase, false, 0, 0, "", "Invalid"},
        EntryCase{"0", "10", "0", EEntryKind::kPurchase, false, 0, 0, "", "Invalid"},
        EntryCase{"0.0000000001", "10", "0", EEntryKind::kPurchase, false, 0, 0, "", "Invalid"},
        EntryCase{"100", "-1", "0", EEntryKind::kPurchase, false, 0, 0, "", "Invalid"},
        EntryCase{"100", "10", "-1", EEntryKind::kPurchase, false, 0, 0, "", "Invalid"},
        EntryCase{"abc", "10", "0", EEntryKind::kPurchase, false, 0, 0, "", "Invalid"},
        EntryCase{"-100", "10", "0", EEntryKind::kPurchase, false, 0, 0, "", "Invalid"},
        // Thousands separators as the formatter writes them read back.
        EntryCase{"1,000", "10", "0", EEntryKind::kPurchase, true, 0, 10000, "0.000%", "10000.000"},
        EntryCase{"200", "5", "1%", EEntryKind::kSale, true, 10, 990, "10.000", "990.000"},
        EntryCase{"-100", "5", "0", EEntryKind::kSale, false, 0, 0, "", "Invalid"},
        // A short sale takes either sign; its net is the commission less the proceeds.
        EntryCase{"-100", "5", "10", EEntryKind::kShortSale, true, 10, -490, "2.000%", "-490.000"},
        EntryCase{"100", "5", "10", EEntryKind::kShortSale, true, 10, -490, "2.000%", "-490.000"},
        EntryCase{"0", "5", "10", EEntryKind::kShortSale, false, 0, 0, "", "Invalid"}));

// Covers leap days, short months, a thirteenth month and both ends of the range. 6 and 8 February
// 2106 lie on either side of 2106-02-07 06:28:15 UTC, where an unsigned 32-bit count of seconds
// ends.
TEST(EntryDates, OnlyDatesAStoredTimeCanHold) {
    struct Case {
        int y, m, d;
        bool ok;
    } cases[] = {{2024, 2, 29, true}, {2023, 2, 29, false},  {2024, 4, 31, false},
                 {1970, 1, 1, true},  {1969, 12, 31, false}, {1899, 12, 30, false},
                 {2106, 2, 6, true},  {2106, 2, 8, false},   {2020, 13, 1, false}};
    for (const Case& c : cases) {
        // The -5 is a marker: a refused date must leave the caller's variable as it was, which the
        // else branch checks.
        int64_t t = -5;
        EXPECT_EQ(EntryDateToTime(c.y, c.m, c.d, t), c.ok) << c.y << "-" << c.m << "-" << c.d;
        if (c.ok) {
            EXPECT_EQ(t, Local(c.y, c.m, c.d));
            int y = 0, m = 0, d = 0;
            // Reading the time back must give the same day, so the two conversions have to agree
            // on local time; a UTC reading on one side could shift the day.
            ASSERT_TRUE(TimeToEntryDate(t, y, m, d));
            EXPECT_EQ(std::tie(y, m, d), std::tie(c.y, c.m, c.d));
        } else {
            EXPECT_EQ(t, -5);
        }
    }
}

TEST(EntryTexts, LotChoiceAndNumbersReadBack) {
    CFakeFrame frame;
    frame.m_settings.m_nPrecision = 2;
    frame.m_settings.m_nShowZero = 0;
    CStockInfo stock("ACME");
    CPurchaseRecord lot;
    lot.m_dShares = 100;
    lot.m_dPrice = 12.5;
    lot.m_tDate = Local(2003, 7, 4);
    // The lot chooser's line: two-digit month, day and year, then shares and price with the
    // frame's two decimals.
    EXPECT_EQ(FormatLotChoice(lot, stock, frame), "07/04/03 (100.00 @ 12.50)");
    // Zero would show as nothing; the entry texts show "0" so they parse again.
    EXPECT_EQ(FormatEntryPrice(0, stock, frame), "0");
    EXPECT_EQ(FormatEntryShares(0, stock, frame), "0");
    frame.m_settings.m_nFractions = 0;  // fractions on: shares still in decimals
    EXPECT_EQ(FormatEntryShares(12.5, stock, frame), "12.50");
    // Only the price follows the fraction setting. The text still reads back as a number:
    // SetSecurityValue takes "12 1/2" as 12.5 in a later test.
    EXPECT_EQ(FormatEntryPrice(12.5, stock, frame), "12 1/2");
}

// ---- Cash accounts --------------------------------------------------------------

TEST_F(PortfolioTest, DebitAndCreditPickTheOnlyAccountOrAsk) {
    EXPECT_EQ(DebitCashAccount(doc, 100, &cash), nullptr);  // no account: nothing
    // With a single account there is no choice to make, so it is debited without a question: 1000
    // - 100 = 900.
    CStockInfo* b = AddCash("@B", 1000);
    EXPECT_EQ(DebitCashAccount(doc, 100, &cash), b);
    EXPECT_TRUE(cash.m_offers.empty());
    EXPECT_DOUBLE_EQ(b->m_dPrice, 900);
    // Added after @B, so the offer of @A before @B below comes from sorting and not from the order
    // of creation.
    CStockInfo* a = AddCash("@A", 50);
    // An empty lot, so that the credit has one to update: 900 + 25 = 925 must appear both as the
    // account's price and as the lot's price.
    b->m_purchases.push_back(std::make_unique<CPurchaseRecord>());
    cash.m_answer = "@B";
    EXPECT_EQ(CreditCashSymbol(doc, 25, &cash), b);
    ASSERT_EQ(cash.m_offers.size(), 1u);
    EXPECT_EQ(cash.m_offers[0], (std::vector<std::string>{"@A", "@B"}));  // sorted
    EXPECT_DOUBLE_EQ(b->m_dPrice, 925);
    EXPECT_DOUBLE_EQ(b->m_purchases[0]->m_dPrice, 925);  // the lot holds the balance
    EXPECT_EQ(observer.m_calls.back().hint, kHintRow);
    EXPECT_EQ(HintStock(observer.m_calls.back().object), b);
    // Cancel (or an unknown answer) picks none; a zero amount asks nothing.
    cash.m_answer = "";
    EXPECT_EQ(DebitCashAccount(doc, 10, &cash), nullptr);
    cash.m_answer = "@C";
    EXPECT_EQ(DebitCashAccount(doc, 10, &cash), nullptr);
    EXPECT_EQ(DebitCashAccount(doc, 0, &cash), nullptr);
    EXPECT_EQ(DebitCashAccount(doc, std::numeric_limits<double>::quiet_NaN(), &cash), nullptr);
    // The credit, the cancelled debit and the unknown "@C" each asked once. The zero and NaN
    // amounts add no offer, so the amount is tested before the chooser is called.
    EXPECT_EQ(cash.m_offers.size(), 3u);
    EXPECT_DOUBLE_EQ(a->m_dPrice, 50);
    EXPECT_DOUBLE_EQ(b->m_dPrice, 925);
}

// The kind gives the sign, not the typed text: a dividend adds its amount and a withdrawal takes
// it off. The balance may go below zero, here to 100 + 25 - 1000.5 = -875.5.
TEST_F(PortfolioTest, CashEntriesRecordOnlyAmountsThatParse) {
    CStockInfo* account = AddCash("@CASH", 100);
    const int64_t day = Local(2024, 2, 10);
    EXPECT_TRUE(RecordCashEntry(doc, *account, kTransDividend, "25", day));
    EXPECT_TRUE(RecordCashEntry(doc, *account, kTransWithdraw, "1,000.50", day));
    EXPECT_DOUBLE_EQ(account->m_dPrice, 100 + 25 - 1000.5);
    ASSERT_EQ(doc.GetTransactionCount(), 2);
    EXPECT_EQ(doc.GetTransaction(0)->m_nKind, kTransDividend);
    EXPECT_DOUBLE_EQ(doc.GetTransaction(0)->m_dPrice, 25);
    EXPECT_EQ(doc.GetTransaction(0)->m_tDate, day);
    // Both entries carry the same day and the test does not move the clock between them, yet their
    // entry stamps must differ, since stamps tell entries apart.
    EXPECT_NE(doc.GetTransaction(0)->m_tEntry, doc.GetTransaction(1)->m_tEntry);
    // Taken after the two good entries, so the comparison covers an existing journal as well as
    // the balance.
    const CPortfolioState before = State();
    EXPECT_FALSE(RecordCashEntry(doc, *account, kTransDeposit, "", day));
    EXPECT_FALSE(RecordCashEntry(doc, *account, kTransInterest, "abc", day));
    // Here the text parses, but a Buy is not a cash entry, so the kind alone causes the refusal.
    EXPECT_FALSE(RecordCashEntry(doc, *account, kTransBuy, "5", day));
    EXPECT_EQ(State(), before);
}

// A cash account keeps its value twice, as its price and as a lot of one share at that price, so
// shares times price gives the balance. An ordinary security gets the new price and no lot.
TEST_F(PortfolioTest, SetValueSetsPriceAndTheCashLot) {
    CStockInfo* account = AddCash("@CASH", 100);
    EXPECT_TRUE(SetSecurityValue(doc, *account, "2,500.25"));
    // AddCash made no lot, so setting the value has to create it.
    ASSERT_EQ(account->m_purchases.size(), 1u);
    EXPECT_DOUBLE_EQ(account->m_purchases[0]->m_dPrice, 2500.25);
    EXPECT_DOUBLE_EQ(account->m_purchases[0]->m_dShares, 1);
    EXPECT_TRUE(SetSecurityValue(doc, *stock, "12 1/2"));
    EXPECT_DOUBLE_EQ(stock->m_dPrice, 12.5);
    EXPECT_TRUE(stock->m_purchases.empty());
    // Text that does not parse returns false and leaves the earlier 12.5 in place.
    EXPECT_FALSE(SetSecurityValue(doc, *stock, "n/a"));
    EXPECT_DOUBLE_EQ(stock->m_dPrice, 12.5);
    EXPECT_TRUE(doc.IsModified());
}

}  // namespace
