/*
 * Keeps a list view's column layout and carries it between the archive, the default table and the
 * list control. The order of m_columns is the display order with hidden columns in between, so a
 * profile index and a list position can differ; the field id links the two. ApplyColumns fills the
 * control and m_columnMap, SaveWidths and MoveColumn bring the user's changes back, and
 * RemoveColumns empties both control and map. Since RemoveColumns saves nothing, widths have to be
 * fetched before it runs.
 */
#include "document/column_profile.h"

#include <algorithm>

const CRuntimeClass CColumnInfo::kClass = {"CColumnInfo", 1, &CColumnInfo::Create};
const CRuntimeClass CColumnProfile::kClass = {"CColumnProfile", 1, &CColumnProfile::Create};

// The fields carry no tags, so both branches must keep the same order and types.
void CColumnInfo::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteInt(m_nFieldId);
        ar.WriteInt(m_bVisible);
        ar.WriteString(m_strCaption);
        ar.WriteInt(m_nFormat);
        ar.WriteInt(m_nWidth);
        ar.WriteInt(m_nReserved1);
        ar.WriteInt(m_nReserved2);
    } else {
        m_nFieldId = ar.ReadInt();
        m_bVisible = ar.ReadInt();
        m_strCaption = ar.ReadString();
        m_nFormat = ar.ReadInt();
        m_nWidth = ar.ReadInt();
        m_nReserved1 = ar.ReadInt();
        m_nReserved2 = ar.ReadInt();
    }
}

void CColumnProfile::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(m_strName);
        ar.WriteInt(m_nSortColumn);
        ar.WriteInt(m_bSortAscending);
        // The second sort key is run time only; its place holds two zeros.
        ar.WriteInt(0);
        ar.WriteInt(0);
        ar.WriteObjectArray(m_columns);
    } else {
        m_strName = ar.ReadString();
        m_nSortColumn = ar.ReadInt();
        m_bSortAscending = ar.ReadInt();
        // These two reads step over the second sort key's place; without them the column array
        // would be read from the wrong offset.
        ar.ReadInt();
        ar.ReadInt();
        m_columns = ar.ReadObjectArray<CColumnInfo>();
        // The old positions belong to the replaced columns, so GetListColumn answers -1 until
        // ApplyColumns or RebuildColumnMap fills the map again.
        m_columnMap.clear();
    }
}

// Compares object addresses, not field ids, so two columns with equal ids can both be added;
// FindById then finds the first.
int CColumnProfile::AddColumn(std::unique_ptr<CColumnInfo> column) {
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].get() == column.get()) {
            // Without the release, the parameter would delete an object that m_columns still
            // holds.
            column.release();  // already owned by the list
            return static_cast<int>(i);
        }
    }
    m_columns.push_back(std::move(column));
    return static_cast<int>(m_columns.size()) - 1;
}

// Existing columns keep their place, width, alignment and visibility. An id repeated in the table
// adds one column, which takes the later row's caption.
void CColumnProfile::MergeDefaults(std::span<const ColumnDefault> table) {
    for (const ColumnDefault& row : table) {
        const int index = FindById(row.m_nFieldId);
        if (index >= 0) {
            m_columns[index]->m_strCaption = row.m_pszCaption;
            continue;
        }
        auto column = NewColumn();
        column->m_nFieldId = row.m_nFieldId;
        column->m_bVisible = row.m_bVisible;
        column->m_strCaption = row.m_pszCaption;
        column->m_nFormat = row.m_nFormat;
        column->m_nWidth = row.m_nWidth;
        m_columns.push_back(std::move(column));
    }
}

CColumnInfo* CColumnProfile::GetColumn(int index) const {
    if (index < 0 || index >= GetColumnCount())
        return nullptr;
    return m_columns[index].get();
}

int CColumnProfile::FindById(int fieldId) const {
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i]->m_nFieldId == fieldId)
            return static_cast<int>(i);
    }
    return -1;
}

int CColumnProfile::FindByCaption(const std::string& caption) const {
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i]->m_strCaption == caption)
            return static_cast<int>(i);
    }
    return -1;
}

// An unknown caption or an index out of range leaves the order as it was.
void CColumnProfile::SwapColumn(int index, const std::string& caption) {
    const int found = FindByCaption(caption);
    if (found < 0 || index < 0 || index >= GetColumnCount() || index == found)
        return;
    std::swap(m_columns[index], m_columns[found]);
}

void CColumnProfile::SetColumnVisible(int index, bool visible) {
    if (CColumnInfo* column = GetColumn(index))
        column->m_bVisible = visible ? 1 : 0;
}

// Columns missing from the other profile stay, the own order is kept, and name and sort settings
// are not copied.
void CColumnProfile::CopyFrom(const CColumnProfile& other) {
    for (const auto& theirs : other.m_columns) {
        int index = FindById(theirs->m_nFieldId);
        if (index < 0)
            index = AddColumn(NewColumn());
        m_columns[index]->CopyFrom(*theirs);
    }
}

// Positions count from 0 over visible columns only: with the second of three hidden, the third
// gets position 1. Neither list nor map is emptied first.
void CColumnProfile::ApplyColumns(IColumnList& list) {
    int position = 0;
    for (const auto& column : m_columns) {
        if (!column->m_bVisible)
            continue;
        list.InsertColumn(position, column->m_strCaption, column->m_nFormat, column->m_nWidth,
                          column->m_nFieldId);
        m_columnMap[column->m_nFieldId] = position++;
    }
}

void CColumnProfile::RemoveColumns(IColumnList& list) {
    // Going from last to first keeps the remaining positions valid while columns disappear.
    for (int i = list.GetColumnCount() - 1; i >= 0; --i)
        list.DeleteColumn(i);
    m_columnMap.clear();
}

// Hidden columns are not in the list and so keep their stored width.
void CColumnProfile::SaveWidths(const IColumnList& list) {
    for (int i = 0; i < list.GetColumnCount(); ++i) {
        const int index = FindById(list.GetColumnSubItem(i));
        if (index >= 0)
            m_columns[index]->m_nWidth = list.GetColumnWidth(i);
    }
}

void CColumnProfile::RebuildColumnMap(const IColumnList& list) {
    m_columnMap.clear();
    for (int i = 0; i < list.GetColumnCount(); ++i)
        m_columnMap[list.GetColumnSubItem(i)] = i;
}

// Reorders the profile only; m_columnMap stays as it was until RebuildColumnMap runs.
void CColumnProfile::MoveColumn(const IColumnList& list, int from, int to) {
    const int fromIndex = FindById(list.GetColumnSubItem(from));
    if (fromIndex < 0)
        return;
    const int target = FindById(list.GetColumnSubItem(to));
    int insertAt;
    if (target >= 0) {
        insertAt = target;
    } else {
        // Dropped behind the last list column: directly behind the last visible
        // column of the profile, before the hidden ones that follow it.
        int lastVisible = -1;
        for (int i = 0; i < GetColumnCount(); ++i) {
            if (m_columns[i]->m_bVisible)
                lastVisible = i;
        }
        insertAt = lastVisible + 1;
    }
    // Insert first, then remove the old entry, as positions are those before the move.
    m_columns.insert(m_columns.begin() + insertAt, nullptr);
    // The inserted gap shifts entries at or behind it by one. In A B C D, moving 3 to 1 finds D at
    // 4 and gives A D B C; moving 0 to 2 finds A still at 0 and gives B A C D.
    const int oldIndex = fromIndex >= insertAt ? fromIndex + 1 : fromIndex;
    m_columns[insertAt] = std::move(m_columns[oldIndex]);
    m_columns.erase(m_columns.begin() + oldIndex);
}

int CColumnProfile::GetListColumn(int fieldId) const {
    auto it = m_columnMap.find(fieldId);
    return it == m_columnMap.end() ? -1 : it->second;
}
