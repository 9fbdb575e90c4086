/*
 * Shows the document's securities as a table and links three parts: the model with rows, columns
 * and sorting, the header with the widths on screen, and the document that is told of changes.
 * Widths are copied from header to model before the columns change and back afterwards. An
 * in-place edit marks its security busy and holds sorting back; each way out of the edit must undo
 * both. Accepted text is written to the security, with renames going through a callback or the
 * document.
 */
#include "listviews/base_report_view.h"

#include <QGuiApplication>
#include <QItemSelectionModel>

#include "document/ledgerwick_doc.h"
#include "document/parse_helpers.h"
#include "document/stock_fields.h"
#include "document/string_table.h"
#include "listviews/header_ctrl_ex.h"
#include "platform/qt/cp1252.h"

CBaseReportView::CBaseReportView(CLedgerwickDoc& doc, IListHost* host, QWidget* parent)
    : CListViewEx(parent),
      m_doc(doc),
      m_pHost(host),
      m_pModel(std::make_unique<CSecurityListModel>(doc, host)),
      m_pHeader(new CHeaderCtrlEx(this)) {
    setObjectName(QStringLiteral("securityList"));
    setHorizontalHeader(m_pHeader);
    setModel(m_pModel.get());
    SetIcons(&m_icons);
    SetShowSelectionAlways(true);
    // A moved column is reported through this callback, while clicks and resizes arrive as
    // signals.
    m_pHeader->SetDragCallback([this](int from, int to) { OnColumnMoved(from, to); });
    connect(m_pHeader, &CHeaderCtrlEx::columnClicked, this, [this](int column) {
        SyncWidthsFromHeader();
        m_pModel->SetSortColumn(m_pModel->GetColumnSubItem(column));
    });
    connect(m_pHeader, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // Resizing from ApplyColumnWidths raises this signal too; without the flag, merely showing
        // the stored widths would mark the document as modified.
        if (m_bApplyingWidths)
            return;
        m_pModel->SetColumnWidth(column, width);
        m_pModel->SaveWidths();
        m_doc.SetModifiedFlag();
    });
    connect(m_pModel.get(), &CSecurityListModel::sortIndicatorChanged, this,
            [this](int column, bool ascending) { m_pHeader->SetSortColumn(column, ascending); });
    // New columns need their widths, display settings and sort arrow set again from the model.
    connect(m_pModel.get(), &CSecurityListModel::columnsRebuilt, this, [this] {
        LoadStateIcons();
        ApplyColumnWidths();
        ApplySettings();
        m_pHeader->SetSortColumn(m_pModel->GetSortListColumn(), m_pModel->IsSortAscending());
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { TellSelection(); });
    // A rebuild of every row shows the wait cursor.
    connect(m_pModel.get(), &QAbstractItemModel::modelAboutToBeReset, this,
            [] { QGuiApplication::setOverrideCursor(Qt::WaitCursor); });
    connect(m_pModel.get(), &QAbstractItemModel::modelReset, this,
            [] { QGuiApplication::restoreOverrideCursor(); });
}

// The widths on screen are handed to the model and saved while header and model both still exist.
CBaseReportView::~CBaseReportView() {
    SyncWidthsFromHeader();
    m_pModel->SaveWidths();
    // Helpers living beside the list (its commands) may watch its events; from here
    // on the list is only partly there, so they hear nothing more of it.
    QWidget* watched[] = {this, viewport(), m_pHeader, m_pHeader->viewport()};
    for (QObject* child : children()) {
        for (QWidget* w : watched)
            w->removeEventFilter(child);
    }
}

// Icons and settings are in place before the rows are built. The rows are then sorted only if the
// profile names a sort column; -1 means none.
void CBaseReportView::OnInitialUpdate() {
    LoadStateIcons();
    ApplySettings();
    m_pModel->OnUpdate(nullptr, kHintRebuildAll, {});
    const CColumnProfile* profile = m_doc.GetCurrentProfile();
    if (profile != nullptr && profile->m_nSortColumn != -1)
        m_pModel->SortItems();
}

void CBaseReportView::ApplySettings() {
    const CSettings& s = m_doc.GetFrame().GetSettings();
    SetFullRowSel(s.m_nViewFullRow != 0);
    // The setting holds two choices: 0 is no grid, 1 a grid with the second argument false, 2 a
    // grid with it true.
    SetGridLines(s.m_nViewGrid != 0, s.m_nViewGrid != 0 && s.m_nViewGrid - 1 != 0);
    SetTitleTips(s.m_nViewDataTips != 0);
}

void CBaseReportView::LoadStateIcons() {
    m_icons.Load(m_doc.GetFrame().GetSettings().m_nViewColorIcons != 0);
    viewport()->update();
}

void CBaseReportView::RebuildColumns() {
    // The handler of columnsRebuilt sizes the header from the model, so widths not yet copied to
    // the model would be lost.
    SyncWidthsFromHeader();
    m_pModel->RebuildColumns();
}

void CBaseReportView::ApplyColumnWidths() {
    m_bApplyingWidths = true;
    for (int i = 0; i < m_pModel->GetColumnCount(); ++i)
        m_pHeader->resizeSection(i, m_pModel->GetColumnWidth(i));
    m_bApplyingWidths = false;
}

void CBaseReportView::SyncWidthsFromHeader() {
    // Stops at the smaller of the two counts, since header and model may briefly disagree about
    // the columns.
    for (int i = 0; i < m_pModel->GetColumnCount() && i < m_pHeader->count(); ++i)
        m_pModel->SetColumnWidth(i, m_pHeader->sectionSize(i));
}

void CBaseReportView::OnColumnMoved(int from, int to) {
    // The model gets the current widths before it reorders its columns; they are applied again
    // only if it accepts the move.
    SyncWidthsFromHeader();
    if (m_pModel->OnColumnMoved(from, to))
        ApplyColumnWidths();
    viewport()->update();
}

// The result follows the row order on screen, not the order of selection. Rows without a security,
// such as the totals row, are left out.
std::vector<CStockInfo*> CBaseReportView::GetSelectedStocks() const {
    std::vector<CStockInfo*> out;
    for (int row = 0; row < m_pModel->rowCount(); ++row) {
        CStockInfo* s = m_pModel->GetStock(row);
        if (s && selectionModel()->isRowSelected(row, {}))
            out.push_back(s);
    }
    return out;
}

void CBaseReportView::TellSelection() {
    const QModelIndexList rows = selectionModel()->selectedRows();
    // With no row or several rows selected there is no single security to announce, so the other
    // views keep what they show.
    if (rows.size() != 1)
        return;
    if (CStockInfo* s = m_pModel->GetStock(rows.front().row()))
        m_doc.UpdateAllViews(m_pModel.get(), kHintSelectionChanged, s);
}

void CBaseReportView::focusInEvent(QFocusEvent* event) {
    CListViewEx::focusInEvent(event);
    if (m_pHost)
        m_pHost->SelectComboCategory(m_doc.GetCurrentCategory());
}

CStockInfo* CBaseReportView::GetItemData(int row) const {
    return m_pModel->GetStock(row);
}

// ---- In-place editing ---------------------------------------------------------------

void CBaseReportView::StartLabelEdit(int row, bool newSymbol) {
    // Set before the edit begins, because OnBeginLabelEdit reads it to force column 0.
    m_bNewSymbolEdit = newSymbol;
    OnBeginLabelEdit(row, 0);
}

void CBaseReportView::OnBeginLabelEdit(int row, int column) {
    CStockInfo* stock = m_pModel->GetStock(row);
    // The totals row and a busy security are not edited.
    if (stock == nullptr || stock->m_bRequestInProgress)
        return;
    // From here until the edit ends the rows must not move under the editor, and the busy mark
    // keeps a second edit off this security.
    m_pModel->SetSortingAllowed(false);
    stock->m_bRequestInProgress = true;
    m_doc.UpdateAllViews(nullptr, kHintIcon, stock);
    // A new symbol or a requested column 0 edits the symbol, a request above 0 edits that column,
    // and -1 keeps the column passed in.
    if (m_bNewSymbolEdit || m_nColumnToEdit == 0)
        column = 0;
    else if (m_nColumnToEdit > 0)
        column = m_nColumnToEdit;
    m_bLabelEdit = column <= 0;
    QWidget* editor = nullptr;
    if (m_bLabelEdit) {
        editor = EditSubLabel(row, 0);
    } else {
        switch (m_pModel->GetColumnSubItem(column)) {
            case kFieldPrice:
            case kFieldName:
                editor = EditSubLabel(row, column);
                break;
            case kFieldType: {
                QStringList types;
                for (int type = kTypeStock; type <= kTypeFuture; ++type)
                    types << QString::fromLatin1(GetSecurityTypeName(type));
                // The list begins with the first type, so type 1 preselects entry 0.
                editor = ShowInPlaceList(row, column, types, stock->GetType() - 1);
                break;
            }
            default:
                break;
        }
    }
    // Without an editor no end of edit would follow, so the marks set above are taken back at
    // once.
    if (editor == nullptr)
        EndEditOf(stock);
}

void CBaseReportView::OnEndLabelEdit(const CLabelEdit& result) {
    CStockInfo* stock = result.data;
    if (stock == nullptr)
        return;
    // A cancelled edit skips the change but still goes through EndEditOf. A refused text does the
    // same, as the result is not looked at.
    if (!result.IsCancelled())
        ApplyLabelEdit(*stock, m_bLabelEdit ? kFieldSymbol : result.subItem, result.text);
    EndEditOf(stock);
}

void CBaseReportView::OnEditAbandoned(const CStockInfo* data) {
    // The rows are being rebuilt: no hints now, only the marks of the edit undone. The
    // security is touched only while the document still holds it.
    m_pModel->SetSortingAllowed(true);
    // The pointer serves only as a search key here, as the security may already be gone; the mark
    // is cleared through the document's own pointer.
    const int index = m_doc.IndexOfSymbol(data);
    if (index >= 0)
        m_doc.GetSymbol(index)->m_bRequestInProgress = false;
    m_nColumnToEdit = -1;
    m_bNewSymbolEdit = false;
    m_bLabelEdit = false;
}

void CBaseReportView::EndEditOf(CStockInfo* stock) {
    // Read while sorting is still held back, to learn whether a sort was put off during the edit.
    const bool pending = m_pModel->IsResortPending();
    m_pModel->SetSortingAllowed(true);
    stock->m_bRequestInProgress = false;
    m_doc.UpdateAllViews(nullptr, kHintRow, stock);
    const CColumnProfile* profile = m_doc.GetCurrentProfile();
    // A list sorted by symbol is sorted again even without a pending sort, as the edit may have
    // changed the symbol.
    if (pending || (profile != nullptr && profile->m_nSortColumn == kFieldSymbol))
        m_doc.UpdateAllViews(nullptr, kHintResort);
    m_nColumnToEdit = -1;
    m_bNewSymbolEdit = false;
    m_bLabelEdit = false;
}

// Returns true only if the change was made. A text that is not a number, an unchanged symbol, a
// declined or failed rename and a field that cannot be edited give false.
bool CBaseReportView::ApplyLabelEdit(CStockInfo& stock, int fieldId, const QString& text) {
    const std::string bytes = ToCp1252(text);
    switch (fieldId) {
        case kFieldPrice: {
            // Parsed into a local first, so a bad number leaves the old price untouched.
            double price = 0;
            if (!ParseNumber(bytes, 0, price, true))
                return false;
            stock.m_dPrice = price;
            // A cash account keeps its amount as one share at that price: entering 2500 sets the
            // first lot to price 2500 and 1 share. An account without lots gets one first.
            if (stock.IsCashAccount()) {
                if (stock.m_purchases.empty())
                    stock.m_purchases.push_back(std::make_unique<CPurchaseRecord>());
                stock.m_purchases.front()->m_dPrice = price;
                stock.m_purchases.front()->m_dShares = 1;
            }
            m_doc.SetModifiedFlag();
            return true;
        }
        case kFieldName:
            stock.m_strName = bytes;
            m_doc.SetModifiedFlag();
            return true;
        case kFieldType:
            stock.m_nExplicitType = FindSecurityType(bytes);
            m_doc.SetModifiedFlag();
            return true;
        case kFieldSymbol: {
            if (bytes == stock.m_strSymbol)
                return false;
            if (m_fnRenameSymbol) {
                // The renamer asks its questions and renames through the document,
                // which refuses a busy security.
                stock.m_bRequestInProgress = false;
                const bool renamed = m_fnRenameSymbol(stock, bytes, m_bNewSymbolEdit);
                // Set again because the edit is still open; EndEditOf lifts the mark for good.
                stock.m_bRequestInProgress = true;
                return renamed;
            }
            // Naming a new security is not a rename to the user, so the question is left out then,
            // as it is when the setting is off.
            const bool ask =
                !m_bNewSymbolEdit && m_doc.GetFrame().GetSettings().m_nConfirmSymRename != 0;
            if (ask && m_doc.GetFrame().MessageBox(LoadStringId(IDS_CONFIRM_RENAME),
                                                   kMbYesNo | kMbIconQuestion) != kIdYes)
                return false;
            // RenameSymbol tells the views itself; the busy mark is lifted afterwards.
            stock.m_bRequestInProgress = false;
            const bool renamed = m_doc.RenameSymbol(&stock, bytes);
            stock.m_bRequestInProgress = true;
            // Failed reads and the unknown mark were gathered under the old symbol, so the new one
            // starts without them.
            if (renamed) {
                stock.m_nFailedReads = 0;
                stock.m_bUnknown = false;
            }
            return renamed;
        }
        default:
            return false;
    }
}
