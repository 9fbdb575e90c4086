// The rows and columns of the transaction list: one row per transaction of the
// document's journal, in the columns of the "TransactionView" column profile, plus a
// totals row of the realised gains while some transaction has one. Every cell text is
// formatted once when a hint says the transaction changed and kept here, and each row
// keeps a copy of its transaction's values, so painting reads strings and sorting
// never reads a transaction the document may have dropped. Rows are found by hash.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/doc_observer.h"
#include "document/transaction.h"
#include "listviews/report_list_model.h"

class CColumnProfile;
class CLedgerwickDoc;

// One row of the transaction list.
struct CTransactionListRow {
    CTransaction* key = nullptr;  // null: the totals row
    CTransaction values;
    std::vector<QString> cells;
};

using CTransactionListCore = CReportListCore<CTransaction, CTransactionListRow, 16>;

class CTransactionListModel : public CTransactionListCore, public IDocObserver {
    Q_OBJECT

public:
    enum Role : int {
        kColumnIdRole = Qt::UserRole + 3,  // int: the column's id (header data too)
        kFormatRole,                       // int: the column's stored alignment
    };
    // Bit of a sort key that asks for the descending order.
    static constexpr uint32_t kSortDescending = 0x80000000u;

    // Registers itself with the document.
    explicit CTransactionListModel(CLedgerwickDoc& doc, QObject* parent = nullptr);
    ~CTransactionListModel() override;

    // ---- Item model (row and column counts and the header in the base) ----
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // ---- Document hints ----
    void OnUpdate(IDocObserver* sender, uint32_t hint, const CHintObject& object) override;

    // ---- The list's columns (InsertColumn, DeleteColumn, GetColumnWidth, SetColumnWidth,
    // GetListColumn, GetColumnIds, ... are the base's) ----
    int GetColumnFormat(int position) const;
    QString GetColumnCaption(int position) const;

    // ---- Profile ----
    // Finds or creates "TransactionView", merges the default columns into it and shows
    // its columns (the initial update, and after the document's profiles were replaced).
    void SelectColumnProfile();
    // Gives a column the merge adds to the profile its width (from its id, caption and
    // the table's width); unset, the table's width stays.
    using WidthFitter = std::function<int(int id, const QString& caption, int width)>;
    void SetWidthFitter(WidthFitter fitter) { m_fnFitWidth = std::move(fitter); }
    // The profile this list shows; null before the first selection.
    CColumnProfile* Profile() const;
    // After the column settings changed the profile: columns, rows and sort again.
    void RebuildColumns();
    // Saves the columns' widths into the profile.
    void SaveWidths();

    // ---- Rows ----
    // Adds the transaction's row when missing and sets its cells; a transaction the
    // document does not hold (a work copy) never gets a row, and loses one it had.
    void UpdateTransaction(const CTransaction* transaction);
    void UpdateTotalsRow();
    // FindItemByData (null: the totals row) is the base's.
    // The transaction of a row as the document holds it; null for the totals row and
    // outside. Compare it, or hand it to the document; read values through GetValues.
    CTransaction* GetTransaction(int row) const;
    // The values of a row's transaction when its cells were last set.
    const CTransaction* GetValues(int row) const;
    QString GetCellText(int row, int column) const;
    // Asks the document to remove each transaction in turn (list order); every one it
    // removes loses its row and marks the document modified. The number removed.
    int DeleteTransactions(const std::vector<CTransaction*>& transactions);

    // ---- Sorting ----
    // The comparison of two rows' transactions (null: the totals row, always last) by
    // a column id, negated when `key` has kSortDescending.
    static int CompareItems(const CTransaction* a, const CTransaction* b, uint32_t key);
    void SortItems();
    // The same id reverses the direction; another becomes the sort column. Marks the
    // document modified and sorts.
    void SetSortColumn(int columnId);
    int GetSortColumnId() const;
    // The list position of the sort column (-1 when not shown) and its direction.
    int GetSortListColumn() const;
    bool IsSortAscending() const;
    // Moves the column at `from` before `to` (header drag; the first column moves too);
    // false when nothing moved.
    bool OnColumnMoved(int from, int to);

    // Total of the realised gains of the listed transactions, and whether any has one.
    double GetTotalGain() const { return m_dTotal; }
    bool HasGains() const { return m_bHasGains; }
    // How often the totals were summed (a rebuild sums them once).
    int GetTotalsComputations() const { return m_nTotalsComputed; }

    CLedgerwickDoc& GetDocument() const { return m_doc; }

signals:
    // The sort arrow belongs on this list column (-1: none).
    void sortIndicatorChanged(int column, bool ascending);
    // The columns were replaced.
    void columnsRebuilt();

private:
    using CListColumn = CReportListColumn;
    using CListRow = CTransactionListRow;

    void RowChanged(int row);
    int AppendRow(CTransaction* key);
    void SetCells(int row);
    void Rebuild();
    void FillRows();
    bool ColumnsMatchProfile(const CColumnProfile& profile) const;

    CLedgerwickDoc& m_doc;
    double m_dTotal = 0;
    bool m_bHasGains = false;
    int m_nTotalsComputed = 0;
    WidthFitter m_fnFitWidth;
    bool m_bBatch = false;  // a rebuild: totals once at its end
};
