// The program's window while the full main frame is still to come: it owns the
// settings, the quote-server list and the document, keeps the tick time that is "now"
// for the model, and shows the document's securities in a plain table with a status
// bar. It is the model's IFrame and an observer of the document.
#pragma once

#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>

#include "document/doc_observer.h"
#include "document/frame.h"
#include "document/settings.h"
#include "quotes/server_list.h"
#include "quotes/server_params.h"

class CLedgerwickDoc;
class CQtSettingsStore;
class CSecretBox;
class CSettingsLoader;
class CAuthenticationPrompt;
class CClientFactory;
class CNetworkState;
class CNmDialUp;
class QTableWidget;
class QTimer;

class CAppFrame : public QMainWindow, public IFrame, public IDocObserver {
    Q_OBJECT

public:
    CAppFrame();
    ~CAppFrame() override;

    // Loads the settings and the server-parameters file, then opens `path` (a missing
    // document gives a new one, as at every start-up). False when nothing could start.
    bool Start(const std::string& path);
    CLedgerwickDoc& GetDocument() { return *m_pDoc; }

    // IFrame
    int64_t GetTickTime() const override { return m_tTick; }
    CSettings& GetSettings() override { return m_settings; }
    void SetStatusText(const std::string& text) override;
    int MessageBox(const std::string& text, int style) override;
    std::string GetDirectoryPath(const std::string& dir) const override;
    void SaveSettings() override;
    std::string AskSavePath(const std::string& title) override;
    ICredentialsPrompt* GetCredentialsPrompt() override;
    std::string GetUserDataDirectory() const override;
    bool IsMarketOpen() const override;
    CServerList* GetServerList() override { return &m_servers; }
    std::string GetVersionText() const override { return "1.0"; }
    std::string GetOsName() const override { return "Linux"; }
    void SetLastNetworkActivity(int64_t time) override;

    // IDocObserver
    void OnUpdate(IDocObserver* sender, uint32_t hint, const CHintObject& object) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnTick();
    void RefreshTable();
    void RefreshRow(int row);
    void UpdateTitle();

    int64_t m_tTick = 0;
    CSettings m_settings;
    CServerList m_servers;
    CServerFileState m_serverFile;
    std::unique_ptr<CQtSettingsStore> m_pStore;
    std::unique_ptr<CSecretBox> m_pSecrets;
    std::unique_ptr<CSettingsLoader> m_pLoader;
    std::unique_ptr<CAuthenticationPrompt> m_pPrompt;
    std::unique_ptr<CLedgerwickDoc> m_pDoc;
    std::unique_ptr<CClientFactory> m_pClients;
    std::unique_ptr<CNmDialUp> m_pDialUp;
    std::unique_ptr<CNetworkState> m_pNetwork;
    QTableWidget* m_pTable = nullptr;
    QTimer* m_pTimer = nullptr;
};
