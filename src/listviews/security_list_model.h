// The rows and columns of the security list: one row per security of the document's
// current category, in the columns of that category's column profile, plus the
// "=TOTAL" row while a listed security holds shares. It follows the document through
// its update hints. Every cell text is formatted once when a hint says it changed and
// kept here, so painting only reads strings; rows are found through a hash.
#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "document/doc_observer.h"
#include "listviews/report_list_model.h"
#include "viewlogic/list_rules.h"

class CColumnProfile;
class CLedgerwickDoc;
class CStockInfo;

// What the security list asks of the main frame. Every operation may do nothing.
class IListHost {
public:
    virtual ~IListHost() = default;
    virtual void AddTickerItem(CStockInfo* /*stock*/) {}
    virtual void RemoveTickerItem(CStockInfo* /*stock*/) {}
    virtual void RemoveAllTickerItems() {}
    // Refills the category combo and selects the document's current category.
    virtual void FillCategoryCombo() {}
    // Selects the category in the combo (the list got the focus).
    virtual void SelectComboCategory(int /*id*/) {}
};

// One cell of the security list.
struct CSecurityListCell {
    static constexpr uint64_t kNoKey = ~uint64_t{0};
    QString text;
    // The bits of the value the text was made from (kNoKey: none), valid for the
    // display settings and number form the row was last formatted with.
    uint64_t key = kNoKey;
};

// One row of the security list.
struct CSecurityListRow {
    CStockInfo* key = nullptr;  // null: the totals row
    std::vector<CSecurityListCell> cells;
    uint64_t display = 0;
    unsigned form = 0;
    CRowIcon icon;
};

using CSecurityListCore = CReportListCore<CStockInfo, CSecurityListRow, 64>;

class CSecurityListModel : public CSecurityListCore, public IDocObserver {
    Q_OBJECT

public:
    enum Role : int {
        kIconRole = Qt::UserRole + 1,  // int: ListIcon of the row (column 0)
        kOverlayRole,                  // int: ListOverlay of the row (column 0)
        kFieldIdRole,                  // int: the column's field id (header data too)
        kFormatRole,                   // int: the column's stored alignment
    };

    // Registers itself with the document; `host` may be null.
    explicit CSecurityListModel(CLedgerwickDoc& doc, IListHost* host = nullptr,
                                QObject* parent = nullptr);
    ~CSecurityListModel() override;

    // ---- Item model (row and column counts and the header in the base) ----
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // ---- Document hints ----
    void OnUpdate(IDocObserver* sender, uint32_t hint, const CHintObject& object) override;

    // The list's columns (InsertColumn, DeleteColumn, GetColumnWidth, SetColumnWidth,
    // GetListColumn, GetColumnIds, ...) and FindItemByData are the base's.

    // ---- Rows ----
    // Adds, refreshes or removes one security's row by the hint bits.
    void UpdateItem(uint32_t hint, CStockInfo* stock);
    // The security of a row; null for the totals row and outside.
    CStockInfo* GetStock(int row) const;
    QString GetCellText(int row, int column) const;
    CRowIcon GetRowIcon(int row) const;
    void UpdateTotalsRow();
    // One column of the totals for copying.
    std::string GetTotalsText(int fieldId) const;

    // ---- Profile and sorting ----
    // Makes the profile of the current category current and sets up its columns.
    void SelectColumnProfile();
    // After the column settings changed the current profile: columns and rows again.
    void RebuildColumns();
    void SortItems();
    // Sorts by the field, or reverses the direction when it already is the sort column.
    void SetSortColumn(int fieldId);
    // The list position of the sort column (-1 when not shown) and its direction.
    int GetSortListColumn() const;
    bool IsSortAscending() const;
    // While an in-place edit is open sorting waits; allowing it again sorts when a sort
    // was asked for meanwhile.
    void SetSortingAllowed(bool allowed);
    bool IsSortingAllowed() const { return m_bSortingAllowed; }
    bool IsResortPending() const { return m_bResortPending; }
    void StoreOrderInCategory();
    // Moves the column at `from` before `to` (header drag); false when nothing moved.
    bool OnColumnMoved(int from, int to);
    // Saves the columns' widths into the current profile.
    void SaveWidths();

    CLedgerwickDoc& GetDocument() const { return m_doc; }

signals:
    // The sort arrow belongs on this list column (-1: none).
    void sortIndicatorChanged(int column, bool ascending);
    // The columns were replaced (another profile, or the column settings).
    void columnsRebuilt();

private:
    using CListColumn = CReportListColumn;
    using CListCell = CSecurityListCell;
    using CListRow = CSecurityListRow;
    static constexpr uint64_t kNoKey = CSecurityListCell::kNoKey;

    void RowChanged(int row);
    int AppendRow(CStockInfo* stock, const QString& text);
    void SetCellText(int row, const CStockInfo& stock, int fieldId);
    // Forgets the row's cell keys when the display settings or its number form changed.
    void CheckRowKeys(int row, const CStockInfo& stock);
    void SetItemIcon(int row, const CStockInfo& stock);
    void NoteContributor(CStockInfo* stock, bool listed);
    void Rebuild(uint32_t hint);
    bool IsInDocument(const CStockInfo* stock) const;
    CColumnProfile* Profile() const;

    CLedgerwickDoc& m_doc;
    IListHost* m_pHost;
    IListHost m_noHost;
    // Securities that can change a sum (cash or with lots), in the order they came.
    std::vector<CStockInfo*> m_contributors;
    QHash<const CStockInfo*, int> m_contributorAt;  // index in m_contributors
    bool m_bBatch = false;                          // many rows change: one dataChanged at the end
    bool m_bTotalsDirty = false;                    // totals recomputed at the end of a batch
    bool m_bSortingAllowed = true;
    bool m_bResortPending = false;
    std::string m_strBuffer;  // field text being converted
};
