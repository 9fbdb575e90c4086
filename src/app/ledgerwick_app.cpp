#include "app/ledgerwick_app.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSessionManager>
#include <QTimer>
#include <QUrl>

#include "app/desktop_integration.h"
#include "app/help.h"
#include "dialogs/about_dlg.h"
#include "dialogs/tip_of_day_dlg.h"
#include "document/ledgerwick_doc.h"
#include "document/string_table.h"
#include "viewlogic/command_ids.h"
#include "mainframe/command_table.h"
#include "mainframe/window_placement.h"
#include "platform/qt/cp1252.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/secret_box.h"
#include "res/command_icons.h"
#include "viewlogic/update_reminder.h"

CLedgerwickApp::CLedgerwickApp(CFrameEnvironment environment) : m_env(std::move(environment)) {}

CLedgerwickApp::~CLedgerwickApp() {
    m_pFrame.reset();
}

bool CLedgerwickApp::InitInstance(const CLedgerwickCommandLineInfo& info) {
    // 1. There is no DDE library: the browser link stays off, without a message.
    // 2. and 3. The window is shown as the stored placement says.
    // 4. and 5. The settings store: "Brantholm" / "Quorvane".
    if (m_env.m_pStore == nullptr) {
        m_pOwnStore = std::make_unique<CQtSettingsStore>();
        m_env.m_pStore = m_pOwnStore.get();
        if (m_env.m_pSecrets == nullptr)
            if (auto box = CSecretBox::FromKeyFile(CQtSettingsStore::SecretKeyPath())) {
                m_pOwnSecrets = std::make_unique<CSecretBox>(*box);
                m_env.m_pSecrets = m_pOwnSecrets.get();
            }
    }
    // 6. The document and its window.
    m_pFrame = std::make_unique<CMainFrame>(m_env);
    CMainFrame& frame = *m_pFrame;
    frame.setWindowIcon(ProgramIcon());
    // 7. The desktop learns the document type and the program's icon (only what is
    // missing, only in the user's own folders).
    if (m_bStartupDialogs)
        InstallDesktopIntegration();
    // 8. The command line is parsed by the caller. 9. Without a document named there,
    // the last one.
    std::string document = info.m_strFileName;
    if (document.empty())
        document = m_env.m_pStore->ReadText(kSectionSettings, "document_path").value_or("");
    // 10. A document that does not exist gives a new one.
    if (!document.empty() && !QFileInfo::exists(QString::fromLocal8Bit(document.c_str()))) {
        frame.MessageBox(FormatStringId(IDS_DOCUMENT_MISSING, {document}),
                         kMbOk | kMbIconInformation);
        document.clear();
    }
    // 11. The window's creation, then the document in it. A document that cannot be
    // read has been reported by the document; the program goes on with a new one.
    if (!frame.Create())
        return false;
    InstallCommands();
    if (document.empty() || !frame.GetDocument().OnOpenDocument(document))
        frame.GetDocument().OnNewDocument();
    // 12. The stored placement, or the default place.
    const int32_t stored = frame.StoredShowCommand();
    if (!frame.RestoreWindowPlacement(-1))
        frame.show();
    // 13. Started minimised with a tray icon: into the tray.
    if (frame.GetSettings().IsSysTrayOn() && CWindowPlacement::IsMinimizedShow(stored))
        frame.ShowMainWindow(false);
    // 14. The server-parameters file, with where it was looked for.
    if (!frame.IsServerFileLoaded())
        frame.MessageBox(std::string(LoadStringId(IDS_REQUIRED_FILES_ERROR)) + "\n\n" +
                             frame.ServerFileProblem(),
                         kMbOk | kMbIconWarning);
    // 15. Tip of the day and, on the first run, the quick-start guide, with updates
    // stopped while they are open.
    if (m_bStartupDialogs) {
        frame.SetUpdatesStopped(true);
        ShowTipAtStartup(info);
        if (frame.GetSettings().m_bFirstRun)
            WinHelp(kHelpIdQuickStart, kHelpContext);
        frame.SetUpdatesStopped(false);
    }
    // 16. The update reminder.
    RemindOfUpdate();
    // 17. The command-line switches, last, so they override the stored settings.
    if (ApplyCommandLineSwitches(info, frame.GetSettings()))
        frame.SetUpdatesStopped(true);

    // The end of the desktop session saves placement and settings.
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { m_pFrame->OnEndSession(); });
    m_pIdleTimer = new QTimer(this);
    m_pIdleTimer->setInterval(500);
    connect(m_pIdleTimer, &QTimer::timeout, this, &CLedgerwickApp::OnIdle);
    m_pIdleTimer->start();
    // 18.
    return true;
}

void CLedgerwickApp::OnIdle() {
    if (m_pFrame)
        m_pFrame->GetDocument().PurgeFinishedRequests(3);
}

void CLedgerwickApp::ShowTipAtStartup(const CLedgerwickCommandLineInfo& info) {
    if (!info.m_bShowSplash)
        return;
    CTipOfDayDlg dlg(*m_env.m_pStore, m_pFrame.get());
    if (dlg.GetShowAtStartup())
        dlg.DoModal();
}

// Question 131 when the last version check is "lastverint" days old. The question is
// only asked while the wizard can run: a Yes that leads nowhere would mislead.
void CLedgerwickApp::RemindOfUpdate() {
    CMainFrame& frame = *m_pFrame;
    const CUpdateReminder reminder = CheckUpdateReminder(frame.GetSettings(), frame.GetTickTime());
    if (!reminder.ask || !m_bStartupDialogs || !frame.Commands().HasHandler(kCmdUpdateWizard))
        return;
    const bool wasStopped = frame.AreUpdatesStopped();
    frame.SetUpdatesStopped(true);
    const int answer =
        frame.MessageBox(UpdateReminderQuestion(reminder.days), kMbYesNo | kMbIconQuestion);
    frame.SetUpdatesStopped(wasStopped);
    if (answer == kIdYes)
        QTimer::singleShot(0, &frame, [&frame] { frame.Commands().Execute(kCmdUpdateWizard); });
}

void CLedgerwickApp::WinHelp(uint32_t data, unsigned command) {
    ::WinHelp(m_pFrame.get(), data, command);
}

void CLedgerwickApp::OnAppAbout() {
    CAboutDlg dlg(QString::fromStdString(m_pFrame->GetVersionText()), m_pFrame.get());
    dlg.DoModal();
}

void CLedgerwickApp::OnTipOfTheDay() {
    CTipOfDayDlg dlg(*m_env.m_pStore, m_pFrame.get());
    dlg.DoModal();
}

void CLedgerwickApp::InstallCommands() {
    CCommandTable& c = m_pFrame->Commands();
    c.SetHandler(kCmdAppAbout, [this] { OnAppAbout(); });
    c.SetHandler(kCmdTipOfTheDay, [this] { OnTipOfTheDay(); });
    c.SetHandler(kCmdTechnicalSupport, [this] { WinHelp(kHelpIdTechnicalSupport, kHelpContext); });
    c.SetHandler(kCmdQuickStart, [this] { WinHelp(kHelpIdQuickStart, kHelpContext); });
    c.SetHandler(kCmdReleaseNotes, [this] { OpenReleaseNotes(m_pFrame.get()); });
    c.SetHandler(kCmdHelpTopics, [this] { WinHelp(0, kHelpFinder); });
    c.SetHandler(kCmdProductInfo, [] { OpenWebAddress(QUrl(CAboutDlg::ProductPageAddress())); });
    m_pFrame->m_fnHelp = [this](uint32_t id) { WinHelp(id, kHelpContext); };
    // Every command's What's This text and picture.
    for (QAction* action : m_pFrame->findChildren<QAction*>()) {
        const int id = CCommandTable::IdOf(action);
        if (id == 0)
            continue;
        const QString text = CommandWhatsThis(id);
        if (!text.isEmpty())
            action->setWhatsThis(text);
    }
}
