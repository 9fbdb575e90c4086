/*
 * Builds the main window with the services behind it, brings it up step by step and takes it down
 * again. The constructor wires document, network, request scheduler, clock, alerts and tick engine
 * together; Create must follow, and fills in bars, servers, settings and commands in an order
 * where later steps use what earlier ones set. While running, the frame serves the document with
 * status texts, message boxes, paths and credentials, and an idle timer keeps commands and title
 * current. On destruction, observers and requests are detached before the objects they refer to
 * disappear.
 */
#include "mainframe/main_frame.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QSystemTrayIcon>
#include <QTimer>

#include <ctime>

#include "dialogs/authentication_dlg.h"
#include "dialogs/authentication_prompt.h"
#include "document/ledgerwick_doc.h"
#include "document/string_table.h"
#include "document/time_zone.h"
#include "listviews/security_pane.h"
#include "listviews/transaction_pane.h"
#include "mainframe/command_table.h"
#include "mainframe/sound_sink.h"
#include "mainframe/version_text.h"
#include "platform/qt/cp1252.h"
#include "platform/qt/qt_settings_store.h"
#include "quotes/builtin_servers.h"
#include "quotes/net/client.h"
#include "quotes/net/inet_curl.h"
#include "quotes/net/nm_dial_up.h"
#include "quotes/network_state.h"
#include "quotes/request_scheduler.h"
#include "quotes/settings_loader.h"
#include "viewlogic/directory_path.h"

namespace {

// Bits 4 to 7 of the style hold the icon and bits 0 to 3 the buttons, which MessageBox reads. The
// four bits are compared as one value, not as separate flags.
QMessageBox::Icon IconOf(int style) {
    switch (style & 0xF0) {
        case kMbIconError:
            return QMessageBox::Critical;
        case kMbIconQuestion:
            return QMessageBox::Question;
        case kMbIconWarning:
            return QMessageBox::Warning;
        case kMbIconInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

}  // namespace

CMainFrame::CMainFrame(CFrameEnvironment environment) : m_env(std::move(environment)) {
    // After these three blocks the clock, sound and dial-up in m_env are set whether they were
    // passed in or not. The m_pOwn members hold only what was created here, so services passed in
    // are not deleted by the frame.
    if (!m_env.m_fnClock)
        m_env.m_fnClock = [] { return static_cast<int64_t>(std::time(nullptr)); };
    if (m_env.m_pSound == nullptr) {
        m_pOwnSound = std::make_unique<CQtSoundSink>();
        m_env.m_pSound = m_pOwnSound.get();
    }
    if (m_env.m_pDialUp == nullptr) {
        auto dialUp = std::make_unique<CNmDialUp>();
        m_env.m_pDialUp = dialUp.get();
        m_pOwnDialUp = std::move(dialUp);
    }
    m_serverFileDirs =
        m_env.m_serverFileDirs.empty() ? ServerFileDirectories() : m_env.m_serverFileDirs;
    setWindowTitle(QString::fromLatin1(kAppTitle));
    resize(900, 520);

    // The document receives the frame before m_pTick exists, so nothing may ask for the tick time
    // or the stopped state until the tick engine is made below.
    m_pDoc = std::make_unique<CLedgerwickDoc>(*this);
    m_pDoc->AddObserver(this);
    m_pPrompt = std::make_unique<CAuthenticationPrompt>(this);
    // Fetched only after m_pPrompt is set, since that is the fallback when the environment
    // supplies no prompt.
    ICredentialsPrompt* prompt = GetCredentialsPrompt();

    m_pNetwork = std::make_unique<CNetworkState>(*this, m_env.m_pDialUp);
    // Only the NetworkManager implementation reports its events through this sink; another IDialUp
    // is left as it is.
    if (auto* nm = dynamic_cast<CNmDialUp*>(m_env.m_pDialUp))
        nm->SetEventSink(
            [this](uint32_t state, uint32_t error) { m_pNetwork->OnRasDialEvent(state, error); });
    // Dial-up asks for the connection's user name and password in the same dialog as
    // every other login.
    m_pNetwork->SetCredentialsPrompt([this](std::string& user, std::string& password) {
        CCredentialsRequest request;
        request.m_strCaption = "Authentication Required";
        request.m_strRealm = m_settings.m_strRasConnection;
        request.m_strUser = user;
        request.m_strPassword = password;
        // A cancelled dialog or an empty user name leaves both arguments untouched. An empty
        // password is accepted.
        if (!GetCredentialsPrompt()->PromptCredentials(request) || request.m_strUser.empty())
            return false;
        user = request.m_strUser;
        password = request.m_strPassword;
        return true;
    });

    m_pClients = std::make_unique<CClientFactory>(*this);
    // Needs the document, the network state and the client factory, so it is made after all three.
    // The document then takes ownership of it.
    auto scheduler =
        std::make_unique<CRequestScheduler>(*m_pDoc, m_servers, m_pNetwork.get(), *m_pClients);
    scheduler->SetCredentialsPrompt(prompt);
    m_pDoc->SetScheduler(std::move(scheduler));
    m_pNetwork->SetDropRequests([this] { m_pDoc->StopAllRequests(); });

    m_pClock = std::make_unique<CClock>(m_env.m_fnClock);
    m_pDocTick = std::make_unique<CDocumentTickAdapter>(*m_pDoc);
    m_pNetworkTick = std::make_unique<CNetworkTickAdapter>(*m_pNetwork);
    m_pAlerts = std::make_unique<CAlertState>(m_settings, *this);
    // The frame appears twice among the arguments because it fills two roles for the engine, tick
    // host and status panes.
    m_pTick = std::make_unique<CTickEngine>(*m_pClock, *this, *m_pNetworkTick, *this, *m_pAlerts,
                                            m_settings);
    m_pAlertWatcher = std::make_unique<CAlertDocWatcher>(*m_pDoc, *m_pAlerts);
    m_pDoc->AddObserver(m_pAlertWatcher.get());

    // The table and the timers are Qt children of the frame, deleted by the QObject base after the
    // unique_ptr members are gone; hence the destructor stops the timers itself.
    m_pCommands = new CCommandTable(this);
    m_pTimer = new QTimer(this);
    m_pTimer->setTimerType(Qt::PreciseTimer);
    // Neither timer starts here; Create starts them once the bars and settings exist.
    m_pTimer->setInterval(1000);
    connect(m_pTimer, &QTimer::timeout, this, &CMainFrame::OnTick);
    // Command states follow the program between menu openings too (tool-bar buttons).
    m_pIdleTimer = new QTimer(this);
    m_pIdleTimer->setInterval(250);
    connect(m_pIdleTimer, &QTimer::timeout, this, &CMainFrame::OnIdleUpdate);
}

// Destruction: tray icon, the document's requests, the network (hanging up what this
// program dialled), the server records.
CMainFrame::~CMainFrame() {
    m_pTimer->stop();
    m_pIdleTimer->stop();
    if (m_pTray != nullptr)
        m_pTray->hide();
    // The QPointer is null if the pane has already gone, and deleting null does nothing.
    delete m_pSecuritiesPane.data();
    // A replaced pane waits for the event loop to delete it; the lists observe the
    // document, so they go now, before it.
    for (QAbstractItemView* list : findChildren<QAbstractItemView*>(Qt::FindDirectChildrenOnly))
        delete list;
    // Both observers leave before the requests are stopped, so whatever the document reports while
    // stopping no longer reaches the frame or the alerts.
    m_pDoc->RemoveObserver(this);
    m_pDoc->RemoveObserver(m_pAlertWatcher.get());
    m_pDoc->StopAllRequests();
    m_pNetwork->StopNetwork();
    // The network state and client factory are declared after the document and so are destroyed
    // before it. Dropping the scheduler now keeps it from outliving them, and from outliving the
    // server records deleted next.
    m_pDoc->SetScheduler(nullptr);
    m_servers.DeleteAllServers();
}

bool CMainFrame::Create() {
    // 1. The client area: the securities pane.
    InstallSecurityList(*this);
    // The switch to the transaction list and printing of either list.
    InstallListPaneCommands(*this);
    // 2. The browser link needs the DDE library, which this program does not have.
    // 3. Version text and 4. the system's name.
    m_strVersionText = FormatVersionCode(LoadStringId(IDS_VERSION_CODE));
    m_strOsName = PlatformName();
    // 5. Time zone, for the first-run market hours.
    const CTimeZoneInfo zone = ReadTimeZone(GetTickTime());
    // 6. The secure path (libcurl) is loaded on first use.
    // 7. The program directory: the install's data directory.
    m_strProgramDir = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/quorvane")
                          .toStdString();
    // 8. and 9. Bars and docking.
    if (!CreateBars())
        return false;
    CreateMenus();
    // 10. The built-in quote servers.
    InitServerList(m_servers, IsInternetLibraryLoaded());
    // 11. The settings.
    m_pLoader =
        std::make_unique<CSettingsLoader>(*m_env.m_pStore, m_settings, m_servers, m_env.m_pSecrets);
    // The zone must be known before LoadSettings, which needs it when no market hours have been
    // stored.
    m_pLoader->SetTimeZone(zone);
    LoadSettings();
    m_recent.Load(*m_env.m_pStore);
    // 12. The tray icon.
    CreateTrayMenu();
    // A tray icon that was wanted but could not be shown is only flagged; m_nSysTray keeps the
    // user's choice.
    if (m_settings.m_nSysTray != 0 && !EnableTrayIcon(true))
        m_settings.m_bTrayUnavailable = true;
    // 13. The server combo.
    RefreshServerCombo();
    // 14. The server-parameters file, then the per-server values of its records.
    CServerFile::LoadServerParameters(m_serverFileDirs, m_servers, IsInternetLibraryLoaded(),
                                      m_serverFile,
                                      [this](const std::string& t) { SetStatusText(t); });
    // The server file can bring in records that were not there when the settings were loaded, so
    // the per-server values are applied now and the combo is filled a second time.
    m_pLoader->ApplyServerSettings();
    RefreshServerCombo();
    // 15. Always on top as stored.
    m_settings.m_nTopMost = m_settings.m_nTopMost ? 0 : 1;
    OnAlwaysOnTop();
    // 16. The one-second timer.
    if (m_env.m_bStartTimer)
        m_pTimer->start();
    // Starts even when m_bStartTimer is false. Its timeouts need the event loop, so the commands
    // installed on the next line are in place before the first one.
    m_pIdleTimer->start();
    InstallCommands();
    FillCategoryCombo();
    UpdateTitle();
    return true;
}

// The window takes ownership of the pane. m_pSecuritiesPane is what OnIdleUpdate compares with the
// central widget to tell whether the securities list is showing.
void CMainFrame::SetSecuritiesPane(QWidget* pane) {
    m_pSecuritiesPane = pane;
    setCentralWidget(pane);  // deletes the old pane
}

// The text is remembered even when it cannot be shown, either because a menu prompt covers the
// pane or because the status bar has not been made yet.
void CMainFrame::SetStatusText(const std::string& text) {
    m_strMessageText = FromCp1252(text);
    if (!m_bPromptShown && m_pMessagePane != nullptr)
        m_pMessagePane->setText(m_strMessageText);
}

void CMainFrame::SetStatusTextId(int id) {
    SetStatusText(LoadStringId(id));
}

QString CMainFrame::MessagePaneText() const {
    return m_pMessagePane ? m_pMessagePane->text() : QString();
}

QString CMainFrame::UpdatePaneText() const {
    return m_pUpdatePane ? m_pUpdatePane->text() : QString();
}

int CMainFrame::MessageBox(const std::string& text, int style) {
    // The hook gets the unchanged style and its answer is returned as it is, so it must answer
    // with the kId values.
    if (m_env.m_fnMessageBox)
        return m_env.m_fnMessageBox(text, style);
    // A hidden window, as when the program sits in the tray, is not used as the parent.
    QMessageBox box(IconOf(style), QString::fromLatin1(kAppTitle), FromCp1252(text),
                    QMessageBox::NoButton, isVisible() ? this : nullptr);
    // Keeps Qt from reading a "<" in a message as markup.
    box.setTextFormat(Qt::PlainText);
    // An unknown button value gives a box with OK alone.
    switch (style & 0x0F) {
        case kMbOkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case kMbYesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case kMbYesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        default:
            box.setStandardButtons(QMessageBox::Ok);
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Yes:
            return kIdYes;
        case QMessageBox::No:
            return kIdNo;
        case QMessageBox::Cancel:
            return kIdCancel;
        // Covers the OK button and any other result, so callers see only the four kId values.
        default:
            return kIdOk;
    }
}

// An empty setting stays empty instead of turning into the data directory, so callers can still
// tell that none was chosen.
std::string CMainFrame::GetDirectoryPath(const std::string& dir) const {
    if (dir.empty())
        return dir;
    return MakeDirectoryPath(dir, GetUserDataDirectory());
}

std::string CMainFrame::GetUserDataDirectory() const {
    std::string dir = UserDataDirectory();
    // Guarantees a closing slash, so a file name can be appended directly. The empty test comes
    // first because back() needs at least one character.
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

// Returns an empty string when the user cancels.
std::string CMainFrame::AskSavePath(const std::string& title) {
    if (m_env.m_fnMessageBox)
        return {};  // nobody to ask in tests
    const QString file =
        QFileDialog::getSaveFileName(this, FromCp1252(title), QString(), "STK Files (*.stk)");
    if (file.isEmpty())
        return {};
    // "list" becomes "list.stk", while "LIST.STK" is kept, as case is ignored.
    return (file.endsWith(".stk", Qt::CaseInsensitive) ? file : file + ".stk").toStdString();
}

ICredentialsPrompt* CMainFrame::GetCredentialsPrompt() {
    return m_env.m_pPrompt ? m_env.m_pPrompt : m_pPrompt.get();
}

void CMainFrame::SetLastNetworkActivity(int64_t) {
    m_pNetwork->NoteActivity();
}

void CMainFrame::SetUpdatesStopped(bool stopped) {
    m_pTick->SetUpdatesStopped(stopped);
}

bool CMainFrame::PromptCredentials(const std::string& name, std::string& credentials,
                                   const std::string& caption) {
    // Read before OnStop so that the earlier state can be restored after a successful answer. On a
    // cancel, `credentials` stays as it was.
    const bool wasStopped = AreUpdatesStopped();
    OnStop();
    CCredentialsRequest request;
    request.m_strCaption = caption;
    request.m_strRealm = name;
    request.m_strCredentials = credentials;
    if (!GetCredentialsPrompt()->PromptCredentials(request) || request.m_strCredentials.empty())
        return false;
    credentials = request.m_strCredentials;
    SetUpdatesStopped(wasStopped);
    return true;
}

void CMainFrame::OnUpdate(IDocObserver*, uint32_t hint, const CHintObject& object) {
    // Only a rebuild of everything with no stock attached passes; other hints change neither the
    // categories, the title nor the recent files.
    if (hint == kHintRebuildAll && HintStock(object) == nullptr) {
        FillCategoryCombo();
        UpdateTitle();
        m_recent.Add(AbsolutePath(m_pDoc->GetPathName()));
    }
}

void CMainFrame::UpdateTitle() {
    const QString title = QString::fromLatin1(kAppTitle) + " - " + FromCp1252(m_pDoc->GetTitle());
    // The idle timer calls this four times a second, so the window is touched only when the text
    // has really changed.
    if (windowTitle() != title)
        setWindowTitle(title);
}

// With /home/x as the working folder, "a.stk" becomes "/home/x/a.stk", so a stored path still
// holds when the program is next started from elsewhere. The local 8-bit encoding is used both
// ways to give back the same kind of string that came in.
std::string CMainFrame::AbsolutePath(const std::string& path) {
    if (path.empty())
        return path;
    return QFileInfo(QString::fromLocal8Bit(path.c_str()))
        .absoluteFilePath()
        .toLocal8Bit()
        .toStdString();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Placement and settings are saved before the document is asked about, so they are kept even
    // when the user then cancels and the window stays open.
    SaveWindowPlacement();
    m_settings.m_strDocumentPath = AbsolutePath(m_pDoc->GetPathName());
    SaveSettingsReported();
    if (!m_pDoc->SaveModified()) {
        event->ignore();
        return;
    }
    event->accept();
    QApplication::quit();
}

// Unlike closeEvent, this neither asks about unsaved changes nor quits.
void CMainFrame::OnEndSession() {
    SaveWindowPlacement();
    SaveSettingsReported();
}

bool CMainFrame::event(QEvent* e) {
    // Catches the prompts that command actions send on highlight, and the empty tip sent when the
    // highlight ends. Returning true keeps QMainWindow from writing them to the status bar itself.
    if (e->type() == QEvent::StatusTip) {
        ShowMenuPrompt(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    if (e->type() == QEvent::Paint || e->type() == QEvent::UpdateRequest) {
        // The base class paints first, so FirstPaint really follows the painting. The flag is set
        // before the signal, so a slot that causes another paint does not trigger it again.
        const bool result = QMainWindow::event(e);
        if (!m_bPainted && isVisible()) {
            m_bPainted = true;
            emit FirstPaint();
        }
        return result;
    }
    return QMainWindow::event(e);
}

void CMainFrame::OnIdleUpdate() {
    m_pCommands->UpdateAll();
    // The category chooser works on the securities list only.
    const bool list = m_pSecuritiesPane != nullptr && centralWidget() == m_pSecuritiesPane;
    // The combo must exist before the idle timer runs; Create sees to that by making the bars
    // first.
    if (m_pCategoryCombo->isEnabled() != list)
        m_pCategoryCombo->setEnabled(list);
    // A save under a new name changes the title without telling the views.
    UpdateTitle();
}

std::string CMainFrame::ServerFileProblem() const {
    std::string folders;
    // Joins the folders with commas: "/a" and "/b" give "/a, /b".
    for (const std::string& dir : m_serverFileDirs)
        folders += (folders.empty() ? "" : ", ") + dir;
    // A recorded path means that a file was found but could not be used; an empty one means that
    // no folder had it.
    if (!m_serverFile.m_strPath.empty())
        return "The server-parameters file " + m_serverFile.m_strPath +
               " is damaged or too old (looked for \"" + kServerFileName + "\" in " + folders +
               ").";
    return std::string("The server-parameters file \"") + kServerFileName + "\" was not found in " +
           folders + ".";
}
