// The secure path against real servers on loopback: nginx with TLS and a test CA made
// at run time, and tinyproxy with Basic authentication in front of it.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <memory>

#include "document/base64.h"
#include "document/ledgerwick_doc.h"
#include "fakes/fake_frame.h"
#include "fakes/scripted_prompt.h"
#include "net/pump.h"
#include "net/tls_servers.h"
#include "quotes/builtin_servers.h"
#include "quotes/net/client.h"
#include "quotes/net/http_client.h"
#include "quotes/net/inet_curl.h"
#include "quotes/request_scheduler.h"
#include "quotes/server_list.h"

namespace {

// Fetches pages through the curl transport from an nginx started for the suite, first with the
// HTTP client alone and then through the document's scheduler. Suite setup makes a CA, three
// certificates and four sites, and sets s_ready only at the end; tests are skipped when it is
// false. The enumerators are indexes into s_sites, so both must keep the same order. The quote
// fixture builds on the first one and points service 13 at the good site, in one test through a
// proxy that demands credentials.
enum Site { kGood, kWrongHost, kUnknownCa, kPlain };

class InetTlsTest : public ::testing::Test {
protected:
    // An early return leaves s_ready as it was, false at the start, and SetUp then skips the
    // tests. The quote fixture inherits this function, so its suite makes a CA and a server of its
    // own.
    static void SetUpTestSuite() {
        if (!CTestNginx::Available() || !IsInternetLibraryLoaded() ||
            QStandardPaths::findExecutable("openssl").isEmpty())
            return;
        s_dir = new QTemporaryDir();
        s_ca = new CTestCa(s_dir->path());
        // Each bad certificate has just one defect. "wrong" comes from the test CA but names
        // another host, while "stranger" names the right address but is not vouched for by that
        // CA. A refusal can therefore be put down to a single cause.
        if (!s_ca->Make() || !s_ca->Issue("good", "IP:127.0.0.1") ||
            !s_ca->Issue("wrong", "DNS:wrong.test") ||
            !s_ca->Issue("stranger", "IP:127.0.0.1", false))
            return;
        // The placeholder in /to-http refers to site 3, which is kPlain, because the ports are not
        // yet known when this text is written.
        const QString quotes =
            "location = /cgi-bin/cgitrade/MultipleQuotes { default_type text/html; "
            "return 200 \"<html>\\nPrice: 123.5\\n</html>\\n\"; }\n"
            "location = /to-http { return 302 http://127.0.0.1:%PORT3%/plain; }\n"
            "location = /moved { return 301 /cgi-bin/cgitrade/MultipleQuotes; }\n";
        // The order must match Site. The ports begin at 0, and Url reads them only after the
        // server has started. The site with no certificate name is the plain HTTP one.
        s_sites = new std::vector<CTestNginx::Site>{
            {"good", quotes, 0},
            {"wrong", quotes, 0},
            {"stranger", quotes, 0},
            {"", "location = /plain { return 200 \"plain\"; }", 0}};
        s_nginx = new CTestNginx();
        s_ready = s_nginx->Start(s_dir->path(), *s_ca, *s_sites);
    }
    static void TearDownTestSuite() {
        // The server goes before the directory it was started in.
        delete s_nginx;
        delete s_sites;
        delete s_ca;
        delete s_dir;
        s_nginx = nullptr;
    }
    void SetUp() override {
        if (!s_ready)
            GTEST_SKIP() << "nginx, openssl or libcurl is missing";
        CInetTransportOptions options;
        // Trust in the test CA is given to this transport alone, through its options.
        options.caFile = s_ca->CaFile();
        m_transport = CCurlTransport::Create(options);
        ASSERT_TRUE(m_transport);
    }
    static std::string Url(Site site, const std::string& path) {
        // Only kPlain gets the http scheme. The host is the numeric loopback address, which has to
        // agree with the IP entry in the good certificate.
        return std::string(site == kPlain ? "http" : "https") +
               "://127.0.0.1:" + std::to_string((*s_sites)[site].port) + path;
    }
    // A one-shot request; the last state.
    int Fetch(CHttpClient& client, const std::string& url) {
        int last = -1;
        // The handler refers to the local variable last, so it is of use only during this call;
        // the next Fetch on the same client replaces it.
        client.m_notify = [&](uint16_t, int state, int) { last = state; };
        EXPECT_TRUE(client.SetURL(url, CHttpClient::kMethodGet));
        client.SendRequest();
        // The final states are 2 for a failed connection, 6 for a failed transfer and 7 for
        // completion. On a timeout the last intermediate state is returned, or -1 if there was
        // none.
        EXPECT_TRUE(PumpUntil([&] { return last == 2 || last == 6 || last == 7; }, 15000));
        return last;
    }

    static inline QTemporaryDir* s_dir = nullptr;
    static inline CTestCa* s_ca = nullptr;
    static inline std::vector<CTestNginx::Site>* s_sites = nullptr;
    static inline CTestNginx* s_nginx = nullptr;
    static inline bool s_ready = false;
    std::shared_ptr<CCurlTransport> m_transport;
};

TEST_F(InetTlsTest, TrustedCertificateForTheHostGivesThePage) {
    CHttpClient client;
    client.SetInetTransport(m_transport);
    EXPECT_EQ(Fetch(client, Url(kGood, "/cgi-bin/cgitrade/MultipleQuotes")), 7);
    int code = 0;
    ASSERT_TRUE(client.GetStatusCode(code));
    EXPECT_EQ(code, 200);
    EXPECT_EQ(client.GetLines(), (std::vector<std::string>{"<html>", "Price: 123.5", "</html>"}));
    // The page has lines of 7, 13 and 8 bytes with their newlines, 28 in all.
    EXPECT_EQ(client.GetHeaderValue("Content-Length"), "28");
    // A redirect on the same host is followed.
    EXPECT_EQ(Fetch(client, Url(kGood, "/moved")), 7);
    EXPECT_EQ(client.GetLines().at(1), "Price: 123.5");
}

TEST_F(InetTlsTest, WrongHostUnknownCaAndTheSystemStoreAreRefused) {
    CHttpClient client;
    client.SetInetTransport(m_transport);
    // A failed certificate check ends as state 2, like a refused connection, so no status or page
    // is delivered.
    EXPECT_EQ(Fetch(client, Url(kWrongHost, "/cgi-bin/cgitrade/MultipleQuotes")), 2);
    EXPECT_EQ(Fetch(client, Url(kUnknownCa, "/cgi-bin/cgitrade/MultipleQuotes")), 2);
    EXPECT_TRUE(client.GetLines().empty());
    // The test CA is trusted only through the explicit setting.
    CHttpClient plain;
    // This site was accepted with the CA file set. A transport made without options differs only
    // in lacking it, so the refusal shows that the CA is not trusted elsewhere.
    plain.SetInetTransport(CCurlTransport::Create());
    EXPECT_EQ(Fetch(plain, Url(kGood, "/cgi-bin/cgitrade/MultipleQuotes")), 2);
}

TEST_F(InetTlsTest, RedirectFromHttpsToHttpIsRefused) {
    CHttpClient client;
    client.SetInetTransport(m_transport);
    // The first answer comes over good TLS, so it is the second hop that fails. The access log
    // must show that the plain site was never asked.
    EXPECT_EQ(Fetch(client, Url(kGood, "/to-http")), 2);
    EXPECT_TRUE(client.GetLines().empty());
    EXPECT_EQ(s_nginx->AccessLog().indexOf("GET /plain"), -1);
}

// The document's scheduler with a secure service pointed at the local nginx.
class InetTlsQuoteTest : public InetTlsTest {
protected:
    InetTlsQuoteTest() : m_factory(m_frame), m_doc(m_frame) {}
    void SetUp() override {
        InetTlsTest::SetUp();
        // A skip in the base SetUp returns only from that function. Without this check the rest
        // would go on with no transport and with a site list that may not exist.
        if (IsSkipped())
            return;
        m_factory.SetInetTransport(m_transport);
        InitServerList(m_servers, true);
        CServerInfo& s = *m_servers.GetServer(m_servers.FindServerById(13));
        // The service address holds host and port without a scheme, so the https part comes from
        // the service itself.
        s.m_strUrl = "127.0.0.1:" + std::to_string((*s_sites)[kGood].port);
        m_frame.m_pServers = &m_servers;
        m_frame.m_tTick = 5000;
        m_frame.m_settings.m_nQuoteServer = 13;
        m_frame.m_settings.m_nMaxConnections = 1;
        m_frame.m_settings.m_nMultiQuote = 0;
        auto scheduler = std::make_unique<CRequestScheduler>(m_doc, m_servers, nullptr, m_factory);
        m_pSched = scheduler.get();
        m_doc.SetScheduler(std::move(scheduler));
        m_pSched->SetCredentialsPrompt(&m_prompt);
    }
    // This also runs after a skipped SetUp, when the document has not been given a scheduler.
    void TearDown() override { m_doc.DeleteContents(); }
    // Timer ticks follow the clock: one a second, while the event loop runs.
    bool RunRequests() {
        QElapsedTimer clock;
        clock.start();
        const int64_t start = m_frame.m_tTick;
        return PumpUntil(
            [&] {
                m_frame.m_tTick = start + clock.elapsed() / 1000;
                m_doc.StartNextRequest();
                return m_doc.GetUpdateQueue().empty() && m_pSched->GetActiveCount() == 0;
            },
            20000);
    }

    CFakeFrame m_frame;
    CServerList m_servers;
    CClientFactory m_factory;
    CLedgerwickDoc m_doc;
    CRequestScheduler* m_pSched = nullptr;
    CScriptedPrompt m_prompt;
};

TEST_F(InetTlsQuoteTest, SecureServiceFetchesAndParsesItsQuotePage) {
    CStockInfo* ibm = m_doc.GetSymbol(m_doc.AddSymbol("IBM"));
    m_doc.QueueSymbol(ibm);
    ASSERT_TRUE(RunRequests());
    EXPECT_DOUBLE_EQ(ibm->m_dPrice, 123.5);
    // nginx logs a request after its answer has gone out.
    EXPECT_TRUE(PumpUntil([] {
        // The log also confirms that the quote request is a POST sent as HTTP/1.0.
        return s_nginx->AccessLog().indexOf("POST /cgi-bin/cgitrade/MultipleQuotes HTTP/1.0") != -1;
    }));
}

TEST_F(InetTlsQuoteTest, ProxyTunnelAsksForCredentialsThatNeverReachTheOrigin) {
    // Tinyproxy is needed by this test alone, so its absence skips only this one.
    if (!CTestTinyproxy::Available())
        GTEST_SKIP() << "tinyproxy is not installed";
    QTemporaryDir dir;
    CTestTinyproxy proxy;
    ASSERT_TRUE(proxy.Start(dir.path()));
    CSettings& settings = m_frame.m_settings;
    settings.m_nProxyEnabled = 1;
    settings.m_strProxyHost = "127.0.0.1";
    settings.m_nProxyPort = proxy.Port();
    // Credentials for the quote service itself, which must reach only the service.
    m_servers.GetServer(m_servers.FindServerById(13))->m_strCredentials = Base64Encode("svc:svcpw");
    m_prompt.AnswerWith(Base64Encode("user:pw"));
    // The log is shared by the whole suite. Remembering its length lets the checks below look only
    // at what this request added.
    const QByteArray before = s_nginx->AccessLog();

    CStockInfo* ibm = m_doc.GetSymbol(m_doc.AddSymbol("IBM"));
    m_doc.QueueSymbol(ibm);
    ASSERT_TRUE(RunRequests());
    // One prompt is expected, for the proxy. The service's own credentials are already stored, so
    // it has no reason to ask.
    ASSERT_EQ(m_prompt.m_requests.size(), 1u);
    EXPECT_EQ(m_prompt.m_requests[0].m_strRealm, "proxy server");
    EXPECT_DOUBLE_EQ(ibm->m_dPrice, 123.5);
    QByteArray log;
    // The result of the wait is ignored, because the assertion after it fails with the log's text
    // if the line never came.
    PumpUntil([&] {
        log = s_nginx->AccessLog().mid(before.size());
        return log.indexOf("POST /cgi-bin/cgitrade/MultipleQuotes") != -1;
    });
    ASSERT_NE(log.indexOf("POST /cgi-bin/cgitrade/MultipleQuotes"), -1) << log.toStdString();
    // These checks keep the two sets of credentials apart. nginx writes a dash for a missing
    // value, so the pa field shows that nothing meant for the proxy came through the tunnel, while
    // the a field must hold the service's credentials.
    EXPECT_NE(log.indexOf("|pa=-|"), -1) << log.toStdString();
    EXPECT_EQ(log.indexOf("Basic dXNlcjpwdw=="), -1) << log.toStdString();
    EXPECT_NE(log.indexOf(QByteArray::fromStdString("a=Basic " + Base64Encode("svc:svcpw"))), -1)
        << log.toStdString();
}

}  // namespace
