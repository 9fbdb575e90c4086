// Quotes end to end: the scheduler queues and starts requests, the quote clients
// fetch them from the local quote service, and answer handling follows redirects,
// cookies and challenges until the values are stored in the securities.
#include <gtest/gtest.h>

#include "scheduler_fixture_net.h"

using quotesim::FaultKind;

namespace {

using SchedulerNetTest = NetSchedulerFixture;

TEST_F(SchedulerNetTest, QueuedSecurityIsFetchedParsedAndStoredWithItsHints) {
    CStockInfo* ibm = Add("IBM");
    m_doc.QueueDueSymbols();
    ASSERT_TRUE(RunRequests());
    EXPECT_DOUBLE_EQ(ibm->m_dPrice, 112.25);
    EXPECT_DOUBLE_EQ(ibm->m_dChange, -0.75);
    EXPECT_FALSE(ibm->m_bRequestInProgress);
    // The stored update time is the time of queueing, not of the answer, although RunRequests
    // moves the clock on in between.
    EXPECT_EQ(ibm->m_tLastUpdate, ibm->m_tQueuedTime);
    // Marked running, stored, unmarked, and the list re-sorted once at the end.
    EXPECT_EQ(m_hints.Count(kHintIcon, ibm), 2);
    EXPECT_EQ(m_hints.Count(kHintRow, ibm), 1);
    EXPECT_EQ(m_hints.Count(kHintResort), 1);
    ASSERT_EQ(m_sim.GetRequestCount(), 1u);
    EXPECT_EQ(m_sim.GetRequests()[0].host, "host8.test");
}

TEST_F(SchedulerNetTest, BatchFetchesSeveralSecuritiesInOneRequest) {
    // The fixture turns multi-quoting off, so it has to be set before the symbols are queued and
    // the request is built.
    m_frame.m_settings.m_nMultiQuote = 1;
    Server(8)->m_nMms = 10;
    CStockInfo* ibm = Add("IBM");
    CStockInfo* ko = Add("KO");
    m_doc.QueueAllSymbols();
    ASSERT_TRUE(RunRequests());
    ASSERT_EQ(m_sim.GetRequestCount(), 1u);
    // Both symbols travel in one request, in the order in which they were added.
    EXPECT_EQ(m_sim.GetRequests()[0].symbols, (std::vector<std::string>{"IBM", "KO"}));
    EXPECT_DOUBLE_EQ(ibm->m_dPrice, 112.25);
    EXPECT_NE(ko->m_dPrice, 0);
}

TEST_F(SchedulerNetTest, RedirectToAnotherHostIsFollowed) {
    m_sim.PushFault(Fault(FaultKind::kRedirect301, "http://mirror.test/quotes"));
    // Gives the first host a login, so that the check on the second request can show it is not
    // passed on to another host.
    Server(8)->m_strCredentials = "dXNlcjpwdw==";
    CStockInfo* ibm = Add("IBM");
    m_doc.QueueSymbol(ibm);
    ASSERT_TRUE(RunRequests());
    const auto requests = m_sim.GetRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].host, "mirror.test");
    // The redirect is kept: the server entry now holds the new host, without the scheme and path
    // of the redirect address.
    EXPECT_EQ(Server(8)->m_strUrl, "mirror.test");
    EXPECT_EQ(requests[1].raw.find("Authorization:"), std::string::npos);
    EXPECT_DOUBLE_EQ(ibm->m_dPrice, 112.25);
}

TEST_F(SchedulerNetTest, RepeatedRedirectsStopAfterThree) {
    // Queues five redirects, of which four are used. host8.test, a.test, b.test and c.test each
    // get one request and answer with a redirect to a, b, c and d in turn. The first three are
    // followed and the fourth, to d.test, is refused, which gives four requests, c.test as the
    // stored address and d.test in the status text.
    for (const char* host : {"a.test", "b.test", "c.test", "d.test", "e.test"})
        m_sim.PushFault(Fault(FaultKind::kRedirect301, std::string("http://") + host + "/quotes"));
    CStockInfo* ibm = Add("IBM");
    m_doc.QueueSymbol(ibm);
    ASSERT_TRUE(RunRequests());
    EXPECT_EQ(m_sim.GetRequestCount(), 4u);
    EXPECT_EQ(Server(8)->m_strUrl, "c.test");
    EXPECT_EQ(m_frame.m_statusTexts.back(),
              "Server error: redirect to http://d.test/quotes not followed");
    EXPECT_EQ(ibm->m_dPrice, 0);
}

TEST_F(SchedulerNetTest, CookieFromTheServiceIsSentWithTheRepeatedRequest) {
    Server(4)->m_strUrl = "host4.test";
    // A precondition from the built-in server list: the test relies on this value for server 4 and
    // stops here if the list changes.
    ASSERT_EQ(Server(4)->m_nCookRR, 1);
    m_sim.PushFault(Fault(FaultKind::kSetCookie, "session=abc; path=/"));
    CStockInfo* ibm = Add("IBM", 4);
    m_doc.QueueSymbol(ibm);
    ASSERT_TRUE(RunRequests());
    const auto requests = m_sim.GetRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].raw.find("Cookie:"), std::string::npos);
    // Only the name=value part goes back. The line end in the pattern proves that the path
    // attribute was cut off.
    EXPECT_NE(requests[1].raw.find("Cookie: session=abc\r\n"), std::string::npos);
    EXPECT_EQ(Server(4)->m_strCook, "session=abc");
    EXPECT_DOUBLE_EQ(ibm->m_dPrice, 112.25);
}

TEST_F(SchedulerNetTest, LoginThatRefreshesToItselfEndsInsteadOfLooping) {
    // This service logs in first: the answer sets a cookie and refreshes to the
    // same address, which would log in again and again.
    ASSERT_NE(Server(12), nullptr);
    // Another precondition from the built-in list, checked before the entry is used.
    ASSERT_EQ(Server(12)->m_nSec, 0);
    Server(12)->m_strUrl = "host12.test";
    CStockInfo* ibm = Add("IBM", 12);
    m_doc.QueueSymbol(ibm);
    ASSERT_TRUE(RunRequests());
    // The refresh to the same address brings no second request, yet the cookie from that one
    // answer is stored and the busy count is back at zero.
    EXPECT_EQ(m_sim.GetRequestCount(), 1u);
    EXPECT_EQ(Server(12)->m_strCook, "session=sim1");
    EXPECT_EQ(Server(12)->m_nBusy, 0);
}

TEST_F(SchedulerNetTest, ChallengeIsAnsweredThroughThePromptAndRetriedWithBasicAuth) {
    const std::string credentials = "dXNlcjpwdw==";  // user:pw
    // The challenge stands for as long as a request lacks this exact header, so the retry succeeds
    // only if it carries the credentials from the prompt.
    auto fault = Fault(FaultKind::kChallenge401, {}, "Authorization: Basic " + credentials);
    m_sim.SetStandingFault(fault);
    m_prompt.AnswerWith(credentials);
    CStockInfo* ibm = Add("IBM");
    m_doc.QueueSymbol(ibm);
    ASSERT_TRUE(RunRequests());
    // One prompt is enough, as the retry with the answer is accepted.
    ASSERT_EQ(m_prompt.m_requests.size(), 1u);
    EXPECT_EQ(m_prompt.m_requests[0].m_strRealm, "quote server");
    const auto requests = m_sim.GetRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[1].raw.find("Authorization: Basic " + credentials + "\r\n"),
              std::string::npos);
    EXPECT_DOUBLE_EQ(ibm->m_dPrice, 112.25);
}

}  // namespace
