/*
 * Joins the document, the network side and a Qt table into one window driven by a one-second
 * timer. The constructor only wires the objects together; Start must follow, since it loads the
 * settings and servers, opens the document and starts the timer. From then on OnTick moves the
 * shared clock forward and runs the request steps, and changes in the document come back through
 * OnUpdate, which repaints one row or the whole table. The destructor takes the wiring apart in a
 * fixed order, because the objects hold plain references to each other.
 */
#include "app/app_frame.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <ctime>

#include "dialogs/authentication_prompt.h"
#include "document/column_defaults.h"
#include "document/ledgerwick_doc.h"
#include "document/stock_fields.h"
#include "document/string_table.h"
#include "document/time_zone.h"
#include "platform/qt/cp1252.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/secret_box.h"
#include "quotes/builtin_servers.h"
#include "quotes/net/client.h"
#include "quotes/net/inet_curl.h"
#include "quotes/net/nm_dial_up.h"
#include "quotes/network_state.h"
#include "quotes/request_scheduler.h"
#include "quotes/request_tick.h"
#include "quotes/settings_loader.h"

namespace {

// The columns of the plain table: field ids of the security.
constexpr int kColumns[] = {kFieldSymbol,        kFieldName,   kFieldPrice,     kFieldChange,
                            kFieldPercentChange, kFieldVolume, kFieldLastUpdate};

// The second hex digit of the style picks the icon and the lowest one, read in MessageBox, picks
// the buttons, so callers can combine one of each with `|`.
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

CAppFrame::CAppFrame() {
    // Set before the document is created, because the document takes this frame and GetTickTime
    // would otherwise return 0 until the first tick.
    m_tTick = static_cast<int64_t>(std::time(nullptr));
    setWindowTitle("Quorvane");
    resize(900, 480);
    m_pTable = new QTableWidget(this);
    m_pTable->setColumnCount(static_cast<int>(std::size(kColumns)));
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->verticalHeader()->hide();
    m_pTable->setWordWrap(false);
    m_pTable->verticalHeader()->setDefaultSectionSize(m_pTable->fontMetrics().height() + 6);
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    setCentralWidget(m_pTable);
    statusBar()->showMessage("Ready");

    m_pDoc = std::make_unique<CLedgerwickDoc>(*this);
    m_pDoc->AddObserver(this);
    m_pPrompt = std::make_unique<CAuthenticationPrompt>(this);

    // The network state, with dial-up through NetworkManager when nmcli is there.
    m_pDialUp = std::make_unique<CNmDialUp>();
    // The network state keeps working with a plain pointer to the dial-up object. That object is
    // declared before it in the class and is therefore destroyed after it.
    m_pNetwork = std::make_unique<CNetworkState>(*this, m_pDialUp.get());
    m_pDialUp->SetEventSink(
        [this](uint32_t state, uint32_t error) { m_pNetwork->OnRasDialEvent(state, error); });

    // The quote requests: the document owns the scheduler, which makes its clients.
    m_pClients = std::make_unique<CClientFactory>(*this);
    // The scheduler refers to the server list, the network state and the client factory without
    // owning them, so it must be gone before they are.
    auto scheduler =
        std::make_unique<CRequestScheduler>(*m_pDoc, m_servers, m_pNetwork.get(), *m_pClients);
    scheduler->SetCredentialsPrompt(m_pPrompt.get());
    m_pDoc->SetScheduler(std::move(scheduler));
    m_pNetwork->SetDropRequests([this] { m_pDoc->StopAllRequests(); });

    // The one-second tick that is the model's clock.
    m_pTimer = new QTimer(this);
    // Qt's default coarse timer may be off by about 5 percent, 50 ms on this interval, which could
    // make a tick skip or repeat a second.
    m_pTimer->setTimerType(Qt::PreciseTimer);
    connect(m_pTimer, &QTimer::timeout, this, &CAppFrame::OnTick);
}

// Members are destroyed in reverse order of declaration, so the network state and the client
// factory go before the document, whose scheduler refers to both. The scheduler is therefore
// dropped here by hand, once the requests are stopped. The observer is removed first so that
// stopping them cannot repaint the table during teardown.
CAppFrame::~CAppFrame() {
    m_pDoc->RemoveObserver(this);
    m_pDoc->StopAllRequests();
    m_pDoc->SetScheduler(nullptr);
    m_pNetwork->StopNetwork();
}

bool CAppFrame::Start(const std::string& path) {
    m_pStore = std::make_unique<CQtSettingsStore>();
    // Without a usable key file m_pSecrets stays null, and the loader is given that null pointer.
    if (auto box = CSecretBox::FromKeyFile(CQtSettingsStore::SecretKeyPath()))
        m_pSecrets = std::make_unique<CSecretBox>(*box);
    InitServerList(m_servers, IsInternetLibraryLoaded());
    m_pLoader =
        std::make_unique<CSettingsLoader>(*m_pStore, m_settings, m_servers, m_pSecrets.get());
    m_pLoader->SetTimeZone(ReadTimeZone(m_tTick));
    m_pLoader->LoadSettings();
    CServerFile::LoadServerParameters(ServerFileDirectories(), m_servers, IsInternetLibraryLoaded(),
                                      m_serverFile,
                                      [this](const std::string& t) { SetStatusText(t); });
    // Comes after the server file is read, because that step can change the list these settings
    // are applied to.
    m_pLoader->ApplyServerSettings();

    // Column captions come from the field table.
    QStringList captions;
    for (int id : kColumns) {
        // A field that is missing from the table keeps its number as the caption.
        QString caption = QString::number(id);
        for (const ColumnDefault& column : StockColumnDefaults())
            if (column.m_nFieldId == id)
                caption = FromCp1252(column.m_pszCaption);
        captions << caption;
    }
    m_pTable->setHorizontalHeaderLabels(captions);

    // Shown before the document is looked for, so that the message about a missing one opens over
    // a visible window.
    show();
    CServerFile::ReportServerFileState(*this, m_serverFile);

    const std::string document = path.empty() ? m_settings.m_strDocumentPath : path;
    if (!document.empty()) {
        if (QFileInfo::exists(QString::fromStdString(document))) {
            m_pDoc->OnOpenDocument(document);
        } else {
            // The new document takes over the missing path, so the name asked for is not lost.
            MessageBox(FormatStringId(IDS_DOCUMENT_MISSING, {document}),
                       kMbOk | kMbIconInformation);
            m_pDoc->OnNewDocument();
            m_pDoc->SetPathName(document);
        }
    } else {
        m_pDoc->OnNewDocument();
    }
    // Remembers the path for the next start without an argument. An untitled document does not
    // overwrite the stored one.
    if (!m_pDoc->GetPathName().empty())
        m_settings.m_strDocumentPath = m_pDoc->GetPathName();
    RefreshTable();
    // Started last: a message box above runs its own event loop, in which a running timer would
    // already tick on a document that is not yet open.
    m_pTimer->start(1000);
    return true;
}

void CAppFrame::SetStatusText(const std::string& text) {
    statusBar()->showMessage(FromCp1252(text));
}

int CAppFrame::MessageBox(const std::string& text, int style) {
    QMessageBox box(IconOf(style), "Quorvane", FromCp1252(text), QMessageBox::NoButton, this);
    // Keeps Qt from detecting markup in the text, so a "<" in a name or path is shown as it is.
    box.setTextFormat(Qt::PlainText);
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
    // Escape or closing the box counts as Cancel where there is one and as No in a yes/no box, so
    // the default case stands for Ok.
    switch (box.exec()) {
        case QMessageBox::Yes:
            return kIdYes;
        case QMessageBox::No:
            return kIdNo;
        case QMessageBox::Cancel:
            return kIdCancel;
        default:
            return kIdOk;
    }
}

// The result ends in "/" unless it is empty: "/srv/x" gives "/srv/x/", and "logs" gives the user
// data directory followed by "logs/". An empty name stays empty, which also keeps front() valid.
std::string CAppFrame::GetDirectoryPath(const std::string& dir) const {
    if (dir.empty())
        return dir;
    std::string path = dir.front() == '/' ? dir : GetUserDataDirectory() + dir;
    if (path.back() != '/')
        path += '/';
    return path;
}

std::string CAppFrame::GetUserDataDirectory() const {
    std::string dir = UserDataDirectory();
    // GetDirectoryPath appends names directly to this, so the closing slash is required.
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

void CAppFrame::SaveSettings() {
    // The loader exists only once Start has run; before that there is nothing loaded that could be
    // saved.
    if (m_pLoader)
        m_pLoader->SaveSettings();
}

std::string CAppFrame::AskSavePath(const std::string& title) {
    const QString file =
        QFileDialog::getSaveFileName(this, FromCp1252(title), QString(), "QVN Document (*.stk)");
    // Cancelling the dialog gives an empty string. The path is UTF-8, unlike the titles and texts,
    // which are converted from code page 1252.
    return file.toStdString();
}

ICredentialsPrompt* CAppFrame::GetCredentialsPrompt() {
    return m_pPrompt.get();
}

void CAppFrame::OnUpdate(IDocObserver*, uint32_t hint, const CHintObject& object) {
    CStockInfo* stock = HintStock(object);
    // A removal shifts the rows below it, so one row is not enough; the same goes for a hint that
    // names no security.
    if (hint == kHintRebuildAll || stock == nullptr || (hint & kHintRemove)) {
        RefreshTable();
        return;
    }
    const int row = m_pDoc->IndexOfSymbol(stock);
    // A security just added can lie past the end of the table: index 3 with 3 rows fails the test
    // and the table is rebuilt, as it is for an unknown security.
    if (row >= 0 && row < m_pTable->rowCount())
        RefreshRow(row);
    else
        RefreshTable();
}

void CAppFrame::closeEvent(QCloseEvent* event) {
    if (!m_pDoc->SaveModified()) {
        event->ignore();
        return;
    }
    SaveSettings();
    event->accept();
}

void CAppFrame::SetLastNetworkActivity(int64_t) {
    m_pNetwork->NoteActivity();
}

// Until the full timer tick exists: the request steps of the tick, while a server file
// is loaded, queueing what is due when automatic updates are on; finished clients are
// freed once they are three seconds old.
void CAppFrame::OnTick() {
    m_tTick = static_cast<int64_t>(std::time(nullptr));
    if (!m_serverFile.m_bLoaded) {
        m_pDoc->StopAllRequests();
        return;
    }
    // Mode 1 updates at any hour, mode 2 only in market hours, other values never. The request
    // tick runs in each case; `due` is just passed to it.
    const bool due =
        m_settings.m_nAutoUpdate == 1 || (m_settings.m_nAutoUpdate == 2 && IsMarketOpen());
    RunRequestTick(*m_pDoc, *m_pNetwork, due);
    m_pDoc->PurgeFinishedRequests(3);
}

// Market hours in local time; a window that crosses midnight is open outside
// [close, open).
bool CAppFrame::IsMarketOpen() const {
    const std::time_t now = static_cast<std::time_t>(m_tTick);
    std::tm local{};
    localtime_r(&now, &local);
    if (m_settings.m_nUpdateNoWeekends && (local.tm_wday == 0 || local.tm_wday == 6))
        return false;
    const int minute = local.tm_hour * 60 + local.tm_min;
    const int open = m_settings.m_nMarketOpenHour * 60 + m_settings.m_nMarketOpenMinute;
    const int close = m_settings.m_nMarketCloseHour * 60 + m_settings.m_nMarketCloseMinute;
    // With 9:30 to 16:00 (570 to 960), minute 959 is open and 960 closed. With 22:00 to 5:00 (1320
    // to 300), minutes 1380 and 120 are open and 720 is closed. Equal times leave the market
    // closed all day.
    return open <= close ? minute >= open && minute < close : minute >= open || minute < close;
}

void CAppFrame::RefreshTable() {
    // Shrinking deletes the items of the rows cut off; new rows start without items, which
    // RefreshRow then creates.
    m_pTable->setRowCount(m_pDoc->GetSymbolCount());
    for (int row = 0; row < m_pDoc->GetSymbolCount(); ++row)
        RefreshRow(row);
    UpdateTitle();
}

void CAppFrame::RefreshRow(int row) {
    const CStockInfo* stock = m_pDoc->GetSymbol(row);
    if (stock == nullptr)
        return;
    for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c) {
        auto* item = m_pTable->item(row, c);
        // Items are made once and reused, so a refresh only changes their text. The table owns
        // them after setItem.
        if (item == nullptr) {
            item = new QTableWidgetItem;
            if (kColumns[c] != kFieldSymbol && kColumns[c] != kFieldName)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_pTable->setItem(row, c, item);
        }
        item->setText(FromCp1252(stock->GetFieldText(kColumns[c], false, *this)));
    }
}

void CAppFrame::UpdateTitle() {
    setWindowTitle(FromCp1252(m_pDoc->GetTitle()) + " - Quorvane");
}
