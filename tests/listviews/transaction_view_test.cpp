// The transaction list view offscreen: which entry dialog each kind of transaction
// opens and on what (a recorder answers in place of the modal dialogs), that work
// copies of securities and lots are never listed, the new-entry and delete commands,
// the Sort popup, heading clicks and drags, and that labels are never edited.
#include <gtest/gtest.h>

#include "fakes/make_transaction.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include "document/purchase_record.h"
#include "document/string_table.h"
#include "listviews/header_ctrl_ex.h"
#include "listviews/list_test_support.h"
#include "listviews/transaction_view.h"

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kMay1 = 1714521600;

// What one dialog call was given, with what the lists showed while it was open.
struct CEntryCall {
    bool sale = false;
    CStockInfo* stock = nullptr;
    bool stockInDocument = false;
    double stockPrice = 0;
    CPurchaseRecord* lot = nullptr;
    bool lotOfStock = false;
    double lotPrice = 0, lotShares = 0, lotCommission = 0;
    int64_t lotDate = 0;
    CTransaction* transaction = nullptr;
    bool edit = false;
    int rowsDuring = 0;
};

class CRecordingEntries : public ITransactionEntries {
public:
    int Purchase(QWidget*, CLedgerwickDoc& doc, CStockInfo& stock, CPurchaseRecord* lot,
                 CTransaction* t, bool edit) override {
        return Record(false, doc, stock, lot, t, edit);
    }
    int Sale(QWidget*, CLedgerwickDoc& doc, CStockInfo& stock, CPurchaseRecord* lot,
             CTransaction* t, bool edit) override {
        return Record(true, doc, stock, lot, t, edit);
    }
    int Record(bool sale, CLedgerwickDoc& doc, CStockInfo& stock, CPurchaseRecord* lot,
               CTransaction* t, bool edit) {
        CEntryCall c;
        c.sale = sale;
        c.stock = &stock;
        c.stockInDocument = doc.IndexOfSymbol(&stock) >= 0;
        c.stockPrice = stock.m_dPrice;
        c.lot = lot;
        for (const auto& held : stock.m_purchases)
            c.lotOfStock |= held.get() == lot;
        if (lot) {
            c.lotPrice = lot->m_dPrice;
            c.lotShares = lot->m_dShares;
            c.lotCommission = lot->m_dCommission;
            c.lotDate = lot->m_tDate;
        }
        c.transaction = t;
        c.edit = edit;
        // The dialogs tell the views about what they edit, work copies included.
        doc.UpdateAllViews(nullptr, kHintRowAndTotals, &stock);
        CTransaction copy = t ? *t : CTransaction();
        doc.UpdateAllViews(nullptr, kHintTransaction, &copy);
        if (t)
            doc.UpdateAllViews(nullptr, kHintTransaction, t);
        c.rowsDuring = rows ? rows() : 0;
        calls.push_back(c);
        return answer;
    }
    std::vector<CEntryCall> calls;
    std::function<int()> rows;
    int answer = kIdCancel;
};

class TransactionViewTest : public ::testing::Test, public CListFixture {
protected:
    TransactionViewTest() {
        frame.m_settings.m_nShowZero = 0;
        // MSFT's lot (10 at 25) came from this Buy: the same entry stamp.
        msft->m_purchases.front()->m_tEntry = 500;
        msft->m_purchases.front()->m_tDate = kMay1;
        buy = Add(kMay1, "MSFT", kTransBuy, 10, 26, 0, 7, 500);
        sell = Add(kMay1 + kDay, "MSFT", kTransSell, 4, 30, 25, 1, 600);
        orphan = Add(kMay1 + 2 * kDay, "GONE", kTransBuy, 5, 8, 6, 2, 700);
        dividend = Add(kMay1 + 3 * kDay, "MSFT", kTransDividend, 1, 12, 0, 0, 800);
        doc.SetModifiedFlag(false);
        entries.rows = [this] { return view.GetModel().rowCount(); };
        view.resize(700, 300);
        view.OnInitialUpdate();
        view.show();
        QApplication::setActiveWindow(&view);
        view.setFocus();
        doc.AddObserver(&observer);
    }
    ~TransactionViewTest() override { doc.RemoveObserver(&observer); }
    CTransaction* Add(int64_t date, const std::string& symbol, int32_t kind, double shares,
                      double price, double basis, double commission, int64_t entry) {
        auto t = MakeTransaction(date, symbol, kind, shares, price, basis, commission, entry);
        CTransaction* p = t.get();
        doc.AddTransaction(std::move(t));
        return p;
    }
    int RowOf(const CTransaction* t) { return view.GetModel().FindItemByData(t); }
    void Select(std::initializer_list<const CTransaction*> ts) {
        view.clearSelection();
        for (const CTransaction* t : ts)
            view.selectionModel()->select(view.GetModel().index(RowOf(t), 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QPoint CellPoint(int row, int column) {
        return view.visualRect(view.GetModel().index(row, column)).center();
    }
    void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                   Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // Press on a heading, move to a point, release there.
    void DragHeading(int section, QPoint to) {
        CHeaderCtrlEx& header = view.GetHeader();
        QWidget* w = header.viewport();
        const QPoint from(header.sectionViewportPosition(section) + header.sectionSize(section) / 2,
                          header.height() / 2);
        SendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        SendMouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        SendMouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        SendMouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    CRecordingEntries entries;
    CRecordingObserver observer;
    CTransaction *buy, *sell, *orphan, *dividend;
    CTransactionView view{doc, &entries};
};

}  // namespace

TEST_F(TransactionViewTest, EachKindOpensItsDialogOnTheRightSecurityAndLot) {
    const int rows = view.GetModel().rowCount();
    ASSERT_EQ(rows, 5);  // four transactions and the totals row

    // A Buy edits its own lot, at the price the transaction paid.
    view.EditTransaction(RowOf(buy));
    ASSERT_EQ(entries.calls.size(), 1u);
    CEntryCall c = entries.calls.back();
    EXPECT_FALSE(c.sale);
    EXPECT_EQ(c.stock, msft);
    EXPECT_TRUE(c.lotOfStock);
    EXPECT_DOUBLE_EQ(c.lotPrice, 26);
    EXPECT_EQ(c.transaction, buy);
    EXPECT_TRUE(c.edit);

    // A Sell is edited against its basis on a work copy of a lot, and the security's
    // own lot keeps its price.
    view.EditTransaction(RowOf(sell));
    ASSERT_EQ(entries.calls.size(), 2u);
    c = entries.calls.back();
    EXPECT_TRUE(c.sale);
    EXPECT_EQ(c.stock, msft);
    EXPECT_FALSE(c.lotOfStock);
    EXPECT_DOUBLE_EQ(c.lotPrice, 25);
    EXPECT_DOUBLE_EQ(c.lotShares, 4);
    EXPECT_DOUBLE_EQ(c.lotCommission, 1);
    EXPECT_EQ(c.lotDate, sell->m_tDate);
    EXPECT_EQ(c.transaction, sell);
    EXPECT_TRUE(c.edit);
    EXPECT_DOUBLE_EQ(msft->m_purchases.front()->m_dPrice, 26);

    // A Buy of a security the document lacks: a work copy priced at the basis,
    // never listed while the dialog is open.
    view.EditTransaction(RowOf(orphan));
    ASSERT_EQ(entries.calls.size(), 3u);
    c = entries.calls.back();
    EXPECT_FALSE(c.stockInDocument);
    EXPECT_DOUBLE_EQ(c.stockPrice, 6);
    EXPECT_FALSE(c.lotOfStock);
    EXPECT_DOUBLE_EQ(c.lotShares, 5);
    EXPECT_DOUBLE_EQ(c.lotPrice, 8);
    EXPECT_EQ(doc.GetSymbolCount(), 5);

    // Other kinds and the totals row open nothing.
    view.EditTransaction(RowOf(dividend));
    view.EditTransaction(RowOf(nullptr));
    EXPECT_EQ(entries.calls.size(), 3u);
    for (const CEntryCall& call : entries.calls)
        EXPECT_EQ(call.rowsDuring, rows);
    EXPECT_EQ(view.GetModel().rowCount(), rows);
}

TEST_F(TransactionViewTest, ASaleWhoseStampMatchesALotLeavesThatLotsPriceAlone) {
    sell->m_tEntry = 500;
    sell->m_dBasis = 20;
    view.EditTransaction(RowOf(sell));
    ASSERT_EQ(entries.calls.size(), 1u);
    EXPECT_TRUE(entries.calls[0].lotOfStock);
    EXPECT_DOUBLE_EQ(entries.calls[0].lotPrice, 20);
    EXPECT_DOUBLE_EQ(msft->m_purchases.front()->m_dPrice, 25);
}

TEST_F(TransactionViewTest, DoubleClickAndReturnEditTheOneSelectedTransaction) {
    const QPoint at = CellPoint(RowOf(sell), 1);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(entries.calls.size(), 1u);
    EXPECT_EQ(entries.calls[0].transaction, sell);
    Select({buy});
    QTest::keyClick(&view, Qt::Key_Return);
    ASSERT_EQ(entries.calls.size(), 2u);
    EXPECT_EQ(entries.calls[1].transaction, buy);
    // Two rows selected: nothing opens.
    Select({buy, sell});
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(entries.calls.size(), 2u);
    // A click on a selected row's label opens no editor.
    Select({buy});
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, CellPoint(RowOf(buy), 0));
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    EXPECT_EQ(view.GetEditor(), nullptr);
}

TEST_F(TransactionViewTest, NewEntriesNeedOneTransactionOfAListedSecurity) {
    Select({orphan});
    EXPECT_FALSE(view.CanEnterEntry());
    Select({buy, sell});
    EXPECT_FALSE(view.CanEnterEntry());
    Select({sell});
    ASSERT_TRUE(view.CanEnterEntry());

    // Cancelled: nothing told.
    view.OnEnterPurchase();
    ASSERT_EQ(entries.calls.size(), 1u);
    EXPECT_EQ(entries.calls[0].lot, nullptr);
    EXPECT_EQ(entries.calls[0].transaction, nullptr);
    EXPECT_FALSE(entries.calls[0].edit);
    observer.m_calls.clear();
    // OK: the views hear of the whole row and the totals of that security.
    entries.answer = kIdOk;
    view.OnEnterSale();
    ASSERT_EQ(entries.calls.size(), 2u);
    EXPECT_TRUE(entries.calls[1].sale);
    EXPECT_EQ(entries.calls[1].stock, msft);
    ASSERT_FALSE(observer.m_calls.empty());
    EXPECT_EQ(observer.m_calls.back().hint, kHintRowAndTotals);
    EXPECT_EQ(HintStock(observer.m_calls.back().object), msft);
}

TEST_F(TransactionViewTest, DeleteAsksThenRemovesTheSelectedTransactions) {
    Select({buy, nullptr, dividend});
    frame.m_answers = {kIdNo};
    view.OnDeleteTransactions();
    ASSERT_EQ(frame.m_questions.size(), 1u);
    EXPECT_EQ(frame.m_questions[0], LoadStringId(IDS_CONFIRM_DELETE_TRANSACTIONS));
    EXPECT_EQ(frame.m_styles[0], kMbYesNo | kMbIconQuestion);
    EXPECT_EQ(doc.GetTransactionCount(), 4);
    frame.m_answers = {kIdYes};
    view.OnDeleteTransactions();
    EXPECT_EQ(doc.GetTransactionCount(), 2);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(RowOf(buy), -1);
    EXPECT_EQ(RowOf(dividend), -1);
    // The sale still gains: the totals row stays, with its sum.
    const int totals = RowOf(nullptr);
    ASSERT_GE(totals, 0);
    EXPECT_EQ(view.GetModel().GetCellText(totals, view.GetModel().GetListColumn(kTransColGain)),
              "7.00");
}

TEST_F(TransactionViewTest, SortPopupHeadingClicksAndDrags) {
    QMenu popup;
    popup.addAction("&Ascending");
    popup.addSeparator();
    popup.addAction("by Stale");
    view.GetModel().SetSortColumn(kTransColSymbol);
    view.BuildSortMenu(&popup);
    QStringList texts;
    QAction* byType = nullptr;
    for (QAction* a : popup.actions()) {
        texts << a->text();
        if (a->text() == "by Type")
            byType = a;
        if (a->text() == "by Symbol") {
            EXPECT_TRUE(a->isChecked());
        }
    }
    EXPECT_EQ(texts, (QStringList{"&Ascending", "", "by Date", "by Symbol", "by Type", "by Shares",
                                  "by Basis", "by Price", "by Commission", "by $ Gain"}));
    ASSERT_NE(byType, nullptr);
    EXPECT_EQ(byType->data().toInt(), 33000 + kTransColType);
    byType->trigger();
    EXPECT_EQ(view.GetModel().GetSortColumnId(), kTransColType);
    EXPECT_EQ(view.GetHeader().GetSortColumn(), view.GetModel().GetListColumn(kTransColType));
    // Built again, the popup does not grow.
    view.BuildSortMenu(&popup);
    EXPECT_EQ(popup.actions().size(), 10);

    // A heading click sorts by that column, a second one reverses.
    emit view.GetHeader().columnClicked(view.GetModel().GetListColumn(kTransColGain));
    EXPECT_EQ(view.GetModel().GetSortColumnId(), kTransColGain);
    emit view.GetHeader().columnClicked(view.GetModel().GetListColumn(kTransColGain));
    EXPECT_FALSE(view.GetModel().IsSortAscending());
    EXPECT_EQ(RowOf(nullptr), view.GetModel().rowCount() - 1);
}

TEST_F(TransactionViewTest, WidthsGoIntoTheProfileWhenTheListCloses) {
    CColumnProfile* profile = doc.FindProfile("TransactionView");
    ASSERT_NE(profile, nullptr);
    const int date = profile->FindById(kTransColDate);
    const int stored = profile->GetColumn(date)->m_nWidth;
    // A new profile's columns are at least the table's widths and fit their headings.
    EXPECT_GE(stored, 60);
    const int commission = view.GetModel().GetListColumn(kTransColCommission);
    EXPECT_GE(view.GetHeader().sectionSize(commission),
              view.GetHeader().fontMetrics().horizontalAdvance("Commission"));
    EXPECT_EQ(view.GetHeader().sectionSize(view.GetModel().GetListColumn(kTransColDate)), stored);
    view.GetHeader().resizeSection(view.GetModel().GetListColumn(kTransColDate), stored + 30);
    EXPECT_EQ(profile->GetColumn(date)->m_nWidth, stored);
    {
        CTransactionView second(doc, &entries);
        second.OnInitialUpdate();
        second.GetHeader().resizeSection(0, 120);
    }
    EXPECT_EQ(profile->GetColumn(date)->m_nWidth, 120);
}

TEST_F(TransactionViewTest, TheFirstColumnCanBeDraggedAndDatesStayWithTheirRows) {
    CHeaderCtrlEx& header = view.GetHeader();
    const int widthOfDate = header.sectionSize(0);
    // Date dragged onto the left half of Type: dropped behind Symbol.
    DragHeading(0, QPoint(header.sectionViewportPosition(2) + 3, header.height() / 2));
    EXPECT_EQ(view.GetModel().GetColumnIds(), (std::vector<int>{2, 1, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(header.sectionSize(1), widthOfDate);
    const int date = view.GetModel().GetListColumn(kTransColDate);
    EXPECT_EQ(view.GetModel().GetCellText(RowOf(sell), date).toStdString(),
              sell->GetColumnText(kTransColDate, frame));
    EXPECT_EQ(view.GetModel().GetCellText(RowOf(sell), 0).toStdString(), "MSFT");
    EXPECT_EQ(doc.FindProfile("TransactionView")->GetColumn(0)->m_nFieldId, kTransColSymbol);
    // A column dropped at the very left becomes the first.
    DragHeading(3, QPoint(1, header.height() / 2));
    EXPECT_EQ(view.GetModel().GetColumnIds().front(), 4);
}
