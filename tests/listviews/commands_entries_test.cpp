// Updates, alerts, the categories dialog, the portfolio and cash entries, Set Value and
// the history download of the securities list in the main window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTcpServer>
#include <QTcpSocket>

#include "dialogs/range_dlg.h"
#include "dialogs/sym_categories_dlg.h"
#include "document/history_file.h"
#include "document/string_table.h"
#include "document/transaction.h"
#include "listviews/commands_fixture.h"
#include "quotes/network_state.h"

namespace {

// Runs the window's commands on a selection, then checks the document, the recorded hints and the
// messages. Told finds a hint for one stock anywhere in the recording, so tests clear the
// recording where hints from selecting would blur the result. Dialogs open inside Run, so their
// script steps must be queued before it is called. The history tests first replace the download
// with a function that records the address, then run the real one against a local server whose
// address must be known before the window is made.
bool Told(const CRecordingObserver& hints, uint32_t hint, const CStockInfo* stock) {
    for (const CRecordingObserver::Call& c : hints.m_calls)
        if (c.hint == hint && HintStock(c.object) == stock)
            return true;
    return false;
}

TEST_F(CommandsTest, UpdateSelectedQueuesTheSelectionAndWaitsForBusyOnes) {
    Select({m_ibm, m_msft});
    ASSERT_TRUE(Run(kCmdUpdateSelected));
    const StockList& queue = Doc().GetUpdateQueue();
    EXPECT_NE(std::find(queue.begin(), queue.end(), m_ibm), queue.end());
    EXPECT_NE(std::find(queue.begin(), queue.end(), m_msft), queue.end());
    // T was not selected and must stay out. The order within the queue is left open.
    EXPECT_EQ(std::find(queue.begin(), queue.end(), m_t), queue.end());
    m_msft->m_bRequestInProgress = true;
    Select({m_ibm, m_msft});
    // One busy security is enough to disable the command for the whole selection.
    EXPECT_FALSE(Enabled(kCmdUpdateSelected));
    Select({m_cash});
    EXPECT_FALSE(Enabled(kCmdUpdateSelected));  // cash has no quote
    m_msft->m_bRequestInProgress = false;
}

TEST_F(CommandsTest, UpdateAllQueuesTheListedOrEverySecurityAndLookupOpens) {
    // At 1 the command keeps to the category shown, at 0 it takes in every security.
    m_frame->GetSettings().m_nUpdateCurrentCategory = 1;
    m_frame->FillCategoryCombo();
    m_frame->SelectComboCategory(m_tech);
    // Choosing an entry in the combo does not switch the list; this call does.
    m_frame->ApplyCategory();
    ASSERT_TRUE(Run(kCmdUpdateAll));
    // IBM is the only member of Tech, so the whole queue can be compared.
    EXPECT_EQ(Doc().GetUpdateQueue(), StockList{m_ibm});
    m_frame->GetSettings().m_nUpdateCurrentCategory = 0;
    ASSERT_TRUE(Run(kCmdUpdateAll));
    const StockList& queue = Doc().GetUpdateQueue();
    // Tech is still shown, yet MSFT is queued: the setting alone widened the update.
    EXPECT_NE(std::find(queue.begin(), queue.end(), m_msft), queue.end());

    CModalScript script;  // closes the dialog
    ASSERT_TRUE(Run(kCmdLookup));
    EXPECT_EQ(script.m_titles, std::vector<QString>{"Symbol Lookup"});
}

TEST_F(CommandsTest, ClearAlertAcknowledgesTheSelectedAndClearAllEveryListed) {
    m_frame->GetSettings().m_nAlertType = 3;
    // The window counts alerts apart from the flags on the stocks, so both are set together here;
    // two stocks make a count of 2.
    for (CStockInfo* s : {m_ibm, m_t}) {
        s->m_bAlertActive = true;
        m_frame->CountAlert(true);
    }
    ASSERT_EQ(m_frame->GetPendingAlerts(), 2);
    Select({m_msft});
    EXPECT_FALSE(Enabled(kCmdClearAlert));
    Select({m_ibm, m_msft});
    // MSFT has no alert and is passed over; the count falls by one for IBM, from 2 to 1.
    ASSERT_TRUE(Run(kCmdClearAlert));
    EXPECT_FALSE(m_ibm->m_bAlertActive);
    EXPECT_TRUE(m_t->m_bAlertActive);
    EXPECT_EQ(m_frame->GetPendingAlerts(), 1);
    EXPECT_FALSE(Enabled(kCmdClearAlert));
    // Needs no selection of its own: T was not selected and is still acknowledged.
    ASSERT_TRUE(Run(kCmdClearAllAlerts));
    EXPECT_FALSE(m_t->m_bAlertActive);
    EXPECT_EQ(m_frame->GetPendingAlerts(), 0);
    EXPECT_FALSE(Enabled(kCmdClearAllAlerts));
}

TEST_F(CommandsTest, CashEntriesGoToTheSelectedCashAccountTitledByTheCommand) {
    struct Case {
        int id;
        const char* title;
        int32_t kind;
        double balance;
    };
    // The order counts, because each balance builds on the one before: 1000 + 25 = 1025, then
    // 1050, then 1075, and the withdrawal takes it back to 1050.
    const Case cases[] = {
        {kCmdEnterDividend, "Enter Dividend", kTransDividend, 1025},
        {kCmdEnterInterest, "Enter Interest", kTransInterest, 1050},
        {kCmdEnterDeposit, "Enter Deposit", kTransDeposit, 1075},
        {kCmdEnterWithdrawal, "Enter Withdrawal", kTransWithdraw, 1050},
    };
    // IBM comes first in the selection: the entry still goes to the cash account.
    Select({m_ibm, m_cash});
    for (const Case& c : cases) {
        // A new script for each round, so that m_titles holds the title of this entry alone.
        CModalScript script;
        script.Add(TypeValue("25"));
        m_hints.m_calls.clear();
        const int before = Doc().GetTransactionCount();
        ASSERT_TRUE(Run(c.id)) << c.title;
        ASSERT_EQ(script.m_titles, std::vector<QString>{c.title});
        ASSERT_EQ(Doc().GetTransactionCount(), before + 1);
        // Searches by kind, which makes no assumption about where the journal puts a new entry.
        // Each kind is entered once, so the match is the new one.
        const CTransaction* t = nullptr;
        for (int i = 0; i < Doc().GetTransactionCount(); ++i)
            if (Doc().GetTransaction(i)->m_nKind == c.kind)
                t = Doc().GetTransaction(i);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->m_strSymbol, "@CASH");
        // The amount is stored as the price and is positive for a withdrawal too; the kind decides
        // whether it is added or taken away.
        EXPECT_DOUBLE_EQ(t->m_dPrice, 25);
        EXPECT_DOUBLE_EQ(m_cash->m_dPrice, c.balance) << c.title;
        EXPECT_DOUBLE_EQ(m_ibm->m_dPrice, 120.5);
        EXPECT_TRUE(Told(m_hints, kHintRow, m_cash));
    }
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(CommandsTest, ACashEntryThatIsNoNumberRecordsNothing) {
    Select({m_cash});
    CModalScript script;
    // The refused text leaves the dialog open, and Run would not return. The reject is therefore
    // queued for the event loop, which runs it after the refusal.
    script.Add([](QDialog* dlg) {
        dlg->findChild<QLineEdit*>("value")->setText("lots");
        dlg->accept();  // refused with a message; the dialog stays open
        QTimer::singleShot(0, dlg, &QDialog::reject);
    });
    // Run tells that the command was handled, not that something was recorded, so it is true even
    // though the dialog was cancelled.
    ASSERT_TRUE(Run(kCmdEnterDeposit));
    EXPECT_EQ(Doc().GetTransactionCount(), 0);
    EXPECT_DOUBLE_EQ(m_cash->m_dPrice, 1000);
    EXPECT_EQ(m_messages, std::vector<std::string>{LoadStringId(IDS_ENTER_NUMBER)});
    EXPECT_FALSE(m_cash->m_bRequestInProgress);
}

TEST_F(CommandsTest, SetValueMarksTheDocumentAndTellsRowAndTotals) {
    Select({m_msft});
    CModalScript script;
    script.Add(TypeValue("31.5"));
    ASSERT_TRUE(Run(kCmdSetValue));
    EXPECT_DOUBLE_EQ(m_msft->m_dPrice, 31.5);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_TRUE(Told(m_hints, kHintRowAndTotals, m_msft));
    // The row was busy while the dialog was open, and is not any more.
    EXPECT_TRUE(Told(m_hints, kHintIcon, m_msft));
    EXPECT_FALSE(m_msft->m_bRequestInProgress);
    // The column is looked up by field, since a profile may place the price elsewhere; the cell
    // shows four decimals.
    EXPECT_EQ(Model().GetCellText(Model().FindItemByData(m_msft), Model().GetListColumn(2)),
              "31.5000");
}

TEST_F(CommandsTest, PurchaseRebuildsThePortfolioAndTellsRowAndTotals) {
    Select({m_ibm});
    CModalScript script;
    // Fills in the shares by the name of their field and leaves the other fields at their presets.
    script.Add([](QDialog* dlg) {
        for (QLineEdit* e : dlg->findChildren<QLineEdit*>())
            if (e->objectName() == "shares")
                e->setText("10");
        dlg->accept();
    });
    ASSERT_TRUE(Run(kCmdEnterPurchase));
    ASSERT_EQ(script.m_titles, std::vector<QString>{"Purchase"});
    ASSERT_EQ(m_ibm->m_purchases.size(), 1u);
    EXPECT_DOUBLE_EQ(m_ibm->m_purchases.front()->m_dShares, 10);
    // Category 2 is the portfolio; a stock joins it once it has a purchase and the portfolio is
    // rebuilt.
    const StockList* portfolio = Doc().GetCategorySymbols(2);
    ASSERT_NE(portfolio, nullptr);
    EXPECT_NE(std::find(portfolio->begin(), portfolio->end(), m_ibm), portfolio->end());
    EXPECT_TRUE(Told(m_hints, kHintRowAndTotals, m_ibm));
    // The totals row stands for no stock, so it is found under null.
    EXPECT_GE(Model().FindItemByData(nullptr), 0);  // the totals row came
}

TEST_F(CommandsTest, SymbolCategoriesShowsPartialMembershipAndApplies) {
    Select({m_ibm, m_msft});
    CModalScript script;
    QStringList names;
    std::vector<Qt::CheckState> states;
    std::vector<bool> changeable;
    // The dialog exists only while the command runs, so the step copies what it shows into the
    // locals above for checking afterwards.
    script.Add([&](QDialog* dlg) {
        auto* list = dlg->findChild<QListWidget*>("categories");
        for (int i = 0; i < list->count(); ++i) {
            names << list->item(i)->text();
            states.push_back(list->item(i)->checkState());
            changeable.push_back((list->item(i)->flags() & Qt::ItemIsEnabled) != 0);
        }
        // Item 2 is Tech. Checking it fully puts both selected stocks into it, so MSFT joins IBM
        // there.
        list->item(2)->setCheckState(Qt::Checked);
        dlg->accept();
    });
    ASSERT_TRUE(Run(kCmdCategories));
    EXPECT_EQ(script.m_titles, std::vector<QString>{"Symbol Categories"});
    EXPECT_EQ(names, (QStringList{"All Symbols", "Portfolio", "Tech"}));
    // IBM is in Tech and MSFT is not, which gives the partial mark. Both are in All Symbols, and
    // neither is in the portfolio.
    EXPECT_EQ(states,
              (std::vector<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::PartiallyChecked}));
    // Membership of the first two categories can not be changed by hand, so their items are
    // disabled.
    EXPECT_EQ(changeable, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(m_msft->IsInCategory(m_tech));
    EXPECT_TRUE(Doc().IsModified());
}

class HistoryDownloadTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        QDir().mkpath(QString::fromStdString(Path("eod")));
        m_frame->GetSettings().m_strAutoExportDirEndDay = Path("eod");
        // Stands in for the fetch: it notes the address and returns whatever m_answer holds when
        // the command runs.
        m_commands->m_fnDownload = [this](const std::string& address) {
            m_addresses.push_back(address);
            return m_answer;
        };
    }
    std::vector<std::string> m_addresses;
    // Has no value until a test sets one.
    std::optional<std::string> m_answer;
};

TEST_F(HistoryDownloadTest, AsksTheRangeFetchesTheCheckedAddressAndMergesTheLines) {
    m_answer =
        "\"3/14/2026\",\"101.5\",\"100\",\"102\",\"99.5\",\"12000\"\r\n"
        "\"3/15/2026\",\"103\",\"101.5\",\"104\",\"101\",\"15000\"\r\n";
    Select({m_ibm});
    m_hints.m_calls.clear();  // the selection itself is told
    CModalScript script;
    script.Add([](QDialog* dlg) { dlg->accept(); });  // the year up to today
    ASSERT_TRUE(Run(kCmdHistoryData));
    EXPECT_EQ(script.m_titles, std::vector<QString>{"Define History Range"});
    ASSERT_EQ(m_addresses.size(), 1u);
    // A search from the end limited to position 0 tests for a prefix.
    EXPECT_TRUE(m_addresses[0].rfind("http://", 0) == 0) << m_addresses[0];
    EXPECT_NE(m_addresses[0].find("Symbol=IBM&Period=365"), std::string::npos) << m_addresses[0];
    // The recording was cleared after selecting, so this hint comes from the stored history.
    EXPECT_TRUE(Told(m_hints, kHintSelectionChanged, m_ibm));
    QFile file(QString::fromStdString(Path("eod/" + m_ibm->m_strEndOfDayFile)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << m_ibm->m_strEndOfDayFile;
    const QByteArray content = file.readAll();
    // The directory started without a history file, so the two fetched lines are all it holds.
    EXPECT_EQ(content.count("\r\n"), 2);
    EXPECT_TRUE(content.contains("101.5") && content.contains("103")) << content.toStdString();
    EXPECT_FALSE(m_ibm->m_bRequestInProgress);
}

TEST_F(HistoryDownloadTest, SymbolsArePercentEncodedAndFailuresSaySo) {
    CStockInfo* odd = Add("A&B X", "", 1);
    // The list must learn of the new stock before its row can be selected.
    Doc().UpdateAllViews(nullptr, kHintRow, odd);
    Select({odd});
    m_hints.m_calls.clear();  // the selection itself is told
    CModalScript script;
    script.Add([](QDialog* dlg) { dlg->accept(); });
    m_answer = "nothing like history\r\n";
    ASSERT_TRUE(Run(kCmdHistoryData));
    ASSERT_EQ(m_addresses.size(), 1u);
    // An unencoded "&" would end the parameter after "A". Encoded, "&" becomes %26 and the blank
    // %20, so the symbol arrives whole.
    EXPECT_NE(m_addresses[0].find("Symbol=A%26B%20X&"), std::string::npos) << m_addresses[0];
    EXPECT_EQ(m_frame->MessagePaneText(), "No history lines for A&B X could be stored");
    // Nothing was stored, so the views are not told of new history.
    EXPECT_FALSE(Told(m_hints, kHintSelectionChanged, odd));

    // Cancelling the range fetches nothing.
    script.Add([](QDialog* dlg) { dlg->reject(); });
    ASSERT_TRUE(Run(kCmdHistoryData));
    // Still the one address from the first run.
    EXPECT_EQ(m_addresses.size(), 1u);
}

// The whole road: the address from the server-parameters file, the download dialog
// over the one-shot client, a local server answering the history lines.
class HistoryRoadTest : public CommandsTest {
protected:
    void SetUp() override {
        // Port 0 lets the system pick a free one. It is known only once the server listens, so
        // this comes before the address is written.
        ASSERT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        // Must be set before the base SetUp, which makes the window that takes its addresses from
        // this text. In the address %s stands for the symbol, %d for the days and %% for a single
        // percent sign.
        m_strServerFile = "[System]\r\nVersion=1188000\r\ntradepbs=http://127.0.0.1:" +
                          std::to_string(m_server.serverPort()) +
                          "/table.csv?s=%s&days=%d&x=100%%\r\n";
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // A request may arrive in pieces, so they are gathered until the blank line that
                // ends the headers.
                m_request += socket->readAll();
                if (!m_request.contains("\r\n\r\n"))
                    return;
                socket->write(
                    "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n"
                    "\"3/13/2026\",\"99\",\"98\",\"100\",\"97\",\"1000\"\r\n");
                // The reply states no length, so the closed connection marks its end. Data still
                // waiting is sent before the socket closes.
                socket->disconnectFromHost();
            });
        });
        CommandsTest::SetUp();
        QDir().mkpath(QString::fromStdString(Path("eod")));
        m_frame->GetSettings().m_strAutoExportDirEndDay = Path("eod");
    }
    QTcpServer m_server;
    QByteArray m_request;
};

TEST_F(HistoryRoadTest, DownloadsThroughTheDialogFromTheServerFileAddress) {
    // Makes sure that the window took the local address, so that the download below goes to this
    // server.
    ASSERT_EQ(m_frame->ServerFileState().m_strHistoryFormat.find("http://127.0.0.1:"), 0u);
    m_frame->GetNetworkState()->StartNetwork();  // a LAN, as the first tick starts it
    Select({m_msft});
    CModalScript script;
    // The first dialog asks for the range, the second shows the download.
    script.Add([](QDialog* dlg) { dlg->accept(); });
    script.Add([](QDialog* dlg) {
        // The download dialog ends by itself; a stuck one fails the test, not the run.
        QTimer::singleShot(10000, dlg, &QDialog::reject);
    });
    ASSERT_TRUE(Run(kCmdHistoryData));
    ASSERT_EQ(script.m_titles.size(), 2u);
    // Shows the filled format: MSFT for %s, 365 for %d, and "100%%" sent as "100%".
    EXPECT_TRUE(m_request.startsWith("GET /table.csv?s=MSFT&days=365&x=100% HTTP/1.0\r\n"))
        << m_request.toStdString();
    QFile file(QString::fromStdString(Path("eod/" + m_msft->m_strEndOfDayFile)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << m_msft->m_strEndOfDayFile;
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.contains("99")) << content.toStdString();
}

}  // namespace
