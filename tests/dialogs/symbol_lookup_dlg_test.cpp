// The lookup dialog over a secure lookup service with a scripted transport.
#include "dialogs/symbol_lookup_dlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>

#include "listviews/list_view_ex.h"

#include "document/base64.h"
#include "document/ledgerwick_doc.h"
#include "fakes/fake_frame.h"
#include "fakes/fake_inet_transport.h"
#include "fakes/scripted_prompt.h"
#include "net/pump.h"
#include "quotes/builtin_servers.h"
#include "quotes/server_list.h"

namespace {

// Follows a company search from the text typed, through the request sent, to the rows shown and
// the symbols added to the document. The frame must have its server list and m_nLookupServer
// before the dialog is constructed, since the constructor already picks the server. Answers are
// pushed before the click that asks for them, and the Lookup button being enabled again marks the
// end of a search. Row() imitates a line of the service's fixed-width table, with the symbol
// padded or cut to 9 characters and the name to 31.
std::string Row(std::string symbol, std::string name) {
    symbol.resize(9, ' ');
    name.resize(31, ' ');
    return symbol + name + "\r\n";
}

TEST(SymbolLookupDlg, SearchShowsRowsAndAddsTheChosenOnesToTheDocument) {
    CFakeFrame frame;
    CServerList servers;
    InitServerList(servers, true);
    CServerInfo* etrade = servers.GetServer(servers.FindServerById(13));
    // Replaces the server's host with the test's own; the rest of the URL checked below comes from
    // the built-in entry.
    etrade->m_strLurl = "secure.test";
    frame.m_pServers = &servers;
    frame.m_settings.m_nLookupServer = 13;
    CLedgerwickDoc doc(frame);
    CSymbolLookupDlg dlg(frame, doc, nullptr);
    auto transport = std::make_shared<CFakeInetTransport>();
    dlg.GetClient().SetInetTransport(transport);
    ASSERT_EQ(dlg.ServerCombo()->currentText().toStdString(), "E*Trade (Customer)");
    EXPECT_FALSE(dlg.AddButton()->isEnabled());

    transport->Push(CFakeExchangeScript::Answer(
        200, "<pre>\r\nSYMBOL   COMPANY NAME\r\n------\r\n" + Row("T", "AT&T CORP") +
                 Row("TWX", "AT&T WIRELESS") + "</pre>\r\n"));
    dlg.CompanyEdit()->setText("AT&T");
    dlg.LookupButton()->click();
    // The click only starts the search and returns. Until the answer has been pumped in, Lookup is
    // disabled and Stop enabled.
    EXPECT_FALSE(dlg.LookupButton()->isEnabled());
    EXPECT_TRUE(dlg.StopButton()->isEnabled());
    ASSERT_TRUE(PumpUntil([&] { return dlg.LookupButton()->isEnabled(); }));
    EXPECT_EQ(dlg.StatusLabel()->text().toStdString(), "Idle");
    // The heading and the dashed line of the table make no rows.
    ASSERT_EQ(dlg.ListModel()->rowCount(), 2);
    EXPECT_EQ(dlg.ListModel()->item(1, 1)->text().toStdString(), "AT&T WIRELESS");
    const auto seen = transport->Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].url, "https://secure.test/cgi-bin/cgitrade/CompanySymbol");
    // The ampersand has to be encoded, because a bare one would end the form field after "AT".
    EXPECT_EQ(seen[0].body, "Symbol=AT%26T");

    dlg.List()->selectRow(1);
    EXPECT_TRUE(dlg.AddButton()->isEnabled());
    // With this checked, the added symbol keeps the id of the server that found it, and the choice
    // itself goes into the settings.
    dlg.SaveServerCheck()->setChecked(true);
    dlg.AddButton()->click();
    ASSERT_EQ(doc.GetSymbolCount(), 1);
    const CStockInfo* twx = doc.GetSymbol(0);
    EXPECT_EQ(twx->m_strSymbol, "TWX");
    EXPECT_EQ(twx->m_strName, "AT&T WIRELESS");
    EXPECT_EQ(twx->m_nServerId, 13);
    EXPECT_EQ(twx->m_strEndOfDayFile, "TWX.txt");
    EXPECT_EQ(frame.m_settings.m_nLookupSaveServer, 1);
    doc.DeleteContents();
}

TEST(SymbolLookupDlg, RefusedSearchAsksForCredentialsAndPagesKeepTheSearchHeaders) {
    CFakeFrame frame;
    CScriptedPrompt prompt;
    frame.m_pPrompt = &prompt;
    CServerList servers;
    InitServerList(servers, true);
    CServerInfo* pcq = servers.GetServer(servers.FindServerById(0));
    pcq->m_strLurl = "names.test";
    pcq->m_nSec = 1;
    frame.m_pServers = &servers;
    frame.m_settings.m_nLookupServer = 0;
    CLedgerwickDoc doc(frame);
    CSymbolLookupDlg dlg(frame, doc, nullptr);
    auto transport = std::make_shared<CFakeInetTransport>();
    dlg.GetClient().SetInetTransport(transport);

    // A 403 is taken as a request for credentials: the dialog asks the prompt and sends the search
    // again with the answer.
    transport->Push(CFakeExchangeScript::Answer(403, "no"));
    // The first quote link belongs to the table's heading and gives no row, the second gives the
    // one row expected, and the namelook link is what enables Next.
    transport->Push(CFakeExchangeScript::Answer(
        200,
        "<a href=\"getquote.exe?TICKER=HEAD\">\r\n<td align=left>Heading</td>\r\n"
        "<a href=\"getquote.exe?TICKER=T\">\r\n<td align=left>AT&T Inc.</td>\r\n"
        "<a href=\"namelook.exe?TICKER=AT%26T&p=2\">[Next]</a>\r\n"));
    transport->Push(CFakeExchangeScript::Answer(200, "nothing more\r\n"));
    prompt.AnswerWith(Base64Encode("me:pw"));
    dlg.CompanyEdit()->setText("AT&T");
    dlg.LookupButton()->click();
    // The refused search and its repeat are two exchanges, so the count makes sure the wait does
    // not end between them.
    ASSERT_TRUE(
        PumpUntil([&] { return transport->Finished() == 2 && dlg.LookupButton()->isEnabled(); }));
    ASSERT_EQ(prompt.m_requests.size(), 1u);
    EXPECT_EQ(prompt.m_requests[0].m_strRealm, "PC Quote MarketSmart Delayed");
    EXPECT_FALSE(frame.m_bUpdatesStopped);
    ASSERT_EQ(dlg.ListModel()->rowCount(), 1);
    EXPECT_EQ(dlg.ListModel()->item(0, 1)->text().toStdString(), "AT&T Inc.");
    ASSERT_TRUE(dlg.NextButton()->isEnabled());
    EXPECT_FALSE(dlg.PrevButton()->isEnabled());

    dlg.NextButton()->click();
    ASSERT_TRUE(
        PumpUntil([&] { return transport->Finished() == 3 && dlg.LookupButton()->isEnabled(); }));
    const auto seen = transport->Seen();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].url, "https://names.test/cgi-bin/namelook.exe?TICKER=AT%26T");
    EXPECT_TRUE(seen[0].user.empty());
    EXPECT_EQ(seen[1].user, "me");
    EXPECT_EQ(seen[1].password, "pw");
    // The address comes from the link on the page, joined to the server's host and path, with its
    // encoded ampersand kept as it was.
    EXPECT_EQ(seen[2].url, "https://names.test/cgi-bin/namelook.exe?TICKER=AT%26T&p=2");
    // Turning the page uses the credentials and headers of the search that succeeded, so the user
    // is not asked again.
    EXPECT_EQ(seen[2].user, "me");
    EXPECT_EQ(seen[2].headers, seen[1].headers);
    EXPECT_EQ(dlg.ListModel()->rowCount(), 0);  // a page without entries
}

}  // namespace
