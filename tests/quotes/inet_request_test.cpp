// The secure path's requests, redirects and result codes over a scripted transport.
#include <gtest/gtest.h>

#include "document/base64.h"
#include "document/settings.h"
#include "document/stock_info.h"
#include "fakes/fake_inet_transport.h"
#include "quotes/builtin_servers.h"
#include "quotes/inet_request.h"
#include "quotes/quote_request.h"

namespace {

class CRecordingEvents : public IInetEvents {
public:
    void OnStatus(int status, int64_t count) override { statuses.emplace_back(status, count); }
    // Lets a scripted exchange run to the end its script gives it.
    bool IsCancelled() const override { return false; }
    std::vector<std::pair<int, int64_t>> statuses;
};

// Takes fresh events for each run, so a test that runs several requests does not mix their status
// reports.
CInetResult RunScripted(CFakeInetTransport& t, const CInetRequestSpec& spec) {
    CRecordingEvents events;
    return RunInetRequest(t, spec, events);
}

CInetRequestSpec Spec(const std::string& url) {
    CInetRequestSpec spec;
    spec.url = url;
    return spec;
}

TEST(InetRequest, ResultCodesOfAnswersAndFailures) {
    struct Case {
        const char* what;
        CInetOutcome::Kind kind;
        int status;
        int connectStatus;
        int64_t contentLength;
        int result;
        int resultStatus;
    };
    // The scripted body has 4 bytes and a contentLength of -1 means none was announced. A length
    // of 4 fits; 5 turns an exchange the transport calls done into a receive failure. A 407 on the
    // tunnel arrives as connectStatus, yet is reported like a 407 from a plain proxy, while a 403
    // there stays a failed connection with status -1.
    const Case cases[] = {
        {"page", CInetOutcome::kDone, 200, 0, -1, kInetOk, 200},
        {"page of its announced length", CInetOutcome::kDone, 200, 0, 4, kInetOk, 200},
        {"page shorter than its length", CInetOutcome::kDone, 200, 0, 5, kInetReceiveFailed, 200},
        {"cut part-way", CInetOutcome::kTransferFailed, 200, 0, -1, kInetReceiveFailed, 200},
        {"store refused", CInetOutcome::kStoreFailed, 200, 0, -1, kInetStoreFailed, 200},
        {"401", CInetOutcome::kDone, 401, 0, -1, kInetRefused, 401},
        {"403", CInetOutcome::kDone, 403, 0, -1, kInetRefused, 403},
        {"407 from a plain proxy", CInetOutcome::kDone, 407, 0, -1, kInetProxyAuth, 407},
        {"407 on the tunnel", CInetOutcome::kConnectFailed, -1, 407, -1, kInetProxyAuth, 407},
        {"tunnel refused", CInetOutcome::kConnectFailed, -1, 403, -1, kInetConnectFailed, -1},
        {"404 travels with its status", CInetOutcome::kDone, 404, 0, -1, kInetFailed, 404},
        {"no connection", CInetOutcome::kConnectFailed, -1, 0, -1, kInetConnectFailed, -1},
        {"library refused", CInetOutcome::kSetupFailed, -1, 0, -1, kInetFailed, -1},
    };
    for (const Case& c : cases) {
        CFakeInetTransport t;
        // Answer() gets 200 where the case has no status; the outcome is then overwritten field by
        // field, so the -1 still reaches the code under test.
        CFakeExchangeScript s = CFakeExchangeScript::Answer(c.status > 0 ? c.status : 200, "body");
        s.outcome.kind = c.kind;
        s.outcome.httpStatus = c.status;
        s.outcome.connectStatus = c.connectStatus;
        s.outcome.contentLength = c.contentLength;
        t.Push(s);
        const CInetResult r = RunScripted(t, Spec("https://q.test/p?x"));
        EXPECT_EQ(r.result, c.result) << c.what;
        EXPECT_EQ(r.httpStatus, c.resultStatus) << c.what;
    }
}

TEST(InetRequest, EachRequestStoresItsBodyWithinItsCap) {
    CFakeInetTransport t;
    CFakeExchangeScript s = CFakeExchangeScript::Answer(200);
    // Two chunks of 5 bytes make 10, so a cap of 9 is passed only by the second chunk. This checks
    // the running total, not the size of a single chunk.
    s.chunks = {"12345", "67890"};
    // Pushed twice because the test runs two requests, and each takes one scripted exchange.
    t.Push(s);
    t.Push(s);
    CInetRequestSpec spec = Spec("https://q.test/");
    CInetResult r = RunScripted(t, spec);
    EXPECT_EQ(r.result, kInetOk);
    EXPECT_EQ(r.body, "1234567890");
    EXPECT_EQ(r.headers, "HTTP/1.0 200 X\r\n\r\n");
    spec.maxBody = 9;
    r = RunScripted(t, spec);
    EXPECT_EQ(r.result, kInetStoreFailed);
}

TEST(InetRequest, FollowsRedirectsWithinTheRules) {
    CFakeInetTransport t;
    auto redirect = [](const std::string& to, int status = 302) {
        CFakeExchangeScript s = CFakeExchangeScript::Answer(status);
        s.outcome.location = to;
        return s;
    };
    // Same host keeps the credentials, a new host drops them with the cookie and Host.
    t.Push(redirect("/second"));
    // Combines a new host with a 303, so the last request has to lose both its credentials and its
    // POST.
    t.Push(redirect("https://other.test/third", 303));
    t.Push(CFakeExchangeScript::Answer(200, "done"));
    CInetRequestSpec spec = Spec("https://q.test/first?a=1");
    spec.user = "u";
    spec.password = "p";
    spec.body = "a=1";
    spec.headers = {"Cookie: c=1", "Host: q.test", "Referer: https://q.test/"};
    CInetResult r = RunScripted(t, spec);
    EXPECT_EQ(r.result, kInetOk);
    EXPECT_EQ(r.body, "done");
    const auto seen = t.Seen();
    // Stops the test here if a request is missing, since the checks below index up to seen[2].
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].post);
    EXPECT_EQ(seen[1].url, "https://q.test/second");
    EXPECT_EQ(seen[1].user, "u");
    // On the same host the Cookie, Host and Referer lines are all sent again.
    EXPECT_EQ(seen[1].headers.size(), 3u);
    EXPECT_EQ(seen[2].url, "https://other.test/third");
    EXPECT_TRUE(seen[2].user.empty());
    EXPECT_TRUE(seen[2].password.empty());
    EXPECT_FALSE(seen[2].post);  // 303 goes on with GET
    EXPECT_EQ(seen[2].headers, std::vector<std::string>{"Referer: https://q.test/"});

    // Never from https back to http; nothing of the refused answer is handed on.
    CFakeInetTransport down;
    // Steps down from https to http on the same host, so only the change of scheme can be the
    // reason for the refusal. The body "moved" is there to show that it is not handed to the
    // caller.
    CFakeExchangeScript s = redirect("http://q.test/plain");
    s.chunks = {"moved"};
    down.Push(s);
    r = RunScripted(down, Spec("https://q.test/"));
    EXPECT_EQ(r.result, kInetFailed);
    EXPECT_EQ(r.httpStatus, -1);
    EXPECT_TRUE(r.body.empty());
    EXPECT_EQ(down.Seen().size(), 1u);

    // Other schemes are never followed; http may go up to https.
    CFakeInetTransport other;
    // The base is plain http, so this refusal cannot come from the rule against leaving https.
    other.Push(redirect("ftp://q.test/f"));
    EXPECT_EQ(RunScripted(other, Spec("http://q.test/")).result, kInetFailed);
    EXPECT_TRUE(MayFollowRedirect("http://q.test/", "https://q.test/"));

    // At most ten in a row.
    CFakeInetTransport loop;
    // Twelve redirects are more than the eleven requests expected, so the loop ends at the limit
    // and not because the script ran out.
    for (int i = 0; i < 12; ++i)
        loop.Push(redirect("/again"));
    EXPECT_EQ(RunScripted(loop, Spec("https://q.test/")).result, kInetFailed);
    // The first request is not a redirect, hence the one added to the limit.
    EXPECT_EQ(loop.Seen().size(), size_t(kMaxInetRedirects) + 1);
}

TEST(InetRequest, LocationsResolveAgainstTheirBase) {
    // A relative location replaces what follows the last slash of the base path; the port stays
    // and the base's query goes.
    EXPECT_EQ(ResolveLocation("https://h.test:8443/a/b?q", "c"), "https://h.test:8443/a/c");
    EXPECT_EQ(ResolveLocation("https://h.test/a/b", "/x"), "https://h.test/x");
    // Two leading slashes name a new host and take over just the scheme of the base.
    EXPECT_EQ(ResolveLocation("https://h.test/a", "//o.test/y"), "https://o.test/y");
    EXPECT_EQ(ResolveLocation("https://h.test", "z"), "https://h.test/z");
    EXPECT_EQ(ResolveLocation("https://h.test/", "javascript:alert(1)"),
              "https://h.test/javascript:alert(1)");
    EXPECT_EQ(ResolveLocation("https://h.test/", "file:///etc/passwd"), "");
}

TEST(InetRequest, CredentialsSplitAtTheFirstColon) {
    std::string user = "keep", password = "keep";
    // Splitting at the first colon lets a password contain colons: "me:pa:ss" gives "me" and
    // "pa:ss".
    EXPECT_TRUE(SplitCredentials(Base64Encode("me:pa:ss"), user, password));
    EXPECT_EQ(user, "me");
    EXPECT_EQ(password, "pa:ss");
    user = password = "";
    // Valid Base64 is not enough; the decoded text must contain a colon, and the user name stays
    // empty when it does not.
    EXPECT_FALSE(SplitCredentials(Base64Encode("nocolon"), user, password));
    EXPECT_EQ(user, "");
    EXPECT_FALSE(SplitCredentials("not base64!", user, password));
    // The decoded text is 2 + 1006 = 1008 characters long, which is over the accepted length.
    EXPECT_FALSE(SplitCredentials(Base64Encode("u:" + std::string(1006, 'p')), user, password));
}

class QuoteSpecTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs on a
        // half-filled server.
        ASSERT_TRUE(BuildBuiltinServer(13, m_server));
        m_server.m_strUrl = "secure.test";
        m_stock.Reset("IBM");
        // The request keeps pointers to the stock and the server, so a test may still change
        // m_server after SetUp and Build() will see it. Both are declared before m_request and so
        // outlive it.
        m_request.m_securities = {&m_stock};
        m_request.m_pServer = &m_server;
    }
    CInetRequestSpec Build() {
        // The request has to be built first, because the spec is made from its result.
        EXPECT_TRUE(m_request.Build(m_settings, "2.0", "Linux"));
        return BuildQuoteInetSpec(m_request, m_settings);
    }
    CServerInfo m_server;
    CStockInfo m_stock;
    CQuoteRequest m_request;
    CSettings m_settings;
};

TEST_F(QuoteSpecTest, PostsTheQueryWithTheServiceHeadersAndCredentials) {
    m_server.m_strCredentials = Base64Encode("user:secret");
    m_server.m_strCook = "s=1";
    m_server.m_strHR = "https://secure.test/form";
    const CInetRequestSpec spec = Build();
    // For a POST the query travels in the body, so the URL has no "?".
    EXPECT_EQ(spec.url, "https://secure.test/cgi-bin/cgitrade/MultipleQuotes");
    EXPECT_EQ(spec.body, "QuoteType=STOCKS&Symbol01=IBM");
    EXPECT_EQ(spec.agent, "Mozilla/2.0 (compatible; QVN/2.0; Linux)");
    EXPECT_EQ(spec.user, "user");
    EXPECT_EQ(spec.password, "secret");
    ASSERT_EQ(spec.headers.size(), 2u);
    EXPECT_EQ(spec.headers[0], "Referer: https://secure.test/form");
    EXPECT_EQ(spec.headers[1], "Cookie: s=1");
    EXPECT_FALSE(spec.UsesProxy());
    // The credentials go to the library as user and password; an Authorization line beside them
    // would send them a second time.
    for (const std::string& h : spec.headers)
        EXPECT_EQ(h.find("Authorization"), std::string::npos) << h;
}

TEST_F(QuoteSpecTest, GetKeepsItsQuestionMarkAndProxyCredentialsStayWithTheProxy) {
    m_server.m_nPost = 0;
    m_server.m_strQ = "";
    m_settings.m_strProxyCredentials = Base64Encode("px:pw");
    // Proxy credentials without a proxy in use go nowhere.
    m_settings.m_nProxyEnabled = 1;
    m_settings.m_strProxyHost = "proxy.test";
    // Port 0 means no proxy in use, even though the proxy is enabled and has a host. Setting the
    // port further down is the single change that brings in the proxy and its credentials.
    m_settings.m_nProxyPort = 0;
    CInetRequestSpec spec = Build();
    EXPECT_EQ(spec.url, "https://secure.test/cgi-bin/cgitrade/MultipleQuotes?");
    EXPECT_TRUE(spec.body.empty());
    EXPECT_FALSE(spec.UsesProxy());
    EXPECT_TRUE(spec.proxyUser.empty());

    m_settings.m_nProxyPort = 3128;
    spec = Build();
    EXPECT_TRUE(spec.UsesProxy());
    EXPECT_EQ(spec.proxyUser, "px");
    EXPECT_EQ(spec.proxyPassword, "pw");
    for (const std::string& h : spec.headers)
        EXPECT_EQ(h.find("Proxy-Authorization"), std::string::npos) << h;
}

TEST(HttpSpec, AuthorizationLinesBecomeLibraryCredentials) {
    const std::vector<std::string> lines = {"Connection: Keep-Alive\r\n",
                                            "Authorization: Basic " + Base64Encode("a:b"),
                                            "Proxy-Authorization: Basic " + Base64Encode("c:d")};
    // Port 80 is not written into the https URL, while 8443 in the second spec is. The "?" of the
    // GET stays although the query is empty.
    CInetRequestSpec spec =
        BuildHttpInetSpec(false, "h.test", 80, "/f", "", lines, "", "", 0, "Quorvane");
    EXPECT_EQ(spec.url, "https://h.test/f?");
    EXPECT_EQ(spec.user, "a");
    EXPECT_EQ(spec.password, "b");
    EXPECT_TRUE(spec.proxyUser.empty());  // no proxy in use
    // Both authorization lines are taken out of the list, and the CR LF at the end of the
    // remaining line is removed.
    EXPECT_EQ(spec.headers, std::vector<std::string>{"Connection: Keep-Alive"});
    spec = BuildHttpInetSpec(true, "h.test", 8443, "/f", "q", lines, "x=1", "127.0.0.1", 3128, "Q");
    EXPECT_EQ(spec.url, "https://h.test:8443/f");
    EXPECT_EQ(spec.body, "x=1");
    EXPECT_EQ(spec.proxyUser, "c");
    EXPECT_EQ(spec.proxyPassword, "d");
}

}  // namespace
