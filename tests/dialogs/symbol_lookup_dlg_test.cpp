// The lookup dialog over a secure lookup service with a scripted transport.
#include "dialogs/symbol_lookup_dlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "document/ledgerwick_doc.h"
#include "fakes/fake_frame.h"
#include "fakes/fake_inet_transport.h"
#include "net/pump.h"
#include "quotes/builtin_servers.h"
#include "quotes/server_list.h"

namespace {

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
    EXPECT_FALSE(dlg.LookupButton()->isEnabled());
    EXPECT_TRUE(dlg.StopButton()->isEnabled());
    ASSERT_TRUE(PumpUntil([&] { return dlg.LookupButton()->isEnabled(); }));
    EXPECT_EQ(dlg.StatusLabel()->text().toStdString(), "Idle");
    ASSERT_EQ(dlg.List()->topLevelItemCount(), 2);
    EXPECT_EQ(dlg.List()->topLevelItem(1)->text(1).toStdString(), "AT&T WIRELESS");
    const auto seen = transport->Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].url, "https://secure.test/cgi-bin/cgitrade/CompanySymbol");
    EXPECT_EQ(seen[0].body, "Symbol=AT%26T");

    dlg.List()->topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(dlg.AddButton()->isEnabled());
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

}  // namespace
