// Page layout of printed lists: column packing, rows per page, page order, places.
#include "viewlogic/print_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how a printed list is split over paper. LayoutListPrinting turns column widths, page
// metrics and a row count into column pages, rows per page and text positions. GetListPrintPage
// then turns a page number counted from 1 into the column page and the rows to print on it. A
// parameterized suite covers the packing of columns, and plain tests cover row paging, page order
// and positions. Each test builds its own layout, so no state passes between them.
CListPrintMetrics Metrics(int width, int height, int line, int gap) {
    CListPrintMetrics m;
    m.pageWidth = width;
    m.pageHeight = height;
    m.line = line;
    m.gap = gap;
    return m;
}

// The pages vector holds one page number per width, counted from 1. The name becomes part of the
// test name, so it must be unique in the table and made of letters and digits.
struct PackingCase {
    std::string name;
    std::vector<int> widths;
    int gap;
    std::vector<int> pages;
    int pageCount;
};

class ColumnPacking : public ::testing::TestWithParam<PackingCase> {};

TEST_P(ColumnPacking, PutsEachColumnOnThePageItFitsOn) {
    const PackingCase& c = GetParam();
    // Five rows fit on one page of 94, so the result depends on the columns alone.
    const CListPrintLayout layout = LayoutListPrinting(c.widths, Metrics(1000, 2000, 20, c.gap), 5);
    EXPECT_EQ(layout.columnPage, c.pages);
    EXPECT_EQ(layout.columnPageCount, c.pageCount);
    // No column's text runs past the paper unless it is alone and wider than a page.
    for (size_t i = 0; i < c.widths.size(); ++i) {
        const bool alone =
            (i == 0 || layout.columnPage[i - 1] != layout.columnPage[i]) &&
            (i + 1 == c.widths.size() || layout.columnPage[i + 1] != layout.columnPage[i]);
        if (!alone) {
            // The left gap counts against the paper but the right one does not: in ExactFitStays
            // the second text starts at 320 + 10 and ends at 330 + 670 = 1000.
            EXPECT_LE(layout.columnX[i] + c.gap + c.widths[i], 1000) << "column " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ColumnPacking,
    ::testing::Values(
        // Three columns of 60 % each: none shares a page with another.
        PackingCase{"ThreeColumnsOf60Percent", {600, 600, 600}, 0, {1, 2, 3}, 3},
        PackingCase{"AllFitOnOnePage", {200, 300, 400}, 10, {1, 1, 1}, 1},
        // 300 + 2*10 + 10 + 680 = 1010 does not fit: the second column moves on.
        PackingCase{"GapsCountWhenFitting", {300, 680}, 10, {1, 2}, 2},
        PackingCase{"ExactFitStays", {300, 670}, 10, {1, 1}, 1},
        // A column wider than a page gets a page of its own.
        PackingCase{"WideColumnAlone", {100, 1500, 100}, 5, {1, 2, 3}, 3},
        PackingCase{"WideFirstColumn", {1500, 100, 100}, 5, {1, 2, 2}, 2},
        PackingCase{"NoColumns", {}, 5, {}, 1}),
    [](const ::testing::TestParamInfo<PackingCase>& info) { return info.param.name; });

TEST(ListPrintLayout, RowsPerPageAndRowPages) {
    // (2000 - 6*20) / 20 = 94 rows per page.
    struct Case {
        int rows;
        int rowPages;
    } cases[] = {{0, 1}, {1, 1}, {94, 1}, {95, 2}, {188, 2}, {189, 3}};
    // The two narrow columns share one column page, so the page count equals the number of row
    // pages. Row pages round up: 95 rows need 2, and an empty list still needs 1.
    for (const Case& c : cases) {
        const CListPrintLayout layout =
            LayoutListPrinting({100, 100}, Metrics(1000, 2000, 20, 5), c.rows);
        EXPECT_EQ(layout.rowsPerPage, 94);
        EXPECT_EQ(layout.rowPageCount, c.rowPages) << c.rows << " rows";
        EXPECT_EQ(layout.pageCount, c.rowPages);
    }
}

TEST(ListPrintLayout, ShortPageStillPrintsOneRowPerPage) {
    // (100 - 6*20) / 20 is negative here, so the rows per page have to be held at 1 or more, or
    // the three rows would find no place.
    const CListPrintLayout layout = LayoutListPrinting({100}, Metrics(1000, 100, 20, 5), 3);
    EXPECT_EQ(layout.rowsPerPage, 1);
    EXPECT_EQ(layout.pageCount, 3);
    const CListPrintLayout zeroLine = LayoutListPrinting({100}, Metrics(1000, 100, 0, 5), 3);
    EXPECT_GE(zeroLine.rowsPerPage, 1);
}

TEST(ListPrintLayout, PagesRunThroughColumnPagesFirst) {
    // Two column pages and a page of seven lines: one row a page.
    const CListPrintLayout layout = LayoutListPrinting({600, 600}, Metrics(1000, 140, 20, 0), 3);
    ASSERT_EQ(layout.columnPageCount, 2);
    ASSERT_EQ(layout.rowsPerPage, 1);
    ASSERT_EQ(layout.pageCount, 6);
    struct Expect {
        int columnPage, rowPage, first, end;
    } expected[] = {{1, 1, 0, 1}, {2, 1, 0, 1}, {1, 2, 1, 2},
                    {2, 2, 1, 2}, {1, 3, 2, 3}, {2, 3, 2, 3}};
    // Page p has column page (p - 1) % 2 + 1 and row page (p - 1) / 2 + 1. Page 4 gives 2 and 2,
    // so it prints from row 1 up to but not including row 2.
    for (int p = 1; p <= 6; ++p) {
        const CListPrintPage page = GetListPrintPage(layout, p, 3);
        const Expect& e = expected[p - 1];
        EXPECT_EQ(page.columnPage, e.columnPage) << "page " << p;
        EXPECT_EQ(page.rowPage, e.rowPage) << "page " << p;
        EXPECT_EQ(page.firstRow, e.first) << "page " << p;
        EXPECT_EQ(page.endRow, e.end) << "page " << p;
    }
}

TEST(ListPrintLayout, EmptyListPrintsOnePagePerColumnPageWithoutRows) {
    const CListPrintLayout layout = LayoutListPrinting({600, 600}, Metrics(1000, 2000, 20, 0), 0);
    EXPECT_EQ(layout.pageCount, 2);
    const CListPrintPage page = GetListPrintPage(layout, 2, 0);
    EXPECT_EQ(page.columnPage, 2);
    EXPECT_EQ(page.firstRow, page.endRow);
}

TEST(ListPrintLayout, PlacesTextsByAlignmentInsideTheirSlots) {
    const CListPrintLayout layout = LayoutListPrinting({100, 80}, Metrics(1000, 2000, 20, 6), 1);
    EXPECT_EQ(layout.columnX[0], 0);
    EXPECT_EQ(layout.columnX[1], 100 + 12);
    EXPECT_EQ(layout.TextX(0, 40, EPrintAlign::Left), 6);
    // A right-aligned text ends at the column's right edge.
    EXPECT_EQ(layout.TextX(1, 30, EPrintAlign::Right) + 30, 112 + 6 + 80);
    // (80 - 31) / 2 is 24.5, cut to 24.
    EXPECT_EQ(layout.TextX(1, 31, EPrintAlign::Centre), 112 + 6 + 24);
    EXPECT_EQ(layout.RuleEndX(1), 112 + 80 + 12);
    EXPECT_EQ(layout.HeadingsY(), 40);
    EXPECT_EQ(layout.RuleY(), 40 + 20 + 3);
    // With rows starting at 66, a full page of 94 ends at 66 + 94*20 = 1946, above the footer at
    // 1980.
    EXPECT_EQ(layout.FirstRowY(), 40 + 20 + 3 + 3);
    EXPECT_EQ(layout.FooterY(), 2000 - 20);
}

}  // namespace
