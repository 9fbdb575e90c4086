// Printing a report list to real PDF files offscreen, read back with pdftotext: the
// header, headings, rows and footer of every page, the page count over row and column
// pages, the measured column widths, right-aligned texts ending at their column's
// edge, and the header time in English whatever the locale.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <clocale>
#include <ctime>

#include "document/stock_fields.h"
#include "listviews/list_printing.h"
#include "listviews/list_test_support.h"

namespace {

// Turns item models into PDF files in a temporary directory and compares what outside tools read
// from them with the models' contents. The fixture fills a security list and a print header; its
// helpers lead from a model to a file, then to page text, a page count or word boxes. The layout
// test draws nothing and inspects the shared print state, which is active from BeginListPrinting
// to EndListPrinting. The time test needs no printer, but switches the process locale and has to
// put it back.
constexpr int64_t kTick = 1714570200;  // 2024-05-01 13:30 UTC

struct CWord {
    QString text;
    double xMin, yMin, xMax, yMax;
};

// The base classes are constructed before the members, so the inherited doc exists when model is
// built on it.
class PrintListTest : public ::testing::Test, public CListFixture {
protected:
    PrintListTest() {
        // The rebuild hint gives the model its rows; the tests print it without sending a further
        // hint.
        model.OnUpdate(nullptr, kHintRebuildAll, {});
        header.title = "stocks.stk";
        header.time = kTick;
        header.version = "2.5b3";
    }
    QString PdfPath(const char* name) const { return dir.filePath(name); }
    // Prints the list to a PDF file; the number of pages printed.
    int Print(const QAbstractItemModel& list, const QString& path,
              QPageLayout::Orientation orientation = QPageLayout::Portrait) {
        // The printer is local, so it is destroyed before a caller opens the PDF file.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageOrientation(orientation);
        return PrintList(printer, list, header);
    }
    // Gives the standard output of a program. A program that does not start, runs longer than 30
    // seconds or exits with a nonzero code yields an empty string, so callers see a failure as
    // missing text.
    static QString Run(const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // The text of one page (1-based) in reading layout.
    static QString PageText(const QString& path, int page) {
        // The same number as first and last page limits the output to that page; the final "-"
        // sends it to standard output, where Run collects it.
        return Run("pdftotext", {"-layout", "-f", QString::number(page), "-l",
                                 QString::number(page), path, "-"});
    }
    static int PdfPages(const QString& path) {
        const QRegularExpressionMatch m =
            QRegularExpression(R"(Pages:\s+(\d+))").match(Run("pdfinfo", {path}));
        // Without a "Pages:" line the result is -1, which can't equal a real page count.
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    // Every word of page 1 with its box.
    static std::vector<CWord> Words(const QString& path) {
        const QString html = Run("pdftotext", {"-bbox", "-f", "1", "-l", "1", path, "-"});
        // The raw string needs its own delimiter because the pattern contains a parenthesis
        // followed by a quote, which would end a plain raw string. Groups 1 to 4 are the box edges
        // and group 5 is the text.
        static const QRegularExpression word(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
        std::vector<CWord> out;
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // The text is the last group but the first field of CWord, hence 5 before 1 to 4.
            out.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                           m.captured(3).toDouble(), m.captured(4).toDouble()});
        }
        return out;
    }

    // Declared before model, which is given its address and so must be destroyed first.
    CRecordingHost host;
    CSecurityListModel model{doc, &host};
    CListPrintHeader header;
    QTemporaryDir dir;
};

// Builds a list whose cell texts name their own place, such as r399c1 for row 399, column 1, so a
// page's text shows which cells landed on it. The parent owns the list; with zero rows only the
// headings remain.
QStandardItemModel* MakeList(QObject* parent, int rows, const QStringList& headings) {
    auto* list = new QStandardItemModel(rows, static_cast<int>(headings.size()), parent);
    list->setHorizontalHeaderLabels(headings);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < headings.size(); ++c)
            list->setItem(r, c, new QStandardItem(QStringLiteral("r%1c%2").arg(r).arg(c)));
    return list;
}

}  // namespace

TEST_F(PrintListTest, OnePageHoldsHeaderHeadingsRowsTotalsAndFooter) {
    const QString path = PdfPath("list.pdf");
    ASSERT_EQ(Print(model, path), 1);
    EXPECT_EQ(PdfPages(path), 1);
    const QString text = PageText(path, 1);
    ASSERT_FALSE(text.isEmpty());
    for (const char* expected :
         {"stocks.stk", "Page 1 of 1", "Symbol", "Price", "$ Change", "High", "Low", "Volume",
          "Last Update", "IBM", "MSFT", "@CASH", "=TOTAL", "120.5000", "Quorvane v2.5b3"}) {
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n"
                                                            << text.toStdString();
    }
    // The text reader folds the blanks between date and time.
    EXPECT_TRUE(text.simplified().contains(FormatListPrintTime(kTick).simplified()))
        << text.toStdString();
    // Header above the headings above the rows above the footer.
    EXPECT_LT(text.indexOf("Page 1 of 1"), text.indexOf("Symbol"));
    // indexOf gives the first occurrence in reading order, so the comparisons follow the page from
    // top to bottom.
    EXPECT_LT(text.indexOf("Symbol"), text.indexOf("IBM"));
    EXPECT_LT(text.indexOf("IBM"), text.indexOf("=TOTAL"));
    EXPECT_LT(text.indexOf("=TOTAL"), text.indexOf("Quorvane v2.5b3"));
    // PrintList must have ended the shared print state itself by the time it returns.
    EXPECT_FALSE(IsListPrinting());
}

// Alignment is judged from word boxes: texts of different width in one column must share the edge
// they are aligned to, within 0.6 units.
TEST_F(PrintListTest, RightAlignedTextsEndAtTheirColumnsRightEdge) {
    const QString path = PdfPath("align.pdf");
    ASSERT_EQ(Print(model, path), 1);
    const std::vector<CWord> words = Words(path);
    // Compares whole words, so "T" does not match "=TOTAL". The pointer refers into words, which
    // must stay unchanged while it is used.
    const auto find = [&words](const QString& t) -> const CWord* {
        for (const CWord& w : words)
            if (w.text == t)
                return &w;
        return nullptr;
    };
    // Price is right-aligned, Symbol left-aligned.
    const CWord* heading = find("Price");
    const CWord* ibm = find("120.5000");
    const CWord* msft = find("30.0000");
    const CWord* symbol = find("Symbol");
    const CWord* t = find("T");
    // A word that was not found is a null pointer, so the test has to stop here before the boxes
    // are read.
    ASSERT_TRUE(heading && ibm && msft && symbol && t);
    EXPECT_NEAR(ibm->xMax, msft->xMax, 0.6);
    EXPECT_NEAR(ibm->xMax, heading->xMax, 0.6);
    EXPECT_NEAR(symbol->xMin, t->xMin, 0.6);
    // "30.0000" is one digit shorter than "120.5000"; with equal right edges it must start further
    // right. Left-aligned texts would fail here.
    EXPECT_GT(msft->xMin, ibm->xMin);
}

TEST_F(PrintListTest, RowsAndColumnsSpreadOverPagesInOrder) {
    // Tall: as many pages as rows need, each with the headings and its own rows.
    QStandardItemModel* tall = MakeList(&model, 400, {"One", "Two"});
    const QString path = PdfPath("tall.pdf");
    const int pages = Print(*tall, path);
    // At least three pages make page 2 a middle page, neither the first nor the last.
    ASSERT_GE(pages, 3);
    EXPECT_EQ(PdfPages(path), pages);
    const QString second = PageText(path, 2);
    EXPECT_TRUE(second.contains(QStringLiteral("Page 2 of %1").arg(pages))) << second.toStdString();
    EXPECT_TRUE(second.contains("One"));
    // The first row belongs to page 1; only the headings may be repeated on page 2.
    EXPECT_FALSE(second.contains(QRegularExpression(R"(\br0c0\b)")));
    const QString last = PageText(path, pages);
    // Rows and columns count from 0, so this is the last cell of 400 rows by 2 columns.
    EXPECT_TRUE(last.contains("r399c1"));

    // Wide: columns that do not fit go to further column pages, which come first for
    // each row page.
    QStringList headings;
    for (int c = 0; c < 12; ++c)
        headings << QStringLiteral("Heading number %1 long").arg(c);
    QStandardItemModel* wide = MakeList(&model, 3, headings);
    const QString widePath = PdfPath("wide.pdf");
    const int widePages = Print(*wide, widePath);
    ASSERT_GE(widePages, 2);
    const QString p1 = PageText(widePath, 1), p2 = PageText(widePath, 2);
    EXPECT_TRUE(p1.contains("Heading number 0 long"));
    EXPECT_FALSE(p1.contains("Heading number 11 long"));
    // The same three rows continue on page 2 with later columns. Searching for the full heading
    // text keeps number 0 apart from number 10.
    EXPECT_TRUE(p2.contains("r2c"));
    EXPECT_FALSE(p2.contains("Heading number 0 long"));
    EXPECT_TRUE(PageText(widePath, widePages).contains("Heading number 11 long"));
}

// Zero rows must still count as one page, not as none, or the headings and footer would have
// nowhere to go.
TEST_F(PrintListTest, AnEmptyListPrintsOnePageWithHeadingsAndFooter) {
    QStandardItemModel* empty = MakeList(&model, 0, {"Date", "Symbol"});
    const QString path = PdfPath("empty.pdf");
    ASSERT_EQ(Print(*empty, path), 1);
    const QString text = PageText(path, 1);
    EXPECT_TRUE(text.contains("Page 1 of 1"));
    EXPECT_TRUE(text.contains("Symbol"));
    EXPECT_TRUE(text.contains("Quorvane v2.5b3"));
}

TEST_F(PrintListTest, ColumnsAreMeasuredByTheirWidestTextOnThePrinter) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(PdfPath("measure.pdf"));
    // Each column has its widest text in a different place: column 0 in a cell, column 1 in the
    // heading, column 2 among the number texts.
    QStandardItemModel* list = MakeList(&model, 3, {"A", "A much longer heading", "N"});
    list->item(1, 0)->setText("a rather wide cell text");
    // Numbers, dates and times take the quick measure; it must agree with the metrics.
    const QStringList numbers = {"1,234,567.8900", "-0.0625", "12/31/99 23:59", "(45.10%)"};
    for (int r = 0; r < 3; ++r)
        list->item(r, 2)->setText(numbers[r]);
    const QFont font = ListPrintFont();
    const int pages = BeginListPrinting(printer, font, *list, header);
    const CListPrintLayout& layout = GetListPrintLayout();
    // Both the font and the metrics are bound to the printer, so the expected widths are in
    // printer units and not in screen pixels.
    const QFontMetrics metrics(QFont(font, &printer), &printer);
    ASSERT_EQ(layout.widths.size(), 3u);
    // The heading takes part in the maximum too, so the search starts with its width.
    int widest = metrics.horizontalAdvance("N");
    for (int r = 0; r < 3; ++r)
        widest = std::max(widest, metrics.horizontalAdvance(numbers[r]));
    EXPECT_EQ(layout.widths[2], widest);
    EXPECT_EQ(layout.widths[0], metrics.horizontalAdvance("a rather wide cell text"));
    EXPECT_EQ(layout.widths[1], metrics.horizontalAdvance("A much longer heading"));
    // The gap is a twentieth of an inch; at 1200 dots per inch that would be 60 units.
    EXPECT_EQ(layout.metrics.gap, printer.logicalDpiX() / 20);
    EXPECT_EQ(layout.metrics.line, metrics.lineSpacing());
    EXPECT_EQ(layout.metrics.pageWidth, printer.width());
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(IsListPrinting());
    // This test began the printing directly, so it must also end it; PrintList is not there to do
    // so.
    EndListPrinting();
    EXPECT_FALSE(IsListPrinting());
}

TEST(PrintTimeTest, EnglishNamesWhateverTheLocale) {
    const std::time_t t = static_cast<std::time_t>(kTick);
    std::tm tm{};
    // The expected text is built from local time, so the test does not depend on the machine's
    // time zone. In UTC it would be "Wed May 01, 2024   13:30".
    localtime_r(&t, &tm);
    // Copied into a string because later setlocale calls may overwrite the text behind the
    // returned pointer.
    const std::string saved = std::setlocale(LC_TIME, nullptr);
    std::setlocale(LC_TIME, "C");
    char expected[64];
    std::strftime(expected, sizeof expected, "%a %b %d, %Y   %H:%M", &tm);
    std::setlocale(LC_TIME, "de_DE.UTF-8");
    const QString text = FormatListPrintTime(kTick);
    // The locale belongs to the whole process, so it is restored before the checks and later tests
    // run.
    std::setlocale(LC_TIME, saved.c_str());
    EXPECT_EQ(text.toStdString(), expected);
    // "Quorvane v2.5b3" is 15 characters long; only this beginning of the footer is compared.
    EXPECT_EQ(ListPrintFooter("2.5b3").left(15), "Quorvane v2.5b3");
}
