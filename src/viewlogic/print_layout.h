// The page layout of a printed report list: which column page each column goes on,
// where each column starts on its page, how many rows fit on a page, and which rows
// and columns one page number shows. Plain arithmetic over measured widths, so the
// printing code only measures texts and draws at the places given here.
//
// A page shows a header line, the headings with a rule under them, the rows, and a
// footer line at the bottom. Columns are packed greedily: a column that does not fit
// in the rest of the current column page starts a new one, and a column wider than a
// page gets a page of its own, so no column runs off the paper.
#pragma once

#include <vector>

enum class EPrintAlign { Left, Right, Centre };

struct CListPrintMetrics {
    int gap = 0;         // a twentieth of an inch in printer units (LOGPIXELSX / 20)
    int line = 1;        // line height: font height plus external leading
    int pageWidth = 0;   // printable width (HORZRES)
    int pageHeight = 0;  // printable height (VERTRES)
};

struct CListPrintLayout {
    CListPrintMetrics metrics;
    std::vector<int> widths;      // per column: widest of caption and cell texts
    std::vector<int> columnPage;  // per column: its 1-based column page
    std::vector<int> columnX;     // per column: left edge of its slot on that page
    int columnPageCount = 1;
    int rowsPerPage = 1;
    int rowPageCount = 1;
    int pageCount = 1;

    // Vertical places on every page.
    int HeaderY() const { return 0; }
    int HeadingsY() const { return 2 * metrics.line; }
    int RuleY() const { return HeadingsY() + metrics.line + metrics.gap / 2; }
    int FirstRowY() const { return RuleY() + metrics.gap / 2; }
    int FooterY() const { return metrics.pageHeight - metrics.line; }
    // Where a column's text of `textWidth` starts (the gap and the alignment in its slot).
    int TextX(int column, int textWidth, EPrintAlign align) const;
    // Right end of the rule under the headings of a column page.
    int RuleEndX(int columnPage) const;
};

// The rows and the column page that page `page` (1-based) shows. Pages run through
// all column pages of the first row page, then those of the second, and so on.
struct CListPrintPage {
    int columnPage = 1;
    int rowPage = 1;
    int firstRow = 0;  // first row index shown
    int endRow = 0;    // one past the last row shown
};

CListPrintLayout LayoutListPrinting(const std::vector<int>& widths,
                                    const CListPrintMetrics& metrics, int rowCount);
CListPrintPage GetListPrintPage(const CListPrintLayout& layout, int page, int rowCount);

// Offset of a text inside its column: right-aligned texts end at the column's right
// edge, centred ones sit in the middle (integer halves), others start at its left.
int GetAlignedOffset(int columnWidth, int textWidth, EPrintAlign align);
