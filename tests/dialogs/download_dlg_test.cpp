// The download dialog over the secure path with a scripted transport.
#include "dialogs/download_dlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>

#include "document/base64.h"
#include "fakes/fake_frame.h"
#include "fakes/fake_inet_transport.h"
#include "fakes/scripted_prompt.h"
#include "net/pump.h"
#include "quotes/network_state.h"

namespace {

// Runs the download dialog against scripted answers in place of a network. A fixture test pushes
// its scripts onto m_transport first and then calls Run(), which starts the download, pumps events
// until the dialog settles and returns the status texts it passed through. The dialog, its client
// and the scripted prompt share the one frame, so prompts and settings are checked there. The
// tests outside the fixture build their own frame and transport, because they need a real network
// state or the static Fetch().
class DownloadDlgTest : public ::testing::Test {
protected:
    // The null second argument stands where CNetworkState is passed further down; without one,
    // Begin() does not wait for a network.
    DownloadDlgTest() : m_dlg(m_frame, nullptr) {}
    void SetUp() override {
        m_transport = std::make_shared<CFakeInetTransport>();
        m_dlg.GetClient().SetInetTransport(m_transport);
        m_dlg.m_strURL = "https://files.test/history.csv";
        m_frame.m_pPrompt = &m_prompt;
        // Every notification's text, through the dialog's own handler.
        auto own = m_dlg.GetClient().m_notify;
        // The dialog's own handler has to run first: it updates the label, and only then does the
        // label hold the text that belongs to this notification. Replacing the handler without
        // calling it would leave the dialog unaware of its own progress.
        m_dlg.GetClient().m_notify = [this, own](uint16_t id, int state, int count) {
            own(id, state, count);
            m_texts.push_back(m_dlg.StatusLabel()->text().toStdString());
        };
    }
    // Texts of the status line as they change, until the exchanges have finished and
    // the dialog has settled.
    std::vector<std::string> Run(int exchanges = 1) {
        m_texts.clear();
        EXPECT_TRUE(m_dlg.Begin());
        // The text alone is not enough to stop on, since a label left at "Idle" by an earlier run
        // could end the wait before the new exchange has finished. A login takes two exchanges, so
        // such a test passes 2.
        EXPECT_TRUE(PumpUntil([&] {
            const std::string t = m_dlg.StatusLabel()->text().toStdString();
            return m_transport->Finished() >= exchanges &&
                   (m_dlg.result() != 0 || t == "Idle" || t == "Receive data failed");
        }));
        PumpFor(20);
        return m_texts;
    }
    // Status 41 with counts only: the progress path without the bytes themselves.
    static CFakeExchangeScript Counts(const std::vector<int64_t>& counts, int64_t length) {
        // The length reaches the dialog through the header, while the body stays empty. The
        // outcome's own contentLength is set to -1 so that it names no length for the empty body
        // to fall short of; compare the cut answer below, which sets it to 100 and fails.
        CFakeExchangeScript s = CFakeExchangeScript::Answer(
            200, {}, "Content-Length: " + std::to_string(length) + "\r\n");
        s.outcome.contentLength = -1;
        for (int64_t c : counts)
            s.statuses.push_back({kInetReceived, c});
        return s;
    }

    // Declared ahead of m_dlg because members are built in declaration order and the dialog's
    // constructor takes the frame. The dialog is also destroyed before the frame for the same
    // reason.
    CFakeFrame m_frame;
    CScriptedPrompt m_prompt;
    CDownloadDlg m_dlg;
    std::shared_ptr<CFakeInetTransport> m_transport;
    std::vector<std::string> m_texts;
};

TEST_F(DownloadDlgTest, ProgressTextsAndBarThenOkOnA200) {
    CFakeExchangeScript s = CFakeExchangeScript::Answer(200, {}, "Content-Length: 2048\r\n");
    // The chunks straddle the point where the text changes from bytes to K: after 1023 bytes it
    // still counts bytes, and one more makes 1024, shown as 1.0K. The percentages are cut, not
    // rounded: 1023 * 100 / 2048 is 49.95 and gives 49, then 1024 gives 50 and 2048 gives 100.
    s.chunks = {std::string(1023, 'a'), std::string(1, 'b'), std::string(1024, 'c')};
    m_transport->Push(s);
    std::vector<int> bar;
    QObject::connect(m_dlg.ProgressBar(), &QProgressBar::valueChanged,
                     [&](int v) { bar.push_back(v); });
    const auto texts = Run();
    EXPECT_EQ(m_dlg.result(), QDialog::Accepted);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Received 1023 bytes..."), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Received 1.0K..."), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Received 2.0K..."), texts.end());
    EXPECT_EQ(bar, (std::vector<int>{49, 50, 100}));
    // The 2048 bytes hold no line break, so they make a single line.
    EXPECT_EQ(m_dlg.GetClient().GetLines().size(), 1u);
    EXPECT_EQ(m_dlg.windowTitle().toStdString(), "Downloading requested file...");
}

TEST_F(DownloadDlgTest, SixtyMegabytesKeepTheirPercentInSixtyFourBits) {
    // Each status carries the bytes of its own step, not a running total, so the dialog has to add
    // them up. The sum of 60000000 divided by 1024 is 58593.75, which the last text shows as
    // 58593.8K.
    m_transport->Push(Counts(std::vector<int64_t>(60, 1000000), 60000000));
    std::vector<int> bar;
    QObject::connect(m_dlg.ProgressBar(), &QProgressBar::valueChanged,
                     [&](int v) { bar.push_back(v); });
    const auto texts = Run();
    std::vector<int> want;
    for (int i = 1; i <= 60; ++i) {
        // Mirrors valueChanged, which stays silent when the value is the same. The division cuts,
        // so the list begins 1, 3, 5, 6.
        if (want.empty() || want.back() != i * 100 / 60)
            want.push_back(i * 100 / 60);
    }
    EXPECT_EQ(bar, want);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Received 58593.8K..."), texts.end());
    // Both numbers are beyond 32 bits, and 83.3 is cut to 83. A length of 0 on the next line gives
    // 0 instead of a division by zero.
    EXPECT_EQ(CDownloadDlg::ProgressPercent(5000000000ull, 6000000000ull), 83);
    EXPECT_EQ(CDownloadDlg::ProgressPercent(7, 0), 0);
}

TEST_F(DownloadDlgTest, ProxyLoginStartsAgainWithProxyCredentials) {
    CSettings& s = m_frame.m_settings;
    s.m_nProxyEnabled = 1;
    s.m_strProxyHost = "127.0.0.1";
    s.m_nProxyPort = 3128;
    CFakeExchangeScript tunnel;
    // A proxy that refuses the tunnel shows up as a failed connection, with its 407 in
    // connectStatus and not as the status of an answer. The dialog has to recognise that pair as a
    // request for a login and start again.
    tunnel.outcome.kind = CInetOutcome::kConnectFailed;
    tunnel.outcome.connectStatus = 407;
    m_transport->Push(tunnel);
    m_transport->Push(CFakeExchangeScript::Answer(200, "data"));
    // The prompt answers with "user:pw" in Base64, and the transport later sees it split into a
    // user and a password.
    m_prompt.AnswerWith(Base64Encode("user:pw"));
    Run(2);
    EXPECT_EQ(m_dlg.result(), QDialog::Accepted);
    ASSERT_EQ(m_prompt.m_requests.size(), 1u);
    EXPECT_EQ(m_prompt.m_requests[0].m_strRealm, "Proxy Server");
    const auto seen = m_transport->Seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].proxyUser.empty());
    EXPECT_EQ(seen[1].proxyUser, "user");
    EXPECT_EQ(seen[1].proxyPassword, "pw");
    EXPECT_FALSE(m_frame.m_bUpdatesStopped);
}

TEST_F(DownloadDlgTest, CancelledLoginCutAnswerAndEmptyUrl) {
    // No answer was given to the scripted prompt, so the login counts as cancelled. The dialog
    // then goes back to "Idle" and stays open instead of closing with a result.
    m_transport->Push(CFakeExchangeScript::Answer(407));
    Run();
    EXPECT_EQ(m_dlg.result(), 0);  // still open
    EXPECT_EQ(m_dlg.StatusLabel()->text().toStdString(), "Idle");

    m_transport->Push(CFakeExchangeScript::Answer(200, "part"));
    m_transport->Push(CFakeExchangeScript::Answer(200, "part"));
    CFakeExchangeScript cut = CFakeExchangeScript::Answer(200, "part", "Content-Length: 100\r\n");
    // The outcome announces 100 bytes while the body "part" has four, which makes the exchange a
    // failed receive despite its status 200.
    cut.outcome.contentLength = 100;
    // A new transport begins with no finished exchanges. Run() compares that count with its
    // argument, so the exchange from the first half must not be included in it.
    m_transport = std::make_shared<CFakeInetTransport>();
    m_transport->Push(cut);
    m_dlg.GetClient().SetInetTransport(m_transport);
    const auto texts = Run();
    EXPECT_EQ(m_dlg.result(), 0);
    EXPECT_EQ(texts.back(), "Receive data failed");

    // Its m_strURL is left unset, and exec() must then return at once; a dialog that waited here
    // would block the test.
    CDownloadDlg empty(m_frame, nullptr);
    EXPECT_EQ(empty.exec(), QDialog::Rejected);
}

TEST(DownloadDlgNetwork, WaitsForTheNetworkAndWithdrawsOnCancel) {
    CFakeFrame frame;
    CNetworkState network(frame, nullptr);
    ASSERT_FALSE(network.IsNetworkReady());
    // Shared by both dialogs and kept outside their blocks, so that Seen() counts the requests of
    // the two together. It holds one answer, for the first dialog only.
    auto transport = std::make_shared<CFakeInetTransport>();
    transport->Push(CFakeExchangeScript::Answer(200, "x"));
    {
        CDownloadDlg dlg(frame, &network);
        dlg.GetClient().SetInetTransport(transport);
        dlg.m_strURL = "https://h.test/a";
        ASSERT_TRUE(dlg.Begin());
        EXPECT_EQ(dlg.StatusLabel()->text().toStdString(), "Waiting for network to start...");
        EXPECT_TRUE(transport->Seen().empty());
        // Starting the sockets is what releases the waiting dialog; Begin() is not called a second
        // time.
        ASSERT_TRUE(network.StartSockets());
        ASSERT_TRUE(PumpUntil([&] { return dlg.result() != 0; }));
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(transport->Seen().size(), 1u);
    }
    // Takes the network down again so that the second dialog also has to wait and can be cancelled
    // while it does.
    network.StopNetwork();
    {
        CDownloadDlg dlg(frame, &network);
        dlg.GetClient().SetInetTransport(transport);
        dlg.m_strURL = "https://h.test/b";
        ASSERT_TRUE(dlg.Begin());
        dlg.reject();
    }
    // The cancelled dialog is no longer told.
    network.StartSockets();
    // Leaves time for a request by the cancelled dialog to appear, which would raise the count
    // from 1 to 2.
    PumpFor(20);
    EXPECT_EQ(transport->Seen().size(), 1u);
}

TEST(DownloadDlgFetch, HandsBackTheBodyOfA200AndNothingOtherwise) {
    CFakeFrame frame;
    auto transport = std::make_shared<CFakeInetTransport>();
    transport->Push(CFakeExchangeScript::Answer(200, "Date,Close\r\n12/18/26,10.5\r\n"));
    const auto text =
        CDownloadDlg::Fetch(frame, nullptr, nullptr, "https://h.test/t.csv", {}, transport);
    ASSERT_TRUE(text);
    // The text comes back as it was sent, with its CR LF line ends.
    EXPECT_EQ(*text, "Date,Close\r\n12/18/26,10.5\r\n");
    // An empty URL gives an empty optional, not an empty string, so a caller can tell it from an
    // empty body.
    EXPECT_FALSE(CDownloadDlg::Fetch(frame, nullptr, nullptr, "", {}, transport));
}

}  // namespace
