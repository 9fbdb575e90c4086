// Printing of a report list (the securities list or the transaction list): the list's
// current texts, column by column as shown, over as many pages as they need in both
// directions, each page with a header (document title, time, "Page n of m"), the
// headings with a rule under them, the rows and a footer line. The places come from
// the page layout in viewlogic/print_layout.h; this file measures the texts with the
// printer's font metrics and draws them.
//
// One print job at a time: BeginListPrinting measures the list and fixes the widths
// and the pages for the whole job; PrintListPage reads the rows anew for each page;
// EndListPrinting forgets the list.
#pragma once

#include <QFont>
#include <QString>
#include <cstdint>

#include "viewlogic/print_layout.h"

class QAbstractItemModel;
class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QPrinter;

// What the header and footer lines show.
struct CListPrintHeader {
    QString title;     // the document's title (left)
    int64_t time = 0;  // the tick time (centred)
    QString version;   // the version text of the footer, "2.5b3"
};

// Measures every column (the widest of its heading and its texts, the totals row
// included) with `font` on `device` and lays out the pages; the page count.
int BeginListPrinting(QPaintDevice& device, const QFont& font, const QAbstractItemModel& list,
                      const CListPrintHeader& header);
// Prints page `page` (1-based) with a painter open on the device of the job.
void PrintListPage(QPainter& painter, int page);
void EndListPrinting();
// The layout of the job under way (empty outside one).
const CListPrintLayout& GetListPrintLayout();
bool IsListPrinting();

// A whole job on a printer: the pages of the printer's page range (all when none is
// set), each on its own sheet. The number of pages printed; 0 when the printer could
// not be opened.
int PrintList(QPrinter& printer, const QAbstractItemModel& list, const CListPrintHeader& header);

// The font of printed lists.
QFont ListPrintFont();
// The header's time in the form of string 159, with English names whatever the locale.
QString FormatListPrintTime(int64_t time);
// The footer line: application title, " v", the version, a blank and a notice.
QString ListPrintFooter(const QString& version);
