// The secure path's slots, threads and the two clients' mapping of statuses and
// results, over a scripted transport.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <memory>

#include "document/base64.h"
#include "document/ledgerwick_doc.h"
#include "fakes/fake_frame.h"
#include "fakes/fake_inet_transport.h"
#include "fakes/scripted_prompt.h"
#include "net/pump.h"
#include "quotes/builtin_servers.h"
#include "quotes/net/client.h"
#include "quotes/net/http_client.h"
#include "quotes/net/inet_notify_wnd.h"
#include "quotes/request_scheduler.h"
#include "quotes/server_list.h"

namespace {

// Runs the HTTP client, the request window and the quote scheduler against a fake transport that
// plays back exchanges queued with Push. A script is queued before its request starts, and results
// come back through callbacks while the event loop is pumped, so each test waits with PumpUntil or
// PumpFor before judging them. Scripts with hold set keep a worker inside the transport until it
// is released or cancelled. That lets the tests stop, close or destroy the owner in the middle of
// a transfer, once WaitHeld has confirmed that the worker is there.
struct Notice {
    int state;
    int count;
};

class SecureHttpClientTest : public ::testing::Test {
protected:
    // The transport goes in before any request is sent, so nothing here touches the network. The
    // handler records each notice in order, and Finished, States and Run all read that one list.
    void SetUp() override {
        m_transport = std::make_shared<CFakeInetTransport>();
        m_client.SetInetTransport(m_transport);
        m_client.m_notify = [this](uint16_t, int state, int count) {
            m_notices.push_back({state, count});
        };
        ASSERT_TRUE(m_client.SetURL("https://files.test/data.csv", CHttpClient::kMethodGet));
    }
    // Looks at the last notice only, so it relies on the client sending nothing after a final
    // state. Steps such as connecting or receiving leave it false.
    bool Finished() const {
        return !m_notices.empty() && (m_notices.back().state == CHttpClient::kStateComplete ||
                                      m_notices.back().state == CHttpClient::kStateConnectFailed ||
                                      m_notices.back().state == CHttpClient::kStateReceiveFailed);
    }
    std::vector<int> States() const {
        std::vector<int> s;
        for (const Notice& n : m_notices)
            s.push_back(n.state);
        return s;
    }
    // Plays one script to its end and returns the final state, or -1 when no notice came at all.
    // The old notices are cleared first, because the final state of an earlier run would satisfy
    // Finished before the new request had begun. The client and its URL are reused from run to
    // run.
    int Run(CFakeExchangeScript script) {
        m_notices.clear();
        m_transport->Push(std::move(script));
        m_client.SendRequest();
        EXPECT_TRUE(PumpUntil([&] { return Finished(); }));
        return m_notices.empty() ? -1 : m_notices.back().state;
    }

    std::shared_ptr<CFakeInetTransport> m_transport;
    CHttpClient m_client;
    std::vector<Notice> m_notices;
};

TEST_F(SecureHttpClientTest, ReportsEachStepAndDeliversTheBodyWithItsStatus) {
    CFakeExchangeScript s = CFakeExchangeScript::Answer(200, {}, "Content-Length: 7\r\n");
    // The two chunks hold 5 and 2 bytes, which together make the 7 of the Content-Length header.
    s.chunks = {"abc\r\n", "de"};
    EXPECT_EQ(Run(s), CHttpClient::kStateComplete);
    // Each chunk gives its own notice of state 5, at positions 5 and 6 of this list, which is why
    // the counts below are read from there. The counts include the line break: "abc" plus CR LF is
    // 5, though GetLines later returns it without its ending.
    EXPECT_EQ(States(), (std::vector<int>{9, 0, 1, 3, 8, 5, 5, 7}));
    EXPECT_EQ(m_notices[5].count, 5);
    EXPECT_EQ(m_notices[6].count, 2);
    int code = 0;
    ASSERT_TRUE(m_client.GetStatusCode(code));
    EXPECT_EQ(code, 200);
    EXPECT_EQ(m_client.GetLines(), (std::vector<std::string>{"abc", "de"}));
    EXPECT_EQ(m_client.GetHeaderValue("Content-Length"), "7");
    const auto seen = m_transport->Seen();
    ASSERT_EQ(seen.size(), 1u);
    // SetURL was given no query, yet the GET request goes out with a trailing question mark.
    EXPECT_EQ(seen[0].url, "https://files.test/data.csv?");

    // With the raw body wanted the whole body is the raw body: no header block here.
    m_client.SetRawBody(true);
    s.chunks = {"x\r\n\r\ny"};
    // The new body is 6 bytes while the header in the reused script still says 7. With -1 there is
    // no length to hold the body against, so the request completes.
    s.outcome.contentLength = -1;
    EXPECT_EQ(Run(s), CHttpClient::kStateComplete);
    EXPECT_EQ(m_client.GetRawBody(), "x\r\n\r\ny");
}

TEST_F(SecureHttpClientTest, ResultsBecomeStatesAndStatusCodes) {
    // state is the last notice the client must give, and code is what GetStatusCode must yield
    // afterwards. A status of -1 means that no HTTP answer came, and connectStatus carries the
    // answer of a proxy that refused the tunnel.
    struct Case {
        const char* what;
        CInetOutcome::Kind kind;
        int status;
        int connectStatus;
        std::string body;
        int64_t length;
        int state;
        int code;  // -1: none
    };
    // An HTTP refusal still counts as a completed request: 404 ends in state 7 and keeps its code,
    // and 403 is reported as 401. A 407 on the tunnel also completes, although the transport calls
    // it a failed connection. An exchange that is done can still fail: 3 bytes received against a
    // length of 10 end in state 6.
    const Case cases[] = {
        {"401", CInetOutcome::kDone, 401, 0, "no", -1, 7, 401},
        {"403 as 401", CInetOutcome::kDone, 403, 0, "no", -1, 7, 401},
        {"407", CInetOutcome::kDone, 407, 0, "", -1, 7, 407},
        {"407 on the tunnel", CInetOutcome::kConnectFailed, -1, 407, "", -1, 7, 407},
        {"404", CInetOutcome::kDone, 404, 0, "missing", -1, 7, 404},
        {"connection refused", CInetOutcome::kConnectFailed, -1, 0, "", -1, 2, -1},
        {"cut part-way", CInetOutcome::kTransferFailed, 200, 0, "par", -1, 6, -1},
        {"short of its length", CInetOutcome::kDone, 200, 0, "par", 10, 6, -1},
        {"body not stored", CInetOutcome::kStoreFailed, 200, 0, "x", -1, 6, -1},
    };
    for (const Case& c : cases) {
        // Cases without an HTTP status build the script with 200, and the outcome's status is then
        // set back to -1 below.
        CFakeExchangeScript s = CFakeExchangeScript::Answer(c.status > 0 ? c.status : 200, c.body);
        s.outcome.kind = c.kind;
        s.outcome.httpStatus = c.status;
        s.outcome.connectStatus = c.connectStatus;
        s.outcome.contentLength = c.length;
        EXPECT_EQ(Run(s), c.state) << c.what;
        // The result of GetStatusCode is ignored on purpose here: code keeps its -1 unless a
        // status is written. As one client serves all cases, this also catches a leftover status,
        // such as the 404 just before the refused connection.
        int code = -1;
        m_client.GetStatusCode(code);
        EXPECT_EQ(code, c.code) << c.what;
        // A failed request must not show part of an answer: the "par" that did arrive is not
        // handed out as a line.
        if (c.state != 7) {
            EXPECT_TRUE(m_client.GetLines().empty()) << c.what;
        }
    }
}

TEST_F(SecureHttpClientTest, StopDropsTheRunningRequest) {
    CFakeExchangeScript s = CFakeExchangeScript::Answer(200, "late");
    // Without scripted statuses the held exchange reports no steps of its own, so any notice would
    // have to come from its late result.
    s.statuses.clear();
    s.hold = true;
    m_transport->Push(s);
    m_client.SendRequest();
    // Stop has to meet a request that is really running. Without this wait it could come before
    // the worker had entered the transport.
    ASSERT_TRUE(m_transport->WaitHeld(1));
    m_client.Stop();
    m_transport->Release();
    ASSERT_TRUE(m_transport->WaitFinished(1));
    // A late result would arrive through the event loop, so the loop must run for a while after
    // the worker has finished. Without it the empty list would prove nothing.
    PumpFor(50);
    EXPECT_TRUE(m_notices.empty());
}

TEST(InetNotifyWnd, FourSlotsAtMostAndAFifthRequestIsRefused) {
    auto transport = std::make_shared<CFakeInetTransport>();
    CInetNotifyWnd wnd(transport);
    int completions = 0;
    wnd.SetHandlers(nullptr, nullptr, [&](CInetResult r) {
        EXPECT_EQ(r.result, kInetOk);
        ++completions;
    });
    // Five scripts are queued although only four requests may start. The refused one never takes
    // its script, so Seen reports four exchanges at the end.
    for (int i = 0; i < 5; ++i) {
        CFakeExchangeScript s = CFakeExchangeScript::Answer(200, "b" + std::to_string(i));
        s.hold = true;
        transport->Push(s);
    }
    CInetRequestSpec spec;
    spec.url = "https://h.test/";
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(wnd.StartRequest(spec)) << i;
    // All four slots are still taken because the scripts hold their workers. Without the hold an
    // early request could finish and free a slot.
    EXPECT_FALSE(wnd.StartRequest(spec));
    EXPECT_EQ(wnd.CountBusy(), 4);
    ASSERT_TRUE(transport->WaitHeld(4));
    transport->Release(4);
    // Slots become free as completions are handled on the event loop, so waiting for idle also
    // brings in the four callbacks counted below.
    ASSERT_TRUE(PumpUntil([&] { return wnd.IsIdle(); }));
    EXPECT_EQ(completions, 4);
    EXPECT_EQ(transport->Seen().size(), 4u);
    // An empty host never starts.
    spec.url = "https:///path";
    // The window is idle again by now, so this refusal comes from the URL and not from a lack of
    // slots.
    EXPECT_FALSE(wnd.StartRequest(spec));
}

TEST(InetNotifyWnd, RequestsOfSeveralClientsRunAtOnceOnReusedWorkers) {
    auto transport = std::make_shared<CFakeInetTransport>();
    std::vector<std::unique_ptr<CInetNotifyWnd>> windows;
    int completions = 0;
    CInetRequestSpec spec;
    spec.url = "https://h.test/";
    for (int round = 0; round < 2; ++round) {
        // Twelve scripts serve three windows with four requests each, which fills every slot of
        // every window.
        for (int i = 0; i < 12; ++i) {
            CFakeExchangeScript s = CFakeExchangeScript::Answer(200, "b");
            s.hold = true;
            transport->Push(s);
        }
        // The windows of the first round are destroyed here, after their completions have arrived
        // and their workers have ended.
        windows.clear();
        for (int w = 0; w < 3; ++w) {
            windows.push_back(std::make_unique<CInetNotifyWnd>(transport));
            windows.back()->SetHandlers(nullptr, nullptr, [&](CInetResult) { ++completions; });
            for (int i = 0; i < 4; ++i)
                ASSERT_TRUE(windows.back()->StartRequest(spec));
        }
        // No request waits behind another: all twelve are inside the transport.
        ASSERT_TRUE(transport->WaitHeld(12 * (round + 1)));
        transport->Release(12);
        ASSERT_TRUE(PumpUntil([&] { return completions == 12 * (round + 1); }));
        // The next round begins only when no worker is running any more.
        EXPECT_TRUE(WaitForInetWorkers(5000));
    }
}

TEST(InetNotifyWnd, ClosedRequestsAreCancelledAndTellNothing) {
    auto transport = std::make_shared<CFakeInetTransport>();
    CInetNotifyWnd wnd(transport);
    int calls = 0;
    wnd.SetHandlers([&](int, int64_t) { ++calls; }, nullptr, [&](CInetResult) { ++calls; });
    CFakeExchangeScript s = CFakeExchangeScript::Answer(200, "late");
    s.statuses.clear();
    s.hold = true;
    transport->Push(s);
    CInetRequestSpec spec;
    spec.url = "https://h.test/";
    ASSERT_TRUE(wnd.StartRequest(spec));
    ASSERT_TRUE(transport->WaitHeld(1));
    wnd.CloseRequests();  // the held worker sees the cancellation by itself
    // Nothing releases the script, so the window can become idle only through the cancellation.
    // Both the status and the completion handler would raise calls, and neither may run.
    ASSERT_TRUE(PumpUntil([&] { return wnd.IsIdle(); }));
    EXPECT_EQ(calls, 0);
}

TEST(InetNotifyWnd, DestroyingTheClientWhileItsWorkerRunsIsSafe) {
    auto transport = std::make_shared<CFakeInetTransport>();
    for (int i = 0; i < 2; ++i) {
        // Both exchanges carry a large body, so there is plenty left to deliver after their owners
        // have gone.
        CFakeExchangeScript s = CFakeExchangeScript::Answer(200, std::string(100000, 'z'));
        s.hold = true;
        s.holdThroughCancel = true;  // still inside the transfer when its client goes
        transport->Push(s);
    }
    {
        auto client = std::make_unique<CHttpClient>();
        client->SetInetTransport(transport);
        int notices = 0;
        client->m_notify = [&](uint16_t, int, int) { ++notices; };
        ASSERT_TRUE(client->SetURL("https://h.test/x", CHttpClient::kMethodGet));
        client->SendRequest();
        auto wnd = std::make_unique<CInetNotifyWnd>(transport);
        CInetRequestSpec spec;
        spec.url = "https://h.test/";
        ASSERT_TRUE(wnd->StartRequest(spec));
        // Both workers must be inside the transport before the client and the window are destroyed
        // below, or the test would not cover a running transfer.
        ASSERT_TRUE(transport->WaitHeld(2));
        client.reset();
        wnd.reset();
    }
    // The workers end on their own data; what they post is discarded. The end of the
    // program can wait for them.
    EXPECT_EQ(CountRunningInetWorkers(), 2);
    // With both workers still held, a short wait must give up and return false. Once they are
    // released the same call returns true and the count falls to 0.
    EXPECT_FALSE(WaitForInetWorkers(10));
    transport->Release(2);
    ASSERT_TRUE(transport->WaitFinished(2));
    EXPECT_TRUE(WaitForInetWorkers(5000));
    EXPECT_EQ(CountRunningInetWorkers(), 0);
    // Runs the event loop once more, so that anything the workers posted for the destroyed windows
    // is dealt with inside this test.
    PumpFor(50);
}

// The quote client with a secure service, through the scheduler.
class SecureQuoteTest : public ::testing::Test {
protected:
    // The factory and the document both take the frame, so m_frame has to stay the first member:
    // members are built in the order of their declaration.
    SecureQuoteTest() : m_factory(m_frame), m_doc(m_frame) {}
    void SetUp() override {
        m_transport = std::make_shared<CFakeInetTransport>();
        m_factory.SetInetTransport(m_transport);
        // The list must be filled before Server() is used, since that looks up service 13 and
        // dereferences the result without a check.
        InitServerList(m_servers, true);
        Server().m_strUrl = "secure.test";
        m_frame.m_pServers = &m_servers;
        m_frame.m_tTick = 5000;
        m_frame.m_settings.m_nQuoteServer = 13;
        // One connection and no multi-quote requests keep the exchanges strictly one after
        // another, so scripts are used in the order they were pushed.
        m_frame.m_settings.m_nMaxConnections = 1;
        m_frame.m_settings.m_nMultiQuote = 0;
        auto scheduler = std::make_unique<CRequestScheduler>(m_doc, m_servers, nullptr, m_factory);
        // The document takes ownership of the scheduler on the next line, so the plain pointer for
        // the tests is taken first. It is valid only as long as the document keeps the scheduler.
        m_pSched = scheduler.get();
        m_doc.SetScheduler(std::move(scheduler));
        m_pSched->SetCredentialsPrompt(&m_prompt);
    }
    void TearDown() override { m_doc.DeleteContents(); }
    CServerInfo& Server() { return *m_servers.GetServer(m_servers.FindServerById(13)); }
    // Timer ticks follow the clock: one a second, while the event loop runs.
    bool RunRequests() {
        // Elapsed milliseconds are divided down to whole ticks: starting from 5000, 2500 ms later
        // the tick is 5002. Each poll also offers the scheduler a chance to start work. The wait
        // ends when nothing is queued or active, so a true result means the requests have ended,
        // not that they succeeded.
        QElapsedTimer clock;
        clock.start();
        const int64_t start = m_frame.m_tTick;
        return PumpUntil([&] {
            m_frame.m_tTick = start + clock.elapsed() / 1000;
            m_doc.StartNextRequest();
            return m_doc.GetUpdateQueue().empty() && m_pSched->GetActiveCount() == 0;
        });
    }
    CStockInfo* Add(const std::string& symbol) { return m_doc.GetSymbol(m_doc.AddSymbol(symbol)); }

    CFakeFrame m_frame;
    CServerList m_servers;
    std::shared_ptr<CFakeInetTransport> m_transport;
    CClientFactory m_factory;
    CLedgerwickDoc m_doc;
    CRequestScheduler* m_pSched = nullptr;
    CScriptedPrompt m_prompt;
};

TEST_F(SecureQuoteTest, PageIsFetchedOverTheSecurePathAndParsed) {
    CFakeExchangeScript s =
        CFakeExchangeScript::Answer(200, "<html>\r\nPrice: 42.5\r\n</html>\r\n");
    m_transport->Push(s);
    CStockInfo* ibm = Add("IBM");
    m_doc.QueueSymbol(ibm);
    ASSERT_TRUE(RunRequests());
    EXPECT_DOUBLE_EQ(ibm->m_dPrice, 42.5);
    // The 30 bytes are the three lines with their CR LF: 8, 13 and 9.
    const std::vector<std::string> want = {"Looking up E*Trade (Customer)...",
                                           "Connecting to E*Trade (Customer)...",
                                           "Connected",
                                           "Sending request...",
                                           "Request sent; waiting for response...",
                                           "Received 30 bytes...",
                                           "Idle"};
    std::vector<std::string> progress;
    // Keeps only the texts listed above, so other status texts do not matter. The order and any
    // repetition of the listed ones still do.
    for (const std::string& t : m_frame.m_statusTexts) {
        if (std::find(want.begin(), want.end(), t) != want.end())
            progress.push_back(t);
    }
    EXPECT_EQ(progress, want);
    const auto seen = m_transport->Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].post);
    EXPECT_EQ(seen[0].url, "https://secure.test/cgi-bin/cgitrade/MultipleQuotes");
    EXPECT_EQ(seen[0].body, "QuoteType=STOCKS&Symbol01=IBM");
    // A finished client is deleted only once its worker has ended.
    m_doc.PurgeFinishedRequests(0);
    EXPECT_EQ(m_pSched->GetFinishedCount(), 0);
}

TEST_F(SecureQuoteTest, RefusedCredentialsAskWithTheServiceNameAndRetryAsLibraryCredentials) {
    // The client reports 403 as 401, which is what makes the scheduler ask for credentials. The
    // second script then answers the retry.
    m_transport->Push(CFakeExchangeScript::Answer(403, "denied"));
    m_transport->Push(CFakeExchangeScript::Answer(200, "Price: 7.25\r\n"));
    m_prompt.AnswerWith(Base64Encode("me:pw"));
    CStockInfo* ibm = Add("IBM");
    m_doc.QueueSymbol(ibm);
    ASSERT_TRUE(RunRequests());
    ASSERT_EQ(m_prompt.m_requests.size(), 1u);
    EXPECT_EQ(m_prompt.m_requests[0].m_strRealm, "e*trade (customer)");
    EXPECT_DOUBLE_EQ(ibm->m_dPrice, 7.25);
    const auto seen = m_transport->Seen();
    ASSERT_EQ(seen.size(), 2u);
    // The prompt's answer is one Base64 string, but it reaches the transport split at the colon
    // into user and password. No Authorization header may be added beside them.
    EXPECT_EQ(seen[1].user, "me");
    EXPECT_EQ(seen[1].password, "pw");
    for (const std::string& h : seen[1].headers)
        EXPECT_EQ(h.find("Authorization"), std::string::npos);
}

TEST_F(SecureQuoteTest, FailuresEndTheRequestWithTheirTexts) {
    CFakeExchangeScript cut = CFakeExchangeScript::Answer(200, "Price: 1");
    cut.outcome.kind = CInetOutcome::kTransferFailed;
    m_transport->Push(cut);
    CStockInfo* ibm = Add("IBM");
    m_doc.QueueSymbol(ibm);
    ASSERT_TRUE(RunRequests());
    // The text "Price: 1" did arrive before the cut, but a partial page is not parsed, so the
    // price stays 0.
    EXPECT_EQ(ibm->m_dPrice, 0);
    EXPECT_EQ(m_frame.m_statusTexts.back(), "Receive data failed");

    CFakeExchangeScript refused;
    refused.outcome.kind = CInetOutcome::kConnectFailed;
    m_transport->Push(refused);
    // The same symbol can be queued again because RunRequests returned only after the failed
    // request had left the queue.
    m_doc.QueueSymbol(ibm);
    ASSERT_TRUE(RunRequests());
    EXPECT_EQ(m_frame.m_statusTexts.back(), "Unable to connect to secure.test.");

    // A quote page past the answer cap cannot be stored.
    m_transport->Push(CFakeExchangeScript::Answer(200, std::string(kMaxAnswerBytes + 1, 'x')));
    m_doc.QueueSymbol(ibm);
    ASSERT_TRUE(RunRequests());
    EXPECT_EQ(m_frame.m_statusTexts.back(), "Receive data failed");
}

}  // namespace
