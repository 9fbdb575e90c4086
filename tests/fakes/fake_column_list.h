// A report list control for model tests: its columns as plain records.
#pragma once

#include <string>
#include <vector>

#include "document/column_list.h"

// A position is simply an index into the vector, so inserting or deleting shifts the columns
// behind it.
class CFakeColumnList : public IColumnList {
public:
    struct Column {
        std::string caption;
        int format;
        int width;
        // Stays with its column when positions shift.
        int subItem;
    };
    int GetColumnCount() const override { return static_cast<int>(m_columns.size()); }
    // A position equal to the count appends; a larger one is not allowed.
    void InsertColumn(int position, const std::string& caption, int format, int width,
                      int subItem) override {
        m_columns.insert(m_columns.begin() + position, Column{caption, format, width, subItem});
    }
    void DeleteColumn(int position) override { m_columns.erase(m_columns.begin() + position); }
    // Gives -1 outside the range, whereas the width and delete calls need an existing position.
    int GetColumnSubItem(int position) const override {
        if (position < 0 || position >= GetColumnCount())
            return -1;
        return m_columns[position].subItem;
    }
    int GetColumnWidth(int position) const override { return m_columns[position].width; }

    std::vector<Column> m_columns;
};
