// A real proxy between the quote clients and the local quote service: tinyproxy on a
// free loopback port with Basic authentication, started and stopped by the test. The
// proxy answers 407 until the credentials given at the prompt come back as
// "Proxy-Authorization".
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "scheduler_fixture_net.h"

namespace {

// Puts tinyproxy between the clients and the simulator: the clients' proxy setting names
// tinyproxy, and its Upstream line sends what it lets through to the simulator's port. A request
// the simulator counts has therefore passed the proxy's authentication.
class ProxyAuthTest : public NetSchedulerFixture {
protected:
    void SetUp() override {
        // Must run first: it starts the simulator, whose port goes into the configuration below,
        // and it points the proxy setting at the simulator itself, which the last line of SetUp
        // replaces.
        NetSchedulerFixture::SetUp();
        const QString program = QStandardPaths::findExecutable("tinyproxy");
        if (program.isEmpty())
            GTEST_SKIP() << "tinyproxy is not installed";
        ASSERT_TRUE(m_dir.isValid());
        m_port = FreePort();
        ASSERT_NE(m_port, 0);
        const QString conf = m_dir.filePath("tinyproxy.conf");
        QFile f(conf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString("Port %1\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\n"
                        "BasicAuth user pw\nUpstream http 127.0.0.1:%2\n"
                        "DisableViaHeader Yes\nLogLevel Critical\n")
                    .arg(m_port)
                    .arg(m_sim.GetPort())
                    .toUtf8());
        f.close();
        m_proxy.setProgram(program);
        // With -d tinyproxy stays in the foreground, so m_proxy is the serving process itself and
        // TearDown can end it.
        m_proxy.setArguments({"-d", "-c", conf});
        m_proxy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proxy.start();
        ASSERT_TRUE(m_proxy.waitForStarted(5000));
        // A started process may not have opened its port yet, so this waits for a real connection.
        ASSERT_TRUE(PumpUntil([&] { return Listening(); }, 5000)) << "tinyproxy did not listen";
        UseProxy(m_port);
    }
    void TearDown() override {
        // TearDown also runs after a skipped or failed SetUp, when the proxy may never have
        // started.
        if (m_proxy.state() != QProcess::NotRunning) {
            m_proxy.terminate();
            if (!m_proxy.waitForFinished(3000)) {
                m_proxy.kill();
                m_proxy.waitForFinished(3000);
            }
        }
        NetSchedulerFixture::TearDown();
    }

    // Port 0 lets the system pick. The listener closes on return, which frees the port for
    // tinyproxy; 0 means that listening failed.
    static int FreePort() {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0))
            return 0;
        return server.serverPort();
    }
    bool Listening() const {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_port));
        return probe.waitForConnected(100);
    }

    QTemporaryDir m_dir;
    QProcess m_proxy;
    int m_port = 0;
};

TEST_F(ProxyAuthTest, ProxyChallengeIsAnsweredAndTheQuoteArrivesThroughTheProxy) {
    const std::string credentials = "dXNlcjpwdw==";  // user:pw
    m_prompt.AnswerWith(credentials);
    CStockInfo* ibm = Add("IBM");
    m_doc.QueueSymbol(ibm);
    ASSERT_TRUE(RunRequests(10000));
    ASSERT_EQ(m_prompt.m_requests.size(), 1u);
    EXPECT_EQ(m_prompt.m_requests[0].m_strCaption, "Proxy server");
    EXPECT_EQ(m_frame.m_settings.m_strProxyCredentials, credentials);
    // The first request stopped at the proxy; the retry passed it.
    ASSERT_EQ(m_sim.GetRequestCount(), 1u);
    // rfind from position 0 tests for a prefix, so a port after the host name is accepted.
    EXPECT_EQ(m_sim.GetRequests()[0].host.rfind("host8.test", 0), 0u);
    EXPECT_DOUBLE_EQ(ibm->m_dPrice, 112.25);
}

TEST_F(ProxyAuthTest, WrongCredentialsAreAskedForAgainUntilTheUserCancels) {
    int asked = 0;
    m_prompt.m_answer = [&](CCredentialsRequest& r) {
        r.m_strCredentials = "dXMhrsq3tm4vIl==";  // user:wrong
        // True for prompts one and two, false for the third: the wrong pair is handed over twice,
        // then the user cancels.
        return ++asked < 3;
    };
    CStockInfo* ibm = Add("IBM");
    m_doc.QueueSymbol(ibm);
    ASSERT_TRUE(RunRequests(10000));
    EXPECT_EQ(asked, 3);
    // tinyproxy refuses the attempts itself, so the simulator sees none of them.
    EXPECT_EQ(m_sim.GetRequestCount(), 0u);
    EXPECT_TRUE(m_frame.m_bUpdatesStopped);  // a cancelled prompt leaves updates stopped
    EXPECT_EQ(ibm->m_dPrice, 0);
}

}  // namespace
