// The one-shot HTTP client against the local quote service on 127.0.0.1.
#include "quotes/net/http_client.h"

#include <gtest/gtest.h>

#include "fakes/fake_inet_transport.h"

#include <string>
#include <vector>

#include "document/parse_helpers.h"
#include "net/pump.h"
#include "quote_sim.h"

using quotesim::CQuoteSim;
using quotesim::FaultKind;
using quotesim::SimFault;

namespace {

// Drives one reusable HTTP client against the simulated service and checks the states it reports,
// the bytes it sends and the lines or raw body it keeps. The client reports through a callback
// that appends each state to a list; tests pump events until the last state is a final one, then
// compare the list with repeats folded. One client object may send several requests in a test, so
// the list must be cleared between them, or the old final state would end the next wait at once.
// After Stop no final state comes, so those tests pump for a fixed time and check for silence.
SimFault Fault(FaultKind kind) {
    SimFault f;
    f.kind = kind;
    return f;
}

// The callback refers to members of the fixture, so events may be pumped only while the fixture is
// alive.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_sim.Start());
        m_client.m_notify = [this](uint16_t id, int state, int count) {
            // Each notice must carry the id given to the client, so an owner of several clients
            // could tell them apart.
            EXPECT_EQ(id, 7);
            m_states.push_back(state);
            // The count is the size of one arrival, not a running total, so it is added up. The
            // sum covers header and body.
            if (state == CHttpClient::kStateReceived)
                m_received += count;
        };
        m_client.m_nId = 7;
    }

    // A numeric address needs no lookup, and the .test hosts in the addresses are passed on to the
    // service as text.
    void UseProxy() {
        m_client.m_strProxyHost = "127.0.0.1";
        m_client.m_nProxyPort = m_sim.GetPort();
    }

    // Looks at the last state only and is false for an empty list, so clearing the list is enough
    // to wait again.
    bool Ended() const {
        return !m_states.empty() && (m_states.back() == CHttpClient::kStateComplete ||
                                     m_states.back() == CHttpClient::kStateConnectFailed ||
                                     m_states.back() == CHttpClient::kStateReceiveFailed ||
                                     m_states.back() == CHttpClient::kStateSendFailed);
    }

    // The states with repeats of "sending" and "received" folded into one.
    std::vector<int> Folded() const {
        std::vector<int> out;
        for (int s : m_states) {
            if (!out.empty() && out.back() == s &&
                (s == CHttpClient::kStateSending || s == CHttpClient::kStateReceived)) {
                continue;
            }
            out.push_back(s);
        }
        return out;
    }

    CQuoteSim m_sim;
    CHttpClient m_client;
    std::vector<int> m_states;
    int64_t m_received = 0;
};

// Runs from started (0) to complete (7). A request whose answer stalls stops at 8, so 8 means the
// request is out and no answer has come.
const std::vector<int> kCompleteSequence = {0, 1, 3, 8, 5, 7};

}  // namespace

TEST_F(HttpClientTest, GetThroughTheProxySendsTheAbsoluteFormAndReadsTheAnswer) {
    UseProxy();
    ASSERT_TRUE(m_client.SetURL("http://quotes.test/quotes?SYMBOLS=IBM&detailed=t",
                                CHttpClient::kMethodGet));
    // One line is given without its line end and one with it; on the wire both end in exactly one
    // CR LF.
    m_client.m_headerLines = {"User-Agent: test", "Accept: */*\r\n"};
    m_client.SendRequest();
    ASSERT_TRUE(PumpUntil([&] { return Ended(); }));
    EXPECT_EQ(Folded(), kCompleteSequence);

    const auto requests = m_sim.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].raw,
              "GET http://quotes.test/quotes?SYMBOLS=IBM&detailed=t HTTP/1.0\r\n"
              "User-Agent: test\r\nAccept: */*\r\n\r\n");

    int code = 0;
    ASSERT_TRUE(m_client.GetStatusCode(code));
    EXPECT_EQ(code, 200);
    std::string line;
    ASSERT_TRUE(m_client.GetLine(0, line));
    EXPECT_EQ(line, "HTTP/1.0 200 OK");
    // One past the last index and a negative index are both refused.
    EXPECT_FALSE(m_client.GetLine(m_client.GetLineCount(), line));
    EXPECT_FALSE(m_client.GetLine(-1, line));
    // The same words are found with the flag false and missed with it true, so the flag asks for
    // matching case. A miss gives -1.
    EXPECT_GE(m_client.FindLine("last trade", false, 0), 0);
    EXPECT_EQ(m_client.FindLine("last trade", true, 0), -1);
    // The header block is still readable after the answer was split.
    const std::string length = m_client.GetHeaderValue("content-length");
    EXPECT_FALSE(length.empty());
    // The announced length covers the body alone, while the received total also includes the
    // header block, so it must be smaller.
    EXPECT_LT(std::stoll(length), m_received);
}

// Without a proxy the request line holds just the path, and the port in the address is used for
// the connection. The body "tick=MSFT" is 4 + 1 + 4 = 9 bytes, the length that is announced.
TEST_F(HttpClientTest, PostDirectlyToAPortNamedInTheUrl) {
    const std::string url = "http://127.0.0.1:" + std::to_string(m_sim.GetPort()) + "/cgi-bin/qs";
    ASSERT_TRUE(m_client.SetURL(url, CHttpClient::kMethodPost));
    m_client.m_strBody = "tick=MSFT";
    m_client.SendRequest();
    ASSERT_TRUE(PumpUntil([&] { return Ended(); }));
    EXPECT_EQ(Folded(), kCompleteSequence);
    EXPECT_EQ(m_client.GetConnectHost(), "127.0.0.1");
    EXPECT_EQ(m_client.GetConnectPort(), m_sim.GetPort());
    const auto requests = m_sim.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].raw,
              "POST /cgi-bin/qs HTTP/1.0\r\n"
              "Content-type: application/x-www-form-urlencoded\r\nContent-length: 9\r\n\r\n"
              "tick=MSFT");
    EXPECT_GE(m_client.FindLine("Microsoft Corp", true, 0), 0);
}

TEST_F(HttpClientTest, ResolvesANameBeforeConnecting) {
    // A name instead of a numeric address forces a lookup before the connection. The expected
    // states are the same, so the lookup adds none of its own.
    m_client.m_strProxyHost = "localhost";
    m_client.m_nProxyPort = m_sim.GetPort();
    ASSERT_TRUE(m_client.SetURL("http://quotes.test/quotes?SYMBOLS=KO", CHttpClient::kMethodGet));
    m_client.SendRequest();
    ASSERT_TRUE(PumpUntil([&] { return Ended(); }));
    EXPECT_EQ(Folded(), kCompleteSequence);
    EXPECT_EQ(m_sim.GetRequestCount(), 1u);
}

TEST_F(HttpClientTest, StopCancelsAPendingLookupAndDropsItsAnswer) {
    m_client.m_strProxyHost = "localhost";
    m_client.m_nProxyPort = m_sim.GetPort();
    ASSERT_TRUE(m_client.SetURL("http://quotes.test/quotes?SYMBOLS=KO", CHttpClient::kMethodGet));
    m_client.SendRequest();
    // Called before any event is pumped, so the lookup has had no chance to deliver its answer to
    // the client.
    m_client.Stop();
    // Long enough for a late answer to turn up; only the started state may have been heard by
    // then.
    PumpFor(300);
    EXPECT_EQ(m_states, std::vector<int>{CHttpClient::kStateStarted});
    EXPECT_EQ(m_sim.GetRequestCount(), 0u);

    // The client is usable again, and only the new request is heard.
    m_states.clear();
    // No new SetURL is needed: the address survives Stop.
    m_client.SendRequest();
    ASSERT_TRUE(PumpUntil([&] { return Ended(); }));
    PumpFor(100);
    EXPECT_EQ(Folded(), kCompleteSequence);
    EXPECT_EQ(m_sim.GetRequestCount(), 1u);
}

TEST_F(HttpClientTest, FailuresEndInTheirStates) {
    struct Case {
        const char* what;
        FaultKind fault;
        std::string text;
        int last;
    };
    const std::vector<Case> cases = {
        {"reset in the middle", FaultKind::kResetMidway, "", CHttpClient::kStateReceiveFailed},
        // The quote client's cap does not apply: downloads may be larger.
        {"answer past the quote cap", FaultKind::kRawAnswer,
         "HTTP/1.0 200 OK\r\n\r\n" + std::string(5 * 1024 * 1024, 'x'),
         CHttpClient::kStateComplete},
        {"no status line", FaultKind::kNoStatusLine, "", CHttpClient::kStateComplete},
        {"slow pieces", FaultKind::kSlowPieces, "", CHttpClient::kStateComplete},
    };
    UseProxy();
    for (const Case& c : cases) {
        m_states.clear();
        SimFault fault;
        fault.kind = c.fault;
        fault.text = c.text;
        // Small pieces with a short delay split the slow answer into many arrivals without making
        // the test long.
        fault.pieceSize = 200;
        fault.pieceDelayMs = 1;
        m_sim.PushFault(fault);
        ASSERT_TRUE(m_client.SetURL("http://quotes.test/quotes?SYMBOLS=IBM", 0));
        m_client.SendRequest();
        ASSERT_TRUE(PumpUntil([&] { return Ended(); })) << c.what;
        EXPECT_EQ(m_states.back(), c.last) << c.what;
    }
    // The client still holds the last case here, so these checks show that an answer received in
    // pieces was put together whole.
    int code = 0;
    EXPECT_GT(m_client.GetLineCount(), 10);
    EXPECT_TRUE(m_client.GetStatusCode(code));
}

TEST_F(HttpClientTest, NoStatusLineGivesNoCode) {
    UseProxy();
    m_sim.PushFault(Fault(FaultKind::kNoStatusLine));
    ASSERT_TRUE(m_client.SetURL("http://quotes.test/quotes?SYMBOLS=IBM", 0));
    m_client.SendRequest();
    ASSERT_TRUE(PumpUntil([&] { return Ended(); }));
    // An unlikely starting value, to show that a failed call leaves the caller's variable
    // untouched.
    int code = -5;
    EXPECT_FALSE(m_client.GetStatusCode(code));
    EXPECT_EQ(code, -5);
    EXPECT_GT(m_client.GetLineCount(), 0);
}

TEST_F(HttpClientTest, RefusedConnectionAndSecureRequestFailToConnect) {
    UseProxy();
    ASSERT_TRUE(m_sim.SetRefusing(true));
    ASSERT_TRUE(m_client.SetURL("http://quotes.test/quotes?SYMBOLS=IBM", 0));
    m_client.SendRequest();
    ASSERT_TRUE(PumpUntil([&] { return Ended(); }));
    // State 1 is absent because no connection was made.
    EXPECT_EQ(m_states, (std::vector<int>{0, CHttpClient::kStateConnectFailed}));

    // An https request goes to the secure path's transport, never to the socket.
    m_states.clear();
    // The service accepts connections again, so the count of 0 below means that the secure request
    // went elsewhere, not that it was turned away.
    ASSERT_TRUE(m_sim.SetRefusing(false));
    // Shared with the client, so the test can still ask it afterwards which addresses it was
    // given.
    auto transport = std::make_shared<CFakeInetTransport>();
    CFakeExchangeScript refused;
    refused.outcome.kind = CInetOutcome::kConnectFailed;
    transport->Push(refused);
    m_client.SetInetTransport(transport);
    ASSERT_TRUE(m_client.SetURL("https://secure.test/x", 0));
    m_client.SendRequest();
    ASSERT_TRUE(PumpUntil([&] { return Ended(); }));
    // On this path the started state is not reported; the failure is the whole list.
    EXPECT_EQ(m_states, (std::vector<int>{CHttpClient::kStateConnectFailed}));
    EXPECT_EQ(m_sim.GetRequestCount(), 0u);
    // The address handed over ends in "?" even though it has no query.
    EXPECT_EQ(transport->Seen().at(0).url, "https://secure.test/x?");
}

TEST_F(HttpClientTest, StalledAnswerWaitsForTheOwnerAndStopEndsIt) {
    UseProxy();
    m_sim.PushFault(Fault(FaultKind::kStall));
    ASSERT_TRUE(m_client.SetURL("http://quotes.test/quotes?SYMBOLS=IBM", 0));
    m_client.SendRequest();
    // Client and service reach this point at their own moments, so both are waited for before the
    // request is stopped.
    ASSERT_TRUE(PumpUntil(
        [&] { return m_sim.GetRequestCount() == 1 && !m_states.empty() && m_states.back() == 8; }));
    m_client.Stop();
    m_sim.ReleaseStalls();
    PumpFor(200);
    // The list ends at 8: neither the stop nor the released answer adds a state.
    EXPECT_EQ(Folded(), (std::vector<int>{0, 1, 3, 8}));
}

TEST_F(HttpClientTest, RawBodyAndBlankedNulBytes) {
    UseProxy();
    m_client.SetRawBody(true);
    // NUL bytes in the body are to be replaced by blanks; the checks below want none left and the
    // readable text still in place.
    m_client.m_bBlankNul = true;
    m_sim.PushFault(Fault(FaultKind::kNulBytes));
    ASSERT_TRUE(m_client.SetURL("http://quotes.test/quotes?SYMBOLS=IBM", 0));
    m_client.SendRequest();
    ASSERT_TRUE(PumpUntil([&] { return Ended(); }));
    ASSERT_TRUE(m_client.HasRawBody());
    const std::string_view body = m_client.GetRawBody();
    EXPECT_EQ(body.find('\0'), std::string_view::npos);
    EXPECT_NE(body.find("Intl Business Machines"), std::string_view::npos);
    // With the body kept raw, the split lines end with an empty one and not with page text.
    EXPECT_EQ(m_client.GetLines().back(), "");
}

TEST_F(HttpClientTest, TracesHideTheCredentialHeaders) {
    std::vector<std::string> traces;
    // The sink is shared by the program and refers to the local vector, so it must not stay set
    // once the vector is gone.
    SetTraceSink([&](std::string_view t) { traces.emplace_back(t); });
    UseProxy();
    ASSERT_TRUE(m_client.SetURL("http://quotes.test/quotes?SYMBOLS=IBM", 0));
    m_client.m_headerLines = {"Proxy-Authorization: Basic c2VjcmV0",
                              "Authorization: Basic dXNlcg=="};
    m_client.SendRequest();
    ASSERT_TRUE(PumpUntil([&] { return Ended(); }));
    SetTraceSink(nullptr);
    // Without any traces the loop below would pass without having checked anything.
    ASSERT_FALSE(traces.empty());
    for (const std::string& t : traces) {
        EXPECT_EQ(t.find("c2VjcmV0"), std::string::npos) << t;
        EXPECT_EQ(t.find("dXNlcg=="), std::string::npos) << t;
    }
    // The wire still carries them.
    EXPECT_NE(m_sim.GetRequests().at(0).raw.find("Proxy-Authorization: Basic c2VjcmV0\r\n"),
              std::string::npos);
}

TEST_F(HttpClientTest, AnswerIsCompleteWhenItsAnnouncedBodyHasArrived) {
    struct Case {
        const char* what;
        std::string answer;
        bool keepOpen;
        std::string lastLine;
    };
    // Lengths by count: "ab", CR LF, "cd" is 6 bytes, and "ab", CR LF CR LF, "cdef" is 10. If the
    // header were taken to end at the blank line inside the body, only 4 of the 10 bytes would
    // seem to have arrived, and the kept-open case would wait for more.
    const std::vector<Case> cases = {
        // A server that honours Keep-Alive: the client finishes and closes the socket.
        {"kept open", "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nab\r\ncd", true, "cd"},
        // Bare LF ends in the header block, CR LF CR LF inside the body.
        {"bare LF header block", "HTTP/1.0 200 OK\nContent-Length: 10\n\nab\r\n\r\ncdef", false,
         "cdef"},
        {"bare LF header block kept open", "HTTP/1.0 200 OK\nContent-Length: 10\n\nab\r\n\r\ncdef",
         true, "cdef"},
    };
    UseProxy();
    for (const Case& c : cases) {
        m_states.clear();
        const size_t closedBefore = m_sim.GetClosedByPeerCount();
        SimFault fault = Fault(FaultKind::kRawAnswer);
        fault.text = c.answer;
        fault.keepOpen = c.keepOpen;
        m_sim.PushFault(fault);
        ASSERT_TRUE(m_client.SetURL("http://quotes.test/quotes?SYMBOLS=IBM", 0));
        m_client.SendRequest();
        ASSERT_TRUE(PumpUntil([&] { return Ended(); })) << c.what;
        EXPECT_EQ(m_states.back(), CHttpClient::kStateComplete) << c.what;
        EXPECT_EQ(m_client.GetLines().back(), c.lastLine) << c.what;
        if (c.keepOpen) {
            // Completion alone is not enough: the service has to see the client close a connection
            // that it left open itself.
            EXPECT_TRUE(PumpUntil([&] { return m_sim.GetClosedByPeerCount() > closedBefore; }))
                << c.what;
        }
    }
}

TEST_F(HttpClientTest, PortsOutsideTheSocketRangeAreRefusedNotCut) {
    // 65536 more than the service's port would reach the service if cut to 16 bits.
    m_client.m_strProxyHost = "127.0.0.1";
    m_client.m_nProxyPort = m_sim.GetPort() + 65536u;
    ASSERT_TRUE(m_client.SetURL("http://quotes.test/quotes?SYMBOLS=IBM", 0));
    m_client.SendRequest();
    ASSERT_TRUE(PumpUntil([&] { return Ended(); }));
    EXPECT_EQ(m_states.back(), CHttpClient::kStateConnectFailed);

    // The second half goes direct, with host and port set in the fields and not through SetURL, so
    // the port check has to hold on that way too.
    m_states.clear();
    m_client.m_strProxyHost.clear();
    m_client.m_nProxyPort = 0;
    m_client.m_strHost = "127.0.0.1";
    m_client.m_nPort = m_sim.GetPort() + 65536;
    m_client.SendRequest();
    ASSERT_TRUE(PumpUntil([&] { return Ended(); }));
    EXPECT_EQ(m_states.back(), CHttpClient::kStateConnectFailed);
    // Time for a mistaken connection from either attempt to be recorded.
    PumpFor(50);
    EXPECT_EQ(m_sim.GetRequestCount(), 0u);
}

TEST_F(HttpClientTest, AnHttpAddressAfterAnHttpsOneIsSentPlainly) {
    UseProxy();
    ASSERT_TRUE(m_client.SetURL("https://secure.test/x", 0));
    // No request is sent for this address; it only puts the client into secure mode, which the
    // next SetURL has to undo.
    EXPECT_TRUE(m_client.m_bSecure);
    ASSERT_TRUE(m_client.SetURL("http://quotes.test/quotes?SYMBOLS=IBM", 0));
    EXPECT_FALSE(m_client.m_bSecure);
    m_client.SendRequest();
    ASSERT_TRUE(PumpUntil([&] { return Ended(); }));
    // The full state list and the one recorded request show that the plain socket was used, not
    // just that the flag changed.
    EXPECT_EQ(Folded(), kCompleteSequence);
    EXPECT_EQ(m_sim.GetRequestCount(), 1u);
}
