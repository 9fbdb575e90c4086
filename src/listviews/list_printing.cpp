#include "listviews/list_printing.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <ctime>
#include <vector>

#include "document/string_table.h"
#include "mainframe/version_text.h"

namespace {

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
};

CListPrintJob& Job() {
    static CListPrintJob job;
    return job;
}

EPrintAlign AlignOf(const QVariant& alignment) {
    const int a = alignment.toInt() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignRight)
        return EPrintAlign::Right;
    if (a & Qt::AlignHCenter)
        return EPrintAlign::Centre;
    return EPrintAlign::Left;
}

constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The page's one line of text at the top edge `y`.
void DrawLine(QPainter& painter, int x, int y, const QString& text) {
    painter.drawText(x, y + Job().ascent, text);
}

// The notice at the end of the footer line.
constexpr const char* kFooterNotice = "- quotes may be delayed; check them before you trade.";

}  // namespace

QFont ListPrintFont() {
    QFont font = QApplication::font();
    font.setPointSize(9);
    return font;
}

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

int BeginListPrinting(QPaintDevice& device, const QFont& font, const QAbstractItemModel& list,
                      const CListPrintHeader& header) {
    CListPrintJob& job = Job();
    job = CListPrintJob();
    job.list = const_cast<QAbstractItemModel*>(&list);
    job.font = QFont(font, &device);
    job.header = header;
    const QFontMetrics metrics(job.font, &device);
    job.ascent = metrics.ascent();

    // Each column: the widest of its heading and every text in it, totals included.
    const int columns = list.columnCount();
    const int rows = list.rowCount();
    std::vector<int> widths;
    widths.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        const QString heading = list.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        int width = metrics.horizontalAdvance(heading);
        for (int r = 0; r < rows; ++r) {
            const QString text = list.index(r, c).data(Qt::DisplayRole).toString();
            if (!text.isEmpty())
                width = std::max(width, metrics.horizontalAdvance(text));
        }
        widths.push_back(width);
        job.headings.push_back(heading);
        job.aligns.push_back(AlignOf(list.headerData(c, Qt::Horizontal, Qt::TextAlignmentRole)));
    }

    CListPrintMetrics m;
    m.gap = device.logicalDpiX() / 20;
    m.line = metrics.lineSpacing();
    m.pageWidth = device.width();
    m.pageHeight = device.height();
    job.layout = LayoutListPrinting(widths, m, rows);
    return job.layout.pageCount;
}

void PrintListPage(QPainter& painter, int page) {
    CListPrintJob& job = Job();
    const CListPrintLayout& layout = job.layout;
    if (layout.widths.empty() && job.headings.empty() && !job.list)
        return;
    painter.save();
    painter.setFont(job.font);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(job.font, painter.device());
    const int width = layout.metrics.pageWidth;

    // Header: title left, time centred, page number right.
    DrawLine(painter, 0, layout.HeaderY(), job.header.title);
    const QString time = FormatListPrintTime(job.header.time);
    DrawLine(painter, (width - metrics.horizontalAdvance(time)) / 2, layout.HeaderY(), time);
    const QString number = QString::fromStdString(
        FormatStringId(IDS_PAGE_OF, {int64_t{page}, int64_t{layout.pageCount}}));
    DrawLine(painter, width - metrics.horizontalAdvance(number), layout.HeaderY(), number);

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
    painter.drawLine(0, layout.RuleY(), layout.RuleEndX(place.columnPage), layout.RuleY());

    // The rows of this row page, read from the list now.
    int y = layout.FirstRowY();
    for (int r = place.firstRow; r < place.endRow; ++r) {
        for (int c = 0; c < columns && c < listColumns; ++c) {
            if (layout.columnPage[static_cast<size_t>(c)] != place.columnPage)
                continue;
            const QString text = job.list->index(r, c).data(Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            DrawLine(painter,
                     layout.TextX(c, metrics.horizontalAdvance(text),
                                  job.aligns[static_cast<size_t>(c)]),
                     y, text);
        }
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

const CListPrintLayout& GetListPrintLayout() {
    return Job().layout;
}

bool IsListPrinting() {
    return !Job().list.isNull();
}

int PrintList(QPrinter& printer, const QAbstractItemModel& list, const CListPrintHeader& header) {
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    const int pages = BeginListPrinting(printer, ListPrintFont(), list, header);
    int first = 1;
    int last = pages;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(pages, printer.toPage() > 0 ? printer.toPage() : pages);
    }
    int printed = 0;
    for (int p = first; p <= last; ++p) {
        if (printed > 0 && !printer.newPage())
            break;
        PrintListPage(painter, p);
        ++printed;
    }
    EndListPrinting();
    painter.end();
    return printed;
}
