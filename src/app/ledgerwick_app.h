// The application object: the start-up sequence (settings store, document, main
// window, placement, the reports and questions of the first seconds, the command-line
// switches), the idle-time clean-up of finished quote requests and the commands that
// belong to the program rather than its window (About, tips, help, release notes).
#pragma once

#include <QObject>

#include <memory>
#include <string>

#include "app/command_line.h"
#include "mainframe/main_frame.h"

class CSecretBox;
class ISettingsStore;
class QTimer;

class CLedgerwickApp : public QObject {
    Q_OBJECT
public:
    // `environment` carries the settings store and the seams of the main frame; no
    // store means the user's own settings file.
    explicit CLedgerwickApp(CFrameEnvironment environment = {});
    ~CLedgerwickApp() override;

    // The start-up steps; false when the program must end.
    bool InitInstance(const CLedgerwickCommandLineInfo& info);
    // The idle work: finished quote clients older than three seconds are freed.
    void OnIdle();

    CMainFrame* GetMainFrame() const { return m_pFrame.get(); }

    // The help request of the framework: sort and category ids folded, commands as
    // pop-ups, the quick-start macro.
    void WinHelp(uint32_t data, unsigned command);

    // Whether the tip of the day, the quick-start guide, the update reminder and the
    // desktop integration run at start-up (the screenshot tool and tests turn them
    // off).
    bool m_bStartupDialogs = true;

private:
    void ShowTipAtStartup(const CLedgerwickCommandLineInfo& info);
    void RemindOfUpdate();
    void InstallCommands();
    void OnAppAbout();
    void OnTipOfTheDay();

    CFrameEnvironment m_env;
    std::unique_ptr<ISettingsStore> m_pOwnStore;
    std::unique_ptr<CSecretBox> m_pOwnSecrets;
    std::unique_ptr<CMainFrame> m_pFrame;
    QTimer* m_pIdleTimer = nullptr;
};
