// Page layout of a printed report list.
#include "viewlogic/print_layout.h"

#include <algorithm>

// A text wider than its column gets a negative offset: 60 in a column of 50 gives -10
// right-aligned and -5 centred.
int GetAlignedOffset(int columnWidth, int textWidth, EPrintAlign align) {
    switch (align) {
        case EPrintAlign::Right:
            return columnWidth - textWidth;
        case EPrintAlign::Centre:
            return (columnWidth - textWidth) / 2;
        case EPrintAlign::Left:
            break;
    }
    return 0;
}

CListPrintLayout LayoutListPrinting(const std::vector<int>& widths,
                                    const CListPrintMetrics& metrics, int rowCount) {
    CListPrintLayout layout;
    layout.metrics = metrics;
    // At least 1, because the row count below divides by it.
    layout.metrics.line = std::max(1, metrics.line);
    layout.metrics.gap = std::max(0, metrics.gap);
    layout.widths = widths;
    const int gap = layout.metrics.gap;
    const int pageWidth = metrics.pageWidth;

    // Each column takes a slot of its width plus a gap on either side; its text needs
    // the left gap and its width on the paper.
    int page = 1;
    int x = 0;
    bool pageEmpty = true;
    for (int width : widths) {
        width = std::max(0, width);
        // With gap 10 and page width 250, columns of 100 start at 0 and 120; the third would need
        // 350 and opens page 2. pageEmpty keeps an overwide first column from leaving page 1
        // blank.
        if (!pageEmpty && x + gap + width > pageWidth) {
            ++page;
            x = 0;
        }
        layout.columnPage.push_back(page);
        layout.columnX.push_back(x);
        x += width + 2 * gap;
        pageEmpty = false;
    }
    layout.columnPageCount = page;

    // A page shorter than seven lines still prints one row.
    const int line = layout.metrics.line;
    layout.rowsPerPage = std::max(1, (metrics.pageHeight - 6 * line) / line);
    // Rounds up, so 45 rows at 44 a page take 2 pages; an empty list still gets one.
    layout.rowPageCount =
        rowCount <= 0 ? 1 : (rowCount + layout.rowsPerPage - 1) / layout.rowsPerPage;
    layout.pageCount = layout.rowPageCount * layout.columnPageCount;
    return layout;
}

// With 2 column pages, 44 rows a page and 50 rows, page 4 shows column page 2 and rows 44 to 49. A
// number past the end gives an empty row range.
CListPrintPage GetListPrintPage(const CListPrintLayout& layout, int page, int rowCount) {
    CListPrintPage result;
    const int index = std::max(1, page) - 1;
    result.columnPage = index % layout.columnPageCount + 1;
    result.rowPage = index / layout.columnPageCount + 1;
    result.firstRow = std::min(rowCount, (result.rowPage - 1) * layout.rowsPerPage);
    result.endRow = std::min(rowCount, result.rowPage * layout.rowsPerPage);
    result.firstRow = std::max(0, result.firstRow);
    result.endRow = std::max(result.firstRow, result.endRow);
    return result;
}

int CListPrintLayout::TextX(int column, int textWidth, EPrintAlign align) const {
    return columnX[column] + metrics.gap + GetAlignedOffset(widths[column], textWidth, align);
}

// Columns are stored left to right, so the last match is the rightmost; a page without columns
// gives 0.
int CListPrintLayout::RuleEndX(int page) const {
    int end = 0;
    for (size_t i = 0; i < columnPage.size(); ++i)
        if (columnPage[i] == page)
            end = columnX[i] + widths[i] + 2 * metrics.gap;
    return end;
}
