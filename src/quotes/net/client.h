// The quote client: carries one quote request of the document (one security or a
// batch for one service) over an asynchronous socket: host lookup, connect (to the
// service or the proxy), send, receive until the server closes (or until the body that
// the answer announces has arrived), split the answer into
// lines and hand them to the document. Every step is a progress code whose text goes
// to the status bar. A client is never reused.
#pragma once

#include <QAbstractSocket>
#include <QObject>

#include <cstdint>
#include <memory>
#include <string>

#include "document/frame.h"
#include "quotes/net/host_lookup_wnd.h"
#include "quotes/net/net_common.h"
#include "quotes/quote_client.h"

class QTcpSocket;
class CInetNotifyWnd;
class IInetTransport;
struct CInetResult;

class CClient : public QObject, public IQuoteClient {
    Q_OBJECT
public:
    CClient(IFrame& frame, IQuoteClientEvents& events, QObject* parent = nullptr);
    ~CClient() override;

    void StartRequest() override;
    void Close() override;
    bool IsRequestRunning() const override;
    // The transport of secure services (inet_quote_client.cpp); null: none, so their
    // requests fail.
    void SetInetTransport(std::shared_ptr<IInetTransport> transport);

    bool GetStatusCode(int& code) const;
    bool GetHeaderValue(const std::string& name, std::string& value) const;
    // Shows the text of a progress code and traces it; `count` adds to the running
    // byte total for code 5.
    void ReportProgress(int code, int64_t count = 0);

private:
    void Touch();
    void Fail(int code);
    CSocketHandlers SocketHandlers();
    void ConnectToHost(int error, const QHostInfo* info);
    void OnConnected();
    void OnBytesWritten(qint64 bytes);
    void OnReadyRead();
    void OnDisconnected();
    // The whole answer is in: close and hand its lines to the document.
    void Complete();
    void OnError(QAbstractSocket::SocketError error);
    bool ReadAvailable(int64_t& count);
    void DropSocket();
    // The secure path (inet_quote_client.cpp).
    void StartSecure();
    void OnSecureComplete(CInetResult& result);

    using Phase = CRequestPhase;

    IFrame& m_frame;
    IQuoteClientEvents& m_events;
    CHostLookupWnd m_lookup;
    QTcpSocket* m_pSocket = nullptr;
    uint32_t m_nRequestNumber = 0;
    Phase m_phase = Phase::kIdle;
    int64_t m_nWritten = 0;
    std::string m_buffer;
    std::vector<std::string> m_statusLines;  // status line and headers of the answer
    std::shared_ptr<IInetTransport> m_inetTransport;
    std::unique_ptr<CInetNotifyWnd> m_pInet;
};

// Creates CClient objects for the scheduler.
class CClientFactory : public IQuoteClientFactory {
public:
    // Secure services go through libcurl with the system's certificates unless
    // SetInetTransport names another transport.
    explicit CClientFactory(IFrame& frame);
    std::unique_ptr<IQuoteClient> CreateClient(IQuoteClientEvents& events) override;
    void SetInetTransport(std::shared_ptr<IInetTransport> transport);

private:
    IFrame& m_frame;
    std::shared_ptr<IInetTransport> m_inetTransport;
};
