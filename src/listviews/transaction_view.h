// The transaction list of the main window: one row per transaction of the portfolio
// journal in the columns of the "TransactionView" profile, the totals row of the
// realised gains, sorting by a heading click with the sort arrow, columns moved by
// dragging any heading, and the entry dialogs: a double click (or Return) edits the
// transaction in the Purchase or Sale dialog, the commands enter a new purchase or
// sale of its security and delete transactions. Labels are never edited in place.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "listviews/list_view_ex.h"
#include "listviews/transaction_list_model.h"

class CHeaderCtrlEx;
class CLedgerwickDoc;
class CPurchaseRecord;
class CStockInfo;
class QMenu;

// Opens the entry dialogs; tests answer in place of the modal windows.
class ITransactionEntries {
public:
    virtual ~ITransactionEntries() = default;
    // kIdOk when the entry was recorded. `lot` and `transaction` may be null (a new
    // entry); `edit` asks for the edit form of the dialog.
    virtual int Purchase(QWidget* parent, CLedgerwickDoc& doc, CStockInfo& stock,
                         CPurchaseRecord* lot, CTransaction* transaction, bool edit) = 0;
    virtual int Sale(QWidget* parent, CLedgerwickDoc& doc, CStockInfo& stock, CPurchaseRecord* lot,
                     CTransaction* transaction, bool edit) = 0;
};

class CTransactionView : public CListViewEx {
    Q_OBJECT

public:
    // `entries` null: the Purchase and Sale dialogs.
    explicit CTransactionView(CLedgerwickDoc& doc, ITransactionEntries* entries = nullptr,
                              QWidget* parent = nullptr);
    ~CTransactionView() override;

    // Display settings, the profile and its columns, every row, then the sort.
    void OnInitialUpdate();
    // "view_fullrow", "view_grid" and "view_datatips" again.
    void ApplySettings();
    // After the column settings changed the profile.
    void RebuildColumns();

    CTransactionListModel& GetModel() { return *m_pModel; }
    CHeaderCtrlEx& GetHeader() const { return *m_pHeader; }

    // The selected rows' transactions (the totals row left out), in list order.
    std::vector<CTransaction*> GetSelectedTransactions() const;
    // The one selected transaction; null unless exactly one row holding one is selected.
    CTransaction* GetSelectedTransaction() const;
    // The document's security named by the selected transaction; null when none.
    CStockInfo* GetSelectedSecurity() const;

    // ---- Commands ----
    bool CanEnterEntry() const { return GetSelectedSecurity() != nullptr; }
    void OnEnterPurchase();
    void OnEnterSale();
    bool CanDelete() const { return !GetSelectedTransactions().empty(); }
    // Asks first; deletes the selected transactions the document removes.
    void OnDeleteTransactions();
    // Edits the transaction of the row in its entry dialog (Buy and Sell only).
    void EditTransaction(int row);
    // Sort popup: the first two items kept, then "by <caption>" per shown column with
    // the id 33000 plus the column id, the sort column checked.
    void BuildSortMenu(QMenu* popup);
    void SetSortColumn(int columnId) { m_pModel->SetSortColumn(columnId); }
    // The context menu shown at a right click (null: none).
    void SetContextMenu(std::function<QMenu*()> factory) { m_fnMenu = std::move(factory); }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ApplyColumnWidths();
    void SyncWidthsFromHeader();
    void OnColumnMoved(int from, int to);
    // A new entry of the selected transaction's security; OK tells the views.
    void EnterEntry(bool sale);

    CLedgerwickDoc& m_doc;
    std::unique_ptr<ITransactionEntries> m_pOwnEntries;
    ITransactionEntries* m_pEntries;
    std::unique_ptr<CTransactionListModel> m_pModel;
    CHeaderCtrlEx* m_pHeader;
    bool m_bApplyingWidths = false;
    std::function<QMenu*()> m_fnMenu;
};
