// The bookkeeping a report list model shares: its columns (caption, alignment, width and
// the id each carries), its rows (a key pointer, null for the totals row, and one cell
// per column), the hash from key to row, the totals row's index and the nested model
// resets. A list model derives from it with its own row type, which holds `Key* key`
// and `std::vector<Cell> cells`, and keeps its texts, hints, sorting and totals itself.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "document/column_info.h"
#include "document/column_list.h"
#include "platform/qt/cp1252.h"

struct CReportListColumn {
    int id = 0;  // the field or column id (the profile's sub-item)
    QString caption;
    int format = 0;
    int width = 0;
};

template <class Key, class Row, size_t kIdSlots>
class CReportListCore : public QAbstractTableModel, public IColumnList {
public:
    using Cell = typename decltype(Row::cells)::value_type;

    explicit CReportListCore(QObject* parent) : QAbstractTableModel(parent) { m_idColumn.fill(-1); }

    // ---- Item model ----
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
    }
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= GetColumnCount())
            return QAbstractTableModel::headerData(section, orientation, role);
        const CReportListColumn& c = m_columns[static_cast<size_t>(section)];
        switch (role) {
            case Qt::DisplayRole:
                return c.caption;
            case Qt::TextAlignmentRole:
                return static_cast<int>(
                    (c.format == kColumnRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            case kIdRole:
                return c.id;
            case kColumnFormatRole:
                return c.format;
            default:
                return {};
        }
    }

    // ---- The list's columns (the column profile transfers through these) ----
    int GetColumnCount() const override { return static_cast<int>(m_columns.size()); }
    void InsertColumn(int position, const std::string& caption, int format, int width,
                      int subItem) override {
        position = std::clamp(position, 0, GetColumnCount());
        if (!InReset())
            beginInsertColumns({}, position, position);
        m_columns.insert(m_columns.begin() + position,
                         CReportListColumn{subItem, FromCp1252(caption), format, width});
        for (Row& r : m_rows)
            r.cells.insert(r.cells.begin() + position, Cell());
        RebuildIdMap();
        if (!InReset())
            endInsertColumns();
    }
    void DeleteColumn(int position) override {
        if (position < 0 || position >= GetColumnCount())
            return;
        if (!InReset())
            beginRemoveColumns({}, position, position);
        m_columns.erase(m_columns.begin() + position);
        for (Row& r : m_rows)
            r.cells.erase(r.cells.begin() + position);
        RebuildIdMap();
        if (!InReset())
            endRemoveColumns();
    }
    int GetColumnSubItem(int position) const override {
        if (position < 0 || position >= GetColumnCount())
            return -1;
        return m_columns[static_cast<size_t>(position)].id;
    }
    int GetColumnWidth(int position) const override {
        if (position < 0 || position >= GetColumnCount())
            return 0;
        return m_columns[static_cast<size_t>(position)].width;
    }
    // The header reports a width the user set.
    void SetColumnWidth(int position, int width) {
        if (position >= 0 && position < GetColumnCount())
            m_columns[static_cast<size_t>(position)].width = width;
    }
    // The list position of a field or column id; -1 when it is not shown.
    int GetListColumn(int id) const {
        if (id < 0 || id >= static_cast<int>(m_idColumn.size()))
            return -1;
        return m_idColumn[static_cast<size_t>(id)];
    }
    // The ids of the columns in display order.
    std::vector<int> GetColumnIds() const {
        std::vector<int> ids;
        for (const CReportListColumn& c : m_columns)
            ids.push_back(c.id);
        return ids;
    }

    // The row of the key (null: the totals row); -1 when none.
    int FindItemByData(const Key* key) const {
        if (key == nullptr)
            return m_nTotalsRow;
        return m_rowOf.value(key, -1);
    }

protected:
    // The roles of a column's id and stored alignment, in the header and the cells.
    static constexpr int kIdRole = Qt::UserRole + 3;
    static constexpr int kColumnFormatRole = Qt::UserRole + 4;

    // Nested resets tell the view once, at the outermost end.
    void BeginReset() {
        if (m_nResetDepth++ == 0)
            beginResetModel();
    }
    void EndReset() {
        if (--m_nResetDepth == 0)
            endResetModel();
    }
    bool InReset() const { return m_nResetDepth > 0; }

    // The key of a row; null for the totals row and outside.
    Key* RowKey(int row) const {
        if (row < 0 || row >= static_cast<int>(m_rows.size()))
            return nullptr;
        return m_rows[static_cast<size_t>(row)].key;
    }
    bool IsRow(int row) const { return row >= 0 && row < static_cast<int>(m_rows.size()); }
    bool IsCell(int row, int column) const {
        return IsRow(row) && column >= 0 && column < GetColumnCount();
    }

    // Makes the hash and the totals row index hold for the rows from `row` on.
    void ReindexFrom(int row) {
        for (int r = row; r < static_cast<int>(m_rows.size()); ++r) {
            if (const Key* k = m_rows[static_cast<size_t>(r)].key)
                m_rowOf[k] = r;
            else
                m_nTotalsRow = r;
        }
    }
    // Inserts a row (its cells already sized) at `row`; the rows behind move down.
    int InsertRowAt(int row, Row r) {
        if (!InReset())
            beginInsertRows({}, row, row);
        Key* key = r.key;
        m_rows.insert(m_rows.begin() + row, std::move(r));
        if (key) {
            m_rowOf.insert(key, row);
            ReindexFrom(row + 1);
        } else {
            m_nTotalsRow = row;
        }
        if (!InReset())
            endInsertRows();
        return row;
    }
    void RemoveRow(int row) {
        if (!InReset())
            beginRemoveRows({}, row, row);
        if (const Key* k = m_rows[static_cast<size_t>(row)].key)
            m_rowOf.remove(k);
        else
            m_nTotalsRow = -1;
        m_rows.erase(m_rows.begin() + row);
        if (m_nTotalsRow > row)
            --m_nTotalsRow;
        ReindexFrom(row);
        if (!InReset())
            endRemoveRows();
    }
    // Forgets every row (the caller resets the model around it).
    void ClearRows() {
        m_rows.clear();
        m_rowOf.clear();
        m_nTotalsRow = -1;
    }
    void ReserveRows(int count) {
        m_rows.reserve(static_cast<size_t>(count) + 1);
        m_rowOf.reserve(count);
    }

    // Moves the column at `from` before `to` in the columns and every row's cells,
    // telling the view; the caller checked both positions.
    void MoveColumnData(int from, int to) {
        beginMoveColumns({}, from, from, {}, to);
        const auto move = [from, to](auto& v) {
            if (to < from)
                std::rotate(v.begin() + to, v.begin() + from, v.begin() + from + 1);
            else
                std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + to);
        };
        move(m_columns);
        for (Row& r : m_rows)
            move(r.cells);
        RebuildIdMap();
        endMoveColumns();
    }

    // Puts the rows in `order` (old row numbers, new order first), moving the view's
    // persistent indexes with them unless a reset is open.
    void ApplyRowOrder(const std::vector<int>& order) {
        const size_t n = m_rows.size();
        const bool notify = !InReset();
        if (notify)
            emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        std::vector<Row> sorted;
        sorted.reserve(n);
        std::vector<int> newRow(n);
        for (size_t i = 0; i < n; ++i) {
            newRow[static_cast<size_t>(order[i])] = static_cast<int>(i);
            sorted.push_back(std::move(m_rows[static_cast<size_t>(order[i])]));
        }
        m_rows = std::move(sorted);
        m_nTotalsRow = -1;
        ReindexFrom(0);
        if (notify) {
            const QModelIndexList from = persistentIndexList();
            QModelIndexList to;
            to.reserve(from.size());
            for (const QModelIndex& i : from)
                to.append(index(newRow[static_cast<size_t>(i.row())], i.column()));
            changePersistentIndexList(from, to);
            emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        }
    }

    std::vector<CReportListColumn> m_columns;
    std::vector<Row> m_rows;
    QHash<const Key*, int> m_rowOf;
    int m_nTotalsRow = -1;

private:
    void RebuildIdMap() {
        m_idColumn.fill(-1);
        for (int i = 0; i < GetColumnCount(); ++i) {
            const int id = m_columns[static_cast<size_t>(i)].id;
            if (id >= 0 && id < static_cast<int>(m_idColumn.size()) &&
                m_idColumn[static_cast<size_t>(id)] < 0)
                m_idColumn[static_cast<size_t>(id)] = i;
        }
    }

    std::array<int, kIdSlots> m_idColumn{};  // id -> list position, -1 when not shown
    int m_nResetDepth = 0;
};
