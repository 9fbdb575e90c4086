// The application object: the start-up sequence (settings store, document, main
// window, placement, the reports and questions of the first seconds, the command-line
// switches), the idle-time clean-up of finished quote requests and the commands that
// belong to the program rather than its window.
#pragma once

#include <QObject>

#include <memory>
#include <string>
#include <vector>

#include "mainframe/main_frame.h"

class ISettingsStore;
class CSecretBox;
class QTimer;

// What the command line asks for.
struct CStartOptions {
    std::string m_strDocument;  // empty: the last document, or a new one
    bool m_bStop = false;       // "offline" or "stop"
    bool m_bDialUp = false;
    bool m_bLan = false;
    bool m_bProxy = false;
    bool m_bNoProxy = false;
};

class CLedgerwickApp : public QObject {
    Q_OBJECT
public:
    // `environment` carries the settings store and the seams of the main frame; an
    // empty store means the user's own settings file.
    explicit CLedgerwickApp(CFrameEnvironment environment = {});
    ~CLedgerwickApp() override;

    // The start-up steps; false when the program must end.
    bool InitInstance(const CStartOptions& options);
    // The idle work: finished quote clients older than three seconds are freed.
    void OnIdle();

    CMainFrame* GetMainFrame() const { return m_pFrame.get(); }

    // Whether the tip of the day, the quick-start help and the update reminder are
    // shown at start-up (the screenshot tool and tests turn them off).
    bool m_bStartupDialogs = true;

private:
    void ShowTipAtStartup();
    void RemindOfUpdate();
    void ApplySwitches(const CStartOptions& options);
    void InstallCommands();

    CFrameEnvironment m_env;
    std::unique_ptr<ISettingsStore> m_pOwnStore;
    std::unique_ptr<CSecretBox> m_pOwnSecrets;
    std::unique_ptr<CMainFrame> m_pFrame;
    QTimer* m_pIdleTimer = nullptr;
};
