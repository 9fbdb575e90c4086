// The quote client's secure path: a service marked secure is fetched through the
// request slots of the internet library instead of the socket.
#include <utility>

#include "quotes/http_answer.h"
#include "quotes/net/client.h"
#include "quotes/net/inet_curl.h"
#include "quotes/net/inet_notify_wnd.h"
#include "quotes/net/net_common.h"

// Runs a quote request over an IInetTransport for servers marked secure and hands the outcome on
// as page lines. The factory gives its current transport to each client it makes. StartSecure
// builds the request and starts it in a CInetNotifyWnd kept for later requests; the result comes
// back through OnSecureComplete, which counts it only while m_phase is kConnected.
CClientFactory::CClientFactory(IFrame& frame)
    : m_frame(frame), m_inetTransport(DefaultInetTransport()) {}

std::unique_ptr<IQuoteClient> CClientFactory::CreateClient(IQuoteClientEvents& events) {
    auto client = std::make_unique<CClient>(m_frame, events);
    client->SetInetTransport(m_inetTransport);
    return client;
}

void CClientFactory::SetInetTransport(std::shared_ptr<IInetTransport> transport) {
    m_inetTransport = std::move(transport);
}

void CClient::SetInetTransport(std::shared_ptr<IInetTransport> transport) {
    m_inetTransport = std::move(transport);
    // A window made by an earlier request holds its own transport, so it must be told; without
    // one, StartSecure passes the transport at construction.
    if (m_pInet)
        m_pInet->SetTransport(m_inetTransport);
}

bool CClient::IsRequestRunning() const {
    return m_pInet && !m_pInet->IsIdle();
}

void CClient::StartSecure() {
    const CSettings& settings = m_frame.GetSettings();
    if (!m_inetTransport) {
        m_frame.SetStatusText("Secure connections are not available; " +
                              m_request.m_pServer->m_strName + " cannot be used.");
        Close();
        m_events.OnRequestFailed(*this, kProgressConnectFailed);
        return;
    }
    if (!m_request.Build(settings, m_frame.GetVersionText(), m_frame.GetOsName()) ||
        m_request.m_strHost.empty()) {
        Fail(kProgressConnectFailed);
        return;
    }
    // The handlers capture this, so the window must not outlive the client that owns it.
    if (!m_pInet) {
        m_pInet = std::make_unique<CInetNotifyWnd>(m_inetTransport);
        m_pInet->SetHandlers([this](int state, int64_t count) { ReportProgress(state, count); },
                             nullptr, [this](CInetResult r) { OnSecureComplete(r); });
    }
    // Must be set before StartRequest, because OnSecureComplete drops a result that finds any
    // other phase.
    m_phase = Phase::kConnected;
    m_buffer.clear();
    m_statusLines.clear();
    if (!m_pInet->StartRequest(BuildQuoteInetSpec(m_request, settings)))
        Fail(kProgressConnectFailed);
}

void CClient::OnSecureComplete(CInetResult& r) {
    if (m_phase != Phase::kConnected)
        return;
    Touch();
    const CServerInfo& s = *m_request.m_pServer;
    std::vector<std::string> lines;
    // Breaking with lines empty means a real answer is split below. For example, kInetFailed with
    // httpStatus 404 breaks, but with 0 it falls through to a failed connection.
    switch (r.result) {
        case kInetOk:
            break;
        case kInetFailed:
            // An answer with another status goes to the answer handling as on the
            // socket path; no answer at all is a failed connection.
            if (r.httpStatus > 0)
                break;
            [[fallthrough]];
        case kInetConnectFailed:
            Fail(kProgressConnectFailed);
            return;
        // The refusal is rewritten as a 401 header block; its empty last string marks the end of
        // the headers.
        case kInetRefused:
            lines = {"HTTP/1.0 401 Unauthorized", "WWW-Authenticate: Basic Realm=" + s.m_strName,
                     ""};
            break;
        case kInetProxyAuth:
            lines = {"HTTP/1.0 407 Proxy Authentication Required",
                     "Proxy-Authenticate: Basic Realm=Proxy Server", ""};
            break;
        default:  // the body could not be stored or came short
            Fail(kProgressReceiveFailed);
            return;
    }
    // With two requests active the progress is left alone, since the other one still reports.
    if (m_events.GetActiveRequestCount() == 1)
        ReportProgress(kProgressIdle);
    Close();
    if (lines.empty()) {
        std::string answer = std::move(r.headers);
        answer += r.body;
        r.body.clear();
        lines = SplitQuoteAnswer(answer, s.m_nRsp != 0, s.m_nRcom != 0, s.m_nRrep != 0);
    }
    CPageLines page(std::move(lines));
    // Copies the header lines up to and including the first empty one; without an empty line the
    // whole page is copied.
    for (const std::string& line : page.GetLines()) {
        m_statusLines.push_back(line);
        if (line.empty())
            break;
    }
    m_events.OnRequestComplete(*this, page);
}
