/*
 * Measures a list's texts in the printer's font, lays the columns out over pages and draws one
 * page at a time. Every step works on the single job behind Job(): BeginListPrinting replaces it
 * with a fresh one and fills it, PrintListPage draws from it and EndListPrinting empties it.
 * Column widths and the page count stay as first measured, while cell texts are fetched again when
 * a page is drawn, so a value that changed in between prints in its new form at the old column
 * place. PrintList runs these steps in order on a printer.
 */
#include "listviews/list_printing.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QPrinter>
#include <QRawFont>
#include <ctime>
#include <vector>

#include "document/string_table.h"
#include "listviews/security_list_model.h"
#include "listviews/transaction_list_model.h"
#include "mainframe/version_text.h"

namespace {

// Widths of texts in the printer's font. Numbers, dates and times (digits and the
// signs around them, which no font joins into ligatures) are measured from the font's
// kerned glyph advances, several times faster than a full text layout and the same
// to the unit; every other text goes through the font metrics.
class CTextMeasure {
public:
    // Leaves the raw font invalid, so Width goes by the font metrics alone; an empty job needs a
    // measure that can be built without a device.
    CTextMeasure() : m_metrics(QFont()) {}
    CTextMeasure(const QFont& font, QPaintDevice* device)
        : m_metrics(font, device), m_raw(QRawFont::fromFont(font)) {}
    int Width(const QString& text) const {
        if (text.isEmpty())
            return 0;
        // An invalid raw font has no glyphs to ask, so even numeric text then takes the slower way
        // below.
        if (m_raw.isValid() && IsNumeric(text)) {
            const QList<quint32> glyphs = m_raw.glyphIndexesForString(text);
            // Glyph 0 stands for a character the font lacks. Its advance would be wrong for text
            // drawn from a substitute font, so such text is left to the font metrics.
            if (!glyphs.contains(0u)) {
                qreal width = 0;
                for (const QPointF& a :
                     m_raw.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances))
                    width += a.x();
                // Rounded once, after the sum: three advances of 4.4 give 13.2 and so 13, where
                // rounding each one first would give 12.
                return qRound(width);
            }
        }
        return m_metrics.horizontalAdvance(text);
    }
    const QFontMetrics& Metrics() const { return m_metrics; }

private:
    // One character outside the set is enough to refuse the text: "12:30" passes, "12M" does not.
    // An empty text would pass, but Width has already answered it with 0.
    static bool IsNumeric(const QString& text) {
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (!((u >= '0' && u <= '9') || u == '.' || u == ',' || u == '-' || u == '+' ||
                  u == '$' || u == '%' || u == '/' || u == ':' || u == ' ' || u == '(' || u == ')'))
                return false;
        }
        return true;
    }

    QFontMetrics m_metrics;
    QRawFont m_raw;
};

// The job under way. The list is watched, so a list that goes away mid-job prints no
// more rows instead of being read.
struct CListPrintJob {
    QPointer<QAbstractItemModel> list;
    QFont font;
    CListPrintHeader header;
    CListPrintLayout layout;
    std::vector<EPrintAlign> aligns;
    std::vector<QString> headings;
    int ascent = 0;
    // The program's own lists hand out their cached texts directly.
    const CSecurityListModel* securities = nullptr;
    // At most one of the two pointers is set. Unlike `list` they are not cleared when the model is
    // destroyed, so Text may be called only while `list` is still there.
    const CTransactionListModel* transactions = nullptr;
    // Each cell's text as measured and its width, so a page re-measures only a text
    // that changed since.
    std::vector<std::vector<std::pair<QString, int>>> measured;

    QString Text(int row, int column) const {
        if (securities)
            return securities->GetCellText(row, column);
        if (transactions)
            return transactions->GetCellText(row, column);
        return list->index(row, column).data(Qt::DisplayRole).toString();
    }
    CTextMeasure measure;

    // Takes the stored width only if the cell still holds the measured text. A cell measured as
    // "12.50" that now reads "12.75" is measured again, and so is a row or column added since the
    // job began, which lies outside the stored table.
    int Width(int row, int column, const QString& text) const {
        if (row < static_cast<int>(measured.size()) &&
            column < static_cast<int>(measured[static_cast<size_t>(row)].size())) {
            const auto& [was, width] =
                measured[static_cast<size_t>(row)][static_cast<size_t>(column)];
            if (was == text)
                return width;
        }
        return measure.Width(text);
    }
};

// The one job, made at first use and kept for the life of the program. Assigning an empty
// CListPrintJob to it is how it is reset.
CListPrintJob& Job() {
    static CListPrintJob job;
    return job;
}

// A missing alignment converts to 0 and ends as left, as does a justified one.
EPrintAlign AlignOf(const QVariant& alignment) {
    const int a = alignment.toInt() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignRight)
        return EPrintAlign::Right;
    if (a & Qt::AlignHCenter)
        return EPrintAlign::Centre;
    return EPrintAlign::Left;
}

// In the order of tm_wday and tm_mon, which both count from 0: Sunday and January come first.
constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The page's one line of text at the top edge `y`.
void DrawLine(QPainter& painter, int x, int y, const QString& text) {
    // drawText takes the baseline, not the top edge, so the ascent is added: a line at y 100 with
    // an ascent of 12 is drawn at 112. The ascent is that of the job's font, which the painter
    // must have set.
    painter.drawText(x, y + Job().ascent, text);
}

// The notice at the end of the footer line.
constexpr const char* kFooterNotice = "- quotes may be delayed; check them before you trade.";

}  // namespace

// The size is in points, so the text keeps its size on paper whatever the printer's resolution.
QFont ListPrintFont() {
    QFont font = QApplication::font();
    font.setPointSize(9);
    return font;
}

// Expands the format string by hand in local time: "%d %b %Y" can give "05 Mar 2024". A time that
// cannot be converted gives an empty text, and the header then shows none.
QString FormatListPrintTime(int64_t time) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr)
        return {};
    const QString format = QString::fromLatin1(LoadStringId(IDS_PRINT_TIME_FORMAT));
    QString out;
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // A percent sign at the very end has no letter after it and is copied as it stands, which
        // also keeps the read of the next character within the string.
        if (c != '%' || i + 1 == format.size()) {
            out += c;
            continue;
        }
        switch (format[++i].toLatin1()) {
            case 'a':
                out += QLatin1String(kDays[tm.tm_wday % 7]);
                break;
            case 'b':
                out += QLatin1String(kMonths[tm.tm_mon % 12]);
                break;
            case 'd':
                out += two(tm.tm_mday);
                break;
            case 'm':
                out += two(tm.tm_mon + 1);
                break;
            case 'y':
                // tm_year counts from 1900: 124 is 2024 and prints as "24".
                out += two((tm.tm_year + 1900) % 100);
                break;
            case 'Y':
                out += QString::number(tm.tm_year + 1900);
                break;
            case 'H':
                out += two(tm.tm_hour);
                break;
            case 'M':
                out += two(tm.tm_min);
                break;
            case 'S':
                out += two(tm.tm_sec);
                break;
            case '%':
                out += '%';
                break;
            default:
                // An unknown letter is kept together with its percent sign, so "%q" comes out as
                // "%q".
                out += '%';
                out += format[i];
                break;
        }
    }
    return out;
}

QString ListPrintFooter(const QString& version) {
    return QString::fromLatin1(kAppTitle) + QStringLiteral(" v") + version + ' ' +
           QString::fromLatin1(kFooterNotice);
}

// Reads every cell once, so the time it takes grows with rows times columns. Headings, alignments
// and widths are fixed here for all pages.
int BeginListPrinting(QPaintDevice& device, const QFont& font, const QAbstractItemModel& list,
                      const CListPrintHeader& header) {
    CListPrintJob& job = Job();
    job = CListPrintJob();
    // The watching pointer needs a non-const object; the job only reads from the list.
    job.list = const_cast<QAbstractItemModel*>(&list);
    // The font is bound to the device first, so that the metrics and the raw font made from it
    // below both measure at the printer's resolution.
    job.font = QFont(font, &device);
    job.header = header;
    job.securities = qobject_cast<const CSecurityListModel*>(&list);
    job.transactions = qobject_cast<const CTransactionListModel*>(&list);
    job.measure = CTextMeasure(job.font, &device);
    const QFontMetrics& metrics = job.measure.Metrics();
    job.ascent = metrics.ascent();

    // Each column: the widest of its heading and every text in it, totals included.
    const int columns = list.columnCount();
    const int rows = list.rowCount();
    std::vector<int> widths(static_cast<size_t>(columns));
    // One entry for each row, filled in the loop below. A list without rows still gets its
    // columns, because the widths start from the headings.
    job.measured.assign(static_cast<size_t>(rows), {});
    for (int c = 0; c < columns; ++c)
        widths[static_cast<size_t>(c)] = metrics.horizontalAdvance(
            list.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    for (int r = 0; r < rows; ++r) {
        auto& cells = job.measured[static_cast<size_t>(r)];
        cells.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            QString text = job.Text(r, c);
            // Measured before the text is moved into the cache, since the move leaves `text`
            // without its content. A heading of 40 with texts of 35 and 52 makes the column 52
            // wide.
            const int width = job.measure.Width(text);
            widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], width);
            cells.emplace_back(std::move(text), width);
        }
    }
    for (int c = 0; c < columns; ++c) {
        const QString heading = list.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        job.headings.push_back(heading);
        job.aligns.push_back(AlignOf(list.headerData(c, Qt::Horizontal, Qt::TextAlignmentRole)));
    }

    CListPrintMetrics m;
    // A twentieth of an inch in device units: 30 at 600 dpi.
    m.gap = device.logicalDpiX() / 20;
    m.line = metrics.lineSpacing();
    m.pageWidth = device.width();
    m.pageHeight = device.height();
    job.layout = LayoutListPrinting(widths, m, rows);
    return job.layout.pageCount;
}

// Works only between BeginListPrinting and EndListPrinting; with an empty job it returns without
// drawing. If the list was destroyed during the job, header, headings and footer are still drawn,
// but no rows.
void PrintListPage(QPainter& painter, int page) {
    CListPrintJob& job = Job();
    const CListPrintLayout& layout = job.layout;
    if (layout.widths.empty() && job.headings.empty() && !job.list)
        return;
    painter.save();
    painter.setFont(job.font);
    painter.setPen(Qt::black);
    const QFontMetrics& metrics = job.measure.Metrics();
    const int width = layout.metrics.pageWidth;

    // Header: title left, time centred, page number right.
    DrawLine(painter, 0, layout.HeaderY(), job.header.title);
    const QString time = FormatListPrintTime(job.header.time);
    // On a page 1000 wide, a time 200 wide starts at 400, and a page number 150 wide starts at
    // 850.
    DrawLine(painter, (width - metrics.horizontalAdvance(time)) / 2, layout.HeaderY(), time);
    const QString number = QString::fromStdString(
        FormatStringId(IDS_PAGE_OF, {int64_t{page}, int64_t{layout.pageCount}}));
    DrawLine(painter, width - metrics.horizontalAdvance(number), layout.HeaderY(), number);

    // The row count of this moment, not that of the start, so rows removed since are not asked
    // for.
    const int rowCount = job.list ? job.list->rowCount() : 0;
    const CListPrintPage place = GetListPrintPage(layout, page, rowCount);
    const int columns = static_cast<int>(layout.widths.size());
    const int listColumns = job.list ? job.list->columnCount() : 0;

    // Headings and the rule under them.
    for (int c = 0; c < columns; ++c) {
        if (layout.columnPage[static_cast<size_t>(c)] != place.columnPage)
            continue;
        const QString& heading = job.headings[static_cast<size_t>(c)];
        DrawLine(
            painter,
            layout.TextX(c, metrics.horizontalAdvance(heading), job.aligns[static_cast<size_t>(c)]),
            layout.HeadingsY(), heading);
    }
    // The rule half a point wide, so it shows on paper at any resolution.
    painter.save();
    // A point is 1/72 inch, so dpi / 144 is half of one: 4 units at 600 dpi. At 96 dpi the
    // division gives 0, which is raised to 1.
    painter.setPen(QPen(Qt::black, std::max(1, painter.device()->logicalDpiY() / 144)));
    painter.drawLine(0, layout.RuleY(), layout.RuleEndX(place.columnPage), layout.RuleY());
    painter.restore();

    // The rows of this row page, read from the list now.
    int y = layout.FirstRowY();
    for (int r = place.firstRow; r < place.endRow; ++r) {
        // Bounded by both counts: the layout has no place for columns added since the start, and
        // the list has no text for columns removed since.
        for (int c = 0; c < columns && c < listColumns; ++c) {
            if (layout.columnPage[static_cast<size_t>(c)] != place.columnPage)
                continue;
            const QString text = job.Text(r, c);
            if (text.isEmpty())
                continue;
            DrawLine(painter,
                     layout.TextX(c, job.Width(r, c, text), job.aligns[static_cast<size_t>(c)]), y,
                     text);
        }
        // Moves on once for each row, even if all its cells were empty or belong to another column
        // page, so rows stay level across pages laid side by side.
        y += layout.metrics.line;
    }

    // Footer, centred on the last line.
    const QString footer = ListPrintFooter(job.header.version);
    DrawLine(painter, (width - metrics.horizontalAdvance(footer)) / 2, layout.FooterY(), footer);
    painter.restore();
}

void EndListPrinting() {
    Job() = CListPrintJob();
}

// Refers into the shared job, so its content changes with the next BeginListPrinting or
// EndListPrinting; copy it to keep it.
const CListPrintLayout& GetListPrintLayout() {
    return Job().layout;
}

// Also false once the list has been destroyed during a job, although the job's layout is still
// there.
bool IsListPrinting() {
    return !Job().list.isNull();
}

// The painter must be open before the first page, and a failure here returns before any job is
// begun.
int PrintList(QPrinter& printer, const QAbstractItemModel& list, const CListPrintHeader& header) {
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    const int pages = BeginListPrinting(printer, ListPrintFont(), list, header);
    int first = 1;
    int last = pages;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // The range is cut to the pages there are: 4 to 9 of 5 pages prints 4 and 5 and returns 2,
        // while 7 to 9 leaves first above last, so nothing is drawn and 0 comes back. A missing
        // end page means up to the last one.
        first = std::max(1, printer.fromPage());
        last = std::min(pages, printer.toPage() > 0 ? printer.toPage() : pages);
    }
    int printed = 0;
    for (int p = first; p <= last; ++p) {
        // Opening the painter has already started the first sheet, so a new one is asked for only
        // between pages. If that fails, the pages drawn so far are the result.
        if (printed > 0 && !printer.newPage())
            break;
        PrintListPage(painter, p);
        ++printed;
    }
    EndListPrinting();
    painter.end();
    return printed;
}
