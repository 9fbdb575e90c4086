// Answer handling by HTTP status: pages read, refreshes, redirects and cookies that
// repeat the request (only when they change something, at most three in a row),
// challenges answered through the credentials prompt, and the error texts.
#include <gtest/gtest.h>

#include "fakes/scripted_prompt.h"
#include "scheduler_fixture.h"

namespace {

// Counts what answer handling tells the views: rows of stored quotes, re-sorts.
class HintCounter : public IDocObserver {
public:
    void OnUpdate(IDocObserver*, uint32_t hint, const CHintObject& object) override {
        if (hint == kHintResort)
            ++resorts;
        if (hint == kHintRow)
            rows.push_back(HintStock(object));
    }
    int resorts = 0;
    StockList rows;
};

class AnswerTest : public SchedulerFixture {
protected:
    AnswerTest() {
        m_sched->SetCredentialsPrompt(&m_prompt);
        m_frame.m_settings.m_nMaxConnections = 2;
        m_doc.AddObserver(&m_hints);
    }
    ~AnswerTest() override { m_doc.RemoveObserver(&m_hints); }

    // Starts a request for `symbol`.
    CFakeQuoteClient* Request(const std::string& symbol, int server = -1) {
        const int index = m_doc.FindSymbol(symbol);
        CStockInfo* s = index >= 0 ? m_doc.GetSymbol(index) : Add(symbol, server);
        m_doc.QueueSymbol(s);
        Step();
        return m_factory.Last();
    }
    const std::string& Status() const { return m_frame.m_statusTexts.back(); }
    // Pages read so far (each stores one quote).
    int Parsed() const { return static_cast<int>(m_hints.rows.size()); }

    CScriptedPrompt m_prompt;
    HintCounter m_hints;
};

TEST_F(AnswerTest, OkAnswerIsReadAndTheLastOneResortsTheList) {
    CFakeQuoteClient* a = Request("A");
    CFakeQuoteClient* b = Request("B");
    a->Answer(Page("200 OK"));
    ASSERT_EQ(Parsed(), 1);
    EXPECT_EQ(m_hints.rows[0]->m_strSymbol, "A");
    EXPECT_EQ(m_hints.rows[0]->m_dPrice, 12.5);
    EXPECT_EQ(m_hints.resorts, 0);  // B still runs
    b->Answer(Page("200 OK"));
    EXPECT_EQ(m_hints.resorts, 1);
    EXPECT_EQ(m_sched->GetActiveCount(), 0);
    EXPECT_EQ(m_sched->GetFinishedCount(), 2);
}

TEST_F(AnswerTest, ErrorAnswersShowTheirTexts) {
    struct Case {
        std::vector<std::string> lines;
        std::string status;
    };
    const Case cases[] = {
        {{"<html>no status line</html>"}, "Server returned invalid response"},
        {Page("404 Not Found"), "Server error: /q not found"},
        {Page("500 Internal Server Error"), "quotes.example: 500"},
        {Page("401 Unauthorized", "WWW-Authenticate: Digest realm=\"x\""),
         "Unknown authentication type 'digest realm=\"x\"'"},
    };
    for (const Case& c : cases) {
        Request("A")->Answer(c.lines);
        EXPECT_EQ(Status(), c.status);
        EXPECT_EQ(Parsed(), 0);
        EXPECT_EQ(m_sched->GetActiveCount(), 0);
    }
    EXPECT_TRUE(m_prompt.m_requests.empty());
}

TEST_F(AnswerTest, MetaRefreshToASecureAddressSwitchesTheServiceAndRepeats) {
    Server(0)->m_nMR = 1;
    CFakeQuoteClient* other = Request("X", 1);
    auto lines = Page("200 OK");
    lines.push_back(
        "<meta http-equiv=\"refresh\" content=\"0; URL=https://secure.example/q?s=A\">");
    Request("A")->Answer(lines);
    EXPECT_EQ(Parsed(), 0);
    EXPECT_EQ(Server(0)->m_nSec, 1);
    EXPECT_EQ(Server(0)->m_strUrl, "secure.example");
    // The refresh cancels only the answering service's requests; A is asked again.
    EXPECT_EQ(m_sched->IndexOfActiveRequest(other), 0);
    EXPECT_EQ(m_factory.Symbols(m_factory.m_clients.size() - 1), "A");
}

TEST_F(AnswerTest, RefreshThatChangesNothingIsReadAsThePage) {
    Server(0)->m_nMR = 1;
    auto lines = Page("200 OK");
    lines.push_back("<meta http-equiv=\"refresh\" content=\"60; URL=http://quotes.example/q\">");
    Request("A")->Answer(lines);
    EXPECT_EQ(Parsed(), 1);
}

TEST_F(AnswerTest, RedirectsFollowOnlyNewHttpAddresses) {
    struct Case {
        const char* location;
        bool followed;
        const char* host;
    };
    const Case cases[] = {
        {"http://mirror.example/quotes", true, "mirror.example"},
        {"ftp://files.example/q", false, "mirror.example"},
        {"javascript:alert(1)", false, "mirror.example"},
        {"/relative/path", false, "mirror.example"},
        {"http://mirror.example/other", false, "mirror.example"},
    };
    Server(0)->m_strCredentials = "dXNlcjpwdw==";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        const size_t before = m_factory.m_clients.size();
        Request("A")->Answer(Page("301 Moved", std::string("Location: ") + c.location));
        EXPECT_EQ(Server(0)->m_strUrl, c.host);
        EXPECT_EQ(m_factory.m_clients.size(), before + (c.followed ? 2 : 1));
        if (c.followed) {
            // Credentials typed for the old host do not go to the new one.
            EXPECT_EQ(Server(0)->m_strCredentials, "");
            m_factory.Last()->Fail();
        } else {
            EXPECT_EQ(Status(),
                      std::string("Server error: redirect to ") + c.location + " not followed");
        }
    }
}

TEST_F(AnswerTest, RedirectCancelsEveryServiceAndQueuesTheirSecuritiesAgain) {
    CFakeQuoteClient* other = Request("X", 1);
    Request("A")->Answer(Page("301 Moved", "Location: http://mirror.example/"));
    EXPECT_LT(m_sched->IndexOfActiveRequest(other), 0);
    // Both are queued again in the order they ran; X restarts at once, A next.
    EXPECT_EQ(m_factory.Symbols(m_factory.m_clients.size() - 1), "X");
    Step();
    EXPECT_EQ(m_factory.Symbols(m_factory.m_clients.size() - 1), "A");
}

TEST_F(AnswerTest, CookieIsStoredWithoutItsAttributes) {
    struct Case {
        const char* header;
        const char* cookie;
    };
    for (const Case& c : {Case{"Set-Cookie: B=abc", "B=abc"},
                          Case{"Set-Cookie:  sid=42 ; path=/; HttpOnly", "sid=42"}}) {
        Request("A")->Answer(Page("200 OK", c.header));
        EXPECT_EQ(Server(0)->m_strCook, c.cookie);
    }
    EXPECT_EQ(Parsed(), 2);  // without cookRR the page is read
}

TEST_F(AnswerTest, CookieRepeatsOnlyForANewCookieAndAtMostThreeTimesInARow) {
    Server(0)->m_nCookRR = 1;
    // The same cookie as stored: read at once.
    Server(0)->m_strCook = "sid=1";
    Request("A")->Answer(Page("200 OK", "Set-Cookie: sid=1"));
    EXPECT_EQ(Parsed(), 1);
    // A service that sets a new cookie on every answer.
    Request("A");
    for (int i = 2; i < 10 && Parsed() == 1; ++i) {
        m_factory.Last()->Answer(Page("200 OK", "Set-Cookie: sid=" + std::to_string(i)));
    }
    EXPECT_EQ(Parsed(), 2);
    EXPECT_EQ(Server(0)->m_strCook, "sid=5");  // three repeats, then the page was read
}

TEST_F(AnswerTest, BasicChallengeAsksOnceAndRetriesWithTheCredentials) {
    m_prompt.AnswerWith("am86cHc=");
    Request("A")->Answer(
        Page("401 Unauthorized", "WWW-Authenticate: Basic realm=\"Quote Server\""));
    ASSERT_EQ(m_prompt.m_requests.size(), 1u);
    EXPECT_EQ(m_prompt.m_requests[0].m_strRealm, "quote server");
    EXPECT_EQ(m_prompt.m_requests[0].m_strCaption, "Main");
    EXPECT_EQ(Server(0)->m_strCredentials, "am86cHc=");
    EXPECT_EQ(Server(0)->m_nCredentialsRetry, 1);
    EXPECT_FALSE(m_frame.m_bUpdatesStopped);
    const auto& texts = m_frame.m_statusTexts;
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Authentication required for quote server"),
              texts.end());
    EXPECT_EQ(m_factory.Symbols(m_factory.m_clients.size() - 1), "A");  // asked again

    // A second challenge first retries the stored credentials without asking ...
    m_factory.Last()->Answer(Page("401 Unauthorized", "WWW-Authenticate: Basic realm=q"));
    EXPECT_EQ(Status(), "Skipping authorization for Main, retry request");
    EXPECT_EQ(m_prompt.m_requests.size(), 1u);
    // ... and the next one asks.
    m_prompt.m_answer = nullptr;  // the user cancels
    m_factory.Last()->Answer(Page("401 Unauthorized", "WWW-Authenticate: Basic realm=q"));
    EXPECT_EQ(m_prompt.m_requests.size(), 2u);
    EXPECT_TRUE(m_frame.m_bUpdatesStopped);
    EXPECT_EQ(Queue(), "");
    EXPECT_EQ(m_sched->GetActiveCount(), 0);
}

TEST_F(AnswerTest, ChallengeWithoutRealmGivesUp) {
    Request("A")->Answer(Page("401 Unauthorized", "WWW-Authenticate: Basic"));
    EXPECT_TRUE(m_prompt.m_requests.empty());
    EXPECT_EQ(m_sched->GetActiveCount(), 0);
}

TEST_F(AnswerTest, ProxyCredentialsAreOnlyForAProxyInUse) {
    m_prompt.AnswerWith("cHJveHk6cHc=");
    const auto challenge =
        Page("407 Proxy Authentication Required", "Proxy-Authenticate: Basic realm=proxy");
    Request("A")->Answer(challenge);
    EXPECT_TRUE(m_prompt.m_requests.empty());
    EXPECT_EQ(Status(), "Server error: proxy authentication asked by quotes.example");

    CSettings& s = m_frame.m_settings;
    s.m_nProxyEnabled = 1;
    s.m_strProxyHost = "127.0.0.1";
    s.m_nProxyPort = 3128;
    Request("A")->Answer(challenge);
    ASSERT_EQ(m_prompt.m_requests.size(), 1u);
    EXPECT_EQ(m_prompt.m_requests[0].m_strCaption, "Proxy server");
    EXPECT_EQ(s.m_strProxyCredentials, "cHJveHk6cHc=");

    // A firewall's 401 takes the proxy credentials too, under its own label.
    Request("A")->Answer(
        Page("401 Unauthorized", "Server: InterLock\nWWW-Authenticate: Basic realm=\"fw\""));
    ASSERT_EQ(m_prompt.m_requests.size(), 2u);
    EXPECT_EQ(m_prompt.m_requests[1].m_strCaption, "InterLock Firewall");
    EXPECT_EQ(Server(0)->m_strCredentials, "");
}

TEST_F(AnswerTest, ChallengeWhilePromptIsOpenEndsItsRequest) {
    m_prompt.m_answer = [&](CCredentialsRequest& r) {
        // The message loop runs on while the prompt is open: another request starts
        // and is challenged too.
        Request("B")->Answer(Page("401 Unauthorized", "WWW-Authenticate: Basic realm=other"));
        EXPECT_EQ(m_sched->GetActiveCount(), 1);  // only the one being prompted for
        r.m_strCredentials = "dTpw";
        return true;
    };
    Request("A")->Answer(Page("401 Unauthorized", "WWW-Authenticate: Basic realm=first"));
    EXPECT_EQ(m_prompt.m_requests.size(), 1u);
    const auto& texts = m_frame.m_statusTexts;
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "Authentication for Main skipped: another prompt is open"),
              texts.end());
}

TEST_F(AnswerTest, EmptyingTheDocumentDuringAPromptLeavesNothingQueued) {
    Request("B");
    m_prompt.m_answer = [&](CCredentialsRequest& r) {
        m_doc.DeleteContents();
        r.m_strCredentials = "dTpw";
        return true;
    };
    Request("A")->Answer(Page("401 Unauthorized", "WWW-Authenticate: Basic realm=r"));
    EXPECT_TRUE(m_doc.GetUpdateQueue().empty());
    EXPECT_EQ(m_sched->GetActiveCount(), 0);
    EXPECT_EQ(m_doc.GetSymbolCount(), 0);
}

TEST_F(AnswerTest, SecurityDeletedDuringAPromptIsNotQueuedAgain) {
    Request("B");
    m_prompt.m_answer = [&](CCredentialsRequest& r) {
        // B's request was cancelled for the prompt, so B may go while it is open.
        EXPECT_TRUE(m_doc.DeleteSymbol(m_doc.GetSymbol(m_doc.FindSymbol("B")), false));
        r.m_strCredentials = "dTpw";
        return true;
    };
    Request("A")->Answer(Page("401 Unauthorized", "WWW-Authenticate: Basic realm=r"));
    for (const CStockInfo* s : m_doc.GetUpdateQueue())
        EXPECT_GE(m_doc.IndexOfSymbol(s), 0);
    for (int i = 0; i < m_sched->GetActiveCount(); ++i)
        for (const CStockInfo* s : m_sched->GetActiveRequest(i)->GetRequest().m_securities)
            EXPECT_GE(m_doc.IndexOfSymbol(s), 0);
    EXPECT_EQ(m_factory.Symbols(m_factory.m_clients.size() - 1), "A");  // asked again
}

}  // namespace

// How a request ends, for the due-time table below.
enum class EEnd { kFailed, kTimedOut, kPromptCancelled, kNotFound, kTrickling };

TEST_F(AnswerTest, AnAttemptThatGetsNoPriceIsNotDueAgainBeforeItsInterval) {
    struct Case {
        const char* what;
        EEnd end;
        bool unknown;      // the security is marked unknown; "update_unknown" is 10
        int64_t interval;  // seconds from the attempt until it is due again
    };
    const Case cases[] = {
        {"request failed", EEnd::kFailed, false, 15 * 60},
        {"request timed out", EEnd::kTimedOut, false, 15 * 60},
        {"credentials prompt cancelled", EEnd::kPromptCancelled, false, 15 * 60},
        {"page not found", EEnd::kNotFound, false, 15 * 60},
        {"trickling past the overall limit", EEnd::kTrickling, false, 15 * 60},
        {"unknown security, request failed", EEnd::kFailed, true, 10 * 60},
        {"unknown security, prompt cancelled", EEnd::kPromptCancelled, true, 10 * 60},
    };
    m_frame.m_settings.m_nUpdateUnknown = 10;
    m_frame.m_settings.m_nInactivityTimeout = 60;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_frame.m_bUpdatesStopped = false;
        CStockInfo* s = Add("S" + std::to_string(n++));
        s->m_tLastUpdate = 0;  // long overdue
        s->m_bUnknown = c.unknown;
        s->m_tUnknownTime = 0;
        const size_t clients = m_factory.m_clients.size();
        Tick();  // queued as due
        Tick();  // started
        ASSERT_EQ(m_factory.m_clients.size(), clients + 1);
        CFakeQuoteClient* client = m_factory.Last();
        const int64_t attempt = s->m_tQueuedTime;
        switch (c.end) {
            case EEnd::kFailed:
                client->Fail();
                break;
            case EEnd::kTimedOut:
                m_frame.m_tTick += 60;
                m_doc.TimeOutRequests(60);
                break;
            case EEnd::kPromptCancelled:
                m_prompt.m_answer = nullptr;
                client->Answer(Page("401 Unauthorized", "WWW-Authenticate: Basic realm=q"));
                m_frame.m_bUpdatesStopped = false;  // the user starts updates again
                break;
            case EEnd::kNotFound:
                client->Answer(Page("404 Not Found"));
                break;
            case EEnd::kTrickling:
                // A byte now and then keeps it active until ten times the time-out.
                for (int i = 0; i < 20 && m_sched->GetActiveCount() > 0; ++i) {
                    m_frame.m_tTick += 30;
                    client->GetRequest().m_tLastActivity = m_frame.m_tTick;
                    m_doc.TimeOutRequests(60);
                }
                EXPECT_EQ(m_frame.m_tTick - attempt, 1 + 600);  // started a tick after queuing
                break;
        }
        ASSERT_EQ(m_sched->GetActiveCount(), 0);
        ASSERT_FALSE(s->m_bRequestInProgress);
        m_frame.m_tTick = attempt + c.interval - 2;
        Tick();
        EXPECT_EQ(m_factory.m_clients.size(), clients + 1);
        EXPECT_EQ(Queue(), "");
        EXPECT_EQ(m_sched->GetNextUpdateTime(s), attempt + c.interval);
        Tick();
        EXPECT_EQ(Queue(), s->m_strSymbol);  // due from the attempt on
        m_sched->EmptyQueue();
        s->m_nUpdateMode = 0;
    }
}

TEST_F(AnswerTest, SecuritiesDroppedUnaskedByAStopAreDueAsBefore) {
    CStockInfo* a = Add("A");
    CStockInfo* b = Add("B");
    m_doc.QueueSymbol(a);
    m_doc.QueueSymbol(b);
    Step();  // A runs, B waits
    m_frame.m_tTick += 5;
    m_doc.StopAllRequests();
    // A was asked: its interval runs from that attempt; B never was.
    EXPECT_GT(m_sched->GetNextUpdateTime(a), m_frame.m_tTick);
    EXPECT_EQ(m_sched->GetNextUpdateTime(b), b->m_tLastUpdate + 15 * 60);
}

TEST_F(AnswerTest, CredentialsStayWithTheHostTheyWereEnteredFor) {
    CServerInfo& s = *Server(0);
    s.m_strCredentials = "aG9tZTpwdw==";
    // Away: withheld from the other host, which asks for its own (for this run).
    Request("A")->Answer(Page("301 Moved", "Location: http://away.example/q"));
    EXPECT_EQ(s.m_strUrl, "away.example");
    EXPECT_EQ(s.m_strCredentials, "");
    EXPECT_EQ(s.GetStoredCredentials(), "aG9tZTpwdw==");
    m_prompt.AnswerWith("YXdheTpwdw==");
    m_factory.Last()->Answer(Page("401 Unauthorized", "WWW-Authenticate: Basic realm=away"));
    EXPECT_EQ(s.m_strCredentials, "YXdheTpwdw==");
    EXPECT_EQ(s.GetStoredCredentials(), "aG9tZTpwdw==");
    // Further on: neither host's credentials go there.
    m_factory.Last()->Answer(Page("301 Moved", "Location: http://third.example/q"));
    EXPECT_EQ(s.m_strCredentials, "");
    EXPECT_EQ(s.GetStoredCredentials(), "aG9tZTpwdw==");
    // Back home: the credentials entered there are used again.
    m_factory.Last()->Answer(Page("301 Moved", "Location: http://quotes.example/q"));
    EXPECT_EQ(s.m_strUrl, "quotes.example");
    EXPECT_EQ(s.m_strCredentials, "aG9tZTpwdw==");
    EXPECT_FALSE(s.m_bAway);
}
