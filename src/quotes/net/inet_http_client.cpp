// The one-shot client's secure path: an https request runs through the request slots
// of the internet library; its answer arrives without a header block in the lines or
// the raw body, while the header values stay readable.
#include <utility>

#include "quotes/http_answer.h"
#include "quotes/net/http_client.h"
#include "quotes/net/inet_curl.h"
#include "quotes/net/inet_notify_wnd.h"
#include "quotes/net/net_common.h"

void CHttpClient::SetInetTransport(std::shared_ptr<IInetTransport> transport) {
    m_inetTransport = std::move(transport);
    if (m_pInet)
        m_pInet->SetTransport(m_inetTransport);
}

void CHttpClient::SendSecure() {
    m_nInetStatus = -1;
    m_inetHeaders.clear();
    if (!m_pInet) {
        m_pInet = std::make_unique<CInetNotifyWnd>(m_inetTransport ? m_inetTransport
                                                                   : DefaultInetTransport());
        m_pInet->SetHandlers(
            [this](int state, int64_t count) { Notify(state, static_cast<int>(count)); },
            [this](const std::string& block) { m_inetHeaders = block; },
            [this](CInetResult r) { OnSecureComplete(r); });
    }
    // One request at a time: an earlier one is dropped.
    m_pInet->CloseRequests();
    const CInetRequestSpec spec =
        BuildHttpInetSpec(m_nMethod == kMethodPost, m_strHost, m_nPort, m_strPath, m_strQuery,
                          m_headerLines, m_strBody, m_strProxyHost, m_nProxyPort, "Quorvane");
    NetTrace("Secure request to " + m_strHost + m_strPath);
    m_phase = Phase::kConnected;
    if (!m_pInet->StartRequest(spec))
        Finish(kStateConnectFailed);
}

void CHttpClient::OnSecureComplete(CInetResult& r) {
    if (m_phase != Phase::kConnected)
        return;
    switch (r.result) {
        case kInetOk:
        case kInetRefused:
        case kInetProxyAuth:
            break;
        case kInetFailed:
            if (r.httpStatus > 0)
                break;  // an answer with another status
            [[fallthrough]];
        case kInetConnectFailed:
            Finish(kStateConnectFailed);
            return;
        default:
            Finish(kStateReceiveFailed);
            return;
    }
    m_nInetStatus = r.result == kInetRefused     ? 401
                    : r.result == kInetProxyAuth ? 407
                                                 : r.httpStatus;
    m_lines.clear();
    m_buffer = std::move(r.body);
    m_bHasBuffer = !m_buffer.empty();
    if (m_bRawBodyWanted) {
        m_rawBodyOffset = 0;
    } else {
        size_t unused = std::string::npos;
        SplitHttpAnswer(m_buffer, m_bBlankNul, false, m_lines, unused);
        FreeAnswer();
    }
    Finish(kStateComplete);
}
