/*
 * Classes a whole format as fixed-width once one column is.
 */
#include "document/export_format.h"

#include <algorithm>

// False for a format without columns.
bool CExportFormat::IsFixedWidth() const {
    return std::any_of(m_columns.begin(), m_columns.end(), IsFixedWidthCode);
}
