#include "app/ledgerwick_app.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSessionManager>
#include <QTimer>

#include <ctime>

#include "document/ledgerwick_doc.h"
#include "document/string_table.h"
#include "mainframe/window_placement.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/secret_box.h"

namespace {

// Whole calendar days from the day of `from` to the day of `to`.
int CalendarDays(int64_t from, int64_t to) {
    const std::time_t a = static_cast<std::time_t>(from), b = static_cast<std::time_t>(to);
    std::tm la{}, lb{};
    localtime_r(&a, &la);
    localtime_r(&b, &lb);
    // Noon of each day, so daylight-saving changes cannot shift a day.
    la.tm_hour = lb.tm_hour = 12;
    la.tm_min = lb.tm_min = la.tm_sec = lb.tm_sec = 0;
    la.tm_isdst = lb.tm_isdst = -1;
    const double seconds = std::difftime(std::mktime(&lb), std::mktime(&la));
    return static_cast<int>(seconds / 86400.0 + (seconds >= 0 ? 0.5 : -0.5));
}

}  // namespace

CLedgerwickApp::CLedgerwickApp(CFrameEnvironment environment) : m_env(std::move(environment)) {}

CLedgerwickApp::~CLedgerwickApp() {
    m_pFrame.reset();
}

bool CLedgerwickApp::InitInstance(const CStartOptions& options) {
    // 1. There is no DDE library: the browser link stays off.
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
    // 7. Desktop integration happens at install time and on first start (desktop files).
    // 8. The command line (parsed by the caller). 9. The last document.
    std::string document = options.m_strDocument;
    if (document.empty())
        document = m_env.m_pStore->ReadText(kSectionSettings, "document_path").value_or("");
    // 10. A document that does not exist gives a new one.
    if (!document.empty() && !QFileInfo::exists(QString::fromStdString(document))) {
        frame.MessageBox(FormatStringId(IDS_DOCUMENT_MISSING, {document}),
                         kMbOk | kMbIconInformation);
        document.clear();
    }
    // 11. The window's creation, then the document.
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
    // 14. The server-parameters file.
    if (!frame.IsServerFileLoaded())
        frame.MessageBox(std::string(LoadStringId(IDS_REQUIRED_FILES_ERROR)) + "\n\n" +
                             frame.ServerFileProblem(),
                         kMbOk | kMbIconWarning);
    // 15. Tip of the day and, on the first run, the quick-start guide; 16. the update
    // reminder. Updates wait while they are open.
    if (m_bStartupDialogs) {
        const bool wasStopped = frame.AreUpdatesStopped();
        frame.SetUpdatesStopped(true);
        ShowTipAtStartup();
        frame.SetUpdatesStopped(wasStopped);
    }
    RemindOfUpdate();
    // 17. The command-line switches override the stored settings.
    ApplySwitches(options);

    // Session end: placement and settings are saved.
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

void CLedgerwickApp::ShowTipAtStartup() {
    // The tip dialog and the quick-start guide are added with the help pages.
}

void CLedgerwickApp::RemindOfUpdate() {
    CSettings& s = m_pFrame->GetSettings();
    const int64_t now = m_pFrame->GetTickTime();
    if (s.m_tLastVer == 0)
        s.m_tLastVer = now;
    const int days = CalendarDays(s.m_tLastVer, now);
    if (s.m_bFirstRun || days < s.m_nLastVerInt || !m_bStartupDialogs)
        return;
    // The update wizard is not part of this program yet; nothing to offer.
}

void CLedgerwickApp::ApplySwitches(const CStartOptions& options) {
    CMainFrame& frame = *m_pFrame;
    CSettings& s = frame.GetSettings();
    if (options.m_bStop)
        frame.SetUpdatesStopped(true);
    if (options.m_bDialUp)
        s.m_nRasEnabled = 1;
    else if (options.m_bLan)
        s.m_nRasEnabled = 0;
    if (options.m_bProxy && !s.m_strProxyHost.empty())
        s.m_nProxyEnabled = 1;
    else if (options.m_bNoProxy)
        s.m_nProxyEnabled = 0;
}

void CLedgerwickApp::InstallCommands() {}
