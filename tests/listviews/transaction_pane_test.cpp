// The main window's list pane: "&Transactions" and "Sec&urities" switch it between the
// two lists with their radio marks, the transaction list's commands act on it while it
// is shown and hand the shared ones back, the Sort popup lists its columns, and the
// print commands follow the rows of whichever list is shown.
#include <QMenu>

#include "document/ledgerwick_doc.h"
#include "listviews/base_report_view.h"
#include "listviews/transaction_view.h"
#include "viewlogic/command_ids.h"
#include "mainframe/command_table.h"
#include "mainframe/frame_fixture.h"

namespace {

class TransactionPaneTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        frame = MakeFrame();
    }
    CTransaction* AddTransaction(const std::string& symbol, int32_t kind) {
        auto t = std::make_unique<CTransaction>();
        t->m_tDate = 1714521600;
        t->m_strSymbol = symbol;
        t->m_nKind = kind;
        t->m_dShares = 10;
        t->m_dPrice = 5;
        CTransaction* p = t.get();
        frame->GetDocument().AddTransaction(std::move(t));
        frame->GetDocument().UpdateAllViews(nullptr, kHintTransaction, p);
        return p;
    }
    QAction* Action(int id) { return frame->Commands().Action(id); }
    bool Enabled(int id) {
        frame->Commands().Update(id);
        return Action(id)->isEnabled();
    }
    bool Checked(int id) {
        frame->Commands().Update(id);
        return Action(id)->isChecked();
    }
    CTransactionView* Transactions() {
        return qobject_cast<CTransactionView*>(frame->SecuritiesPane());
    }

    std::unique_ptr<CMainFrame> frame;
};

}  // namespace

TEST_F(TransactionPaneTest, TheViewCommandsSwitchThePaneWithRadioMarks) {
    ASSERT_NE(qobject_cast<CBaseReportView*>(frame->SecuritiesPane()), nullptr);
    EXPECT_TRUE(Checked(kCmdSecurities));
    EXPECT_FALSE(Checked(kCmdTransactions));
    AddTransaction("IBM", kTransBuy);

    ASSERT_TRUE(frame->Commands().Execute(kCmdTransactions));
    CTransactionView* view = Transactions();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(frame->centralWidget(), view);
    EXPECT_EQ(view->GetModel().rowCount(), 1);
    EXPECT_TRUE(Checked(kCmdTransactions));
    EXPECT_FALSE(Checked(kCmdSecurities));
    // Choosing it again keeps the same list.
    frame->Commands().Execute(kCmdTransactions);
    EXPECT_EQ(Transactions(), view);

    // Rows added while it is shown appear in it.
    AddTransaction("MSFT", kTransBuy);
    EXPECT_EQ(view->GetModel().rowCount(), 2);

    ASSERT_TRUE(frame->Commands().Execute(kCmdSecurities));
    EXPECT_EQ(Transactions(), nullptr);
    EXPECT_NE(qobject_cast<CBaseReportView*>(frame->SecuritiesPane()), nullptr);
    EXPECT_TRUE(Checked(kCmdSecurities));
}

TEST_F(TransactionPaneTest, ItsCommandsActWhileItIsShownAndHandTheSharedOnesBack) {
    CLedgerwickDoc& doc = frame->GetDocument();
    auto stock = std::make_unique<CStockInfo>("IBM");
    doc.AppendSymbol(std::move(stock));
    doc.UpdateAllViews(nullptr, kHintRebuildAll);
    const bool deleteBefore = Enabled(kCmdDeleteSymbol);
    const bool handledBefore = frame->Commands().HasHandler(kCmdDeleteSymbol);

    CTransaction* t = AddTransaction("IBM", kTransBuy);
    AddTransaction("GONE", kTransBuy);
    frame->Commands().Execute(kCmdTransactions);
    CTransactionView* view = Transactions();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(Enabled(kCmdDeleteSymbol));
    EXPECT_FALSE(Enabled(kCmdEnterPurchase));
    view->selectRow(view->GetModel().FindItemByData(t));
    EXPECT_TRUE(Enabled(kCmdDeleteSymbol));
    EXPECT_TRUE(Enabled(kCmdEnterPurchase));
    EXPECT_TRUE(Enabled(kCmdEnterSale));
    EXPECT_TRUE(Enabled(kCmdSortAscending));
    EXPECT_TRUE(Checked(kCmdSortAscending));

    // Delete asks first.
    m_answers = {kIdYes};
    ASSERT_TRUE(frame->Commands().Execute(kCmdDeleteSymbol));
    ASSERT_FALSE(m_messages.empty());
    EXPECT_EQ(m_messages.back(), "Are you sure you want to delete the selected transaction(s)?");
    EXPECT_EQ(doc.GetTransactionCount(), 1);
    EXPECT_EQ(view->GetModel().rowCount(), 1);

    // The Sort popup lists the shown columns.
    QMenu* sort = frame->findChild<QMenu*>("sortMenu");
    ASSERT_NE(sort, nullptr);
    emit sort->aboutToShow();
    QStringList texts;
    for (QAction* a : sort->actions())
        texts << a->text();
    EXPECT_TRUE(texts.contains("by Date"));
    EXPECT_TRUE(texts.contains("by $ Gain"));

    // Back on the securities list the shared command does what it did before.
    frame->Commands().Execute(kCmdSecurities);
    EXPECT_EQ(frame->Commands().HasHandler(kCmdDeleteSymbol), true);
    EXPECT_EQ(Enabled(kCmdDeleteSymbol), deleteBefore && handledBefore);
}

TEST_F(TransactionPaneTest, PrintCommandsFollowTheRowsOfTheShownList) {
    // The securities list of an empty document has no rows.
    EXPECT_FALSE(Enabled(kCmdFilePrint));
    EXPECT_FALSE(Enabled(kCmdFilePrintPreview));
    EXPECT_TRUE(Enabled(kCmdFilePrintSetup));
    EXPECT_EQ(Action(kCmdFilePrint)->shortcut(), QKeySequence("Ctrl+P"));
    frame->Commands().Execute(kCmdTransactions);
    EXPECT_FALSE(Enabled(kCmdFilePrint));
    AddTransaction("IBM", kTransBuy);
    EXPECT_TRUE(Enabled(kCmdFilePrint));
    EXPECT_TRUE(Enabled(kCmdFilePrintPreview));
    frame->Commands().Execute(kCmdSecurities);
    EXPECT_FALSE(Enabled(kCmdFilePrint));
    frame->GetDocument().AppendSymbol(std::make_unique<CStockInfo>("IBM"));
    frame->GetDocument().UpdateAllViews(nullptr, kHintRebuildAll);
    EXPECT_TRUE(Enabled(kCmdFilePrint));
}
