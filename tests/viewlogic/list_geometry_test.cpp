// Geometry of the report lists: shortened texts, editor and title-tip rectangles,
// heading drops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewlogic/list_geometry.h"

TEST(ListShortening, CutsFromTheEndUntilTextAndEllipsisFit) {
    // Every character 7 pixels wide, the ellipsis 9.
    const auto width = [](int n) { return 7 * n; };
    struct Case {
        int length, columnWidth, margin, expected;
    } cases[] = {
        {10, 82, 12, 10},  // 70 + 12 = 82 fits exactly: unchanged
        {10, 81, 12, 8},   // 56 + 9 + 12 = 77 fits; 63 + 21 = 84 does not
        {10, 10, 12, 1},   // never below one character
        {0, 5, 12, 0},     // empty text unchanged
        {3, 25, 4, 3},    {3, 24, 4, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortenedLength(c.length, width, 9, c.columnWidth, c.margin), c.expected)
            << c.length << " in " << c.columnWidth;
}

TEST(ListEditors, TextAndComboRectanglesFollowColumnAndClient) {
    // A narrow column still gets 50 - 3 pixels; a wide one its width - 3.
    EXPECT_EQ(TextEditorRect(100, 30, 1000, 20, 38), (CListRect{104, 20, 151, 38}));
    EXPECT_EQ(TextEditorRect(100, 120, 1000, 20, 38), (CListRect{104, 20, 221, 38}));
    EXPECT_EQ(TextEditorRect(100, 120, 180, 20, 38), (CListRect{104, 20, 180, 38}));
    // The drop-down list: 70 wide at least, five more rows for the open list.
    EXPECT_EQ(ComboEditorRect(0, 40, 1000, 10, 28), (CListRect{4, 10, 74, 118}));
    EXPECT_EQ(ComboEditorRect(0, 100, 1000, 10, 28), (CListRect{4, 10, 101, 118}));
    EXPECT_FALSE(ComboEditorRect(0, 9, 1000, 10, 28).has_value());
    EXPECT_TRUE(ComboEditorRect(0, 10, 1000, 10, 28).has_value());
    // Growing while typing stops at the client's edge.
    EXPECT_EQ(GrownEditorRight(10, 60, 40, 300), 60);
    EXPECT_EQ(GrownEditorRight(10, 60, 100, 300), 115);
    EXPECT_EQ(GrownEditorRight(10, 60, 400, 300), 300);
}

TEST(ListTitleTip, ShownOnlyWhenTheTextPassesTheCell) {
    const CListRect cell{100, 20, 160, 38};
    // Text of 48 pixels at offset 5: right = 104 + 53 = 157 <= 157: fits.
    EXPECT_FALSE(TitleTipRect(cell, 5, 48).has_value());
    const auto tip = TitleTipRect(cell, 5, 49);
    ASSERT_TRUE(tip.has_value());
    EXPECT_EQ(*tip, (CListRect{104, 20, 158, 38}));
    EXPECT_EQ(TitleTipHitRect(cell, 5), (CListRect{-5, -1, 56, 18}));
    EXPECT_TRUE(TitleTipMayShow(false, 0, 400));
    EXPECT_FALSE(TitleTipMayShow(true, 400, 400));
    EXPECT_TRUE(TitleTipMayShow(true, 401, 400));
    EXPECT_EQ(TitleTipTextOffset(0, 16), 19);
    EXPECT_EQ(TitleTipTextOffset(2, 16), 5);
}

TEST(ListHeaderDrag, DropPositionAndMovesThatChangeNothing) {
    const std::vector<int> widths = {50, 60, 70};
    struct Case {
        int x, expected;
    } cases[] = {{-5, 0},  {0, 0},   {49, 0},  {50, 1}, {109, 1},
                 {110, 2}, {179, 2}, {180, 3}, {900, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(HeaderDropPosition(c.x, widths), c.expected) << c.x;
    EXPECT_FALSE(HeaderDropMoves(1, 1));
    EXPECT_FALSE(HeaderDropMoves(1, 2));
    EXPECT_TRUE(HeaderDropMoves(1, 3));
    EXPECT_TRUE(HeaderDropMoves(2, 1));
}
