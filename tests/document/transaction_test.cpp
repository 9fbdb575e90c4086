/*
 * Checks a transaction's own arithmetic and texts first, then the document's journal of
 * transactions. The early tests build bare transactions and compare gain, copied lot figures and
 * column texts with worked numbers, the texts also depending on settings held by a fake frame. The
 * journal tests run on a real document built over such a frame, whose tick time and settings the
 * test sets directly. Lots and transactions are tied together by symbol, kind and entry time, so
 * much of the later code is about entry times staying unique and storable.
 */
#include "document/transaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "document/doc_test_support.h"
#include "document/ledgerwick_doc.h"
#include "document/parse_helpers.h"
#include "fakes/fake_frame.h"

namespace {

// Sets the kind and the figures only; a test that needs a date, symbol or entry time fills it in
// afterwards. The caller owns the result until it moves it into a document.
std::unique_ptr<CTransaction> Make(int32_t kind, double shares, double price, double basis = 0,
                                   double commission = 0) {
    auto t = std::make_unique<CTransaction>();
    t->m_nKind = kind;
    t->m_dShares = shares;
    t->m_dPrice = price;
    t->m_dBasis = basis;
    t->m_dCommission = commission;
    return t;
}

TEST(TransactionKind, Names) {
    // The index is the kind, so kinds 1 to 8 have names, while 0 and 9 stand just outside the
    // range at either end and give an empty text.
    const char* names[] = {"",         "Buy",      "Sell",    "Short",    "Split",
                           "Dividend", "Interest", "Deposit", "Withdraw", ""};
    for (int kind = 0; kind <= 9; ++kind)
        EXPECT_STREQ(GetTransactionKindName(kind), names[kind]);
    EXPECT_STREQ(GetTransactionKindName(-1), "");
}

// A sale gains shares * (price - basis) - commission: 100 * (12 - 10) - 5 = 195. A buy with a
// basis covers a short, so the difference is turned round: 100 * (10 - 8) - 5 = 195. With a basis
// of 0 the same buy is a plain purchase and gains nothing, not even a negative commission.
TEST(Transaction, GainByKind) {
    struct Case {
        int32_t kind;
        double shares, price, basis, commission, gain;
    };
    const Case cases[] = {
        {kTransSell, 100, 12, 10, 5, 195},    // a sale over its basis
        {kTransSell, 100, 8, 10, 5, -205},    // a loss
        {kTransBuy, 100, 8, 10, 5, 195},      // covering a short sold at 10
        {kTransBuy, 100, 8, 0, 5, 0},         // a plain purchase
        {kTransDividend, 0, 25, 0, 0, 25},    // the amount
        {kTransInterest, 0, 3.5, 0, 0, 3.5},  //
        {kTransShort, 100, 10, 0, 5, 0},      //
        {kTransSplit, 2, 1, 0, 0, 0},         //
        {kTransDeposit, 0, 500, 0, 0, 0},     //
        {kTransWithdraw, 0, 500, 0, 0, 0},    //
    };
    for (const Case& c : cases) {
        const auto t = Make(c.kind, c.shares, c.price, c.basis, c.commission);
        EXPECT_DOUBLE_EQ(t->GetGain(), c.gain) << GetTransactionKindName(c.kind);
    }
}

// The lot's -50 shares arrive as 50, since a transaction tells a short by its kind and not by a
// sign. Symbol and entry time are not taken over, so a caller that wants the lot found again must
// set them itself.
TEST(Transaction, InitFromPurchaseTakesTheLotsFiguresOnly) {
    CPurchaseRecord lot;
    lot.m_dShares = -50;
    lot.m_dPrice = 20;
    lot.m_dCommission = 7;
    lot.m_tDate = Local(1997, 5, 3);
    lot.m_tEntry = 12345;
    CTransaction t;
    t.m_strSymbol = "KEEP";
    t.InitFromPurchase(lot);
    EXPECT_EQ(t.m_tDate, lot.m_tDate);
    EXPECT_EQ(t.m_dShares, 50);
    EXPECT_EQ(t.m_dPrice, 20);
    EXPECT_EQ(t.m_dCommission, 7);
    EXPECT_EQ(t.m_strSymbol, "KEEP");
    EXPECT_EQ(t.m_tEntry, 0);
}

// ---- Column texts -----------------------------------------------------------------

struct TextCase {
    const char* what;
    int32_t kind;
    double shares, price, basis, commission;
    // Goes into the frame's m_nShowZero; 0 turns a zero amount into an empty text.
    int showZero;
    const char* gain;
    const char* percent;
};

// Cases are named by what they show, blanks as "_".
void PrintTo(const TextCase& c, std::ostream* os) {
    // googletest finds this overload through the namespace of TextCase, so the two must stay in
    // the same one. "deposit shown" prints as "deposit_shown".
    for (const char* p = c.what; *p; ++p)
        *os << (*p == ' ' ? '_' : *p);
}

class TransactionTexts : public ::testing::TestWithParam<TextCase> {};

// The percentage relates the gain to shares * basis, with the commission left out of the cost: 195
// / (100 * 10) gives 19.50. In the "big" case 1,000,000 over a cost of 10,000 gives 10,000.00.
TEST_P(TransactionTexts, GainColumns) {
    const TextCase& c = GetParam();
    CFakeFrame frame;
    frame.m_settings.m_nShowZero = c.showZero;
    const auto t = Make(c.kind, c.shares, c.price, c.basis, c.commission);
    EXPECT_EQ(t->GetColumnText(kTransColGain, frame), c.gain);
    EXPECT_EQ(t->GetColumnText(kTransColGainPercent, frame), c.percent);
}

// A dividend's percentage is empty even with zeros shown, while a deposit's is "0.00". An empty
// percentage can therefore mean that none applies, whatever the zero setting says.
INSTANTIATE_TEST_SUITE_P(
    Table, TransactionTexts,
    ::testing::Values(TextCase{"sale", kTransSell, 100, 12, 10, 5, 1, "195.00", "19.50"},
                      TextCase{"cover", kTransBuy, 100, 8, 10, 5, 0, "195.00", "19.50"},
                      TextCase{"loss", kTransSell, 100, 8, 10, 5, 0, "-205.00", "-20.50"},
                      TextCase{"dividend", kTransDividend, 0, 25, 0, 0, 1, "25.00", ""},
                      TextCase{"interest", kTransInterest, 0, 25, 0, 0, 0, "25.00", ""},
                      TextCase{"deposit shown", kTransDeposit, 0, 500, 0, 0, 1, "0.00", "0.00"},
                      TextCase{"deposit hidden", kTransDeposit, 0, 500, 0, 0, 0, "", ""},
                      // A sale without a basis has a gain but no cost to relate it to.
                      TextCase{"no basis", kTransSell, 100, 12, 0, 5, 1, "1,195.00", ""},
                      TextCase{"big", kTransSell, 1000, 1010, 10, 0, 1, "1,000,000.00",
                               "10,000.00"}));

// Shares, basis and price follow the precision setting of 4, but the commission keeps two
// decimals. Columns 0 and 10 lie outside the known ones and give an empty text.
TEST(Transaction, OtherColumnTexts) {
    CFakeFrame frame;
    frame.m_settings.m_nFractions = 0;  // transaction numbers never show fractions
    frame.m_settings.m_nPrecision = 4;
    auto t = Make(kTransBuy, 1500, 12.5, 0, 9.95);
    t->m_tDate = Local(2024, 5, 6);
    t->m_strSymbol = "IBM";
    EXPECT_EQ(t->GetColumnText(kTransColDate, frame), "05/06/24");
    EXPECT_EQ(t->GetColumnText(kTransColSymbol, frame), "IBM");
    EXPECT_EQ(t->GetColumnText(kTransColType, frame), "Buy");
    EXPECT_EQ(t->GetColumnText(kTransColShares, frame), "1,500.0000");
    EXPECT_EQ(t->GetColumnText(kTransColBasis, frame), "0.0000");
    EXPECT_EQ(t->GetColumnText(kTransColPrice, frame), "12.5000");
    EXPECT_EQ(t->GetColumnText(kTransColCommission, frame), "9.95");
    EXPECT_EQ(t->GetColumnText(0, frame), "");
    EXPECT_EQ(t->GetColumnText(10, frame), "");
    // The same transaction is read again after the settings change, so the texts must be made from
    // the frame's current settings at each call.
    frame.m_settings.m_nShowZero = 0;
    frame.m_settings.m_nThousands = 0;
    EXPECT_EQ(t->GetColumnText(kTransColBasis, frame), "");
    EXPECT_EQ(t->GetColumnText(kTransColShares, frame), "1500.0000");
}

// ---- The document's journal -------------------------------------------------------

class JournalTest : public ::testing::Test {
protected:
    // The raw pointer is taken before the move, because the unique_ptr is null afterwards. The
    // document owns the transaction from then on, and the pointer serves only while the journal
    // holds it.
    CTransaction* AddOn(int64_t date, const std::string& symbol = "IBM", int32_t kind = kTransBuy) {
        auto t = Make(kind, 1, 1);
        t->m_tDate = date;
        t->m_strSymbol = symbol;
        CTransaction* p = t.get();
        doc.AddTransaction(std::move(t));
        return p;
    }

    // Declared before the document, which is built on it and must be destroyed first.
    CFakeFrame frame;
    CLedgerwickDoc doc{frame};
};

TEST_F(JournalTest, TransactionsStayInDateOrderAndEqualDatesInArrivalOrder) {
    CTransaction* may3a = AddOn(Local(1997, 5, 3));
    CTransaction* may1 = AddOn(Local(1997, 5, 1));
    CTransaction* may3b = AddOn(Local(1997, 5, 3));
    CTransaction* may2 = AddOn(Local(1997, 5, 2));
    EXPECT_TRUE(doc.IsModified());
    // The two of May 3 were added first and third and keep that order, while the earlier days move
    // in front of them.
    const std::vector<CTransaction*> expected = {may1, may2, may3a, may3b};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(doc.GetTransaction(i), expected[i]) << i;
        EXPECT_EQ(doc.IndexOfTransaction(expected[i]), i);
    }
    EXPECT_EQ(doc.GetTransaction(4), nullptr);
    EXPECT_EQ(doc.GetTransaction(-1), nullptr);
    // A null transaction is ignored and leaves the count at 4.
    doc.AddTransaction(nullptr);
    EXPECT_EQ(doc.GetTransactionCount(), 4);
}

TEST_F(JournalTest, RemoveTransactionLeavesTheModifiedFlagToItsCaller) {
    CTransaction* t = AddOn(Local(1997, 5, 3));
    CTransaction stranger;
    // Adding has set the flag, so it is cleared here; otherwise the last check could not tell
    // whether removing sets it.
    doc.SetModifiedFlag(false);
    EXPECT_FALSE(doc.RemoveTransaction(&stranger));
    EXPECT_TRUE(doc.RemoveTransaction(t));
    EXPECT_FALSE(doc.RemoveTransaction(t));
    EXPECT_EQ(doc.GetTransactionCount(), 0);
    EXPECT_FALSE(doc.IsModified());
}

// The result is a journal index, or -1 when nothing matches. Symbols are compared with case, so
// "IBM" does not find the "ibm" split of May 4. On May 5 the buy at index 2 is passed over and the
// split at index 3 is found.
TEST_F(JournalTest, FindTransactionOnDayMatchesSymbolKindAndLocalDay) {
    AddOn(Local(1997, 5, 3, 0, 0), "IBM", kTransSplit);
    AddOn(Local(1997, 5, 4), "ibm", kTransSplit);
    AddOn(Local(1997, 5, 5), "IBM", kTransBuy);
    AddOn(Local(1997, 5, 5), "IBM", kTransSplit);
    EXPECT_EQ(doc.FindTransactionOnDay("IBM", kTransSplit, Local(1997, 5, 3, 23, 59)), 0);
    EXPECT_EQ(doc.FindTransactionOnDay("IBM", kTransSplit, Local(1997, 5, 4, 12, 0)), -1);
    EXPECT_EQ(doc.FindTransactionOnDay("ibm", kTransSplit, Local(1997, 5, 4, 12, 0)), 1);
    EXPECT_EQ(doc.FindTransactionOnDay("IBM", kTransSplit, Local(1997, 5, 5, 8, 0)), 3);
    EXPECT_EQ(doc.FindTransactionOnDay("IBM", kTransSell, Local(1997, 5, 5)), -1);
    // The day the clocks go forward is 23 hours long and still one day.
    AddOn(Local(2024, 3, 10), "DST", kTransSplit);
    EXPECT_EQ(doc.FindTransactionOnDay("DST", kTransSplit, Local(2024, 3, 10, 23, 30)), 4);
    // Where the clocks change that night, 24 hours from midnight reach 01:00 on March 11. A day
    // counted as 86400 seconds would wrongly take in this 00:30.
    EXPECT_EQ(doc.FindTransactionOnDay("DST", kTransSplit, Local(2024, 3, 11, 0, 30)), -1);
}

// Both transactions share symbol, date and entry time, so only the kind separates them. The lot is
// found without its date being set, which shows that the entry time carries the link.
TEST_F(JournalTest, FindTransactionAtFindsTheLotsTransaction) {
    CTransaction* buy = AddOn(Local(1997, 5, 3));
    buy->m_tEntry = 1000;
    CTransaction* shortSale = AddOn(Local(1997, 5, 3), "IBM", kTransShort);
    shortSale->m_tEntry = 1000;
    CPurchaseRecord lot;
    lot.m_tEntry = 1000;
    EXPECT_EQ(doc.FindTransactionAt("IBM", kTransBuy, lot), buy);
    EXPECT_EQ(doc.FindTransactionAt("IBM", kTransShort, lot), shortSale);
    EXPECT_EQ(doc.FindTransactionAt("MSFT", kTransBuy, lot), nullptr);
    lot.m_tEntry = 1001;
    EXPECT_EQ(doc.FindTransactionAt("IBM", kTransBuy, lot), nullptr);
}

// While the tick stands at 5000, each call goes one further; once the tick has passed the times
// given, it is used as it is.
TEST_F(JournalTest, EntryTimesAreUniqueWithinOneTick) {
    frame.m_tTick = 5000;
    EXPECT_EQ(doc.NewEntryTime(), 5000);
    EXPECT_EQ(doc.NewEntryTime(), 5001);
    EXPECT_EQ(doc.NewEntryTime(), 5002);
    frame.m_tTick = 9000;
    EXPECT_EQ(doc.NewEntryTime(), 9000);
    // An entry time already in the document is never handed out again.
    auto t = Make(kTransBuy, 1, 1);
    t->m_tEntry = 9500;
    doc.AddTransaction(std::move(t));
    EXPECT_EQ(doc.NewEntryTime(), 9501);
}

// Entry times are stored in 32 bits, 0xFFFFFFFF meaning none: a stored "none" never
// pushes later times past the field, and no time the field cannot hold is handed out.
TEST_F(JournalTest, EntryTimesStayInsideTheStoredField) {
    constexpr int64_t kNone = 0xFFFFFFFF;
    // The highest usable entry time, one below the value that means none.
    constexpr int64_t kTop = 0xFFFFFFFE;
    struct Case {
        const char* what;
        int64_t tick;
        // Entry times added to the document, in this order, before the first new one is asked for.
        std::vector<int64_t> stored;
        std::vector<int64_t> given;
    };
    // In the second case 5000 is free and 5001 is taken, so 5002 follows. In the third the tick
    // does not fit and the top value is taken, so the times count down from the one below it.
    const Case cases[] = {
        {"a stored none", 5000, {kNone}, {5000, 5001, 5002}},
        {"the top value stored", 5000, {kTop, 5001}, {5000, 5002, 5003}},
        {"a tick past the field", kNone + 10, {kTop}, {kTop - 1, kTop - 2, kTop - 3}},
    };
    // Each case has its own frame and document, so times handed out in one cannot shift the next.
    for (const auto& c : cases) {
        CFakeFrame caseFrame;
        caseFrame.m_tTick = c.tick;
        CLedgerwickDoc caseDoc(caseFrame);
        for (int64_t entry : c.stored) {
            auto t = Make(kTransBuy, 1, 1);
            t->m_tEntry = entry;
            caseDoc.AddTransaction(std::move(t));
        }
        std::vector<int64_t> given;
        for (size_t i = 0; i < c.given.size(); ++i)
            given.push_back(caseDoc.NewEntryTime());
        EXPECT_EQ(given, c.given) << c.what;
    }
}

TEST_F(JournalTest, ConvertPurchaseRecordsGivesEachLotItsOwnTransaction) {
    frame.m_tTick = Local(2024, 5, 6, 10, 0);
    // These pointers are used after further symbols are added, so adding one must not move the
    // existing ones.
    CStockInfo* ibm = doc.GetSymbol(doc.AddSymbol("IBM"));
    CStockInfo* msft = doc.GetSymbol(doc.AddSymbol("MSFT"));
    CStockInfo* cash = doc.GetSymbol(doc.AddSymbol("@BANK"));
    // The record is appended to the stock, which then owns it; negative shares make it a short.
    const auto lot = [](CStockInfo* s, double shares, int64_t date, int64_t entry) {
        auto p = std::make_unique<CPurchaseRecord>();
        p->m_dShares = shares;
        p->m_dPrice = 10;
        p->m_dCommission = 1;
        p->m_tDate = date;
        p->m_tEntry = entry;
        s->m_purchases.push_back(std::move(p));
    };
    lot(ibm, 100, Local(1997, 5, 3), 700);
    lot(ibm, -50, Local(1997, 5, 1), 700);  // shares its entry time with the lot before
    lot(msft, 10, Local(1997, 5, 2), 0);    // has none
    lot(msft, 20, Local(1997, 5, 4), 800);
    lot(cash, 1000, Local(1997, 5, 1), 900);

    doc.ConvertPurchaseRecords();
    // Five lots give four transactions, as the cash lot is skipped. By date they are the IBM short
    // of May 1, MSFT of May 2, IBM of May 3 and MSFT of May 4.
    ASSERT_EQ(doc.GetTransactionCount(), 4);
    const CTransaction* t0 = doc.GetTransaction(0);
    EXPECT_EQ(t0->m_nKind, kTransShort);
    EXPECT_EQ(t0->m_dShares, 50);
    EXPECT_EQ(t0->m_strSymbol, "IBM");
    EXPECT_EQ(doc.GetTransaction(1)->m_strSymbol, "MSFT");
    EXPECT_EQ(doc.GetTransaction(2)->m_nKind, kTransBuy);
    EXPECT_EQ(doc.GetTransaction(2)->m_dShares, 100);
    // A basis here would make the purchase count as the covering of a short and give it a gain.
    EXPECT_EQ(doc.GetTransaction(2)->m_dBasis, 0);
    EXPECT_EQ(doc.GetTransaction(2)->m_dCommission, 1);

    // Every lot finds its own transaction, and no two lots share an entry time.
    std::vector<int64_t> entries;
    // Collects the entry times stock by stock: IBM's 100 and -50, then MSFT's 10 and 20. The
    // indexes checked below rely on this order.
    for (CStockInfo* s : {ibm, msft}) {
        for (const auto& p : s->m_purchases) {
            const int32_t kind = p->m_dShares < 0 ? kTransShort : kTransBuy;
            const CTransaction* t = doc.FindTransactionAt(s->m_strSymbol, kind, *p);
            // Must end the test on failure, because the next lines read through the pointer.
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->m_tDate, p->m_tDate);
            EXPECT_EQ(std::fabs(p->m_dShares), t->m_dShares);
            entries.push_back(p->m_tEntry);
        }
    }
    EXPECT_EQ(entries[0], 700);  // a lot that had its own keeps it
    EXPECT_EQ(entries[3], 800);
    EXPECT_NE(entries[1], 0);
    EXPECT_NE(entries[2], 0);
    // Sorting puts equal times side by side for adjacent_find, and has to come after the checks by
    // index.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(std::adjacent_find(entries.begin(), entries.end()), entries.end());
    EXPECT_EQ(cash->m_purchases.front()->m_tEntry, 900);  // cash lots make no transaction
}

}  // namespace
