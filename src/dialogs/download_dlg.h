// The download dialog: fetches one URL with its one-shot client (https through the
// secure path) while it shows a status line, a progress bar and Cancel. It ends by
// itself with OK when the server answered 200; the caller then reads the answer from
// GetClient() (lines or raw body). A 407 asks for the proxy credentials and starts
// again; other answers and failures leave it open until Cancel.
#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "quotes/net/http_client.h"

class CNetworkState;
class IFrame;
class IInetTransport;
class QLabel;
class QProgressBar;
class QPushButton;

class CDownloadDlg : public QDialog {
    Q_OBJECT
public:
    // `network` may be null: the network then counts as ready.
    CDownloadDlg(IFrame& frame, CNetworkState* network, QWidget* parent = nullptr);
    ~CDownloadDlg() override;

    // Runs modally: Accepted after a 200 answer, Rejected for an empty URL or Cancel.
    int exec() override;
    // What exec runs first: the caption and the request. False (the dialog ended
    // Rejected) for an empty URL.
    bool Begin();

    CHttpClient& GetClient() { return m_client; }
    QLabel* StatusLabel() const { return m_pStatus; }
    QProgressBar* ProgressBar() const { return m_pProgress; }

    // Downloads `url` in the dialog (modal) and hands back the answer's body, nullopt
    // when the dialog ended otherwise. `transport` replaces the secure path's transport
    // (tests); null keeps the system's.
    static std::optional<std::string> Fetch(IFrame& frame, CNetworkState* network, QWidget* parent,
                                            const std::string& url, const std::string& caption = {},
                                            std::shared_ptr<IInetTransport> transport = {});

    // Progress of `received` bytes of `length` (0: unknown) in percent, in 64 bits.
    static int ProgressPercent(uint64_t received, uint64_t length);

    std::string m_strCaption;  // empty: "Downloading requested file..."
    std::string m_strURL;
    bool m_bRawBody = false;

public slots:
    void reject() override;

private:
    void StartDownload();
    void OnNetworkReady();
    void OnRequestStatus(int state, int count);
    void SetStatus(const std::string& text);

    IFrame& m_frame;
    CNetworkState* m_pNetwork;
    QLabel* m_pStatus = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QPushButton* m_pCancel = nullptr;
    CHttpClient m_client;
    uint64_t m_nReceived = 0;
    uint64_t m_nContentLength = 0;
};
