// The download dialog against real servers on loopback: a 60 MB file over https from
// nginx with a test CA, and a plain http answer cut short of its length.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QTcpServer>
#include <QTcpSocket>

#include "dialogs/download_dlg.h"
#include "fakes/fake_frame.h"
#include "net/pump.h"
#include "net/tls_servers.h"
#include "quotes/net/inet_curl.h"

namespace {

// Takes the download dialog through real loopback sockets, once to success and once to a failure.
// Both tests set m_strURL, call Begin() and pump the event loop until the dialog shows its
// outcome: a non-zero result() for the finished download, a status text for the failure that
// leaves it open. The first builds its own CA, file and nginx in a temporary directory. The second
// answers from a QTcpServer in the test's own thread, which makes progress only while events are
// pumped.
TEST(DownloadDlgNet, SixtyMegabytesOverHttpsWithTheirProgress) {
    if (!CTestNginx::Available() || !IsInternetLibraryLoaded())
        GTEST_SKIP() << "nginx or libcurl is missing";
    QTemporaryDir dir;
    CTestCa ca(dir.path());
    ASSERT_TRUE(ca.Make() && ca.Issue("good", "IP:127.0.0.1"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("files"));
    const QByteArray block(1000000, 'q');
    QFile big(dir.path() + "/files/big.csv");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    for (int i = 0; i < 60; ++i)
        ASSERT_EQ(big.write(block), block.size());
    big.close();
    std::vector<CTestNginx::Site> sites = {
        {"good", "location /files/ { alias %PREFIX%/files/; }", 0}};
    CTestNginx nginx;
    ASSERT_TRUE(nginx.Start(dir.path(), ca, sites));

    CFakeFrame frame;
    CDownloadDlg dlg(frame, nullptr);
    CInetTransportOptions options;
    // The server certificate is signed by the CA made above, so the transport has to be given that
    // CA's file to accept it.
    options.caFile = ca.CaFile();
    dlg.GetClient().SetInetTransport(CCurlTransport::Create(options));
    dlg.m_strURL = "https://127.0.0.1:" + std::to_string(sites[0].port) + "/files/big.csv";
    dlg.m_bRawBody = true;
    std::vector<int> bar;
    QObject::connect(dlg.ProgressBar(), &QProgressBar::valueChanged,
                     [&](int v) { bar.push_back(v); });
    ASSERT_TRUE(dlg.Begin());
    // Accepted is 1, while an open dialog and a rejected one both read 0, so this wait ends early
    // only on acceptance.
    ASSERT_TRUE(PumpUntil([&] { return dlg.result() != 0; }, 60000));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.StatusLabel()->text().toStdString(), "Idle");
    EXPECT_EQ(dlg.GetClient().GetRawBody().size(), 60000000u);
    ASSERT_FALSE(bar.empty());
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    EXPECT_EQ(bar.back(), 100);
    // Past 42.9 million bytes a 32-bit product would have wrapped to a small value.
    EXPECT_GT(bar[bar.size() / 2], 10);
}

TEST(DownloadDlgNet, PlainAnswerCutShortFailsAndStaysOpen) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = server.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
            s->readAll();
            // The body is 10 bytes against the 100 announced, and the close on the next line ends
            // it there.
            s->write("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\npart of it");
            s->disconnectFromHost();
        });
    });
    CFakeFrame frame;
    CDownloadDlg dlg(frame, nullptr);
    dlg.m_strURL = "http://127.0.0.1:" + std::to_string(server.serverPort()) + "/h.csv";
    ASSERT_TRUE(dlg.Begin());
    ASSERT_TRUE(PumpUntil(
        [&] { return dlg.StatusLabel()->text().toStdString() == "Receive data failed"; }));
    // Gives a late acceptance time to show before the result is checked.
    PumpFor(50);
    EXPECT_EQ(dlg.result(), 0);
    dlg.reject();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

}  // namespace
