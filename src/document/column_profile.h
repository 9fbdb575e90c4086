// A named, stored layout of one list view: its columns in display order and its sort
// column. The security list uses the profile named after the current category, the
// transaction list "TransactionView". The column map follows the list control as it
// stands now and is never stored.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/column_defaults.h"
#include "document/column_info.h"
#include "document/column_list.h"
#include "platform/archive.h"

class CColumnProfile : public CObject {
public:
    static const CRuntimeClass kClass;
    static std::unique_ptr<CObject> Create() { return std::make_unique<CColumnProfile>(); }
    const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }
    void Serialize(CArchive& ar) override;

    // A new column (field id 0, hidden, left, width 0) that is not yet in the profile.
    static std::unique_ptr<CColumnInfo> NewColumn() { return std::make_unique<CColumnInfo>(); }
    // Appends the column unless that very object is in the list; returns its index.
    int AddColumn(std::unique_ptr<CColumnInfo> column);
    // Adds the table's missing columns at the end; existing ones only take its caption.
    void MergeDefaults(std::span<const ColumnDefault> table);
    void DeleteAllColumns() { m_columns.clear(); }
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    CColumnInfo* GetColumn(int index) const;
    int FindById(int fieldId) const;
    int FindByCaption(const std::string& caption) const;
    // Exchanges the column with the caption and the one at `index`.
    void SwapColumn(int index, const std::string& caption);
    void SetColumnVisible(int index, bool visible);
    // Each of the other's columns overwrites (or adds) the own column of its field id.
    void CopyFrom(const CColumnProfile& other);

    // Transfer to and from a report list control.
    void ApplyColumns(IColumnList& list);
    void RemoveColumns(IColumnList& list);
    void SaveWidths(const IColumnList& list);
    void RebuildColumnMap(const IColumnList& list);
    void MoveColumn(const IColumnList& list, int from, int to);
    int GetListColumn(int fieldId) const;

    std::string m_strName;
    int32_t m_nSortColumn = -1;  // field id; -1 = not sorted
    int32_t m_bSortAscending = 1;
    int32_t m_nSortColumn2 = -1;  // breaks ties; run time only
    int32_t m_bSortAscending2 = 1;
    std::vector<std::unique_ptr<CColumnInfo>> m_columns;
    std::unordered_map<int, int> m_columnMap;  // field id -> list position
};
