/*
 * Carries out the commands that act on the selected rows of the securities list, from adding,
 * renaming and deleting to clipboard, find, portfolio entries, history download, sorting and the
 * context menu. Install binds each command id to a handler and a state function in the frame's
 * command table; the state functions judge a snapshot of the selection, the clipboard and the
 * document, refreshed when the selection or clipboard changes. An event filter on the view opens
 * the context menu and turns a double click into Properties. Commands that open a dialog over one
 * security hold a busy mark on it for as long as they run.
 */
#include "listviews/security_list_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

#include "dialogs/download_dlg.h"
#include "dialogs/find_dlg.h"
#include "dialogs/purchase_dlg.h"
#include "dialogs/range_dlg.h"
#include "dialogs/sale_dlg.h"
#include "dialogs/set_value_dlg.h"
#include "dialogs/sym_categories_dlg.h"
#include "dialogs/symbol_lookup_dlg.h"
#include "document/column_profile.h"
#include "document/ledgerwick_doc.h"
#include "document/parse_helpers.h"
#include "document/portfolio_cash.h"
#include "document/stock_fields.h"
#include "document/stock_info.h"
#include "document/string_table.h"
#include "document/transaction.h"
#include "listviews/base_report_view.h"
#include "listviews/header_ctrl_ex.h"
#include "mainframe/command_table.h"
#include "mainframe/main_frame.h"
#include "platform/qt/cp1252.h"
#include "quotes/request_scheduler.h"
#include "quotes/server_params.h"
#include "viewlogic/symbol_commands.h"

namespace {

// The graph commands of the context menu (the graph pane owns them).
constexpr int kGraphIntradayId = 32843;
constexpr int kGraphEndOfDayId = 32844;
// Seconds the history range reaches back by default: 364 days.
constexpr int64_t kHistoryRangeSeconds = 31449600;

// Marks a security busy while a command edits it, so quote requests and the list's
// other commands leave it alone; the mark goes when the command ends. A security that
// was busy already keeps its mark.
class CBusyMark {
public:
    // Takes the mark only when the security is free and tells the views at once so that its icon
    // changes. With two marks on one security, the inner one finds it busy, keeps no pointer and
    // leaves the flag to the outer one.
    CBusyMark(CLedgerwickDoc& doc, CStockInfo* stock) : m_doc(doc) {
        if (stock != nullptr && !stock->m_bRequestInProgress) {
            m_pStock = stock;
            stock->m_bRequestInProgress = true;
            m_doc.UpdateAllViews(nullptr, kHintIcon, stock);
        }
    }
    // A dialog may have run since the mark was set, and the security may have left the document
    // meanwhile. It is therefore looked up by pointer first, and its flag is touched only when it
    // is still listed.
    ~CBusyMark() {
        if (m_pStock != nullptr && m_doc.IndexOfSymbol(m_pStock) >= 0) {
            m_pStock->m_bRequestInProgress = false;
            m_doc.UpdateAllViews(nullptr, kHintIcon, m_pStock);
        }
    }
    CBusyMark(const CBusyMark&) = delete;
    CBusyMark& operator=(const CBusyMark&) = delete;

private:
    CLedgerwickDoc& m_doc;
    // Null when there is nothing to undo: no security was given, or it was busy before this mark.
    CStockInfo* m_pStock = nullptr;
};

// Clipboard text arrives from other programs with LF or CR line ends too; the
// symbol-line reader splits at CR LF.
std::string WithCrLf(const std::string& text) {
    // Turns each CR, LF or CR LF into one CR LF: "A\rB\nC\r\nD" comes out as four lines, all
    // parted by CR LF. The reserve adds a sixteenth for the extra characters; text with more line
    // ends than that just grows the string.
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            // Skips the LF of a CR LF pair; without this the pair would come out as two line ends,
            // with an empty line between them.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// Makes a dialog caption from a menu text: "&Name..." becomes "Name". An id without an entry in
// the command table gives an empty string. Every '&' is dropped, so a doubled one would vanish
// too.
QString PlainMenuText(int id) {
    const CCommandText* t = FindCommandText(id);
    QString text = t != nullptr ? QString::fromLatin1(t->m_pszText) : QString();
    text.remove('&');
    if (text.endsWith(QStringLiteral("...")))
        text.chop(3);
    return text;
}

// Whether a downloaded answer holds a line of the history columns at all (an error
// page merges nothing and would otherwise pass without a word).
bool HasHistoryLine(std::string_view text) {
    // Cuts the text at each CR or LF and compares the field count of each piece with the number of
    // history columns; one match is enough. Only the count is checked here, not what the fields
    // hold.
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < text.size()) {
        // A CR LF pair ends a line twice, which yields an empty piece between the two characters.
        // That piece goes through the same count as the others.
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        if (static_cast<size_t>(SplitQuoted(text.substr(start, end - start), fields)) ==
            HistoryDownloadColumns().size())
            return true;
        // After the last line without a line end, this puts start one past the size, and the loop
        // condition ends the scan.
        start = end + 1;
    }
    return false;
}

// Maps a command id to the transaction kind the cash dialog records. Zero means the id is no cash
// entry, and OnCashEntry stops on it.
int CashEntryKind(int id) {
    switch (id) {
        case kCmdEnterDividend:
            return kTransDividend;
        case kCmdEnterInterest:
            return kTransInterest;
        case kCmdEnterDeposit:
            return kTransDeposit;
        case kCmdEnterWithdrawal:
            return kTransWithdraw;
        default:
            return 0;
    }
}

}  // namespace

// The object is a child of the view and so is destroyed with it. Filters go on both the view and
// its viewport, because a table gets its keys on the widget itself and its mouse events on the
// viewport.
CSecurityListCommands::CSecurityListCommands(CMainFrame& frame, CBaseReportView& view)
    : QObject(&view), m_frame(frame), m_view(view) {
    setObjectName(QStringLiteral("securityListCommands"));
    m_pViewWidget = &view;
    m_pViewport = view.viewport();
    m_pHeader = &view.GetHeader();
    m_pHeaderViewport = view.GetHeader().viewport();
    view.installEventFilter(this);
    view.viewport()->installEventFilter(this);
    // A right click on the headings shows no menu, and none of the window's either.
    view.GetHeader().setContextMenuPolicy(Qt::PreventContextMenu);
    view.GetHeader().installEventFilter(this);
    view.GetHeader().viewport()->installEventFilter(this);
    // The download dialog fetches the history through the quote road's one-shot client.
    m_fnDownload = [this](const std::string& address) -> std::optional<std::string> {
        // The dialog runs modally inside this call. Any end other than acceptance gives no value,
        // which OnGetHistoryData takes as a silent stop.
        CDownloadDlg dlg(m_frame, m_frame.GetNetworkState(), DialogParent());
        dlg.m_strURL = address;
        dlg.m_bRawBody = true;
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        // The body is copied into a string of its own, since the dialog and its client are
        // destroyed when this function returns.
        return std::string(dlg.GetClient().GetRawBody());
    };
    // Lets the view pass an edited label on to RenameSymbol. The stored function holds a plain
    // pointer to this object, so it must not be called once the object is gone.
    view.SetSymbolRenamer([this](CStockInfo& stock, const std::string& text, bool newSymbol) {
        return RenameSymbol(stock, text, newSymbol);
    });
}

CSecurityListCommands::~CSecurityListCommands() {
    if (m_pFindDlg)
        m_pFindDlg->close();
}

QWidget* CSecurityListCommands::DialogParent() const {
    return m_view.window();
}

// ---- Selection ------------------------------------------------------------------------

std::vector<CStockInfo*> CSecurityListCommands::Selected() const {
    return m_view.GetSelectedStocks();
}

// The topmost selected row in display order, whichever row was clicked first. The totals row
// counts here, so a caller that needs a security must still check GetStock for null.
int CSecurityListCommands::FirstSelectedRow() const {
    const CSecurityListModel& model = m_view.GetModel();
    for (int row = 0; row < model.rowCount(); ++row)
        if (m_view.selectionModel()->isRowSelected(row, {}))
            return row;
    return -1;
}

CStockInfo* CSecurityListCommands::FirstSelected() const {
    const std::vector<CStockInfo*> selected = Selected();
    return selected.empty() ? nullptr : selected.front();
}

// Picks the first cash account of the selection, even when other securities are selected with it.
// The cash entries post to this one, and IsEnabled uses the same choice to enable them.
CStockInfo* CSecurityListCommands::SelectedCashAccount() const {
    for (CStockInfo* stock : Selected())
        if (stock->IsCashAccount())
            return stock;
    return nullptr;
}

// Replaces the whole selection with this row and makes it the current one in a single step, so
// that the selection and the keyboard position stay together.
void CSecurityListCommands::SelectOnly(int row) {
    const QModelIndex index = m_view.model()->index(row, 0);
    m_view.selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view.scrollTo(index);
}

// Collects in one pass what the command states depend on, so that the rules in
// IsSymbolCommandEnabled can work from plain values without asking the view.
CSelectionFacts CSecurityListCommands::GetFacts() const {
    CSelectionFacts f;
    CLedgerwickDoc& doc = m_frame.GetDocument();
    const CSecurityListModel& model = m_view.GetModel();
    f.rows = model.rowCount();
    // Only the selected rows are visited: the states follow every change of selection.
    const QModelIndexList rows = m_view.selectionModel()->selectedRows();
    // The selection model promises no row order, so the lowest row is tracked by hand. With rows
    // reported as 7 then 3, the first* facts are set from row 7 and then overwritten from row 3.
    int firstRow = -1;
    for (const QModelIndex& index : rows) {
        ++f.selectedRows;
        // The totals row has no security. It is counted in selectedRows but not in selected, so
        // the two differ by one when it is part of the selection.
        CStockInfo* s = model.GetStock(index.row());
        if (s == nullptr)
            continue;
        ++f.selected;
        f.anyBusy = f.anyBusy || s->m_bRequestInProgress;
        f.anyNonCash = f.anyNonCash || s->GetType() != kTypeCash;
        f.anyAlerted = f.anyAlerted || s->m_bAlertActive;
        if (firstRow < 0 || index.row() < firstRow) {
            firstRow = index.row();
            f.firstIsCash = s->IsCashAccount();
            f.firstIsBusy = s->m_bRequestInProgress;
            f.firstType = s->GetType();
        }
    }
    const CRequestScheduler* scheduler = doc.GetScheduler();
    f.requestsRunning = scheduler != nullptr && scheduler->GetActiveCount() > 0;
    f.pendingAlerts = m_frame.GetPendingAlerts();
    f.currentCategory = doc.GetCurrentCategory();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The text itself is fetched as well, because a clipboard can offer a text format whose
    // content is empty.
    f.clipboardHasText = data != nullptr && data->hasText() && !data->text().isEmpty();
    f.documentHasSymbols = doc.GetSymbolCount() > 0;
    f.findDialogOpen = !m_pFindDlg.isNull();
    f.findTextEmpty = m_strFindText.empty();
    return f;
}

// Handles the commands whose state needs more than the facts, and leaves the rest to
// IsSymbolCommandEnabled. The history command also needs a download function to be set, the same
// condition OnGetHistoryData checks again.
bool CSecurityListCommands::IsEnabled(int id) const {
    const CSelectionFacts f = GetFacts();
    switch (id) {
        case kCmdHistoryData:
            return m_fnDownload && IsSymbolCommandEnabled(id, f);
        case kCmdEnterDividend:
        case kCmdEnterInterest:
        case kCmdEnterDeposit:
        case kCmdEnterWithdrawal:
            // The entry goes to a cash account: one must be among the selection.
            return SelectedCashAccount() != nullptr;
        case kCmdSortAscending:
            return m_frame.GetDocument().GetCurrentProfile() != nullptr;
        default:
            return IsSymbolCommandEnabled(id, f);
    }
}

// ---- New, rename, delete ------------------------------------------------------------------

void CSecurityListCommands::OnNewSymbol() {
    // Adds a security under a placeholder symbol and opens the in-place editor on it, so the user
    // types the real symbol in the list itself.
    CLedgerwickDoc& doc = m_frame.GetDocument();
    CStockInfo* stock = doc.GetSymbol(doc.AddSymbolToCurrentCategory("New..."));
    if (stock == nullptr)
        return;
    // The views must hear of the new security before its row is looked up: the model can find only
    // rows it already holds. If the list still shows no row for it, the security stays in the
    // document and no editor opens.
    doc.UpdateAllViews(nullptr, kHintRow, stock);
    const int row = m_view.GetModel().FindItemByData(stock);
    if (row < 0)
        return;
    SelectOnly(row);
    m_view.setFocus(Qt::OtherFocusReason);
    m_view.StartLabelEdit(row, true);
}

// Works on the topmost selected row and does nothing when that is the totals row, which has no
// security to rename.
void CSecurityListCommands::OnRenameSymbol() {
    const int row = FirstSelectedRow();
    if (row < 0 || m_view.GetModel().GetStock(row) == nullptr)
        return;
    const int column = m_view.GetModel().GetListColumn(kFieldSymbol);
    // The Symbol column may be hidden or moved, so its present position is looked up. When it is
    // not shown, the editor opens over the first column instead.
    m_view.SetColumnToEdit(column >= 0 ? column : 0);
    m_view.setFocus(Qt::OtherFocusReason);
    m_view.StartLabelEdit(row, false);
}

bool CSecurityListCommands::RenameSymbol(CStockInfo& stock, const std::string& text,
                                         bool newSymbol) {
    // Lets the rename logic ask for a file name without knowing about dialogs. A cancelled dialog
    // gives no value, which differs from an accepted empty text.
    const FileNamePrompt prompt = [this](const std::string& title,
                                         const std::string& preset) -> std::optional<std::string> {
        CSetValueDlg dlg(m_frame, DialogParent());
        dlg.m_strCaption = title;
        dlg.m_strValue = preset;
        if (dlg.DoModal() != kIdOk)
            return std::nullopt;
        return dlg.m_strValue;
    };
    // Only a completed rename returns true; every other outcome of RenameSecurity is reported to
    // the view as false.
    return RenameSecurity(m_frame.GetDocument(), m_frame, stock, text, newSymbol, prompt) ==
           ERenameResult::Renamed;
}

void CSecurityListCommands::OnDeleteSymbol() {
    // The selection is passed as a function, not as a finished list, so it is read when
    // DeleteSelectedSymbols calls it and not before.
    DeleteSelectedSymbols(m_frame.GetDocument(), m_frame, [this] { return Selected(); });
}

// ---- Clipboard ------------------------------------------------------------------------

std::string CSecurityListCommands::GetSelectionText() const {
    // Copies what the list shows: rows from top to bottom, cells in the current column order,
    // hidden columns left out. The totals row is included when it is selected.
    const CSecurityListModel& model = m_view.GetModel();
    const std::vector<int> ids = model.GetColumnIds();
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (!m_view.selectionModel()->isRowSelected(row, {}))
            continue;
        std::vector<std::string> cells;
        const bool totals = model.GetStock(row) == nullptr;
        // Totals are asked for by column id and come as CP1252 text, while cells are asked for by
        // list position and have to be converted. Mixing up the two numbers would go wrong as soon
        // as the columns are rearranged.
        for (size_t column = 0; column < ids.size(); ++column)
            cells.push_back(totals ? model.GetTotalsText(ids[column])
                                   : ToCp1252(model.GetCellText(row, static_cast<int>(column))));
        rows.push_back(std::move(cells));
    }
    return RowsToClipboardText(rows);
}

void CSecurityListCommands::OnEditCopy() {
    // With nothing selected the clipboard keeps what it held.
    const std::string text = GetSelectionText();
    if (text.empty())
        return;
    QGuiApplication::clipboard()->setText(FromCp1252(text));
}

// The copy has to come first, because deleting takes away the rows it reads.
void CSecurityListCommands::OnEditCut() {
    OnEditCopy();
    OnDeleteSymbol();
}

void CSecurityListCommands::OnEditPaste() {
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    CSecurityListModel& model = m_view.GetModel();
    // The text is brought to CP1252 and CR LF line ends before it is parsed. The callback lets
    // this list's model update the row of a security while the paste is still running, and the
    // result is then summed up in the status bar.
    const CPasteResult result =
        PasteSymbolLines(m_frame.GetDocument(), WithCrLf(ToCp1252(text)),
                         [&model](CStockInfo* stock) { model.UpdateItem(kHintRow, stock); });
    m_frame.SetStatusText(PasteStatusText(result));
}

// ---- Find -----------------------------------------------------------------------------

void CSecurityListCommands::OnEditFind() {
    // The find dialog is not modal, so the command can be chosen again while it is open. The open
    // one is then brought to the front, and no second one is made.
    if (m_pFindDlg) {
        m_pFindDlg->raise();
        m_pFindDlg->activateWindow();
        return;
    }
    auto* dlg = new CFindDlg(FromCp1252(m_strFindText), &m_view);
    m_pFindDlg = dlg;
    connect(dlg, &CFindDlg::findNext, this, [this](const QString& text) {
        // The text is kept here and not only in the dialog, so Find Next goes on working after the
        // dialog is closed and the next dialog starts with it.
        m_strFindText = ToCp1252(text);
        OnEditFindNext();
    });
    dlg->show();
}

void CSecurityListCommands::OnEditFindNext() {
    if (m_strFindText.empty())
        return;
    const CSecurityListModel& model = m_view.GetModel();
    // Each list row gets an entry, the totals row too, with hasSecurity left unset. The entries
    // thus line up with the row numbers, and the index FindNextRow returns can be used as a row
    // directly.
    std::vector<CFindRow> rows;
    rows.reserve(static_cast<size_t>(model.rowCount()));
    for (int row = 0; row < model.rowCount(); ++row) {
        CFindRow r;
        if (const CStockInfo* s = model.GetStock(row)) {
            r.hasSecurity = true;
            r.symbol = s->m_strSymbol;
            r.name = s->m_strName;
        }
        rows.push_back(std::move(r));
    }
    // This is -1 when nothing is selected; FindNextRow gets it as the place the search starts
    // from.
    const int first = FirstSelectedRow();
    const int found = FindNextRow(rows, first, m_strFindText);
    if (found < 0) {
        m_frame.MessageBox(LoadStringId(IDS_SEARCH_NOT_FOUND), kMbOk | kMbIconInformation);
        return;
    }
    QItemSelectionModel* selection = m_view.selectionModel();
    // The old row is deselected before the found one is selected. When the only match is the row
    // already selected, both are the same, and the reverse order would leave it unselected.
    if (first >= 0)
        selection->select(m_view.model()->index(first, 0),
                          QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    const QModelIndex index = m_view.model()->index(found, 0);
    selection->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_view.scrollTo(index);
    m_view.setFocus(Qt::OtherFocusReason);
}

// ---- Selection, updates, alerts, categories ---------------------------------------------------

void CSecurityListCommands::OnSelectAll() {
    m_view.selectAll();
    m_view.setFocus(Qt::OtherFocusReason);
}

void CSecurityListCommands::OnUpdateSelected() {
    // Selected hands out a list of its own, which is copied into the list type the request queue
    // takes. The totals row does not matter here, since only securities are in it.
    const std::vector<CStockInfo*> selected = Selected();
    m_frame.GetDocument().QueueSymbols(StockList(selected.begin(), selected.end()));
}

void CSecurityListCommands::OnClearAlert() {
    for (CStockInfo* stock : Selected())
        m_frame.AcknowledgeAlert(stock);
}

void CSecurityListCommands::OnSymbolCategories() {
    const std::vector<CStockInfo*> selected = Selected();
    if (selected.empty())
        return;
    CSymCategoriesDlg::Run(DialogParent(), m_frame.GetDocument(), selected);
}

// ---- Portfolio entries, value, cash ---------------------------------------------------------

void CSecurityListCommands::EnterPortfolioEntry(
    const std::function<int(CLedgerwickDoc&, CStockInfo&)>& run) {
    // Shared by purchase and sale: takes the first selected security, runs the dialog given and
    // updates the document only when it ends with OK. On cancel the busy mark is taken back and
    // nothing else happens.
    CStockInfo* stock = FirstSelected();
    if (stock == nullptr)
        return;
    CLedgerwickDoc& doc = m_frame.GetDocument();
    CBusyMark busy(doc, stock);
    if (run(doc, *stock) != kIdOk)
        return;
    // The portfolio is rebuilt before the views are told, so that the row and the totals are
    // redrawn from the new figures. The busy mark goes last, when the function returns.
    doc.RebuildPortfolio();
    doc.UpdateAllViews(nullptr, kHintRowAndTotals, stock);
}

void CSecurityListCommands::OnEnterPurchase() {
    EnterPortfolioEntry([this](CLedgerwickDoc& doc, CStockInfo& stock) {
        return CPurchaseDlg::Run(DialogParent(), doc, stock, m_frame);
    });
}

void CSecurityListCommands::OnEnterSale() {
    EnterPortfolioEntry([this](CLedgerwickDoc& doc, CStockInfo& stock) {
        return CSaleDlg::Run(DialogParent(), doc, stock, m_frame);
    });
}

void CSecurityListCommands::OnSetValue() {
    CStockInfo* stock = FirstSelected();
    if (stock == nullptr)
        return;
    CLedgerwickDoc& doc = m_frame.GetDocument();
    CBusyMark busy(doc, stock);
    // The value module marks the document modified and tells every view.
    CSetValueDlg::RunSetValue(DialogParent(), doc, *stock, m_frame);
}

void CSecurityListCommands::OnCashEntry(int id) {
    // The entry goes to the first cash account in the selection, which need not be the first
    // selected row. The command's own menu text becomes the caption of the dialog.
    CStockInfo* account = SelectedCashAccount();
    const int kind = CashEntryKind(id);
    if (account == nullptr || kind == 0)
        return;
    CLedgerwickDoc& doc = m_frame.GetDocument();
    CBusyMark busy(doc, account);
    CSetValueDlg::RunCashEntry(DialogParent(), doc, *account, m_frame, kind,
                               ToCp1252(PlainMenuText(id)));
}

void CSecurityListCommands::OnProperties() {
    const std::vector<CStockInfo*> selected = Selected();
    // Both counts must be one. One security selected together with the totals row gives one
    // security but two rows, and then goes to the general Properties command below.
    if (selected.size() == 1 && m_view.selectionModel()->selectedRows().size() == 1) {
        CStockInfo* stock = selected.front();
        // A busy security is already being edited or updated, so a double click on it opens
        // nothing.
        if (stock->m_bRequestInProgress)
            return;
        // For a single cash account, Properties means entering its value, so the Set Value dialog
        // opens in place of the general one.
        if (stock->IsCashAccount()) {
            OnSetValue();
            return;
        }
    }
    m_frame.Commands().Execute(kCmdProperties);
}

// ---- History download -------------------------------------------------------------------

void CSecurityListCommands::OnGetHistoryData() {
    // Runs in three stages: ask for the range, build the address, then download and merge. The
    // busy mark covers them all and is taken back on each early return.
    CStockInfo* stock = FirstSelected();
    if (stock == nullptr || !m_fnDownload)
        return;
    CLedgerwickDoc& doc = m_frame.GetDocument();
    CBusyMark busy(doc, stock);
    CDateRangeDlg range(m_frame, DialogParent());
    range.m_strCaption = LoadStringId(IDS_DEFINE_HISTORY_RANGE);
    const int64_t now = m_frame.GetTickTime();
    range.m_tStart = now - kHistoryRangeSeconds;
    range.m_tEnd = now;
    if (range.DoModal() != kIdOk)
        return;
    const int days = HistoryDownloadDays(range.m_tStart, range.m_tEnd);
    // A format from the server file takes precedence; the built-in one serves only when that is
    // empty.
    std::string format = m_frame.ServerFileState().m_strHistoryFormat;
    if (format.empty())
        format = CServerFile::DefaultHistoryFormat();
    const std::optional<std::string> address =
        MakeHistoryDownloadAddress(format, stock->m_strSymbol, days);
    // No address could be made from the format, the symbol and the days. The user gets a status
    // message, and no download is started.
    if (!address) {
        m_frame.SetStatusText(LoadStringId(IDS_HISTORY_ADDRESS_REFUSED));
        return;
    }
    const std::optional<std::string> text = m_fnDownload(*address);
    // The download dialog lets other events run, so the security may have been removed by now.
    // This check must stay ahead of the merge, which uses the pointer.
    if (!text || doc.IndexOfSymbol(stock) < 0)
        return;
    // The order matters: text without a single line of the right shape is turned away before the
    // merge sees it. Either failure gives the same status message.
    if (!HasHistoryLine(*text) ||
        !doc.MergeDownloadedHistory(*stock, *text, HistoryDownloadColumns())) {
        m_frame.SetStatusText(FormatStringId(IDS_HISTORY_NOT_MERGED, {stock->m_strSymbol}));
        return;
    }
    doc.UpdateAllViews(&m_view.GetModel(), kHintSelectionChanged, stock);
}

// ---- Sorting ------------------------------------------------------------------------

void CSecurityListCommands::OnSortAscending() {
    // Hands the model the column the profile already sorts by. The command is enabled as soon as
    // there is a profile, so a profile without a sort column, marked by a negative number, has to
    // be caught here.
    const CColumnProfile* profile = m_frame.GetDocument().GetCurrentProfile();
    if (profile == nullptr || profile->m_nSortColumn < 0)
        return;
    m_view.GetModel().SetSortColumn(profile->m_nSortColumn);
}

// Takes a field id and not a list position, so a menu item stays right when the columns are moved.
void CSecurityListCommands::OnSortBy(int fieldId) {
    m_view.GetModel().SetSortColumn(fieldId);
}

void CSecurityListCommands::BuildSortMenu(QMenu* menu) {
    // Runs each time the Sort menu is about to open, so the items follow the columns shown and
    // their order at that moment.
    QList<QAction*> actions = menu->actions();
    // "&Ascending" and the separator stay; the column items are made anew.
    if (actions.size() < 2 || !actions[1]->isSeparator()) {
        QAction* separator = new QAction(menu);
        separator->setSeparator(true);
        // Puts the separator behind the first item. With one item or none there is nothing to
        // insert before, and the null pointer makes the menu append it.
        menu->insertAction(actions.size() > 1 ? actions[1] : nullptr, separator);
        actions = menu->actions();
    }
    // The loop walks a list copied from the menu, so removing an action does not shift the ones
    // still to come. Starting at 2 spares the first item and the separator.
    for (int i = 2; i < actions.size(); ++i) {
        menu->removeAction(actions[i]);
        // Only actions the menu owns are deleted; one that belongs to another object is merely
        // taken out of the menu.
        if (actions[i]->parent() == menu)
            delete actions[i];
    }
    const CColumnProfile* profile = m_frame.GetDocument().GetCurrentProfile();
    const CSecurityListModel& model = m_view.GetModel();
    const std::vector<int> ids = model.GetColumnIds();
    for (size_t column = 0; column < ids.size(); ++column) {
        const int fieldId = ids[column];
        // Each field has a command number, kCmdSortFirst plus its id. A field whose number would
        // pass the end of that range gets no item, as the number could belong to another command.
        if (kCmdSortFirst + fieldId > kCmdSortLast)
            continue;
        const QString caption =
            model.headerData(static_cast<int>(column), Qt::Horizontal).toString();
        auto* action = new QAction(QStringLiteral("by %1").arg(caption), menu);
        action->setData(kCmdSortFirst + fieldId);
        action->setStatusTip(QStringLiteral("Sort the list by this column"));
        action->setCheckable(true);
        action->setChecked(profile != nullptr && profile->m_nSortColumn == fieldId);
        connect(action, &QAction::triggered, this, [this, fieldId] { OnSortBy(fieldId); });
        menu->addAction(action);
    }
}

// ---- Context menu ---------------------------------------------------------------------

CSecurityListCommands::EPopup CSecurityListCommands::ChoosePopup(int selectedRows,
                                                                 int selectedCash) {
    // The menu depends on the number of selected rows and of cash accounts among them. Three rows
    // with one cash account give the cash menu; three rows with two give the general one. The
    // totals row alone also counts as a selection.
    if (selectedRows <= 0)
        return kPopupNothingSelected;
    return selectedCash == 1 ? kPopupCash : kPopupSelected;
}

CSecurityListCommands::EPopup CSecurityListCommands::CurrentPopup() const {
    int cash = 0;
    for (const CStockInfo* stock : Selected())
        cash += stock->IsCashAccount() ? 1 : 0;
    return ChoosePopup(static_cast<int>(m_view.selectionModel()->selectedRows().size()), cash);
}

// The caller owns the menu returned. The actions belong to the command table and are only shown in
// it, so they outlive the menu and keep the same handlers and states as in the main menus.
QMenu* CSecurityListCommands::MakeContextMenu(EPopup popup) const {
    CCommandTable& table = m_frame.Commands();
    auto* menu = new QMenu(&m_view);
    menu->setObjectName(QStringLiteral("securityListMenu%1").arg(static_cast<int>(popup)));
    const auto add = [&table](QMenu* m, std::initializer_list<int> ids) {
        for (int id : ids) {
            if (id == 0)
                m->addSeparator();
            else
                m->addAction(table.Action(id));
        }
        // Refreshes the states once the actions are in, so the menu opens with the current ones.
        table.UpdateMenu(m);
    };
    switch (popup) {
        case kPopupNothingSelected:
            add(menu, {kCmdNewSymbol, 0, kCmdViewProperties});
            break;
        case kPopupCash:
            add(menu, {kCmdNewSymbol, kCmdDeleteSymbol, kCmdRenameSymbol, 0, kCmdEnterDividend,
                       kCmdEnterInterest, kCmdEnterDeposit, kCmdEnterWithdrawal, 0,
                       kCmdCategories});
            break;
        case kPopupSelected: {
            add(menu, {kCmdNewSymbol, kCmdDeleteSymbol, kCmdRenameSymbol, 0, kCmdUpdateSelected,
                       kCmdClearAlert, 0, kCmdEnterPurchase, kCmdEnterSale, 0});
            QMenu* graph = menu->addMenu(QStringLiteral("&Graph"));
            add(graph, {kGraphIntradayId, kGraphEndOfDayId});
            add(menu, {kCmdNews, kCmdCategories, 0, kCmdProperties});
            break;
        }
    }
    return menu;
}

void CSecurityListCommands::ShowContextMenu(const QPoint& global) {
    QMenu* menu = MakeContextMenu(CurrentPopup());
    if (m_fnPopup)
        m_fnPopup(menu, global);
    else
        menu->exec(global);
    // Deleted from the event loop and not at once, so the menu is still valid while events from
    // its closing, or from the chosen command, are being finished.
    menu->deleteLater();
}

bool CSecurityListCommands::eventFilter(QObject* watched, QEvent* event) {
    // Only the pointers taken at the start are compared: the filter also sees the
    // events of the list's own destruction.
    if (watched == m_pHeader || watched == m_pHeaderViewport)
        return event->type() == QEvent::ContextMenu;
    const bool onView = watched == m_pViewWidget || watched == m_pViewport;
    if (!onView)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::ContextMenu: {
            auto* e = static_cast<QContextMenuEvent*>(event);
            // A menu asked for by key has no useful mouse position, so it opens near the top left
            // corner of the list.
            ShowContextMenu(e->reason() == QContextMenuEvent::Keyboard
                                ? m_view.mapToGlobal(QPoint(5, 5))
                                : e->globalPos());
            return true;
        }
        case QEvent::KeyPress: {
            auto* e = static_cast<QKeyEvent*>(event);
            // Shift+F10 is handled as a key press of its own and opens the menu at the same corner
            // as the menu key.
            if (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier) {
                ShowContextMenu(m_view.mapToGlobal(QPoint(5, 5)));
                return true;
            }
            // The list's own copy and select-all keys would bypass the commands.
            if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Cut) ||
                e->matches(QKeySequence::Paste) || e->matches(QKeySequence::SelectAll))
                return true;
            break;
        }
        // Properties is opened from the event loop, after the view has finished with the click; a
        // modal dialog opened here would run inside its mouse handling. Tying the timer to this
        // object drops the call if the list is destroyed first.
        case QEvent::MouseButtonDblClick:
            if (watched == m_pViewport &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                m_view.selectionModel()->selectedRows().size() == 1)
                QTimer::singleShot(0, this, [this] { OnProperties(); });
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

// ---- Installation -----------------------------------------------------------------------

void CSecurityListCommands::Install() {
    CCommandTable& table = m_frame.Commands();
    // The command table keeps these handlers and may outlive the list. The guarded pointer turns
    // null when this object goes, and the handlers then do nothing.
    const QPointer<CSecurityListCommands> self(this);
    CMainFrame* frame = &m_frame;
    // Besides being alive, this view must be the one the frame shows as its securities pane. A
    // handler left over from a replaced list therefore has no effect and reports its command as
    // disabled.
    const auto shown = [self, frame] { return self && frame->SecuritiesPane() == &self->m_view; };
    // Registers a handler and a state function and notes the id for UpdateStates. The helper
    // itself captures by reference, as it is used only within Install; the functions it stores
    // capture by value, because they live on after it.
    const auto bind = [&](int id, std::function<void(CSecurityListCommands&)> run) {
        m_ids.push_back(id);
        table.SetHandler(
            id,
            [self, shown, run] {
                if (shown())
                    run(*self);
            },
            [self, shown, id](CCommandTable::CState& s) {
                s.m_bEnabled = shown() && self->IsEnabled(id);
            });
    };
    bind(kCmdNewSymbol, [](CSecurityListCommands& c) { c.OnNewSymbol(); });
    bind(kCmdDeleteSymbol, [](CSecurityListCommands& c) { c.OnDeleteSymbol(); });
    bind(kCmdRenameSymbol, [](CSecurityListCommands& c) { c.OnRenameSymbol(); });
    bind(kCmdUpdateSelected, [](CSecurityListCommands& c) { c.OnUpdateSelected(); });
    bind(kCmdClearAlert, [](CSecurityListCommands& c) { c.OnClearAlert(); });
    bind(kCmdCategories, [](CSecurityListCommands& c) { c.OnSymbolCategories(); });
    bind(kCmdSelectAll, [](CSecurityListCommands& c) { c.OnSelectAll(); });
    bind(kCmdEnterPurchase, [](CSecurityListCommands& c) { c.OnEnterPurchase(); });
    bind(kCmdEnterSale, [](CSecurityListCommands& c) { c.OnEnterSale(); });
    bind(kCmdSetValue, [](CSecurityListCommands& c) { c.OnSetValue(); });
    for (int id : {kCmdEnterDividend, kCmdEnterInterest, kCmdEnterDeposit, kCmdEnterWithdrawal})
        bind(id, [id](CSecurityListCommands& c) { c.OnCashEntry(id); });
    bind(kCmdEditCopy, [](CSecurityListCommands& c) { c.OnEditCopy(); });
    bind(kCmdEditCut, [](CSecurityListCommands& c) { c.OnEditCut(); });
    bind(kCmdEditPaste, [](CSecurityListCommands& c) { c.OnEditPaste(); });
    bind(kCmdEditFind, [](CSecurityListCommands& c) { c.OnEditFind(); });
    bind(kCmdEditFindNext, [](CSecurityListCommands& c) { c.OnEditFindNext(); });
    bind(kCmdHistoryData, [](CSecurityListCommands& c) { c.OnGetHistoryData(); });
    // Set up without bind because its state function also has to set the check mark.
    table.SetHandler(
        kCmdSortAscending,
        [self, shown] {
            if (shown())
                self->OnSortAscending();
        },
        [self, shown](CCommandTable::CState& s) {
            s.m_bEnabled = shown() && self->IsEnabled(kCmdSortAscending);
            // The state is enabled only if the list is alive and shown, so testing that first
            // keeps a dead pointer from being used for the check mark.
            s.m_nChecked = s.m_bEnabled && self->m_view.GetModel().IsSortAscending() ? 1 : 0;
        });

    // This command did not go through bind, so its id is added by hand; otherwise UpdateStates
    // would pass over it.
    m_ids.push_back(kCmdSortAscending);

    // Update All, Clear All Alerts and Lookup act on the document whichever pane shows:
    // the tray menu and the network bar offer them too.
    table.SetHandler(
        kCmdUpdateAll,
        [frame] {
            CLedgerwickDoc& doc = frame->GetDocument();
            // A setting decides whether only the current category or the whole document is queued.
            // The category's list is passed on as a copy.
            if (frame->GetSettings().m_nUpdateCurrentCategory) {
                if (const StockList* listed = doc.GetCategorySymbols(doc.GetCurrentCategory()))
                    doc.QueueSymbols(StockList(*listed));
            } else {
                doc.QueueAllSymbols();
            }
        },
        [frame](CCommandTable::CState& s) {
            const CLedgerwickDoc& doc = frame->GetDocument();
            s.m_bEnabled = doc.GetCategorySymbolCount(doc.GetCurrentCategory()) > 0;
        });
    table.SetHandler(
        kCmdClearAllAlerts,
        [frame] {
            CLedgerwickDoc& doc = frame->GetDocument();
            if (const StockList* listed = doc.GetCategorySymbols(doc.GetCurrentCategory())) {
                // Works on a copy, so the loop is not disturbed if acknowledging an alert changes
                // the category's own list.
                const StockList copy = *listed;
                for (CStockInfo* stock : copy)
                    frame->AcknowledgeAlert(stock);
            }
        },
        [frame](CCommandTable::CState& s) { s.m_bEnabled = frame->GetPendingAlerts() > 0; });
    table.SetHandler(kCmdLookup, [frame] {
        CSymbolLookupDlg dlg(*frame, frame->GetDocument(), frame->GetNetworkState(), frame);
        dlg.exec();
    });

    // Shortcuts of disabled actions do nothing: the states follow the selection and
    // the clipboard at once, not only when a menu opens.
    connect(m_view.selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CSecurityListCommands::UpdateStates);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &CSecurityListCommands::UpdateStates);

    // The Sort popup of the View menu is filled each time it opens. The window makes
    // its menus after its pane, so the popup may come later.
    if (!HookSortMenu())
        QTimer::singleShot(0, this, [this] { HookSortMenu(); });
    // Sets the states once at the start; from here on the two connections above keep them up to
    // date.
    table.UpdateAll();
}

bool CSecurityListCommands::HookSortMenu() {
    // Finds the Sort menu by the action it holds, not by name or place. Install calls this a
    // second time only when the first try found nothing, so a menu is not connected twice and its
    // items are not built twice per opening.
    QAction* ascending = m_frame.Commands().Action(kCmdSortAscending);
    bool found = false;
    for (QMenu* menu : m_frame.findChildren<QMenu*>()) {
        if (!menu->actions().contains(ascending))
            continue;
        found = true;
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { BuildSortMenu(menu); });
    }
    return found;
}

// Refreshes only the ids noted during Install. Update All, Clear All Alerts and Lookup are not
// among them, since they do not depend on this list's selection.
void CSecurityListCommands::UpdateStates() {
    CCommandTable& table = m_frame.Commands();
    for (int id : m_ids)
        table.Update(id);
}

// The object returned belongs to the view and is deleted with it; the caller must not delete it.
CSecurityListCommands* InstallSecurityListCommands(CMainFrame& frame, CBaseReportView& view) {
    auto* commands = new CSecurityListCommands(frame, view);
    commands->Install();
    return commands;
}
