// The program's main window. It owns the settings, the quote-server list, the document
// and its request scheduler, the network state, the tool bars with the category and
// quote-server combos, the status bar, the tray icon and the one-second timer whose
// tick time is "now" for the whole program. It is the model's IFrame and an observer
// of the document.
//
// The class is spread over files along its seams:
//   main_frame.cpp           construction, creation steps, IFrame services, closing
//   main_frame_bars.cpp      menus, tool bars, status bar, menu prompts
//   main_frame_commands.cpp  command handlers and their update rules
//   main_frame_servers.cpp   the server list and the server and category combos
//   main_frame_settings.cpp  settings, tool-bar layout and window placement
//   main_frame_tick.cpp      the one-second timer
//   main_frame_tray.cpp      tray icon, hiding to the tray, always on top
//   main_frame_alerts.cpp    alert signals: flash, raise, beep, wave file
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/doc_observer.h"
#include "document/frame.h"
#include "document/settings.h"
#include "mainframe/recent_files.h"
#include "quotes/server_list.h"
#include "quotes/server_params.h"
#include "viewlogic/alert_doc_watcher.h"
#include "viewlogic/alert_state.h"
#include "viewlogic/tick_adapters.h"
#include "viewlogic/tick_engine.h"

class CAuthenticationPrompt;
class ICredentialsPrompt;
class CClientFactory;
class CCommandTable;
class CLedgerwickDoc;
class CNetworkState;
class CSecretBox;
class CSettingsLoader;
class CStockInfo;
class IDialUp;
class ISettingsStore;
class ISoundSink;
class QComboBox;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class QToolBar;

// What the main frame takes from outside. The program passes the real services;
// tests pass an in-memory store, fakes and a fixed clock.
struct CFrameEnvironment {
    ISettingsStore* m_pStore = nullptr;  // required
    const CSecretBox* m_pSecrets = nullptr;
    // Null: the Qt sound sink.
    ISoundSink* m_pSound = nullptr;
    // The current time; null: the system clock.
    std::function<int64_t()> m_fnClock;
    // Folders searched for "qvn.dat"; empty: the user's and the install's data folders.
    std::vector<std::string> m_serverFileDirs;
    // Null: dial-up through NetworkManager.
    IDialUp* m_pDialUp = nullptr;
    // Asks for user names and passwords; null: the "Authentication Required" dialog.
    ICredentialsPrompt* m_pPrompt = nullptr;
    // Answers message boxes instead of showing them (tests); null: a QMessageBox.
    std::function<int(const std::string& text, int style)> m_fnMessageBox;
    // Sets or clears the window's urgency hint; null: SetUrgencyHint.
    std::function<void(QWidget* window, bool urgent)> m_fnUrgency;
    // False: no tray icon is tried, as on a desktop without a tray.
    bool m_bTrayAllowed = true;
    // Starts the one-second timer (false in tests that drive OnTick themselves).
    bool m_bStartTimer = true;
};

class CMainFrame : public QMainWindow,
                   public IFrame,
                   public IDocObserver,
                   public ITickHost,
                   public IStatusPanes,
                   public IAlertSink {
    Q_OBJECT

public:
    explicit CMainFrame(CFrameEnvironment environment);
    ~CMainFrame() override;

    // The creation steps: bars, servers, settings, tray, server file, always on top,
    // timer. False when the window cannot be created.
    bool Create();
    CLedgerwickDoc& GetDocument() { return *m_pDoc; }
    CCommandTable& Commands() { return *m_pCommands; }
    ISettingsStore& Store() { return *m_env.m_pStore; }
    CNetworkState* GetNetworkState() const { return m_pNetwork.get(); }

    // ---- IFrame ---------------------------------------------------------------------
    int64_t GetTickTime() const override { return m_pTick->GetTickTime(); }
    CSettings& GetSettings() override { return m_settings; }
    void SetStatusText(const std::string& text) override;
    int MessageBox(const std::string& text, int style) override;
    bool IsMarketOpen() const override;
    std::string GetDirectoryPath(const std::string& dir) const override;
    void SaveSettings() override;
    void RemoveAllTickerItems() override {}
    std::string AskSavePath(const std::string& title) override;
    bool AreUpdatesStopped() const override { return m_pTick->AreUpdatesStopped(); }
    void SetUpdatesStopped(bool stopped) override;
    ICredentialsPrompt* GetCredentialsPrompt() override;
    std::string GetUserDataDirectory() const override;
    CServerList* GetServerList() override { return &m_servers; }
    std::string GetVersionText() const override { return m_strVersionText; }
    std::string GetOsName() const override { return m_strOsName; }
    void SetLastNetworkActivity(int64_t time) override;
    void RefreshTickerItem(CStockInfo*, bool) override {}
    void ChangePendingAlerts(int delta) override;

    // ---- IDocObserver ---------------------------------------------------------------
    void OnUpdate(IDocObserver* sender, uint32_t hint, const CHintObject& object) override;

    // ---- Status texts (also the tick's IStatusPanes) ---------------------------------
    void SetStatusTextId(int id);
    void SetUpdateStatus(const std::string& text, bool resize) override;
    // Pane 0 and pane 1 as they read now.
    QString MessagePaneText() const;
    QString UpdatePaneText() const;
    QLabel* UpdatePane() const { return m_pUpdatePane; }

    // ---- Server list and combos -----------------------------------------------------
    CServerInfo* GetServer(int index) const { return m_servers.GetServer(index); }
    int FindServerById(int32_t id) const { return m_servers.FindServerById(id); }
    int FindServerByName(std::string_view name) const { return m_servers.FindServerByName(name); }
    int IndexOfServer(const CServerInfo* s) const { return m_servers.IndexOfServer(s); }
    void MoveServer(int index, const CServerInfo* s) { m_servers.MoveServer(index, s); }
    int AddServer(const CServerInfo& s) { return m_servers.AddServer(s); }
    void DeleteAllServers() { m_servers.DeleteAllServers(); }
    void FillServerCombo(QComboBox* combo) const;
    void FillNewsServerCombo(QComboBox* combo) const;
    void FillLookupServerCombo(QComboBox* combo) const;
    static int FindServerInCombo(const QComboBox* combo, int32_t id);
    void RefreshServerCombo();
    void SelectServer(int32_t id);
    QComboBox* ServerCombo() const { return m_pServerCombo; }

    // ---- Categories -----------------------------------------------------------------
    QComboBox* CategoryCombo() const { return m_pCategoryCombo; }
    int GetComboCategory() const;
    void SelectComboCategory(int id);
    void FillCategoryCombo();
    void ApplyCategory();

    const CRecentFiles& RecentFiles() const { return m_recent; }

    // ---- Prompts --------------------------------------------------------------------
    // The authentication dialog for `name`; updates stop while it is open and the
    // earlier state comes back only when the user answers with credentials.
    bool PromptCredentials(const std::string& name, std::string& credentials,
                           const std::string& caption = {});

    // ---- Panes ----------------------------------------------------------------------
    // Puts `pane` in the window's client area in place of the current securities pane
    // (which is deleted). The frame creates the plain list at first.
    void SetSecuritiesPane(QWidget* pane);
    QWidget* SecuritiesPane() const { return m_pSecuritiesPane; }

    // ---- Placement and closing ------------------------------------------------------
    void SaveWindowPlacement();
    // -1: the stored show command. False when nothing is stored or it lies off screen.
    bool RestoreWindowPlacement(int32_t showCmd);
    // The show command of the stored placement (0 when none is stored).
    int32_t StoredShowCommand() const;
    // The end of the desktop session: placement and settings are saved.
    void OnEndSession();

    // ---- Tray and window state ------------------------------------------------------
    bool EnableTrayIcon(bool on);
    void SetTrayAlertIcon(bool on) override;
    bool IsTrayAlertIcon() const { return m_bTrayAlertIcon; }
    QSystemTrayIcon* TrayIcon() const { return m_pTray; }
    QMenu* TrayMenu() const { return m_pTrayMenu; }
    void ShowMainWindow(bool show);
    void OnAlwaysOnTop();
    // The tray icon was clicked (left release) or double-clicked.
    void OnTrayClick();
    void OnTrayDoubleClick();

    // ---- Alerts (the alert state's IAlertSink) ---------------------------------------
    CAlertState& Alerts() { return *m_pAlerts; }
    int GetPendingAlerts() const { return m_pAlerts->GetPendingCount(); }
    void CountAlert(bool raise) { m_pAlerts->CountAlert(raise); }
    void DoAlert() { m_pAlerts->DoAlert(); }
    void AcknowledgeAlert(CStockInfo* stock);
    void Flash() override;
    void EndFlash() override;
    void BringToTop() override;
    void Beep() override;
    bool PlayWave(const std::string& path) override;

    // ---- Timer (the tick engine's ITickHost) ----------------------------------------
    CTickEngine& Tick() { return *m_pTick; }
    void OnTick() { m_pTick->OnTimer(); }
    bool IsTimerRunning() const;
    void OnStop() { m_pTick->OnStop(); }
    void OnGo() { m_pTick->OnGo(); }
    bool AreUpdatesActive() const { return m_pTick->AreUpdatesActive(); }
    ITickDocument* GetActiveDocument() override { return m_pDocTick.get(); }
    bool IsServerFileLoaded() const override { return m_serverFile.m_bLoaded; }
    void ShowTicker(bool) override {}
    const CServerFileState& ServerFileState() const { return m_serverFile; }
    const std::vector<std::string>& ServerFileDirs() const { return m_serverFileDirs; }
    // The one-line explanation after message 199: the file and where it was looked for.
    std::string ServerFileProblem() const;

    // A settings save that failed is shown in the status bar, and once per run in a
    // message box; false when it failed.
    bool SaveSettingsReported();

    // A command's help: its pop-up or page (the application installs the help).
    std::function<void(uint32_t helpId)> m_fnHelp;

signals:
    // After the window has been shown and painted for the first time.
    void FirstPaint();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // main_frame_bars.cpp
    bool CreateBars();
    void CreateMenus();
    QMenu* AddMenu(QMenu* parent, const char* title, std::initializer_list<int> ids);
    void ShowMenuPrompt(const QString& tip);
    void FillRecentFiles();
    void OpenRecentFile(const std::string& path);
    void CreateStatusBar();
    // main_frame_commands.cpp
    void InstallCommands();
    void OnFileNew();
    void OnFileOpen();
    bool OnFileSave();
    bool OnFileSaveAs();
    void OnUpdateAll();
    void OnClearAllAlerts();
    void OnSetPassword();
    // main_frame_settings.cpp
    void LoadSettings();
    void SaveBarState();
    void RestoreBarState();
    // main_frame_tray.cpp
    void CreateTrayMenu();
    void ApplyTopMost(bool on);
    void UpdateTitle();
    // `path` made absolute (from the working folder); empty stays empty.
    static std::string AbsolutePath(const std::string& path);
    void OnIdleUpdate();

    // The clock the tick reads.
    class CClock : public IClock {
    public:
        explicit CClock(std::function<int64_t()> now) : m_fnNow(std::move(now)) {}
        int64_t Now() const override { return m_fnNow(); }

    private:
        std::function<int64_t()> m_fnNow;
    };

    CFrameEnvironment m_env;
    std::unique_ptr<ISoundSink> m_pOwnSound;
    std::unique_ptr<IDialUp> m_pOwnDialUp;

    CSettings m_settings;
    CServerList m_servers;
    CServerFileState m_serverFile;
    std::vector<std::string> m_serverFileDirs;
    std::string m_strVersionText;
    std::string m_strOsName;
    std::string m_strProgramDir;

    std::unique_ptr<CSettingsLoader> m_pLoader;
    std::unique_ptr<CAuthenticationPrompt> m_pPrompt;
    std::unique_ptr<CLedgerwickDoc> m_pDoc;
    std::unique_ptr<CClientFactory> m_pClients;
    std::unique_ptr<CNetworkState> m_pNetwork;

    // The tick and the alerts, made once the document and the network exist.
    std::unique_ptr<CClock> m_pClock;
    std::unique_ptr<CDocumentTickAdapter> m_pDocTick;
    std::unique_ptr<CNetworkTickAdapter> m_pNetworkTick;
    std::unique_ptr<CAlertState> m_pAlerts;
    std::unique_ptr<CTickEngine> m_pTick;
    std::unique_ptr<CAlertDocWatcher> m_pAlertWatcher;

    CCommandTable* m_pCommands = nullptr;
    QMenu* m_pFileMenu = nullptr;
    CRecentFiles m_recent;
    QToolBar* m_pStandardBar = nullptr;
    QToolBar* m_pSymbolBar = nullptr;
    QToolBar* m_pNetworkBar = nullptr;
    QComboBox* m_pServerCombo = nullptr;
    QComboBox* m_pCategoryCombo = nullptr;
    QLabel* m_pMessagePane = nullptr;
    QLabel* m_pUpdatePane = nullptr;
    QString m_strMessageText;  // pane 0 when no menu prompt covers it
    bool m_bPromptShown = false;
    QPointer<QWidget> m_pSecuritiesPane;  // cleared when the pane is deleted

    QSystemTrayIcon* m_pTray = nullptr;
    QMenu* m_pTrayMenu = nullptr;
    bool m_bTrayAlertIcon = false;

    QTimer* m_pTimer = nullptr;
    QTimer* m_pIdleTimer = nullptr;
    bool m_bPainted = false;
};
