// The transaction list model against a small journal: rows in date order with the
// totals of the realised gains, what each hint changes, sorting by every column with
// the totals row last, moved columns, deletes, and a document that replaces its
// profiles.
#include <gtest/gtest.h>

#include "fakes/make_transaction.h"

#include "document/stock_info.h"
#include "listviews/list_test_support.h"
#include "listviews/transaction_list_model.h"

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kMay1 = 1714521600;  // 2024-05-01 00:00 UTC

class TransactionListModelTest : public ::testing::Test {
protected:
    TransactionListModelTest() {
        frame.m_settings.m_nShowZero = 0;
        buy = Add(kMay1 + 2 * kDay, "ibm", kTransBuy, 100, 10, 0, 5);
        deposit = Add(kMay1, "@CASH", kTransDeposit, 1, 1000);
        doc.SetModifiedFlag(false);
        model.SelectColumnProfile();
        model.OnUpdate(nullptr, kHintRebuildAll, {});
        recorder.Clear();
    }
    CTransaction* Add(int64_t date, const std::string& symbol, int32_t kind, double shares,
                      double price, double basis = 0, double commission = 0) {
        auto t = MakeTransaction(date, symbol, kind, shares, price, basis, commission);
        CTransaction* p = t.get();
        doc.AddTransaction(std::move(t));
        return p;
    }
    // Adds to the journal and tells the views, as the portfolio entries do.
    CTransaction* Record(int64_t date, const std::string& symbol, int32_t kind, double shares,
                         double price, double basis = 0, double commission = 0) {
        CTransaction* t = Add(date, symbol, kind, shares, price, basis, commission);
        doc.UpdateAllViews(nullptr, kHintTransaction, t);
        return t;
    }
    int Col(int id) const { return model.GetListColumn(id); }
    std::string Cell(int row, int id) const {
        return model.GetCellText(row, Col(id)).toStdString();
    }
    std::vector<std::string> Column(int id) const {
        std::vector<std::string> out;
        for (int r = 0; r < model.rowCount(); ++r)
            out.push_back(Cell(r, id));
        return out;
    }
    CColumnProfile& Profile() { return *model.Profile(); }

    CFakeFrame frame;
    CLedgerwickDoc doc{frame};
    CTransaction* buy;
    CTransaction* deposit;
    CTransactionListModel model{doc};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    CModelRecorder recorder{model};
};

}  // namespace

TEST_F(TransactionListModelTest, DefaultColumnsRowsInDateOrderAndNoTotalsWithoutGains) {
    EXPECT_EQ(model.GetColumnIds(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    const std::vector<std::string> captions = {"Date",  "Symbol", "Type",       "Shares",
                                               "Basis", "Price",  "Commission", "$ Gain"};
    for (int c = 0; c < model.columnCount(); ++c)
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString().toStdString(), captions[c]);
    ASSERT_NE(doc.FindProfile("TransactionView"), nullptr);
    // "% Gain" is in the profile but hidden.
    EXPECT_GE(Profile().FindById(kTransColGainPercent), 0);
    EXPECT_EQ(Col(kTransColGainPercent), -1);
    EXPECT_EQ(model.data(model.index(0, Col(kTransColDate)), Qt::TextAlignmentRole).toInt() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(model.data(model.index(0, Col(kTransColSymbol)), Qt::TextAlignmentRole).toInt() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);

    // Journal order (by date), no totals row: nothing has a realised gain yet.
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(Column(kTransColSymbol), (std::vector<std::string>{"@CASH", "ibm"}));
    EXPECT_EQ(Cell(0, kTransColDate), CStockInfo::FormatDate(kMay1));
    EXPECT_EQ(Cell(1, kTransColType), "Buy");
    EXPECT_EQ(Cell(1, kTransColShares), buy->GetColumnText(kTransColShares, frame));
    EXPECT_EQ(Cell(1, kTransColCommission), "5.00");
    EXPECT_EQ(Cell(0, kTransColGain), "");
    EXPECT_EQ(model.FindItemByData(nullptr), -1);
    EXPECT_EQ(model.FindItemByData(buy), 1);
    EXPECT_EQ(model.GetTransaction(1), buy);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(TransactionListModelTest, FirstGainAddsTheTotalsRowAndEveryGainSumsIntoIt) {
    // A sale of 100 at 12 over a basis of 10 with 5 commission gains 195.
    CTransaction* sell = Record(kMay1 + 5 * kDay, "IBM", kTransSell, 100, 12, 10, 5);
    EXPECT_EQ(recorder.inserted, 2);  // the sale's row and the totals row
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.FindItemByData(nullptr), 3);
    EXPECT_EQ(Cell(3, kTransColSymbol), "=TOTAL");
    EXPECT_EQ(Cell(3, kTransColGain), "195.00");
    EXPECT_EQ(Cell(3, kTransColDate), "");
    EXPECT_EQ(Cell(3, kTransColType), "");
    EXPECT_EQ(Cell(model.FindItemByData(sell), kTransColGain), "195.00");

    // A dividend of 25 adds its amount; a large total gets its thousands separator.
    Record(kMay1 + 6 * kDay, "IBM", kTransDividend, 1, 25);
    EXPECT_EQ(Cell(model.FindItemByData(nullptr), kTransColGain), "220.00");
    EXPECT_DOUBLE_EQ(model.GetTotalGain(), 220);
    Record(kMay1 + 7 * kDay, "IBM", kTransSell, 1000, 20, 10);
    EXPECT_EQ(Cell(model.FindItemByData(nullptr), kTransColGain), "10,220.00");
    // The totals row stays last.
    EXPECT_EQ(model.FindItemByData(nullptr), model.rowCount() - 1);
}

TEST_F(TransactionListModelTest, HiddenSymbolOrGainColumnsLeaveTheTotalsRowBlank) {
    Add(kMay1 + 5 * kDay, "IBM", kTransSell, 100, 12, 10, 5);
    struct Case {
        int hidden;
        std::string label, gain;
    };
    for (const Case& c :
         std::vector<Case>{{kTransColSymbol, "", "195.00"}, {kTransColGain, "=TOTAL", ""}}) {
        CColumnProfile& p = Profile();
        for (auto& col : p.m_columns)
            col->m_bVisible = col->m_nFieldId != kTransColGainPercent;
        p.SetColumnVisible(p.FindById(c.hidden), false);
        model.RebuildColumns();
        const int totals = model.FindItemByData(nullptr);
        ASSERT_GE(totals, 0) << c.hidden;
        EXPECT_EQ(Col(c.hidden), -1);
        std::string label, gain;
        for (int col = 0; col < model.columnCount(); ++col) {
            const std::string text = model.GetCellText(totals, col).toStdString();
            if (text == "=TOTAL")
                label = text;
            else if (!text.empty())
                gain = text;
        }
        EXPECT_EQ(label, c.label) << c.hidden;
        EXPECT_EQ(gain, c.gain) << c.hidden;
    }
}

TEST_F(TransactionListModelTest, HintsAndWorkCopiesThatAreNeverListed) {
    struct Case {
        const char* what;
        uint32_t hint;
        CHintObject object;
        int resets, inserted, removed;
    };
    CStockInfo stock("IBM");
    // A transaction outside the journal, as the entry dialogs' work copies are.
    CTransaction workCopy = *buy;
    const std::vector<Case> cases = {
        {"a security's row", kHintRow, &stock, 0, 0, 0},
        {"a security's totals", kHintRowAndTotals, &stock, 0, 0, 0},
        {"a transaction without the transaction bit", kHintRow, buy, 0, 0, 0},
        {"a transaction not in the document", kHintTransaction, &workCopy, 0, 0, 0},
        {"the selection", kHintSelectionChanged, &stock, 0, 0, 0},
        {"a rebuild", kHintRebuildAll, {}, 1, 0, 0},
        {"any hint without an object", kHintTotals, {}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        recorder.Clear();
        const int before = model.GetTotalsComputations();
        doc.UpdateAllViews(nullptr, c.hint, c.object);
        EXPECT_EQ(recorder.resets, c.resets) << c.what;
        EXPECT_EQ(recorder.inserted, c.inserted) << c.what;
        EXPECT_EQ(recorder.removed, c.removed) << c.what;
        EXPECT_EQ(model.rowCount(), 2) << c.what;
        EXPECT_EQ(model.FindItemByData(&workCopy), -1) << c.what;
        // A rebuild sums the gains once, not once per transaction.
        if (c.resets) {
            EXPECT_EQ(model.GetTotalsComputations(), before + 1) << c.what;
        }
    }

    // A changed transaction: its row is refreshed in place.
    buy->m_dCommission = 7;
    recorder.Clear();
    doc.UpdateAllViews(nullptr, kHintTransaction, buy);
    EXPECT_EQ(recorder.inserted, 0);
    EXPECT_EQ(recorder.changed, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(Cell(1, kTransColCommission), "7.00");

    // A transaction the document dropped loses its row without being read.
    std::unique_ptr<CTransaction> kept = MakeTransaction(kMay1, "X", kTransBuy, 1, 1);
    CTransaction* held = kept.get();
    doc.AddTransaction(std::move(kept));
    doc.UpdateAllViews(nullptr, kHintTransaction, held);
    ASSERT_EQ(model.rowCount(), 3);
    doc.RemoveTransaction(held);
    doc.UpdateAllViews(nullptr, kHintTransaction, held);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.FindItemByData(held), -1);
}

TEST_F(TransactionListModelTest, SortsByEveryColumnWithTheTotalsRowLastBothWays) {
    Add(kMay1 + 1 * kDay, "msft", kTransShort, 50, 30, 0, 1);
    Add(kMay1 + 3 * kDay, "IBM", kTransSell, 40, 12, 10, 2);  // gain 78, 19.50 %
    Add(kMay1 + 4 * kDay, "Aapl", kTransSell, 10, 5, 10);     // gain -50, -50 %
    Add(kMay1 + 5 * kDay, "IBM", kTransDividend, 1, 25);      // gain 25, % key 0
    struct Case {
        int id;
        bool ascending;
        std::vector<std::string> symbols;  // the totals row last
    };
    const std::vector<Case> cases = {
        {kTransColDate, true, {"@CASH", "msft", "ibm", "IBM", "Aapl", "IBM", "=TOTAL"}},
        {kTransColDate, false, {"IBM", "Aapl", "IBM", "ibm", "msft", "@CASH", "=TOTAL"}},
        // ASCII letters fold; equal symbols keep their order.
        {kTransColSymbol, true, {"@CASH", "Aapl", "ibm", "IBM", "IBM", "msft", "=TOTAL"}},
        // Buy, Sell, Short, Dividend, Deposit by kind number.
        {kTransColType, true, {"ibm", "IBM", "Aapl", "msft", "IBM", "@CASH", "=TOTAL"}},
        // Equal keys keep the journal's order.
        {kTransColGain, true, {"Aapl", "@CASH", "msft", "ibm", "IBM", "IBM", "=TOTAL"}},
        {kTransColGain, false, {"IBM", "IBM", "@CASH", "msft", "ibm", "Aapl", "=TOTAL"}},
        {kTransColGainPercent, true, {"Aapl", "@CASH", "msft", "ibm", "IBM", "IBM", "=TOTAL"}},
        {kTransColShares, true, {"@CASH", "IBM", "Aapl", "IBM", "msft", "ibm", "=TOTAL"}},
        {kTransColCommission, false, {"ibm", "IBM", "msft", "@CASH", "Aapl", "IBM", "=TOTAL"}},
    };
    for (const Case& c : cases) {
        Profile().m_nSortColumn = c.id;
        Profile().m_bSortAscending = c.ascending;
        // A rebuild lists the journal's order, then sorts.
        model.OnUpdate(nullptr, kHintRebuildAll, {});
        EXPECT_EQ(Column(kTransColSymbol), c.symbols) << c.id << (c.ascending ? " up" : " down");
        // Rows are still found by their transaction after the move.
        for (int r = 0; r + 1 < model.rowCount(); ++r)
            EXPECT_EQ(model.FindItemByData(model.GetTransaction(r)), r);
    }
    // Sorting never changes the journal's order.
    EXPECT_EQ(doc.GetTransaction(0), deposit);
}

TEST_F(TransactionListModelTest, CompareItemsTable) {
    const auto a = MakeTransaction(kMay1, "abc", kTransBuy, 10, 5, 2);
    const auto b = MakeTransaction(kMay1 + kDay, "ABD", kTransSell, 10, 5, 0);
    const uint32_t down = CTransactionListModel::kSortDescending;
    struct Case {
        uint32_t key;
        const CTransaction *x, *y;
        int sign;
    };
    const std::vector<Case> cases = {
        {kTransColDate, a.get(), b.get(), -1},
        {kTransColDate | down, a.get(), b.get(), 1},
        {kTransColSymbol, a.get(), b.get(), -1},
        {kTransColType, b.get(), a.get(), 1},
        {kTransColBasis, a.get(), b.get(), 1},
        {kTransColPrice, a.get(), b.get(), 0},
        {kTransColGainPercent, a.get(), b.get(), -1},  // -150 % against 0 (no basis)
        {99, a.get(), b.get(), 0},
        // The totals row (null) is last whatever the direction.
        {kTransColDate, nullptr, a.get(), 1},
        {kTransColDate | down, nullptr, a.get(), 1},
        {kTransColDate | down, a.get(), nullptr, -1},
    };
    for (const Case& c : cases) {
        const int r = CTransactionListModel::CompareItems(c.x, c.y, c.key);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << std::hex << c.key;
    }
}

TEST_F(TransactionListModelTest, SetSortColumnTogglesAndMarksTheDocumentModified) {
    std::vector<std::pair<int, bool>> arrows;
    QObject::connect(&model, &CTransactionListModel::sortIndicatorChanged,
                     [&arrows](int column, bool up) { arrows.emplace_back(column, up); });
    model.SetSortColumn(kTransColSymbol);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(Profile().m_nSortColumn, kTransColSymbol);
    EXPECT_TRUE(model.IsSortAscending());
    model.SetSortColumn(kTransColSymbol);
    EXPECT_FALSE(model.IsSortAscending());
    EXPECT_EQ(Column(kTransColSymbol), (std::vector<std::string>{"ibm", "@CASH"}));
    EXPECT_EQ(arrows.back(), (std::pair<int, bool>{Col(kTransColSymbol), false}));
    // A hidden sort column sorts without an arrow.
    model.SetSortColumn(kTransColGainPercent);
    EXPECT_EQ(arrows.back().first, -1);
    // A transaction added with the re-sort bit is put in its place.
    Profile().m_nSortColumn = kTransColSymbol;
    Profile().m_bSortAscending = 1;
    model.SortItems();
    CTransaction* t = Add(kMay1, "ZZZ", kTransBuy, 1, 1);
    doc.UpdateAllViews(nullptr, kHintTransaction | kHintResort, t);
    EXPECT_EQ(Column(kTransColSymbol), (std::vector<std::string>{"@CASH", "ibm", "ZZZ"}));
    CTransaction* first = Add(kMay1, "AAA", kTransBuy, 1, 1);
    doc.UpdateAllViews(nullptr, kHintTransaction | kHintResort, first);
    EXPECT_EQ(model.GetTransaction(1), first);
}

TEST_F(TransactionListModelTest, MovedColumnsKeepTheirTextsAndTheProfileFollows) {
    // Date (first) dropped behind Symbol: every date stays with its transaction.
    ASSERT_TRUE(model.OnColumnMoved(0, 2));
    EXPECT_EQ(model.GetColumnIds(), (std::vector<int>{2, 1, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Cell(1, kTransColDate), CStockInfo::FormatDate(buy->m_tDate));
    EXPECT_EQ(Cell(1, kTransColSymbol), "ibm");
    EXPECT_EQ(Profile().GetColumn(0)->m_nFieldId, kTransColSymbol);
    EXPECT_EQ(Profile().GetListColumn(kTransColDate), 1);
    EXPECT_TRUE(doc.IsModified());
    // A column dropped in front of the first one.
    ASSERT_TRUE(model.OnColumnMoved(7, 0));
    EXPECT_EQ(model.GetColumnIds(), (std::vector<int>{8, 2, 1, 3, 4, 5, 6, 7}));
    // Dropped on itself or next to itself: nothing moves.
    EXPECT_FALSE(model.OnColumnMoved(3, 3));
    EXPECT_FALSE(model.OnColumnMoved(3, 4));
    EXPECT_FALSE(model.OnColumnMoved(-1, 2));
    // The new order comes back from the profile.
    model.RebuildColumns();
    EXPECT_EQ(model.GetColumnIds(), (std::vector<int>{8, 2, 1, 3, 4, 5, 6, 7}));
}

TEST_F(TransactionListModelTest, DeleteRemovesRowsAndTotalsFollow) {
    CTransaction* sell = Record(kMay1 + 5 * kDay, "IBM", kTransSell, 100, 12, 10, 5);
    CTransaction stranger;
    ASSERT_EQ(model.rowCount(), 4);
    doc.SetModifiedFlag(false);
    EXPECT_EQ(model.DeleteTransactions({sell, &stranger, buy}), 2);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetTransactionCount(), 1);
    // The only gain went: no totals row.
    EXPECT_EQ(Column(kTransColSymbol), (std::vector<std::string>{"@CASH"}));
    EXPECT_EQ(model.FindItemByData(nullptr), -1);
}

TEST_F(TransactionListModelTest, AnEmptiedOrReopenedDocumentShowsItsOwnProfile) {
    Profile().SetColumnVisible(Profile().FindById(kTransColType), false);
    model.RebuildColumns();
    ASSERT_EQ(Col(kTransColType), -1);
    // A new document: its profiles and transactions went before the hint.
    doc.OnNewDocument();
    EXPECT_EQ(model.rowCount(), 0);
    ASSERT_NE(doc.FindProfile("TransactionView"), nullptr);
    EXPECT_EQ(model.GetColumnIds(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    Record(kMay1, "IBM", kTransBuy, 1, 2);
    EXPECT_EQ(model.rowCount(), 1);
}
