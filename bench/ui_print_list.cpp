// Printing the 10,000-security list to a PDF file (every page: header, headings, rule,
// rows, footer; the columns measured first), against a baseline that draws the same
// texts at the same places with QPainter::drawText into the same kind of printer, the
// places worked out before its timing starts.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "bench_securities.h"
#include "document/ledgerwick_doc.h"
#include "document/quiet_frame.h"
#include "listviews/list_printing.h"
#include "listviews/security_list_model.h"

namespace {

// Prints one shared list model to PDF in two ways and reports the page count of each. The first
// benchmark calls PrintList, which does its own measuring. The second asks the same layout code
// for every position beforehand, stores the texts of each page with their coordinates, and then
// times just the drawing. Since both use the same list and a high-resolution PDF printer, the
// difference shows what measuring and fetching the texts cost.
constexpr int kSecurities = 10000;

class CBenchList {
public:
    CBenchList() {
        AddBenchSecurities(doc, kSecurities);
        model = std::make_unique<CSecurityListModel>(doc);
        model->OnUpdate(nullptr, kHintRebuildAll, {});
        header.title = QStringLiteral("bench.stk");
        header.time = 1800000000;
        header.version = QStringLiteral("2.5b3");
    }
    // The model refers to doc and doc to frame, so they are declared in that order and destroyed
    // in reverse.
    CQuietFrame frame;
    CLedgerwickDoc doc{frame};
    std::unique_ptr<CSecurityListModel> model;
    CListPrintHeader header;
};

// Built on the first call and shared by both benchmarks, so they print identical data and the
// set-up isn't repeated.
CBenchList& List() {
    static CBenchList list;
    return list;
}

// Call this before a painter starts on the printer; QPrinter doesn't accept these settings while
// it is printing.
void SetUpPrinter(QPrinter& printer, const QString& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
}

void BM_PrintList(benchmark::State& state) {
    CBenchList& list = List();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    int pages = 0;
    for (auto _ : state) {
        // Each run uses a new printer on the same path, so it writes a whole file again and
        // replaces the previous one.
        QPrinter printer(QPrinter::HighResolution);
        SetUpPrinter(printer, path);
        pages = PrintList(printer, *list.model, list.header);
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintList)->Unit(benchmark::kMillisecond)->Iterations(3);

// One text of a page at its place.
struct CDraw {
    int x, y;
    QString text;
};
struct CPageDraws {
    std::vector<CDraw> texts;
    int ruleEnd = 0;
};

void BM_PrintList_Baseline(benchmark::State& state) {
    CBenchList& list = List();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("baseline.pdf"));
    // The places, from the same layout and the same measures, before the timing.
    std::vector<CPageDraws> pages;
    int ruleY = 0;
    QFont font;
    {
        QPrinter printer(QPrinter::HighResolution);
        SetUpPrinter(printer, path);
        // Starts the list printing that sets up the layout, so it must come before
        // GetListPrintLayout and be matched by EndListPrinting. The layout is copied and stays
        // usable afterwards.
        const int count = BeginListPrinting(printer, ListPrintFont(), *list.model, list.header);
        const CListPrintLayout layout = GetListPrintLayout();
        // Binding the font and its metrics to the printer gives widths in printer pixels; screen
        // metrics would put the centred and right-aligned texts in the wrong places.
        font = QFont(ListPrintFont(), &printer);
        const QFontMetrics m(font, &printer);
        const int width = layout.metrics.pageWidth;
        const auto align = [&](int c) {
            // Tests the right-align bit alone, so the vertical flags don't matter and any other
            // alignment counts as left.
            const int a = list.model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
            return (a & Qt::AlignRight) ? EPrintAlign::Right : EPrintAlign::Left;
        };
        ruleY = layout.RuleY();
        const QString time = FormatListPrintTime(list.header.time);
        const QString footer = ListPrintFooter(list.header.version);
        for (int p = 1; p <= count; ++p) {
            CPageDraws page;
            const CListPrintPage place = GetListPrintPage(layout, p, list.model->rowCount());
            const QString number = QStringLiteral("Page %1 of %2").arg(p).arg(count);
            page.texts.push_back({0, 0, list.header.title});
            // Centres the time by halving the free width: on a page 6000 wide, a text of 1000
            // starts at 2500. The page number on the next line is right-aligned and would start at
            // 5000.
            page.texts.push_back({(width - m.horizontalAdvance(time)) / 2, 0, time});
            page.texts.push_back({width - m.horizontalAdvance(number), 0, number});
            for (int c = 0; c < list.model->columnCount(); ++c) {
                // Columns that don't fit side by side go to different column pages, so each page
                // takes just its own columns.
                if (layout.columnPage[c] != place.columnPage)
                    continue;
                const QString h = list.model->headerData(c, Qt::Horizontal).toString();
                page.texts.push_back(
                    {layout.TextX(c, m.horizontalAdvance(h), align(c)), layout.HeadingsY(), h});
            }
            page.ruleEnd = layout.RuleEndX(place.columnPage);
            int y = layout.FirstRowY();
            // endRow is exclusive. y moves one line per row, even when a row has no text to draw.
            for (int r = place.firstRow; r < place.endRow; ++r, y += layout.metrics.line) {
                for (int c = 0; c < list.model->columnCount(); ++c) {
                    if (layout.columnPage[c] != place.columnPage)
                        continue;
                    const QString t = list.model->GetCellText(r, c);
                    if (!t.isEmpty())
                        page.texts.push_back(
                            {layout.TextX(c, m.horizontalAdvance(t), align(c)), y, t});
                }
            }
            page.texts.push_back(
                {(width - m.horizontalAdvance(footer)) / 2, layout.FooterY(), footer});
            pages.push_back(std::move(page));
        }
        EndListPrinting();
    }
    const int ascent = QFontMetrics(font).ascent();
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        SetUpPrinter(printer, path);
        QPainter painter(&printer);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // The stored y is the top of a line, but drawText expects the baseline, so the ascent is
        // added. Without it the header at y = 0 would be drawn above the printable area.
        const int fontAscent = QFontMetrics(painter.font(), &printer).ascent();
        for (size_t p = 0; p < pages.size(); ++p) {
            // The painter already starts on the first page, so a new one is begun just between
            // pages: three pages need two calls.
            if (p > 0)
                printer.newPage();
            for (const CDraw& d : pages[p].texts)
                painter.drawText(d.x, d.y + fontAscent, d.text);
            painter.drawLine(0, ruleY, pages[p].ruleEnd, ruleY);
        }
        // Finishes the PDF inside the timed loop, before the printer is destroyed.
        painter.end();
        benchmark::DoNotOptimize(ascent);
    }
    state.counters["pages"] = static_cast<double>(pages.size());
}
BENCHMARK(BM_PrintList_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts and their metrics need a running application object, so it is created before any
    // benchmark runs.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
