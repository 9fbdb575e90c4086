/*
 * Shows the transaction model in a table and turns header, mouse, key and menu input into calls on
 * the model or the entry dialogs. The model keeps the columns, their widths and the sort state,
 * while the header shows them, so widths are copied between the two around a move, a rebuild and
 * the closing of the list. OnInitialUpdate must run once after construction, as the constructor
 * only wires the signals and loads neither columns nor rows. Entry commands start from the single
 * selected transaction, and editing may stand in temporary copies for a security or lot that the
 * document lacks.
 */
#include "listviews/transaction_view.h"

#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

#include "dialogs/purchase_dlg.h"
#include "dialogs/sale_dlg.h"
#include "document/ledgerwick_doc.h"
#include "document/purchase_record.h"
#include "document/string_table.h"
#include "listviews/header_ctrl_ex.h"
#include "viewlogic/command_ids.h"
#include "viewlogic/list_geometry.h"

namespace {

// The widest text a column of the journal usually shows, for the width of a column
// the profile gains: the table's widths suit a smaller font than most desktops use.
const char* SampleText(int id) {
    switch (id) {
        case kTransColDate:
            return "00/00/00";
        case kTransColSymbol:
            return "MMMMM";
        case kTransColType:
            return "Withdraw";
        case kTransColShares:
        case kTransColBasis:
        case kTransColPrice:
            return "0,000.0000";
        case kTransColCommission:
            return "000.00";
        case kTransColGain:
        case kTransColGainPercent:
            return "-00,000.00";
        default:
            return "";
    }
}

// Used when the constructor is given no entries. Both calls pass straight through to the dialog's
// Run, adding the document's frame, and return its result, which EnterEntry compares with kIdOk.
class CDialogEntries : public ITransactionEntries {
public:
    int Purchase(QWidget* parent, CLedgerwickDoc& doc, CStockInfo& stock, CPurchaseRecord* lot,
                 CTransaction* transaction, bool edit) override {
        return CPurchaseDlg::Run(parent, doc, stock, doc.GetFrame(), lot, transaction, edit);
    }
    int Sale(QWidget* parent, CLedgerwickDoc& doc, CStockInfo& stock, CPurchaseRecord* lot,
             CTransaction* transaction, bool edit) override {
        return CSaleDlg::Run(parent, doc, stock, doc.GetFrame(), lot, transaction, edit);
    }
};

constexpr int kSortItemsKept = 2;  // "Ascending" and the separator under it

}  // namespace

// m_pEntries reads m_pOwnEntries, so the latter must stay declared first in the class. Entries
// passed by the caller are not owned and must outlive the view.
CTransactionView::CTransactionView(CLedgerwickDoc& doc, ITransactionEntries* entries,
                                   QWidget* parent)
    : CListViewEx(parent),
      m_doc(doc),
      m_pOwnEntries(entries ? nullptr : std::make_unique<CDialogEntries>()),
      m_pEntries(entries ? entries : m_pOwnEntries.get()),
      m_pModel(std::make_unique<CTransactionListModel>(doc)),
      m_pHeader(new CHeaderCtrlEx(this)) {
    setObjectName(QStringLiteral("transactionList"));
    setAccessibleName(QStringLiteral("Transactions"));
    setHorizontalHeader(m_pHeader);
    setModel(m_pModel.get());
    // No row icons; the selection shows only while the list has the focus.
    SetIcons(nullptr);
    SetShowSelectionAlways(false);
    // A right click on the header opens nothing.
    m_pHeader->setContextMenuPolicy(Qt::PreventContextMenu);
    // Must be set before OnInitialUpdate selects the profile, because the merge of the default
    // columns asks it for widths. The widest candidate wins: a table width of 60, a sample of 72
    // and a heading of 65 give 72.
    m_pModel->SetWidthFitter([this](int id, const QString& caption, int width) {
        const int text =
            fontMetrics().horizontalAdvance(QString::fromLatin1(SampleText(id))) + kCellMargin;
        // The heading with room for the sort arrow.
        const int heading = m_pHeader->fontMetrics().horizontalAdvance(caption) + 2 * kCellMargin;
        return std::max({width, text, heading});
    });
    m_pHeader->SetDragCallback([this](int from, int to) { OnColumnMoved(from, to); });
    // The header reports a list position but the model sorts by column id, hence the translation
    // through GetColumnSubItem.
    connect(m_pHeader, &CHeaderCtrlEx::columnClicked, this, [this](int column) {
        SyncWidthsFromHeader();
        m_pModel->SetSortColumn(m_pModel->GetColumnSubItem(column));
    });
    // A width the user sets stays with the list until it closes or the column
    // settings open; only then does it go into the profile.
    connect(m_pHeader, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // resizeSection in ApplyColumnWidths raises this signal too; the flag keeps those resizes
        // from being written back as if the user had made them.
        if (!m_bApplyingWidths)
            m_pModel->SetColumnWidth(column, width);
    });
    connect(m_pModel.get(), &CTransactionListModel::sortIndicatorChanged, this,
            [this](int column, bool ascending) { m_pHeader->SetSortColumn(column, ascending); });
    // New columns leave the header with neither their widths nor the arrow, so both are set again
    // from the model.
    connect(m_pModel.get(), &CTransactionListModel::columnsRebuilt, this, [this] {
        ApplyColumnWidths();
        m_pHeader->SetSortColumn(m_pModel->GetSortListColumn(), m_pModel->IsSortAscending());
    });
}

// Widths go from the header to the model and then to the profile. This has to happen in the
// destructor body, while model and header still exist, and it needs the document to be alive.
CTransactionView::~CTransactionView() {
    SyncWidthsFromHeader();
    m_pModel->SaveWidths();
}

// The columns come first, since the rows' cells are formatted for them. The rebuild hint is handed
// to this model directly instead of through the document, so it is not a broadcast to the other
// views.
void CTransactionView::OnInitialUpdate() {
    ApplySettings();
    m_pModel->SelectColumnProfile();
    m_pModel->OnUpdate(nullptr, kHintRebuildAll, {});
    ApplyColumnWidths();
    m_pHeader->SetSortColumn(m_pModel->GetSortListColumn(), m_pModel->IsSortAscending());
}

void CTransactionView::ApplySettings() {
    const CSettings& s = m_doc.GetFrame().GetSettings();
    SetFullRowSel(s.m_nViewFullRow != 0);
    // The second argument is true for grid values other than 0 and 1: 0 gives no grid, 1 gives
    // (true, false) and 2 gives (true, true).
    SetGridLines(s.m_nViewGrid != 0, s.m_nViewGrid != 0 && s.m_nViewGrid - 1 != 0);
    SetTitleTips(s.m_nViewDataTips != 0);
}

// The widths must reach the profile before the model rebuilds from it, or sizes the user has
// dragged since the last save would be lost.
void CTransactionView::RebuildColumns() {
    SyncWidthsFromHeader();
    m_pModel->SaveWidths();
    m_pModel->RebuildColumns();
}

void CTransactionView::ApplyColumnWidths() {
    m_bApplyingWidths = true;
    // Bounded by both counts, so a header whose section count differs from the model's column
    // count is never indexed past its end.
    for (int i = 0; i < m_pModel->GetColumnCount() && i < m_pHeader->count(); ++i)
        m_pHeader->resizeSection(i, m_pModel->GetColumnWidth(i));
    m_bApplyingWidths = false;
}

void CTransactionView::SyncWidthsFromHeader() {
    for (int i = 0; i < m_pModel->GetColumnCount() && i < m_pHeader->count(); ++i)
        m_pModel->SetColumnWidth(i, m_pHeader->sectionSize(i));
}

void CTransactionView::OnColumnMoved(int from, int to) {
    // Widths are read while positions still match the old order, so the model can move each one
    // with its column; afterwards the sections are resized to the new order.
    SyncWidthsFromHeader();
    if (m_pModel->OnColumnMoved(from, to))
        ApplyColumnWidths();
    viewport()->update();
}

// ---- Selection --------------------------------------------------------------------------

std::vector<CTransaction*> CTransactionView::GetSelectedTransactions() const {
    std::vector<CTransaction*> out;
    for (int row = 0; row < m_pModel->rowCount(); ++row) {
        CTransaction* t = m_pModel->GetTransaction(row);
        if (t && selectionModel()->isRowSelected(row, {}))
            out.push_back(t);
    }
    return out;
}

CTransaction* CTransactionView::GetSelectedTransaction() const {
    // The totals row counts as a selected row here, so a transaction selected together with it
    // makes two rows and gives null.
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.size() != 1)
        return nullptr;
    CTransaction* t = m_pModel->GetTransaction(rows.front().row());
    // Only a transaction the document still holds is handed on.
    return t && m_doc.IndexOfTransaction(t) >= 0 ? t : nullptr;
}

CStockInfo* CTransactionView::GetSelectedSecurity() const {
    const CTransaction* t = GetSelectedTransaction();
    if (t == nullptr)
        return nullptr;
    return m_doc.GetSymbol(m_doc.FindSymbol(t->m_strSymbol));
}

// ---- Commands -----------------------------------------------------------------------------

void CTransactionView::OnEnterPurchase() {
    EnterEntry(false);
}

void CTransactionView::OnEnterSale() {
    EnterEntry(true);
}

// Null lot and transaction with edit false ask for a new entry. After OK the portfolio is rebuilt
// before the views are told, so that they read the recomputed figures; any other result leaves
// both alone.
void CTransactionView::EnterEntry(bool sale) {
    CStockInfo* stock = GetSelectedSecurity();
    if (stock == nullptr)
        return;
    const int result = sale ? m_pEntries->Sale(this, m_doc, *stock, nullptr, nullptr, false)
                            : m_pEntries->Purchase(this, m_doc, *stock, nullptr, nullptr, false);
    if (result != kIdOk)
        return;
    m_doc.RebuildPortfolio();
    m_doc.UpdateAllViews(nullptr, kHintRowAndTotals, stock);
}

void CTransactionView::OnDeleteTransactions() {
    const std::vector<CTransaction*> selected = GetSelectedTransactions();
    if (selected.empty())
        return;
    if (m_doc.GetFrame().MessageBox(LoadStringId(IDS_CONFIRM_DELETE_TRANSACTIONS),
                                    kMbYesNo | kMbIconQuestion) != kIdYes)
        return;
    // The document decides on each removal and the model drops the rows of those removed, so no
    // refresh is needed here.
    m_pModel->DeleteTransactions(selected);
}

// Finds the security and lot the dialog needs, or builds work copies that live only until this
// method returns. The dialog's result is not used, unlike in EnterEntry.
void CTransactionView::EditTransaction(int row) {
    CTransaction* t = m_pModel->GetTransaction(row);
    // The pointer is looked up in the document before its fields are read, because a row may still
    // hold one that the document has dropped.
    if (t == nullptr || m_doc.IndexOfTransaction(t) < 0)
        return;
    if (t->m_nKind != kTransBuy && t->m_nKind != kTransSell)
        return;
    // 1. The security, or a work copy that stands in for one the document lacks.
    std::unique_ptr<CStockInfo> tempStock;
    CStockInfo* stock = m_doc.GetSymbol(m_doc.FindSymbol(t->m_strSymbol));
    if (stock == nullptr) {
        tempStock = std::make_unique<CStockInfo>(t->m_strSymbol);
        tempStock->m_dPrice = t->m_dBasis;
        stock = tempStock.get();
    }
    // 2. The lot of the same entry stamp, or a work copy of the transaction's.
    std::unique_ptr<CPurchaseRecord> tempLot;
    CPurchaseRecord* lot = nullptr;
    // The entry stamp links a transaction to its lot; if several lots share a stamp, the first is
    // taken.
    for (const auto& held : stock->m_purchases) {
        if (held->m_tEntry == t->m_tEntry) {
            lot = held.get();
            break;
        }
    }
    if (lot == nullptr) {
        tempLot = std::make_unique<CPurchaseRecord>();
        tempLot->m_dShares = t->m_dShares;
        tempLot->m_tDate = t->m_tDate;
        tempLot->m_dCommission = t->m_dCommission;
        // The stamp too, so an edit keeps the transaction's own.
        tempLot->m_tEntry = t->m_tEntry;
        lot = tempLot.get();
    }
    // 3. A purchase edits the lot at the price paid; a sale is edited against its
    // basis, which the dialog reads from the lot's price.
    if (t->m_nKind == kTransBuy) {
        lot->m_dPrice = t->m_dPrice;
        m_pEntries->Purchase(this, m_doc, *stock, lot, t, true);
    } else {
        // A lot of the document only lends its price for the basis: it keeps its own.
        const double price = lot->m_dPrice;
        lot->m_dPrice = t->m_dBasis;
        m_pEntries->Sale(this, m_doc, *stock, lot, t, true);
        // With a held lot priced 12.50 and a sale basis of 10.00, the dialog sees 10.00 and the
        // lot then gets 12.50 back. A work copy is discarded, so it needs no restoring.
        if (tempLot == nullptr)
            lot->m_dPrice = price;
    }
    // 4. The work copies go; the dialogs told the document and the views.
}

void CTransactionView::BuildSortMenu(QMenu* popup) {
    if (popup == nullptr)
        return;
    // actions() returns a copy of the list, so removing entries inside the loop does not shift the
    // indexes.
    QList<QAction*> actions = popup->actions();
    for (int i = kSortItemsKept; i < actions.size(); ++i) {
        popup->removeAction(actions[i]);
        // removeAction only detaches an action. Those the popup owns, such as the ones addAction
        // made below, are deleted as well; actions owned elsewhere survive.
        if (actions[i]->parent() == popup)
            delete actions[i];
    }
    if (popup->actions().size() < kSortItemsKept)
        popup->addSeparator();
    const int sortId = m_pModel->GetSortColumnId();
    for (int c = 0; c < m_pModel->GetColumnCount(); ++c) {
        const int id = m_pModel->GetColumnSubItem(c);
        QAction* a = popup->addAction(QStringLiteral("by %1").arg(m_pModel->GetColumnCaption(c)));
        a->setData(kCmdSortFirst + id);
        a->setCheckable(true);
        a->setChecked(id == sortId);
        // Captures the column id and not the position, so the choice stays right if columns move.
        // Choosing the checked column reverses the direction.
        connect(a, &QAction::triggered, this, [this, id] { SetSortColumn(id); });
    }
}

// ---- Mouse and keys -----------------------------------------------------------------------

void CTransactionView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The pointer only has to be over some cell; the row edited is the selected one, and only if
    // it is the sole selection.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && selectionModel()->selectedRows().size() == 1)
        EditTransaction(selectionModel()->selectedRows().front().row());
    event->accept();
}

void CTransactionView::keyPressEvent(QKeyEvent* event) {
    // Shift+F10 opens the context menu from the keyboard, as the Menu key does.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // The keyboard reason makes contextMenuEvent place the menu at the current cell; the point
        // (5, 5) serves only when there is no current cell.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(5, 5),
                               mapToGlobal(QPoint(5, 5)));
        contextMenuEvent(&menu);
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        if (selectionModel()->selectedRows().size() == 1)
            EditTransaction(selectionModel()->selectedRows().front().row());
        // Accepted even when no row or several rows are selected, so plain Return never reaches
        // the base class.
        event->accept();
        return;
    }
    CListViewEx::keyPressEvent(event);
}

void CTransactionView::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_fnMenu)
        return;
    // The factory runs at each opening, which lets it refresh the actions' enabled states first; a
    // null menu shows nothing.
    if (QMenu* menu = m_fnMenu()) {
        QPoint at = event->globalPos();
        if (event->reason() != QContextMenuEvent::Mouse && currentIndex().isValid())
            at = viewport()->mapToGlobal(visualRect(currentIndex()).center());
        // visualRect is in viewport coordinates, so the cell's centre was mapped through the
        // viewport and not through the view, whose origin includes the headers.
        menu->exec(at);
    }
    event->accept();
}
