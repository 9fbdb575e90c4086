// The download dialog.
#include "dialogs/download_dlg.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <charconv>

#include "dialogs/one_shot_request.h"
#include "document/frame.h"
#include "document/string_table.h"
#include "platform/qt/cp1252.h"
#include "quotes/http_answer.h"
#include "quotes/network_state.h"

CDownloadDlg::CDownloadDlg(IFrame& frame, CNetworkState* network, QWidget* parent)
    : QDialog(parent), m_frame(frame), m_pNetwork(network) {
    auto* layout = new QVBoxLayout(this);
    m_pStatus = new QLabel(this);
    m_pStatus->setTextFormat(Qt::PlainText);
    m_pStatus->setMinimumWidth(320);
    m_pProgress = new QProgressBar(this);
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    m_pCancel = new QPushButton(tr("Cancel"), this);
    layout->addWidget(m_pStatus);
    layout->addWidget(m_pProgress);
    layout->addWidget(m_pCancel, 0, Qt::AlignHCenter);
    connect(m_pCancel, &QPushButton::clicked, this, &CDownloadDlg::reject);
    // Set once: a restart after a proxy login runs inside this very handler.
    m_client.m_notify = [this](uint16_t, int state, int count) { OnRequestStatus(state, count); };
}

CDownloadDlg::~CDownloadDlg() {
    // The client and the network state both hold callbacks that capture this dialog, so both are
    // silenced before its members go.
    m_client.Stop();
    if (m_pNetwork)
        m_pNetwork->SetNetworkNotify(nullptr);
}

std::optional<std::string> CDownloadDlg::Fetch(IFrame& frame, CNetworkState* network,
                                               QWidget* parent, const std::string& url,
                                               const std::string& caption,
                                               std::shared_ptr<IInetTransport> transport) {
    CDownloadDlg dlg(frame, network, parent);
    if (transport)
        dlg.GetClient().SetInetTransport(std::move(transport));
    dlg.m_strURL = url;
    dlg.m_strCaption = caption;
    // Set before exec, since StartDownload hands it to the client and the body is read with
    // GetRawBody afterwards.
    dlg.m_bRawBody = true;
    if (dlg.exec() != Accepted)
        return std::nullopt;
    // A copy is returned because the client, a member of the local dialog, ends with this
    // function.
    return std::string(dlg.GetClient().GetRawBody());
}

int CDownloadDlg::ProgressPercent(uint64_t received, uint64_t length) {
    if (length == 0)
        return 0;
    // More bytes than announced count as 100, and fractions are cut off: 50 of 200 gives 5000 /
    // 200 = 25, 199 of 200 gives 99.
    const uint64_t percent = received >= length ? 100 : received * 100 / length;
    return static_cast<int>(percent);
}

bool CDownloadDlg::Begin() {
    const std::string caption =
        m_strCaption.empty() ? std::string("Downloading requested file...") : m_strCaption;
    setWindowTitle(FromCp1252(caption));
    if (m_strURL.empty()) {
        done(Rejected);
        return false;
    }
    StartDownload();
    return true;
}

int CDownloadDlg::exec() {
    // Going on after a refused URL would show the dialog that Begin has just ended.
    if (!Begin())
        return Rejected;
    return QDialog::exec();
}

void CDownloadDlg::SetStatus(const std::string& text) {
    m_pStatus->setText(FromCp1252(text));
}

void CDownloadDlg::StartDownload() {
    // A restart after a 407 comes through here too. Without the zeroes the bytes of the refused
    // answer would count towards the new one, and its Content-Length would not be read, since
    // OnRequestStatus looks it up only while the length is 0.
    m_nReceived = 0;
    m_nContentLength = 0;
    m_pProgress->setValue(0);
    m_client.Reset();
    m_client.m_bSecure = false;
    m_client.m_nPort = 80;
    // With a URL that cannot be used nothing is sent, yet Begin still returns true, so exec shows
    // this message until Cancel.
    if (!m_client.SetURL(m_strURL, CHttpClient::kMethodGet)) {
        SetStatus(FormatStringId(IDS_CONNECT_FAILED, {m_strURL}));
        return;
    }
    m_client.SetRawBody(m_bRawBody);
    m_client.m_nId = 0;
    // The settings are read anew at each start, which is how credentials entered after a 407 reach
    // the next request.
    const CSettings& s = m_frame.GetSettings();
    m_client.m_strProxyHost.clear();
    m_client.m_nProxyPort = 0;
    // Proxy credentials only for a proxy in use.
    if (s.m_nProxyEnabled && !s.m_strProxyHost.empty() && s.m_nProxyPort > 0) {
        m_client.m_strProxyHost = s.m_strProxyHost;
        m_client.m_nProxyPort = static_cast<uint32_t>(s.m_nProxyPort);
        if (!s.m_strProxyCredentials.empty())
            m_client.m_headerLines.push_back("Proxy-Authorization: Basic " +
                                             s.m_strProxyCredentials);
    }
    if (m_pNetwork == nullptr || m_pNetwork->IsNetworkReady()) {
        m_client.SendRequest();
        return;
    }
    // The request is fully prepared by now and only its sending waits. The callback is registered
    // before the restart, so it is in place whenever the network reports ready.
    m_pNetwork->SetNetworkNotify([this] { OnNetworkReady(); });
    m_pNetwork->RestartNetwork();
    SetStatus(LoadStringId(IDS_WAITING_FOR_NETWORK));
}

void CDownloadDlg::OnNetworkReady() {
    // The callback serves once; left in place, a later network change would send the request
    // again.
    if (m_pNetwork)
        m_pNetwork->SetNetworkNotify(nullptr);
    m_client.SendRequest();
}

void CDownloadDlg::OnRequestStatus(int state, int count) {
    m_frame.SetLastNetworkActivity(m_frame.GetTickTime());
    if (state == CHttpClient::kStateReceived) {
        if (m_nContentLength == 0) {
            const std::string value = m_client.GetHeaderValue("Content-Length");
            uint64_t length = 0;
            // A missing, non-numeric or too large value leaves the length at 0, which means
            // unknown: the bar then stays where it is, and the header is looked up again with the
            // next data.
            std::from_chars(value.data(), value.data() + value.size(), length);
            m_nContentLength = length;
        }
        // A negative count is taken as 0, as the cast would make it a huge number.
        m_nReceived += static_cast<uint64_t>(std::max(count, 0));
    }
    // Shown before the switch, so that a restart in there can put up its own text without being
    // overwritten.
    SetStatus(RequestStateText(state, m_client.m_strHost, m_nReceived));
    switch (state) {
        case CHttpClient::kStateConnectFailed:
            m_client.Stop();
            break;
        case CHttpClient::kStateReceived:
            if (m_nContentLength > 0)
                m_pProgress->setValue(ProgressPercent(m_nReceived, m_nContentLength));
            break;
        case CHttpClient::kStateComplete: {
            int code = 0;
            if (!m_client.GetStatusCode(code))
                break;
            if (code == 200) {
                accept();
            } else if (code == 407) {
                // When the question is declined nothing restarts, and the dialog waits for Cancel
                // with the last status.
                if (AskRequestCredentials(m_frame, "Proxy Server",
                                          m_frame.GetSettings().m_strProxyCredentials))
                    StartDownload();
            }
            break;
        }
        default:
            break;
    }
}

void CDownloadDlg::reject() {
    m_client.Stop();
    // Otherwise a network that becomes ready after Cancel would still send the request.
    if (m_pNetwork)
        m_pNetwork->SetNetworkNotify(nullptr);
    QDialog::reject();
}
