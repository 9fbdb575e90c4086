// The one-shot HTTP client on QTcpSocket.
#include "quotes/net/http_client.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>

#include <algorithm>
#include <climits>

#include "document/parse_helpers.h"
#include "quotes/http_answer.h"
#include "quotes/net/inet_notify_wnd.h"
#include "quotes/net/net_common.h"

// Runs one HTTP request at a time over a socket and tells the owner of each step through Notify;
// the object can be used again for the next request. SendRequest clears the previous answer and
// starts the lookup, then connect, send and receive follow from socket signals, with m_phase
// deciding which signals still count. Received bytes gather in m_buffer until the announced size
// or the close, and Complete turns them into lines. The owner may stop, restart or delete the
// client inside a notification, so the code finishes its own cleanup before it notifies, or checks
// afterwards that it may go on.
CHttpClient::CHttpClient(QObject* parent) : QObject(parent), m_lookup(this) {}

CHttpClient::~CHttpClient() {
    m_lookup.Cancel();
    DropSocket();
}

void CHttpClient::Reset() {
    m_nMethod = kMethodGet;
    m_strHost.clear();
    m_strPath.clear();
    m_strQuery.clear();
    m_strBody.clear();
    m_headerLines.clear();
    m_rawBodyOffset = std::string::npos;
}

bool CHttpClient::SetURL(const std::string& url, int method) {
    std::string host, path, query;
    int port = m_nPort;
    bool secure = false;
    // The parts go into locals first, so a URL that is refused leaves the members as they were.
    if (!SplitUrlWithPort(url, host, port, path, query, secure))
        return false;
    m_strHost = host;
    m_strPath = path;
    m_strQuery = query;
    m_nPort = port;
    m_nMethod = method;
    // The address decides: an http address after an https one is sent plainly.
    m_bSecure = secure;
    return true;
}

// The view points into m_buffer and lasts until the answer is freed by Stop or the next
// SendRequest. An offset equal to the buffer size is valid and gives an empty body.
std::string_view CHttpClient::GetRawBody() const {
    if (m_rawBodyOffset == std::string::npos || m_rawBodyOffset > m_buffer.size())
        return {};
    return std::string_view(m_buffer).substr(m_rawBodyOffset);
}

void CHttpClient::Notify(int state, int count) {
    if (m_notify)
        m_notify(m_nId, state, count);
}

void CHttpClient::DropSocket() {
    ::DropSocket(m_pSocket, this);
}

// Gives the memory back as well as the content. m_lines is left alone, so lines and headers can
// still be read after the buffer has gone.
void CHttpClient::FreeAnswer() {
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_bHasBuffer = false;
    m_rawBodyOffset = std::string::npos;
}

void CHttpClient::Stop() {
    if (m_pInet)
        m_pInet->CloseRequests();
    // The raised number marks answers still on their way as belonging to an older request, and the
    // idle phase makes the handlers return. Lines already split stay readable.
    ++m_nRequestNumber;
    m_lookup.Cancel();
    DropSocket();
    FreeAnswer();
    m_phase = Phase::kIdle;
}

void CHttpClient::SendRequest() {
    ++m_nRequestNumber;
    m_lookup.Cancel();
    DropSocket();
    FreeAnswer();
    m_lines.clear();
    m_nWritten = 0;
    if (m_bSecure) {
        SendSecure();
        return;
    }
    // A proxy needs both a host and a port; with either one unset the request goes straight to
    // m_strHost.
    const bool proxy = !m_strProxyHost.empty() && m_nProxyPort != 0;
    m_strConnectHost = proxy ? m_strProxyHost : m_strHost;
    // Both ports are widened to 64 bits so that a large unsigned proxy port reaches the check
    // unchanged. A port of 70000 is refused there; cut to 16 bits it would have become 4464.
    const int64_t port = proxy ? int64_t{m_nProxyPort} : int64_t{m_nPort};
    if (!IsConnectablePort(port)) {
        NetTrace("Port " + std::to_string(port) + " of " + m_strConnectHost +
                 " is not valid; no request sent");
        m_nConnectPort = 0;
        Finish(kStateConnectFailed);
        return;
    }
    m_nConnectPort = static_cast<int>(port);
    m_strRequest = BuildHttpRequest(m_nMethod, m_strProxyHost, m_strHost, m_nPort, m_strPath,
                                    m_strQuery, m_headerLines, m_strBody);
    if (m_strRequest.empty()) {
        NetTrace("Request is empty; no request sent");
        return;
    }
    m_phase = Phase::kLookingUp;
    // The handler may delete the client, which turns this pointer null, or stop it, which changes
    // the phase. The pointer has to be tested first, as m_phase can't be read in a deleted object.
    QPointer<CHttpClient> self(this);
    Notify(kStateStarted, 0);
    if (!self || m_phase != Phase::kLookingUp)
        return;
    NetTrace("Looking up " + m_strConnectHost + "...");
    if (!LookUpHost(m_lookup, m_strConnectHost, m_nRequestNumber,
                    [this](int error, const QHostInfo* info) { ConnectToHost(error, info); })) {
        // A lookup that cannot start fails now rather than leaving the owner waiting.
        Finish(kStateConnectFailed);
    }
}

// The phase is set before the notification: the owner may start a new request from its handler,
// and a later assignment would overwrite that request's phase. For the same reason callers do
// nothing after Finish.
void CHttpClient::Finish(int state) {
    m_phase = Phase::kDone;
    Notify(state, 0);
}

void CHttpClient::ConnectToHost(int error, const QHostInfo* info) {
    if (m_phase != Phase::kLookingUp)
        return;
    if (error != 0) {
        Finish(kStateConnectFailed);
        return;
    }
    NetTrace("Connecting to " + m_strConnectHost + ", port " + std::to_string(m_nConnectPort) +
             "...");
    m_pSocket = CreateSocket(this, m_nRequestNumber, SocketHandlers());
    // Set before connectToHost, so that a signal from the connect attempt finds the phase its
    // handler expects.
    m_phase = Phase::kConnecting;
    m_pSocket->connectToHost(ChooseAddress(m_strConnectHost, info),
                             static_cast<quint16>(m_nConnectPort));
}

CSocketHandlers CHttpClient::SocketHandlers() {
    return {[this] { OnConnected(); }, [this](qint64 n) { OnBytesWritten(n); },
            [this] { OnReadyRead(); }, [this] { OnDisconnected(); },
            [this](QAbstractSocket::SocketError e) { OnError(e); }};
}

void CHttpClient::OnConnected() {
    if (m_phase != Phase::kConnecting)
        return;
    m_phase = Phase::kConnected;
    QPointer<CHttpClient> self(this);
    Notify(kStateConnected, 0);
    if (!self || m_phase != Phase::kConnected)
        return;
    // The request is written after the notification and its checks, so an owner that stops the
    // client on kStateConnected sends nothing.
    const qint64 taken =
        m_pSocket->write(m_strRequest.data(), static_cast<qint64>(m_strRequest.size()));
    NetTrace(RedactCredentials(m_strRequest));
    if (taken <= 0) {
        Notify(kStateSendFailed, 0);
        return;
    }
    Notify(kStateSending, 0);
}

void CHttpClient::OnBytesWritten(qint64 bytes) {
    if (m_phase != Phase::kConnected)
        return;
    const int64_t total = static_cast<int64_t>(m_strRequest.size());
    if (m_nWritten >= total)
        return;
    m_nWritten += bytes;
    // For a request of 800 bytes written in portions of 500 and 300, the owner hears kStateSending
    // at 500 and kStateSent at 800.
    Notify(m_nWritten >= total ? kStateSent : kStateSending, 0);
}

bool CHttpClient::ReadAvailable(int64_t& count) {
    // No cap: the owners stream or bound what they keep.
    if (!ReadSocketInto(m_pSocket, m_buffer, count, 0))
        return false;
    // Stays false when the server closes without sending a byte, which lets Complete tell no
    // answer from one that can be split.
    if (count > 0)
        m_bHasBuffer = true;
    return true;
}

void CHttpClient::OnReadyRead() {
    if (m_phase != Phase::kConnected)
        return;
    int64_t count = 0;
    if (!ReadAvailable(count)) {
        // Socket and buffer go before Finish, because a request started from the owner's handler
        // would otherwise lose its new socket.
        DropSocket();
        FreeAnswer();
        Finish(kStateReceiveFailed);
        return;
    }
    if (count <= 0)
        return;
    // Stop and SendRequest both raise the number, so comparing it after the notification shows
    // whether this request is still the current one.
    const uint32_t request = m_nRequestNumber;
    QPointer<CHttpClient> self(this);
    // The state carries an int, so a larger portion is reported as INT_MAX.
    Notify(kStateReceived, static_cast<int>(std::min<int64_t>(count, INT_MAX)));
    if (!self || request != m_nRequestNumber || m_phase != Phase::kConnected)
        return;  // the owner stopped or restarted the client in its handler
    // A server that keeps the connection open is done once the announced body is in.
    const size_t size = GetCompleteAnswerSize(m_buffer);
    if (size != std::string::npos) {
        m_buffer.resize(size);
        DropSocket();
        Complete();
    }
}

void CHttpClient::OnDisconnected() {
    if (m_phase == Phase::kConnecting) {
        Finish(kStateConnectFailed);
        return;
    }
    if (m_phase != Phase::kConnected)
        return;
    // Bytes still waiting at the close belong to the answer.
    int64_t count = 0;
    // The read must come before DropSocket, which gives up the socket and what it still holds. Its
    // result is judged only after the drop, so both outcomes leave no socket behind.
    const bool fits = ReadAvailable(count);
    DropSocket();
    if (!fits || IsAnswerTruncated(m_buffer)) {
        FreeAnswer();
        Finish(kStateReceiveFailed);
        return;
    }
    Complete();
}

void CHttpClient::Complete() {
    if (!m_bHasBuffer) {
        NetTrace("NULL buffer pointer!");
    } else {
        m_lines.clear();
        SplitHttpAnswer(m_buffer, m_bBlankNul, m_bRawBodyWanted, m_lines, m_rawBodyOffset);
        // A raw body is an offset into m_buffer, so the buffer is kept when there is one.
        // Otherwise the lines hold what is needed and the memory is released.
        if (m_rawBodyOffset == std::string::npos)
            FreeAnswer();
    }
    Finish(kStateComplete);
}

void CHttpClient::OnError(QAbstractSocket::SocketError error) {
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;  // the close follows
    // The same error is a connect failure before the connection stands and a receive failure after
    // it. In the other phases it is ignored, as the request has already ended or has no socket
    // yet.
    if (m_phase == Phase::kConnecting) {
        NetTrace("Connect error: " + std::to_string(static_cast<int>(error)));
        DropSocket();
        Finish(kStateConnectFailed);
    } else if (m_phase == Phase::kConnected) {
        DropSocket();
        FreeAnswer();
        Finish(kStateReceiveFailed);
    }
}

bool CHttpClient::GetStatusCode(int& code) const {
    if (m_bSecure) {
        // A negative value means that no status is known; `code` is then left untouched.
        if (m_nInetStatus < 0)
            return false;
        code = m_nInetStatus;
        return true;
    }
    return GetHttpStatusCode(m_lines, code);
}

bool CHttpClient::GetLine(int index, std::string& out) const {
    if (index < 0 || index >= GetLineCount())
        return false;
    out = m_lines[static_cast<size_t>(index)];
    return true;
}

int CHttpClient::FindLine(const std::string& text, bool exact, int start) const {
    // Without `exact` the text is lowered once and each line as it is compared, so "Content" finds
    // "CONTENT-TYPE". A negative start counts as 0, and an empty text matches the first line
    // looked at.
    std::string needle = exact ? text : AsciiLower(text);
    for (int i = std::max(start, 0); i < GetLineCount(); ++i) {
        const std::string& line = m_lines[static_cast<size_t>(i)];
        if ((exact ? line : AsciiLower(line)).find(needle) != std::string::npos)
            return i;
    }
    return -1;
}

// The source depends on the state: a secure answer has its own header block, a plain one is read
// from the buffer while it is arriving or when a raw body keeps it, and from the lines after that.
// A name that is not found gives an empty string.
std::string CHttpClient::GetHeaderValue(const std::string& name) const {
    std::string value;
    if (m_bSecure) {
        FindHeaderInBuffer(m_inetHeaders, name, value);
    } else if (m_bHasBuffer) {
        FindHeaderInBuffer(m_buffer, name, value);
    } else if (!m_lines.empty()) {
        // After the split the buffer is gone; the lines hold the same header block.
        FindHeaderInLines(m_lines, name, value);
    } else {
        NetTrace("NULL buffer pointer!");
    }
    return value;
}

// Works on m_lines in place, so an index taken from FindLine earlier may no longer name the same
// line; the same holds for SplitAtCells.
void CHttpClient::SplitAtBreaks() {
    SplitLinesAtBreaks(m_lines);
}

void CHttpClient::SplitAtCells() {
    SplitLinesAtCells(m_lines);
}
