// The quote client on QTcpSocket.
#include "quotes/net/client.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <algorithm>

#include "quotes/http_answer.h"
#include "quotes/net/inet_notify_wnd.h"
#include "quotes/net/net_common.h"

// Drives one quote request from server choice to split answer, one socket signal at a time.
// StartRequest picks the server and begins the host lookup; its answer opens the socket, the
// connect sends the request text, and arriving bytes gather in m_buffer until the announced size
// is reached or the server closes. The socket and lookup handlers test m_phase first, so a signal
// that comes after Close has set kDone does nothing. An attempt ends in either Complete or a
// failure event, and both close the connection before they tell the owner.
CClient::CClient(IFrame& frame, IQuoteClientEvents& events, QObject* parent)
    : QObject(parent), m_frame(frame), m_events(events), m_lookup(this) {}

CClient::~CClient() {
    m_lookup.Cancel();
    DropSocket();
}

void CClient::Touch() {
    const int64_t now = m_frame.GetTickTime();
    m_request.m_tLastActivity = now;
    m_frame.SetLastNetworkActivity(now);
}

// The count is added before the text is made, so the text for received bytes can already include
// this portion. Touch also runs here, which makes each reported step count as network activity for
// the request and the frame.
void CClient::ReportProgress(int code, int64_t count) {
    Touch();
    if (code == kProgressReceived)
        m_request.m_nReceivedTotal += count;
    const std::string text = m_request.GetProgressText(code);
    m_frame.SetStatusText(text);
    NetTrace(text);
}

void CClient::DropSocket() {
    ::DropSocket(m_pSocket, this);
}

// Frees the server for other requests and puts the phase to kDone, which silences handlers still
// to come. The server test is needed because a request can be closed before a server was selected.
// m_buffer and m_request stay as they are, and Complete relies on that.
void CClient::Close() {
    if (m_request.m_pServer != nullptr)
        m_request.m_pServer->m_nBusy = 0;
    ++m_nRequestNumber;
    if (m_pInet)
        m_pInet->CloseRequests();
    m_lookup.Cancel();
    DropSocket();
    m_phase = Phase::kDone;
}

void CClient::Fail(int code) {
    ReportProgress(code);
    // A failed connect stamps the server with the time, and OnConnected sets the stamp back to 0.
    // Send and receive failures leave it alone, since the server was reached.
    if (code == kProgressConnectFailed && m_request.m_pServer != nullptr)
        m_request.m_pServer->m_tLastConnectFailure = m_frame.GetTickTime();
    Close();
    m_buffer.clear();
    // The event comes last, when the client is already closed and its buffer empty; callers of
    // Fail touch no member afterwards.
    m_events.OnRequestFailed(*this, code);
}

void CClient::StartRequest() {
    // An empty batch ends here without a progress text, and the message below can then use
    // m_securities[0].
    if (m_request.m_securities.empty()) {
        Close();
        m_events.OnRequestFailed(*this, kProgressConnectFailed);
        return;
    }
    Touch();
    m_request.m_nReceivedTotal = 0;
    CServerList* servers = m_frame.GetServerList();
    const CSettings& settings = m_frame.GetSettings();
    if (servers == nullptr ||
        m_request.SelectServer(*servers, settings.m_nQuoteServer) == nullptr) {
        m_frame.SetStatusText("No quote server for '" + m_request.m_securities[0]->m_strSymbol +
                              "'");
        Close();
        m_events.OnRequestFailed(*this, kProgressConnectFailed);
        return;
    }
    // A secure service leaves before the plain request is built and its port checked; the socket
    // steps below are not used for it.
    if (m_request.m_pServer->m_nSec) {
        StartSecure();
        return;
    }
    if (!m_request.Build(settings, m_frame.GetVersionText(), m_frame.GetOsName()) ||
        m_request.m_strConnectHost.empty()) {
        Fail(kProgressConnectFailed);
        return;
    }
    // The port is cast to 16 bits for the connect, where 65616 would silently become 80, so a
    // value out of range has to stop here.
    if (!IsConnectablePort(m_request.m_nConnectPort)) {
        NetTrace("Port " + std::to_string(m_request.m_nConnectPort) + " of " +
                 m_request.m_strConnectHost + " is not valid; no request sent");
        Fail(kProgressConnectFailed);
        return;
    }
    ReportProgress(kProgressLookingUp);
    // Set before the lookup starts, because ConnectToHost ignores an answer that finds another
    // phase.
    m_phase = Phase::kLookingUp;
    if (!LookUpHost(m_lookup, m_request.m_strConnectHost, m_nRequestNumber,
                    [this](int error, const QHostInfo* info) { ConnectToHost(error, info); })) {
        Fail(kProgressConnectFailed);
    }
}

void CClient::ConnectToHost(int error, const QHostInfo* info) {
    if (m_phase != Phase::kLookingUp)
        return;
    Touch();
    if (error != 0) {
        Fail(kProgressConnectFailed);
        return;
    }
    ReportProgress(kProgressConnecting);
    m_pSocket = CreateSocket(this, m_nRequestNumber, SocketHandlers());
    // The phase must change before connectToHost: OnConnected, OnDisconnected and OnError read it
    // to tell what a signal means.
    m_phase = Phase::kConnecting;
    m_pSocket->connectToHost(ChooseAddress(m_request.m_strConnectHost, info),
                             static_cast<quint16>(m_request.m_nConnectPort));
}

CSocketHandlers CClient::SocketHandlers() {
    return {[this] { OnConnected(); }, [this](qint64 n) { OnBytesWritten(n); },
            [this] { OnReadyRead(); }, [this] { OnDisconnected(); },
            [this](QAbstractSocket::SocketError e) { OnError(e); }};
}

void CClient::OnConnected() {
    if (m_phase != Phase::kConnecting)
        return;
    Touch();
    m_phase = Phase::kConnected;
    m_request.m_pServer->m_tLastConnectFailure = 0;
    ReportProgress(kProgressSending);
    const std::string& text = m_request.m_strRequest;
    NetTrace(RedactCredentials(text));
    // The socket only queues the bytes here, and OnBytesWritten counts them as they go out. A
    // result of 0 or less means nothing was accepted.
    if (m_pSocket->write(text.data(), static_cast<qint64>(text.size())) <= 0)
        Fail(kProgressSendFailed);
}

void CClient::OnBytesWritten(qint64 bytes) {
    if (m_phase != Phase::kConnected)
        return;
    Touch();
    const int64_t total = static_cast<int64_t>(m_request.m_strRequest.size());
    // Reports the sent state once. With a request of 500 bytes and signals of 300 and 200,
    // m_nWritten goes to 300, then 500, and the second signal reports; later signals return here.
    if (m_nWritten >= total)
        return;
    m_nWritten += bytes;
    if (m_nWritten >= total)
        ReportProgress(kProgressSent);
}

bool CClient::ReadAvailable(int64_t& count) {
    return ReadSocketInto(m_pSocket, m_buffer, count, kMaxAnswerBytes);
}

void CClient::OnReadyRead() {
    if (m_phase != Phase::kConnected)
        return;
    Touch();
    int64_t count = 0;
    if (!ReadAvailable(count)) {
        Fail(kProgressReceiveFailed);
        return;
    }
    if (count <= 0)
        return;
    ReportProgress(kProgressReceived, count);
    // A server that keeps the connection open (a request with "Connection:
    // Keep-Alive") is done once the announced body has arrived.
    const size_t size = GetCompleteAnswerSize(m_buffer);
    if (size != std::string::npos) {
        // Bytes behind the announced body are cut off: with 1200 bytes received and an answer size
        // of 1150, the last 50 go.
        m_buffer.resize(size);
        Complete();
    }
}

void CClient::OnDisconnected() {
    // A close means different things by phase: before the connect it is a failed connect, after it
    // the normal end of an answer unless the answer is cut short.
    if (m_phase == Phase::kConnecting) {
        Fail(kProgressConnectFailed);
        return;
    }
    if (m_phase != Phase::kConnected)
        return;
    Touch();
    // Bytes still waiting at the close belong to the answer.
    int64_t count = 0;
    if (!ReadAvailable(count) || IsAnswerTruncated(m_buffer)) {
        Fail(kProgressReceiveFailed);
        return;
    }
    Complete();
}

void CClient::Complete() {
    // With other requests still active the idle text is held back, so it does not replace their
    // progress.
    if (m_events.GetActiveRequestCount() == 1)
        ReportProgress(kProgressIdle);
    Close();
    const CServerInfo& s = *m_request.m_pServer;
    CPageLines lines(SplitQuoteAnswer(m_buffer, s.m_nRsp != 0, s.m_nRcom != 0, s.m_nRrep != 0));
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_statusLines.clear();
    // Keeps the lines up to and including the first empty one, for GetStatusCode and
    // GetHeaderValue after the answer has been handed over. A status line, one header and the
    // empty line give three entries; without an empty line, all lines are kept.
    for (const std::string& line : lines.GetLines()) {
        m_statusLines.push_back(line);
        if (line.empty())
            break;
    }
    m_events.OnRequestComplete(*this, lines);
}

void CClient::OnError(QAbstractSocket::SocketError error) {
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;  // the close follows
    if (m_phase == Phase::kConnecting) {
        NetTrace("Connect error: " + std::to_string(static_cast<int>(error)));
        Fail(kProgressConnectFailed);
    } else if (m_phase == Phase::kConnected) {
        Fail(kProgressReceiveFailed);
    }
}

bool CClient::GetStatusCode(int& code) const {
    return GetQuoteStatusCode(m_statusLines, code);
}

bool CClient::GetHeaderValue(const std::string& name, std::string& value) const {
    return FindHeaderInLines(m_statusLines, name, value);
}
