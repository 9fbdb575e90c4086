// The quote client against the local quote service on 127.0.0.1: request bytes as
// recorded by the service, progress texts, failures, and an answer read into the
// securities.
#include "quotes/net/client.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/ledgerwick_doc.h"
#include "fakes/fake_frame.h"
#include "net/pump.h"
#include "quote_sim.h"
#include "quotes/builtin_servers.h"
#include "quotes/server_list.h"

using quotesim::CQuoteSim;
using quotesim::FaultKind;
using quotesim::SimFault;

namespace {

// Sends quote requests through a real client to a simulated service and checks both ends: the raw
// bytes the service recorded, and the status texts, callbacks and prices on the client's side. The
// fixture is itself the client's event receiver, so a finished request lands in its counters and
// its page is parsed into the document. By default the proxy settings point at the service, so
// made-up host names need no lookup. The counters decide when pumping stops; a test that starts a
// second request must reset them first, or the wait ends at once. The client returned by Start
// must be kept alive while events are pumped.
class ClientTest : public ::testing::Test, public IQuoteClientEvents {
protected:
    ClientTest() : doc(frame) {}

    void SetUp() override {
        // The service comes first, because its port is known only once it listens.
        ASSERT_TRUE(sim.Start());
        InitServerList(servers, false);
        // Each record gets a host made from its own id, such as host8.test for id 8, so the
        // recorded request shows which record was used.
        for (int i = 0; i < servers.GetCount(); ++i) {
            servers.GetServer(i)->m_strUrl =
                "host" + std::to_string(servers.GetServer(i)->m_nId) + ".test";
        }
        frame.m_pServers = &servers;
        // A fixed clock value; later checks look for this same 5000 in the activity and failure
        // times.
        frame.m_tTick = 5000;
        frame.m_settings.m_nProxyEnabled = 1;
        frame.m_settings.m_strProxyHost = "127.0.0.1";
        frame.m_settings.m_nProxyPort = sim.GetPort();
        // Securities that name no server of their own go to record 8; the tests that look up that
        // id rely on it.
        frame.m_settings.m_nQuoteServer = 8;
    }

    // The lines are copied for the test and then parsed against the securities of the same
    // request, so prices can be checked once pumping returns.
    void OnRequestComplete(IQuoteClient& client, const CPageLines& lines) override {
        ++completed;
        pageLines = lines.GetLines();
        doc.ParseResponse(client.GetRequest(), lines);
    }
    // Codes are collected and not overwritten, so comparing the whole vector also proves that a
    // failure was reported once.
    void OnRequestFailed(IQuoteClient&, int code) override { failures.push_back(code); }

    CStockInfo* Add(const std::string& symbol) { return doc.GetSymbol(doc.AddSymbol(symbol)); }

    // A request can fail inside StartRequest, before any event is pumped, so the failures may
    // already be filled when this returns.
    std::unique_ptr<CClient> Start(std::vector<CStockInfo*> stocks, bool batch) {
        auto client = std::make_unique<CClient>(frame, *this);
        client->GetRequest().m_securities = std::move(stocks);
        client->GetRequest().m_bBatch = batch;
        client->StartRequest();
        return client;
    }

    // Stays true after the first result until both the count and the list are reset.
    bool Ended() const { return completed > 0 || !failures.empty(); }

    // Status texts with repeated "Received" texts folded into one.
    std::vector<std::string> Progress() const {
        std::vector<std::string> out;
        for (const std::string& t : frame.m_statusTexts) {
            if (!out.empty() && t.rfind("Received ", 0) == 0 && out.back() == "Received")
                continue;
            out.push_back(t.rfind("Received ", 0) == 0 ? "Received" : t);
        }
        return out;
    }

    CQuoteSim sim;
    CServerList servers;
    CFakeFrame frame;
    // Built with a reference to the frame, so it must stay declared after it.
    CLedgerwickDoc doc;
    int completed = 0;
    std::vector<int> failures;
    std::vector<std::string> pageLines;
};

SimFault Fault(FaultKind kind) {
    SimFault f;
    f.kind = kind;
    return f;
}

const char kAgent[] = "User-Agent: Mozilla/2.0 (compatible; QVN/1.0; )\r\n";

}  // namespace

TEST_F(ClientTest, RequestBytesMatchTheRecordsThroughTheProxy) {
    struct Case {
        int server;
        std::vector<std::string> symbols;
        bool batch;
        std::string expected;
    };
    const std::string agent = kAgent;
    // The form has ten fixed places: two symbols fill the first two and the other eight are sent
    // empty.
    const std::string pcqBatch =
        "quote1=IBM&quote2=KO&quote3=&quote4=&quote5=&quote6=&quote7=&quote8=&quote9=&quote10=&"
        "ACTION=GET";
    // Lengths count the encoded body: "TYPE=S&SYMBOL=IBM" is 6 + 1 + 10 = 17 bytes. In the last
    // case a blank becomes "+", which is also the separator between symbols, while "&" and "="
    // inside a symbol become %26 and %3d, giving 8 + 4 + 1 + 9 = 22.
    const std::vector<Case> cases = {
        {8,
         {"IBM"},
         false,
         "GET http://host8.test/quotes?SYMBOLS=IBM&detailed=t HTTP/1.0\r\n" + agent +
             "Accept: */*\r\n\r\n"},
        {8,
         {"IBM", "KO"},
         true,
         "GET http://host8.test/quotes?SYMBOLS=IBM+KO&detailed=t HTTP/1.0\r\n" + agent +
             "Accept: */*\r\n\r\n"},
        {5,
         {"IBM"},
         false,
         "POST http://host5.test/cgi-bin/PACenter/PAQuote HTTP/1.0\r\n" + agent +
             "Accept: */*\r\nContent-type: application/x-www-form-urlencoded\r\n"
             "Content-length: 17\r\n\r\nTYPE=S&SYMBOL=IBM"},
        {0,
         {"IBM", "KO"},
         true,
         "POST http://host0.test/cgi-bin/client.exe HTTP/1.0\r\nConnection: Keep-Alive\r\n"
         "Host: host0.test\r\n" +
             agent +
             "Accept: */*\r\n"
             "Content-type: application/x-www-form-urlencoded\r\nContent-length: " +
             std::to_string(pcqBatch.size()) + "\r\n\r\n" + pcqBatch},
        {3,
         {"AB C", "X&Y=1"},
         true,
         "POST http://host3.test/cgi-bin/stockquote HTTP/1.0\r\n" + agent +
             "Accept: */*\r\nContent-type: application/x-www-form-urlencoded\r\n"
             "Content-length: 22\r\n\r\nsymbols=AB+C+X%26Y%3d1"},
    };
    for (const Case& c : cases) {
        // Results and recorded requests are cleared for each case, so the wait belongs to this
        // request and the count of one below is exact.
        completed = 0;
        failures.clear();
        sim.ClearRequests();
        std::vector<CStockInfo*> stocks;
        for (const std::string& s : c.symbols) {
            CStockInfo* st = Add(s);
            // The server is chosen by the security, not by a setting of the client.
            st->m_nServerId = c.server;
            stocks.push_back(st);
        }
        auto client = Start(stocks, c.batch);
        ASSERT_TRUE(PumpUntil([&] { return Ended(); })) << c.expected;
        const auto requests = sim.GetRequests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].raw, c.expected);
    }
}

TEST_F(ClientTest, DirectRequestCarriesCredentialsButNoProxyCredentials) {
    frame.m_settings.m_nProxyEnabled = 0;
    // Still filled in while the proxy is switched off. The exact comparison below shows that no
    // header is made from it.
    frame.m_settings.m_strProxyCredentials = "cHJveHk6cHc=";
    CServerInfo* yahoo = servers.GetServer(servers.FindServerById(8));
    yahoo->m_strUrl = "127.0.0.1";
    yahoo->m_strCredentials = "dXNlcjpwdw==";
    yahoo->m_strCook = "session=1";
    CStockInfo* ibm = Add("IBM");
    // Built by hand because Start sends at once, and the port has to be set before that.
    auto client = std::make_unique<CClient>(frame, *this);
    client->GetRequest().m_securities = {ibm};
    client->GetRequest().m_nServerPort = sim.GetPort();
    client->StartRequest();
    ASSERT_TRUE(PumpUntil([&] { return Ended(); }));
    ASSERT_EQ(sim.GetRequestCount(), 1u);
    EXPECT_EQ(sim.GetRequests()[0].raw,
              "GET /quotes?SYMBOLS=IBM&detailed=t HTTP/1.0\r\nCookie: session=1\r\n" +
                  std::string(kAgent) + "Accept: */*\r\nAuthorization: Basic dXNlcjpwdw==\r\n\r\n");
    EXPECT_EQ(completed, 1);
    EXPECT_DOUBLE_EQ(ibm->m_dPrice, 112.25);
}

TEST_F(ClientTest, ProgressTextsOfARequestAndTheQuotesItReads) {
    CStockInfo* ibm = Add("IBM");
    CStockInfo* zzz = Add("ZZZ");
    CStockInfo* msft = Add("MSFT");
    // The answer arrives in pieces, which gives the repeated "Received" texts something to fold.
    sim.PushFault(Fault(FaultKind::kSlowPieces));
    auto client = Start({ibm, zzz, msft}, true);
    ASSERT_TRUE(PumpUntil([&] { return Ended(); }));
    // A symbol the server does not know leaves the request successful; its text follows "Idle",
    // and the other two securities are still read.
    const std::vector<std::string> expected = {"Looking up Yahoo!...",
                                               "Connecting to Yahoo!...",
                                               "Sending request...",
                                               "Request sent; waiting for response...",
                                               "Received",
                                               "Idle",
                                               "Server can not find symbol 'ZZZ'"};
    EXPECT_EQ(Progress(), expected);
    EXPECT_DOUBLE_EQ(ibm->m_dPrice, 112.25);
    EXPECT_DOUBLE_EQ(msft->m_dPrice, 130.50);
    EXPECT_EQ(msft->m_strExchange, "NASDAQ");
    EXPECT_TRUE(zzz->m_bUnknown);
    int code = 0;
    EXPECT_TRUE(client->GetStatusCode(code));
    EXPECT_EQ(code, 200);
    std::string length;
    EXPECT_TRUE(client->GetHeaderValue("Content-Length", length));
    // Both times come from the frame's fixed tick, not from the real clock.
    EXPECT_EQ(client->GetRequest().m_tLastActivity, 5000);
    EXPECT_EQ(frame.m_tLastNetworkActivity, 5000);
}

TEST_F(ClientTest, FailuresReportTheirCodes) {
    CServerInfo* yahoo = servers.GetServer(servers.FindServerById(8));
    struct Case {
        const char* what;
        FaultKind fault;
        bool refuse;
        int code;
        const char* text;
    };
    // The connection goes to the proxy's address, yet the text for a refusal names the quote host.
    const Case cases[] = {
        {"refused", FaultKind::kNone, true, kProgressConnectFailed,
         "Unable to connect to host8.test."},
        {"reset", FaultKind::kResetMidway, false, kProgressReceiveFailed, "Receive data failed"},
    };
    for (const Case& c : cases) {
        failures.clear();
        frame.m_statusTexts.clear();
        // Cleared so that the stamp left by the refused case cannot be taken for one from the
        // reset case.
        yahoo->m_tLastConnectFailure = 0;
        ASSERT_TRUE(sim.SetRefusing(c.refuse));
        if (c.fault != FaultKind::kNone)
            sim.PushFault(Fault(c.fault));
        auto client = Start({Add("IBM")}, false);
        ASSERT_TRUE(PumpUntil([&] { return Ended(); })) << c.what;
        EXPECT_EQ(failures, std::vector<int>{c.code}) << c.what;
        EXPECT_EQ(frame.m_statusTexts.back(), c.text) << c.what;
        // Only the refused connection stamps the server record; a connection lost during the
        // answer leaves it at 0.
        EXPECT_EQ(yahoo->m_tLastConnectFailure, c.refuse ? 5000 : 0) << c.what;
    }
    ASSERT_TRUE(sim.SetRefusing(false));
}

TEST_F(ClientTest, NoStatusLineStillCompletesAndStallWaitsUntilClosed) {
    sim.PushFault(Fault(FaultKind::kNoStatusLine));
    auto first = Start({Add("IBM")}, false);
    ASSERT_TRUE(PumpUntil([&] { return Ended(); }));
    EXPECT_EQ(completed, 1);
    int code = 0;
    // An answer without a status line still counts as complete and has lines, but there is no code
    // to give.
    EXPECT_FALSE(first->GetStatusCode(code));
    EXPECT_FALSE(pageLines.empty());

    completed = 0;
    sim.PushFault(Fault(FaultKind::kStall));
    auto stalled = Start({Add("KO")}, false);
    // The first request is still in the record, so the stalled one is the second. Waiting for it
    // makes sure the client is truly waiting for an answer when the quiet period starts.
    ASSERT_TRUE(PumpUntil([&] { return sim.GetRequestCount() == 2; }));
    PumpFor(100);
    EXPECT_FALSE(Ended());
    // Closed before the service lets go, so the released answer has nobody to reach and neither
    // callback may fire.
    stalled->Close();
    sim.ReleaseStalls();
    PumpFor(100);
    EXPECT_FALSE(Ended());
}

TEST_F(ClientTest, SecureAndLoginServices) {
    CServerInfo* yahoo = servers.GetServer(servers.FindServerById(8));
    yahoo->m_nSec = 1;
    auto secure = Start({Add("IBM")}, false);
    // Checked without pumping: the refusal is reported during StartRequest itself, before anything
    // is sent.
    EXPECT_EQ(failures, std::vector<int>{kProgressConnectFailed});
    EXPECT_EQ(frame.m_statusTexts.back(),
              "Secure connections are not available; Yahoo! cannot be used.");
    EXPECT_EQ(sim.GetRequestCount(), 0u);

    // A login query replaces the quote query and marks the service busy until the
    // client closes.
    yahoo->m_nSec = 0;
    yahoo->m_strSecL = "login=1";
    failures.clear();
    auto login = Start({Add("KO")}, false);
    EXPECT_EQ(yahoo->m_nBusy, 1);
    ASSERT_TRUE(PumpUntil([&] { return Ended(); }));
    // The mark is gone as soon as the request has ended, although the client object still exists.
    EXPECT_EQ(yahoo->m_nBusy, 0);
    EXPECT_EQ(sim.GetRequests().at(0).query, "login=1");
}

TEST_F(ClientTest, AnswerEndsAtItsAnnouncedLengthOrFailsPastTheCap) {
    CServerInfo* yahoo = servers.GetServer(servers.FindServerById(8));
    yahoo->m_nHKA = 1;  // "Connection: Keep-Alive", as records 0, 4 and 12 send it
    struct Case {
        const char* what;
        FaultKind fault;
        std::string text;
        bool keepOpen;
        bool completes;
    };
    // The body deliberately holds CR LF CR LF. With bare LF ends in the header, a search for that
    // sequence alone would find it inside the page and count the 22 announced bytes from the wrong
    // place.
    const std::string page = "<html>\r\n\r\n<b>IBM</b>\r\n";
    // The last answer announces no length and carries 5 * 1024 * 1024 = 5,242,880 bytes, so only
    // the client's own limit can end it as a failure.
    const std::vector<Case> cases = {
        {"kept open", FaultKind::kNone, "", true, true},
        {"bare LF header block", FaultKind::kRawAnswer,
         "HTTP/1.0 200 OK\nContent-Length: " + std::to_string(page.size()) + "\n\n" + page, false,
         true},
        {"bare LF header block kept open", FaultKind::kRawAnswer,
         "HTTP/1.0 200 OK\nContent-Length: " + std::to_string(page.size()) + "\n\n" + page, true,
         true},
        {"past the quote cap", FaultKind::kRawAnswer,
         "HTTP/1.0 200 OK\r\n\r\n" + std::string(5 * 1024 * 1024, 'x'), false, false},
    };
    for (const Case& c : cases) {
        completed = 0;
        failures.clear();
        // The service's count runs on through the cases, so only its growth during this case is
        // meaningful.
        const size_t closedBefore = sim.GetClosedByPeerCount();
        SimFault fault = Fault(c.fault);
        fault.text = c.text;
        fault.keepOpen = c.keepOpen;
        sim.PushFault(fault);
        auto client = Start({Add("IBM")}, false);
        ASSERT_TRUE(PumpUntil([&] { return Ended(); })) << c.what;
        EXPECT_EQ(completed, c.completes ? 1 : 0) << c.what;
        if (!c.completes) {
            EXPECT_EQ(failures, std::vector<int>{kProgressReceiveFailed}) << c.what;
        }
        // Here the service leaves the connection open, so the client has to recognise the end by
        // the length and close the socket itself.
        if (c.keepOpen) {
            EXPECT_TRUE(PumpUntil([&] { return sim.GetClosedByPeerCount() > closedBefore; }))
                << c.what;
        }
    }
    EXPECT_NE(sim.GetRequests().at(0).raw.find("Connection: Keep-Alive\r\n"), std::string::npos);
}

TEST_F(ClientTest, ProxyPortOutsideTheSocketRangeIsRefusedNotCut) {
    // Cut to 16 bits this would be the service's real port again: 40000 + 65536 = 105536, and
    // 105536 mod 65536 = 40000.
    frame.m_settings.m_nProxyPort = sim.GetPort() + 65536;
    auto client = Start({Add("IBM")}, false);
    ASSERT_TRUE(PumpUntil([&] { return Ended(); }));
    EXPECT_EQ(failures, std::vector<int>{kProgressConnectFailed});
    // Gives a connection made by mistake time to show up before the count is checked.
    PumpFor(50);
    EXPECT_EQ(sim.GetRequestCount(), 0u);
}
