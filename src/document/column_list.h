// What a column profile needs of a report list control: its columns in display order,
// each carrying the field id as its sub-item number. The list views implement it.
#pragma once

#include <string>

class IColumnList {
public:
    virtual ~IColumnList() = default;
    virtual int GetColumnCount() const = 0;
    virtual void InsertColumn(int position, const std::string& caption, int format, int width,
                              int subItem) = 0;
    virtual void DeleteColumn(int position) = 0;
    // Sub-item number (the field id) of the column at a display position; -1 outside.
    virtual int GetColumnSubItem(int position) const = 0;
    virtual int GetColumnWidth(int position) const = 0;
};
