// One HTTP/1.0 GET or POST on an asynchronous socket, for the dialogs that fetch
// something once (symbol lookup, downloads, the version query). Every step is
// reported to the owner through `m_notify` with the owner's id, a state and a count,
// synchronously on the user-interface thread; the owner may stop or read the client
// from inside its handler. After state 7 the answer is ready as lines (or a raw body)
// with its status code.
//
// The answer is complete when the server closes the connection, or as soon as the
// body that its header block announces (Content-Length) has arrived; the client then
// closes the connection itself. The answer has no size cap: an owner that must bound
// what it keeps counts the bytes of state 5 and stops the client.
//
// Events of an earlier request (a late lookup answer, a late socket signal) carry an
// older request number and are dropped.
#pragma once

#include <QAbstractSocket>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quotes/net/host_lookup_wnd.h"
#include "quotes/net/net_common.h"

class QTcpSocket;
class CInetNotifyWnd;
class IInetTransport;
struct CInetResult;

class CHttpClient : public QObject {
    Q_OBJECT
public:
    // Notification states.
    enum : int {
        kStateStarted = 0,  // looking up the host / connecting
        kStateConnected = 1,
        kStateConnectFailed = 2,  // lookup or connect failed
        kStateSending = 3,
        kStateSendFailed = 4,
        kStateReceived = 5,       // count: the bytes of this portion
        kStateReceiveFailed = 6,  // a read error or a cut answer
        kStateComplete = 7,       // lines, raw body and status code are ready
        kStateSent = 8,           // request sent; waiting for the answer
        kStateResolving = 9,
    };
    enum : int { kMethodGet = 0, kMethodPost = 1 };
    using NotifyFn = std::function<void(uint16_t id, int state, int count)>;

    explicit CHttpClient(QObject* parent = nullptr);
    ~CHttpClient() override;

    // Method GET; host, path, query, body and header lines emptied; raw body
    // forgotten. Proxy, port, secure flag, raw-body wish and owner stay.
    void Reset();
    // Host, path and query of the URL, and the method; a ":port" behind the host
    // sets the port; the secure flag is set for "https" (any case) and cleared for
    // any other scheme. False (nothing changed) for a port that is not a number from
    // 1 to 65535.
    bool SetURL(const std::string& url, int method);
    void SetRawBody(bool wanted) { m_bRawBodyWanted = wanted; }
    // The transport of https requests (inet_http_client.cpp); unset: libcurl with the
    // system's certificates.
    void SetInetTransport(std::shared_ptr<IInetTransport> transport);
    // Starts the request; the owner hears state 0 and what follows.
    void SendRequest();
    // Aborts: closes the socket, cancels a pending lookup and frees the answer. No
    // notification is sent, and none of this request arrives later.
    void Stop();

    bool GetStatusCode(int& code) const;
    // False for an index outside the lines (negative too); `out` is then untouched.
    bool GetLine(int index, std::string& out) const;
    // Index of the first line at or after `start` holding `text` (exact: same case);
    // -1 when none.
    int FindLine(const std::string& text, bool exact, int start) const;
    // A header of the answer being received; "" when there is none.
    std::string GetHeaderValue(const std::string& name) const;
    void SplitAtBreaks();
    void SplitAtCells();

    int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    const std::vector<std::string>& GetLines() const { return m_lines; }
    bool HasRawBody() const { return m_rawBodyOffset != std::string::npos; }
    std::string_view GetRawBody() const;
    const std::string& GetRequestText() const { return m_strRequest; }
    const std::string& GetConnectHost() const { return m_strConnectHost; }
    int GetConnectPort() const { return m_nConnectPort; }

    // Filled by the owner before SendRequest.
    std::string m_strProxyHost;  // empty: no proxy
    uint32_t m_nProxyPort = 0;   // 0: no proxy; above 65535 the request fails to connect
    int m_nMethod = kMethodGet;
    std::string m_strHost;
    int m_nPort = 80;
    std::string m_strPath;   // sent as it is; the leading "/" is the caller's
    std::string m_strQuery;  // without "?"
    bool m_bSecure = false;
    bool m_bBlankNul = false;  // NUL bytes of the answer become blanks
    std::string m_strBody;     // POST body
    std::vector<std::string> m_headerLines;
    NotifyFn m_notify;
    uint16_t m_nId = 0;

protected:
    virtual void Notify(int state, int count);

private:
    CSocketHandlers SocketHandlers();
    void ConnectToHost(int error, const QHostInfo* info);
    void OnConnected();
    void OnBytesWritten(qint64 bytes);
    void OnReadyRead();
    void OnDisconnected();
    // The whole answer is in (closed, or the announced body arrived): split it.
    void Complete();
    void OnError(QAbstractSocket::SocketError error);
    // Reads what the socket holds; false when the answer grew past the cap.
    bool ReadAvailable(int64_t& count);
    void Finish(int state);
    void DropSocket();
    void FreeAnswer();
    // The secure path (inet_http_client.cpp).
    void SendSecure();
    void OnSecureComplete(CInetResult& result);

    using Phase = CRequestPhase;

    CHostLookupWnd m_lookup;
    QTcpSocket* m_pSocket = nullptr;
    uint32_t m_nRequestNumber = 0;
    Phase m_phase = Phase::kIdle;
    std::string m_strRequest;
    int64_t m_nWritten = 0;
    std::string m_buffer;  // the answer as received
    bool m_bHasBuffer = false;
    std::vector<std::string> m_lines;
    bool m_bRawBodyWanted = false;
    size_t m_rawBodyOffset = std::string::npos;
    std::string m_strConnectHost;
    int m_nConnectPort = 0;
    std::shared_ptr<IInetTransport> m_inetTransport;
    std::unique_ptr<CInetNotifyWnd> m_pInet;
    std::string m_inetHeaders;  // header block of a secure answer
    int m_nInetStatus = -1;
};
