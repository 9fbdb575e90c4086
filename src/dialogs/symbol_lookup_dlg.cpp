// The "Symbol Lookup" dialog.
#include "dialogs/symbol_lookup_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>

#include "dialogs/one_shot_request.h"
#include "document/frame.h"
#include "document/ledgerwick_doc.h"
#include "document/string_table.h"
#include "listviews/list_view_ex.h"
#include "platform/qt/cp1252.h"
#include "quotes/http_answer.h"
#include "quotes/network_state.h"
#include "quotes/server_list.h"

// The widgets are built first, then the signals are connected, then the server box is filled from
// the settings. OnServerChanged comes last because it reads the selected server and sets the
// exchange box and page buttons to match it.
CSymbolLookupDlg::CSymbolLookupDlg(IFrame& frame, CLedgerwickDoc& doc, CNetworkState* network,
                                   QWidget* parent)
    : QDialog(parent), m_frame(frame), m_doc(doc), m_pNetwork(network) {
    setWindowTitle(tr("Symbol Lookup"));
    auto* grid = new QGridLayout(this);
    m_pServer = new QComboBox(this);
    m_pCompany = new QLineEdit(this);
    m_pExchange = new QComboBox(this);
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(tr("Se&rver"), m_pServer), 0, 0);
    grid->addWidget(m_pServer, 0, 1);
    grid->addWidget(label(tr("C&ompany"), m_pCompany), 1, 0);
    grid->addWidget(m_pCompany, 1, 1);
    grid->addWidget(label(tr("E&xchange"), m_pExchange), 2, 0);
    grid->addWidget(m_pExchange, 2, 1);
    auto* buttons = new QVBoxLayout();
    m_pLookup = new QPushButton(tr("&Lookup"), this);
    m_pLookup->setDefault(true);
    m_pStop = new QPushButton(tr("&Stop"), this);
    m_pClose = new QPushButton(tr("&Close"), this);
    buttons->addWidget(m_pLookup);
    buttons->addWidget(m_pStop);
    buttons->addWidget(m_pClose);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 3, 1);
    m_pList = new CListViewEx(this);
    m_pModel = new QStandardItemModel(0, 2, m_pList);
    m_pModel->setHorizontalHeaderLabels({tr("Symbol"), tr("Name")});
    m_pList->setModel(m_pModel);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setTabKeyNavigation(false);
    m_pList->SetFullRowSel(true);
    m_pList->setMinimumSize(420, 200);
    m_pList->setColumnWidth(0, 100);
    m_pList->horizontalHeader()->setStretchLastSection(true);
    m_pList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(m_pList, 3, 0, 1, 3);
    auto* row = new QHBoxLayout();
    m_pAdd = new QPushButton(tr("&Add to document"), this);
    m_pSaveServer = new QCheckBox(tr("Sa&ve Server"), this);
    m_pPrev = new QPushButton(tr("< &Prev Page"), this);
    m_pNext = new QPushButton(tr("&Next Page >"), this);
    row->addWidget(m_pAdd);
    row->addWidget(m_pSaveServer);
    row->addStretch();
    row->addWidget(m_pPrev);
    row->addWidget(m_pNext);
    grid->addLayout(row, 4, 0, 1, 3);
    m_pStatus = new QLabel(FromCp1252(LoadStringId(IDS_IDLE)), this);
    m_pStatus->setTextFormat(Qt::PlainText);
    grid->addWidget(m_pStatus, 5, 0, 1, 3);

    connect(m_pLookup, &QPushButton::clicked, this, &CSymbolLookupDlg::OnLookup);
    connect(m_pStop, &QPushButton::clicked, this, &CSymbolLookupDlg::OnStop);
    connect(m_pClose, &QPushButton::clicked, this, &CSymbolLookupDlg::reject);
    connect(m_pServer, &QComboBox::currentIndexChanged, this, &CSymbolLookupDlg::OnServerChanged);
    connect(m_pAdd, &QPushButton::clicked, this, &CSymbolLookupDlg::OnAddToDocument);
    connect(m_pList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CSymbolLookupDlg::OnSelectionChanged);
    connect(m_pList, &QAbstractItemView::doubleClicked, this, &CSymbolLookupDlg::OnAddToDocument);
    connect(m_pPrev, &QPushButton::clicked, this, [this] { LoadPage(m_strPrevPage); });
    connect(m_pNext, &QPushButton::clicked, this, [this] { LoadPage(m_strNextPage); });
    // The callback captures this dialog, so the client has to be stopped before the dialog goes
    // away. The first argument is not used.
    m_client.m_notify = [this](uint16_t, int state, int count) { OnRequestStatus(state, count); };

    // The lookup services: enabled records with a lookup host.
    CSettings& settings = m_frame.GetSettings();
    // A value of -1 means that no lookup server has been chosen yet. The quote server's id is then
    // written into the settings and is the one looked for in the loop below.
    if (settings.m_nLookupServer == -1)
        settings.m_nLookupServer = settings.m_nQuoteServer;
    if (CServerList* servers = m_frame.GetServerList()) {
        // Adding the first item to an empty combo box makes it current, which would run
        // OnServerChanged on a half-filled list. Signals stay blocked until the list is complete,
        // and the constructor calls the handler once itself.
        m_pServer->blockSignals(true);
        for (int i = 0; i < servers->GetCount(); ++i) {
            const CServerInfo* s = servers->GetServer(i);
            if (s->m_nEnabled && !s->m_strLurl.empty()) {
                // The id travels as item data because skipped servers make the row numbers differ
                // from the list's indexes. If server 0 is disabled and server 1 qualifies, row 0
                // of the box stands for server 1.
                m_pServer->addItem(FromCp1252(s->m_strName), s->m_nId);
                // When no listed server has the stored id, the box stays on the first server
                // added.
                if (s->m_nId == settings.m_nLookupServer)
                    m_pServer->setCurrentIndex(m_pServer->count() - 1);
            }
        }
        m_pServer->blockSignals(false);
    }
    m_pSaveServer->setChecked(settings.m_nLookupSaveServer != 0);
    m_pList->SetTitleTips(settings.m_nViewDataTips != 0);
    m_pStop->setEnabled(false);
    m_pAdd->setEnabled(false);
    m_pSaveServer->setEnabled(false);
    OnServerChanged();
}

CSymbolLookupDlg::~CSymbolLookupDlg() {
    // Both the client and the network object can hold a callback that captures this dialog, so
    // both are silenced before the members are destroyed.
    m_client.Stop();
    if (m_pNetwork)
        m_pNetwork->SetNetworkNotify(nullptr);
}

// Finds the record by the id in the current row and looks it up afresh on each call, so callers
// keep no record between events. The result is null without a server list or a selected row, and
// callers have to check for it.
CServerInfo* CSymbolLookupDlg::Chosen() const {
    CServerList* servers = m_frame.GetServerList();
    if (servers == nullptr || m_pServer->currentIndex() < 0)
        return nullptr;
    return servers->GetServer(servers->FindServerById(m_pServer->currentData().toInt()));
}

void CSymbolLookupDlg::SetStatus(const std::string& text) {
    m_pStatus->setText(FromCp1252(text));
}

// Stop and Lookup always take opposite states. The page buttons are only switched off here:
// ShowPage alone turns them on again, so after a stopped or failed request they stay off until a
// new page has been read.
void CSymbolLookupDlg::SetBusy(bool busy) {
    m_pStop->setEnabled(busy);
    m_pLookup->setEnabled(!busy);
    if (busy) {
        m_pPrev->setEnabled(false);
        m_pNext->setEnabled(false);
    }
}

// Drops the query and body prepared for the previous server. The page buttons go off because the
// kept page texts came from that server's answer, while LoadPage would read them with the new
// server's record.
void CSymbolLookupDlg::OnServerChanged() {
    const CServerInfo* s = Chosen();
    const bool choice = s != nullptr && s->m_nExchangeChoice;
    m_pExchange->setEnabled(choice);
    m_client.m_strQuery.clear();
    m_client.m_strBody.clear();
    if (choice) {
        m_pExchange->clear();
        // The entries are kept in the same order as the rows of the box, since OnLookup uses the
        // row number as an index into this vector. For a server without an exchange choice the old
        // entries remain, but OnLookup and ShowPage then use -1 instead of the row.
        m_exchanges = GetLookupExchanges(*s);
        for (const CLookupExchange& e : m_exchanges)
            m_pExchange->addItem(FromCp1252(e.shown));
        if (!m_exchanges.empty())
            m_pExchange->setCurrentIndex(0);
    }
    m_pPrev->setEnabled(false);
    m_pNext->setEnabled(false);
}

void CSymbolLookupDlg::OnLookup() {
    CServerInfo* s = Chosen();
    if (s == nullptr)
        return;
    CSettings& settings = m_frame.GetSettings();
    // The choices are stored before the request is built, so they are kept even if building it
    // fails.
    settings.m_nLookupServer = s->m_nId;
    settings.m_nLookupSaveServer = m_pSaveServer->isChecked() ? 1 : 0;
    const int exchange = s->m_nExchangeChoice ? m_pExchange->currentIndex() : -1;
    // The range check also covers an empty exchange box, whose current index is -1. The request is
    // then built with a null exchange.
    const CLookupExchange* chosen = exchange >= 0 && exchange < static_cast<int>(m_exchanges.size())
                                        ? &m_exchanges[exchange]
                                        : nullptr;
    const std::optional<CLookupRequest> r =
        BuildLookupRequest(*s, ToCp1252(m_pCompany->text()), chosen, settings);
    // Leaving here happens before the client is touched, so its earlier request data and the state
    // of the buttons do not change.
    if (!r) {
        SetStatus("The lookup settings of " + s->m_strName + " cannot be used.");
        return;
    }
    m_client.Reset();
    m_client.m_strHost = r->host;
    m_client.m_nPort = 80;
    m_client.m_nMethod = r->post ? CHttpClient::kMethodPost : CHttpClient::kMethodGet;
    m_client.m_strPath = r->path;
    m_client.m_bSecure = r->secure;
    m_client.m_strQuery = r->query;
    m_client.m_strBody = r->body;
    m_client.m_headerLines = r->headers;
    m_client.m_strProxyHost = r->proxyHost;
    m_client.m_nProxyPort = r->proxyPort;
    m_client.m_bBlankNul = r->blankNul;
    m_nReceived = 0;
    // The client is completely filled in by now, so sending can wait. If the network is not ready,
    // OnNetworkReady later sends exactly this request.
    if (m_pNetwork == nullptr || m_pNetwork->IsNetworkReady()) {
        m_client.SendRequest();
    } else {
        // The callback is registered before the restart so that a notice arriving during the
        // restart is not missed.
        m_pNetwork->SetNetworkNotify([this] { OnNetworkReady(); });
        m_pNetwork->RestartNetwork();
        SetStatus(LoadStringId(IDS_WAITING_FOR_NETWORK));
    }
    // Waiting for the network counts as busy too. Stop is therefore available and can cancel the
    // wait, because OnStop removes the network callback.
    SetBusy(true);
}

// Removes its own registration first, so one wait leads to one send and later network notices do
// not repeat the request.
void CSymbolLookupDlg::OnNetworkReady() {
    if (m_pNetwork)
        m_pNetwork->SetNetworkNotify(nullptr);
    m_client.SendRequest();
}

// Changes just the query, the body and the blank-NUL flag. Host, path, method, headers and proxy
// are still those of the last OnLookup, so a lookup on the same server has to come first. An empty
// page text, or one that gives no request, leaves everything as it was.
void CSymbolLookupDlg::LoadPage(const std::string& pageText) {
    const CServerInfo* s = Chosen();
    if (s == nullptr || pageText.empty())
        return;
    CLookupRequest r;
    if (!MakeLookupPageRequest(*s, pageText, r))
        return;
    m_client.m_strQuery = r.query;
    m_client.m_strBody = r.body;
    m_client.m_bBlankNul = r.blankNul;
    m_nReceived = 0;
    m_client.SendRequest();
    SetBusy(true);
}

// Ends a running request as well as a wait for the network. Rows already listed stay in place.
void CSymbolLookupDlg::OnStop() {
    m_client.Stop();
    SetBusy(false);
    SetStatus("Stopped");
    if (m_pNetwork)
        m_pNetwork->SetNetworkNotify(nullptr);
}

void CSymbolLookupDlg::ShowPage(const std::vector<std::string>& lines) {
    const CServerInfo* s = Chosen();
    if (s == nullptr)
        return;
    // Removing the rows keeps the header captions, which clearing the whole model would discard.
    m_pModel->removeRows(0, m_pModel->rowCount());
    m_pAdd->setEnabled(false);
    // Uses the row selected now, by the same rule as OnLookup: -1 when the server offers no
    // exchange choice.
    const int exchange = s->m_nExchangeChoice ? m_pExchange->currentIndex() : -1;
    const CLookupPage page = ReadLookupPage(lines, *s, exchange);
    for (const CLookupRow& row : page.rows) {
        auto* symbol = new QStandardItem(FromCp1252(row.symbol));
        auto* name = new QStandardItem(FromCp1252(row.name));
        symbol->setEditable(false);
        name->setEditable(false);
        m_pModel->appendRow({symbol, name});
    }
    // These texts are what the page buttons hand to LoadPage, so they have to come from the same
    // page as the rows on show.
    m_strPrevPage = page.prevText;
    m_strNextPage = page.nextText;
    m_pPrev->setEnabled(page.hasPrev);
    m_pNext->setEnabled(page.hasNext);
}

// Each notice from the client refreshes the activity time and the status line. The switch then
// deals with the states that end a request, and other states leave the dialog busy.
void CSymbolLookupDlg::OnRequestStatus(int state, int count) {
    m_frame.SetLastNetworkActivity(m_frame.GetTickTime());
    const CServerInfo* s = Chosen();
    const std::string host = s ? s->m_strLurl : std::string();
    // Counts add up over one answer: 1000 and then 460 gives 1460. A negative count is raised to 0
    // first, since converting it to the unsigned type would produce a huge number.
    if (state == CHttpClient::kStateReceived)
        m_nReceived += static_cast<uint64_t>(std::max(count, 0));
    SetStatus(RequestStateText(state, host, m_nReceived));
    switch (state) {
        case CHttpClient::kStateConnectFailed:
            m_client.Stop();
            SetBusy(false);
            break;
        case CHttpClient::kStateReceiveFailed:
            SetBusy(false);
            break;
        case CHttpClient::kStateComplete: {
            // This has to come before the retries below, because OnLookup makes the dialog busy
            // again and a later call would undo that.
            SetBusy(false);
            int code = 0;
            if (!m_client.GetStatusCode(code) || s == nullptr)
                break;
            CServerList* servers = m_frame.GetServerList();
            const int id = s->m_nId;
            // Proxy credentials go into the settings and server credentials into the server's
            // record. Either way OnLookup builds the request again so that it can take them up. It
            // starts from the company field, so a page request that was refused restarts the
            // search instead of repeating that page.
            if (code == 407) {
                if (AskRequestCredentials(m_frame, "Proxy Server",
                                          m_frame.GetSettings().m_strProxyCredentials))
                    OnLookup();
            } else if (code == 401) {
                CServerInfo* record = servers->GetServer(servers->FindServerById(id));
                if (record &&
                    AskRequestCredentials(m_frame, record->m_strName, record->m_strCredentials))
                    OnLookup();
            } else if (code == 200) {
                // Only a 200 answer replaces the list. With another code, such as 404, the earlier
                // rows stay.
                ShowPage(m_client.GetLines());
            }
            break;
        }
        default:
            break;
    }
}

// The check box can be changed only while a row is selected, but OnLookup and OnAddToDocument read
// its state whether or not it is enabled.
void CSymbolLookupDlg::OnSelectionChanged() {
    const bool any = m_pList->selectionModel()->hasSelection();
    m_pAdd->setEnabled(any);
    m_pSaveServer->setEnabled(any);
}

// Runs for the button and for a double click. Rows are gathered in list order, not in the order
// they were selected, and the dialog stays open afterwards.
void CSymbolLookupDlg::OnAddToDocument() {
    const CServerInfo* s = Chosen();
    std::vector<CLookupRow> rows;
    const QItemSelectionModel* selection = m_pList->selectionModel();
    for (int i = 0; i < m_pModel->rowCount(); ++i) {
        if (selection->isRowSelected(i, QModelIndex()))
            rows.push_back(
                {ToCp1252(m_pModel->item(i, 0)->text()), ToCp1252(m_pModel->item(i, 1)->text())});
    }
    const bool save = m_pSaveServer->isChecked();
    m_frame.GetSettings().m_nLookupSaveServer = save ? 1 : 0;
    // The server id is passed on only if the box is ticked and a server is chosen. With server 7
    // that gives 7 when ticked and -1 when not.
    AddLookupRows(m_doc, rows, save && s ? s->m_nId : -1);
}

// QDialog::reject hides the dialog without destroying it, so the request and the network callback
// are ended here and not left to the destructor.
void CSymbolLookupDlg::reject() {
    m_client.Stop();
    if (m_pNetwork)
        m_pNetwork->SetNetworkNotify(nullptr);
    QDialog::reject();
}
