/*
 * Tests the column profile, an ordered list of columns with field id, caption, width and
 * visibility, and its exchange with an on-screen list. Default tables are merged into a profile,
 * ApplyColumns puts its visible columns into the list, and widths and header drags come back from
 * there. Two kinds of index must be kept apart: a place in the profile, which counts hidden
 * columns, and a place in the list, which doesn't. The last tests write a profile to an archive
 * and read it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/column_profile.h"
#include "fakes/fake_column_list.h"

namespace {

// Reduces a profile to its field ids in order, so that one comparison checks which columns it has
// and where they stand.
std::vector<int> Ids(const CColumnProfile& p) {
    std::vector<int> ids;
    for (const auto& c : p.m_columns)
        ids.push_back(c->m_nFieldId);
    return ids;
}

// An empty caption becomes "c" plus the id, such as "c3" for field 3, which gives SwapColumn a
// distinct caption to look for.
void AddColumn(CColumnProfile& p, int id, bool visible, const std::string& caption = "",
               int width = 50) {
    auto c = CColumnProfile::NewColumn();
    c->m_nFieldId = id;
    c->m_bVisible = visible;
    c->m_strCaption = caption.empty() ? "c" + std::to_string(id) : caption;
    c->m_nWidth = width;
    p.AddColumn(std::move(c));
}

TEST(ColumnProfile, NewProfileTakesTheSecurityTableInOrder) {
    CColumnProfile p;
    // Merging into an empty profile finds no column to match, so the whole default table is
    // appended in its own order.
    p.MergeDefaults(StockColumnDefaults());
    ASSERT_EQ(p.GetColumnCount(), 34);
    EXPECT_EQ(Ids(p),
              (std::vector<int>{1,  45, 12, 2,  3,  13, 15, 18, 6,  7,  4,  16, 17, 34, 14, 8, 9, 5,
                                36, 37, 35, 25, 26, 27, 28, 19, 20, 21, 30, 42, 44, 22, 23, 29}));
    std::vector<int> visible;
    for (const auto& c : p.m_columns) {
        if (c->m_bVisible)
            visible.push_back(c->m_nFieldId);
    }
    EXPECT_EQ(visible, (std::vector<int>{1, 2, 3, 6, 7, 4, 5}));
    // FindById turns a field id into a place in the profile, which is what GetColumn expects;
    // passing 34 straight to GetColumn would ask for a place past the end.
    const CColumnInfo* bidAsk = p.GetColumn(p.FindById(34));
    EXPECT_EQ(bidAsk->m_strCaption, "Bid x Ask");
    EXPECT_EQ(bidAsk->m_nFormat, kColumnRight);
    EXPECT_EQ(bidAsk->m_nWidth, 100);
    EXPECT_EQ(bidAsk->m_nReserved2, -1);
    EXPECT_EQ(p.GetColumn(p.FindById(37))->m_nFormat, kColumnLeft);

    CColumnProfile t;
    t.MergeDefaults(TransactionColumnDefaults());
    ASSERT_EQ(t.GetColumnCount(), 9);
    EXPECT_EQ(t.GetColumn(0)->m_strCaption, "Date");
    EXPECT_EQ(t.GetColumn(0)->m_nFormat, kColumnRight);
    EXPECT_FALSE(t.GetColumn(8)->m_bVisible);
}

TEST(ColumnProfile, MergeAppendsMissingColumnsAndRenewsCaptionsOnly) {
    // A profile of an older program: its own order and widths, an old caption, no
    // "Bid x Ask".
    CColumnProfile p;
    p.MergeDefaults(StockColumnDefaults());
    // Leaves 33 columns, so the merge has exactly one to append and it lands at index 33.
    p.m_columns.erase(p.m_columns.begin() + p.FindById(34));
    std::swap(p.m_columns[1], p.m_columns[3]);
    p.GetColumn(p.FindById(2))->m_nWidth = 123;
    p.GetColumn(p.FindById(2))->m_bVisible = 0;
    p.GetColumn(p.FindById(14))->m_strCaption = "Prev Close";
    const std::vector<int> before = Ids(p);

    p.MergeDefaults(StockColumnDefaults());
    std::vector<int> expected = before;
    // The missing column goes to the end and not to its place in the default table, which keeps
    // the user's order intact. It also arrives hidden, so the visible layout doesn't change.
    expected.push_back(34);
    EXPECT_EQ(Ids(p), expected);
    const CColumnInfo* last = p.GetColumn(33);
    EXPECT_FALSE(last->m_bVisible);
    EXPECT_EQ(last->m_nWidth, 100);
    EXPECT_EQ(p.GetColumn(p.FindById(2))->m_nWidth, 123);
    EXPECT_FALSE(p.GetColumn(p.FindById(2))->m_bVisible);
    EXPECT_EQ(p.GetColumn(p.FindById(14))->m_strCaption, "Prev. Close");
}

TEST(ColumnProfile, AddColumnKeepsAnObjectOnce) {
    CColumnProfile p;
    AddColumn(p, 1, true);
    CColumnInfo* first = p.GetColumn(0);
    // The profile already owns this object, so AddColumn has to give up the second unique_ptr
    // without deleting. Otherwise the column would be freed twice. It answers with the existing
    // place, 0.
    EXPECT_EQ(p.AddColumn(std::unique_ptr<CColumnInfo>(first)), 0);
    EXPECT_EQ(p.GetColumnCount(), 1);
    EXPECT_EQ(p.GetColumn(1), nullptr);
    EXPECT_EQ(p.GetColumn(-1), nullptr);
}

TEST(ColumnProfile, SwapColumnChangesNothingForItsOwnPlaceOrUnknownCaptions) {
    struct Case {
        int index;
        const char* caption;
        std::vector<int> ids;
    };
    // The column at the index trades places with the one bearing the caption: index 0 and "c3"
    // turn 1 2 3 into 3 2 1. With three columns, -1 and 3 are the nearest places out of range.
    const Case cases[] = {
        {0, "c3", {3, 2, 1}},  {2, "c3", {1, 2, 3}}, {1, "none", {1, 2, 3}},
        {-1, "c1", {1, 2, 3}}, {3, "c1", {1, 2, 3}},
    };
    for (const auto& c : cases) {
        CColumnProfile p;
        for (int id : {1, 2, 3})
            AddColumn(p, id, true);
        p.SwapColumn(c.index, c.caption);
        EXPECT_EQ(Ids(p), c.ids) << c.index << " " << c.caption;
    }
}

TEST(ColumnProfile, CopyFromTakesEveryColumnMemberButNotNameOrSort) {
    CColumnProfile source;
    AddColumn(source, 2, false, "Price", 90);
    AddColumn(source, 9, true, "Low52", 40);
    source.m_columns[0]->m_nFormat = kColumnRight;
    source.m_columns[0]->m_nReserved1 = 7;
    source.m_strName = "Other";
    source.m_nSortColumn = 2;
    CColumnProfile p;
    p.m_strName = "Mine";
    AddColumn(p, 1, true);
    AddColumn(p, 2, true);
    // Columns are matched by field id, not by caption: field 2 is overwritten where it stands
    // although it was called "c2", field 9 is appended, and field 1, which the source lacks,
    // stays.
    p.CopyFrom(source);
    EXPECT_EQ(Ids(p), (std::vector<int>{1, 2, 9}));
    const CColumnInfo* price = p.GetColumn(1);
    EXPECT_EQ(price->m_strCaption, "Price");
    EXPECT_FALSE(price->m_bVisible);
    EXPECT_EQ(price->m_nWidth, 90);
    EXPECT_EQ(price->m_nFormat, kColumnRight);
    EXPECT_EQ(price->m_nReserved1, 7);
    EXPECT_EQ(p.m_strName, "Mine");
    EXPECT_EQ(p.m_nSortColumn, -1);
}

TEST(ColumnProfile, TransfersVisibleColumnsToTheListAndWidthsBack) {
    CColumnProfile p;
    AddColumn(p, 1, true, "Symbol", 75);
    AddColumn(p, 12, false, "Name", 150);
    AddColumn(p, 2, true, "Price", 60);
    CFakeColumnList list;
    p.ApplyColumns(list);
    ASSERT_EQ(list.GetColumnCount(), 2);
    EXPECT_EQ(list.m_columns[1].caption, "Price");
    EXPECT_EQ(list.m_columns[1].subItem, 2);
    // Takes a field id and returns the place in the list. Price is third in the profile but second
    // in the list because Name is hidden; a hidden column gives -1.
    EXPECT_EQ(p.GetListColumn(2), 1);
    EXPECT_EQ(p.GetListColumn(12), -1);

    list.m_columns[1].width = 99;
    // Only the columns in the list have a width to bring back, so the hidden Name column keeps its
    // 150.
    p.SaveWidths(list);
    EXPECT_EQ(p.GetColumn(2)->m_nWidth, 99);
    EXPECT_EQ(p.GetColumn(1)->m_nWidth, 150);

    // The user dragged the header: the map follows the list's order.
    std::swap(list.m_columns[0], list.m_columns[1]);
    // Without this call the map would still send field 2 to place 1, where Symbol now stands.
    p.RebuildColumnMap(list);
    EXPECT_EQ(p.GetListColumn(2), 0);
    EXPECT_EQ(p.GetListColumn(1), 1);

    p.RemoveColumns(list);
    EXPECT_EQ(list.GetColumnCount(), 0);
    EXPECT_EQ(p.GetListColumn(1), -1);
}

TEST(ColumnProfile, MoveColumnFollowsHeaderDrags) {
    struct Case {
        const char* what;
        int from, to;
        std::vector<int> ids;
    };
    // Profile 1 2 3 (shown) then 12 (hidden); the list shows 1 2 3.
    const Case cases[] = {
        {"before a target", 2, 0, {3, 1, 2, 12}},
        {"behind the last column, before hidden ones", 0, 3, {2, 3, 1, 12}},
        {"onto itself", 1, 1, {1, 2, 3, 12}},
        {"a column the profile lacks", 5, 0, {1, 2, 3, 12}},
    };
    for (const auto& c : cases) {
        CColumnProfile p;
        for (int id : {1, 2, 3})
            AddColumn(p, id, true);
        AddColumn(p, 12, false);
        CFakeColumnList list;
        p.ApplyColumns(list);
        // The value 5 is a marker, not a place: it adds a fourth list entry whose field the
        // profile doesn't have, and the move then starts from that entry, place 3.
        if (c.from == 5)
            list.m_columns.push_back({"x", 0, 10, 77});
        // Both places count list columns. A target equal to the list's column count, 3 here, means
        // behind the last one.
        p.MoveColumn(list, c.from == 5 ? 3 : c.from, c.to);
        EXPECT_EQ(Ids(p), c.ids) << c.what;
    }
}

TEST(ColumnProfile, MoveBehindLastKeepsLastVisibleInPlace) {
    // The moved column is the last visible one, with a hidden column before it.
    CColumnProfile p;
    AddColumn(p, 1, true);
    AddColumn(p, 12, false);
    AddColumn(p, 2, true);
    CFakeColumnList list;
    p.ApplyColumns(list);
    // Target 2 is behind the last of the two list columns, which is the moved column itself.
    // Placing it after the other visible column instead would give 1 2 12 and change the order for
    // no reason.
    p.MoveColumn(list, 1, 2);
    EXPECT_EQ(Ids(p), (std::vector<int>{1, 12, 2}));
}

TEST(ColumnProfile, StoresItsFieldsAndDropsTheSecondSortKey) {
    CColumnProfile p;
    p.m_strName = "Tech";
    p.m_nSortColumn = 2;
    p.m_bSortAscending = 0;
    p.m_nSortColumn2 = 3;
    p.m_bSortAscending2 = 0;
    AddColumn(p, 1, true, "Symbol", 75);
    p.m_columns[0]->m_nFormat = kColumnRight;
    CArchive out;
    out.WriteObject(&p);
    // The explicit length, 91 in total, is needed because the bytes contain zeros, at which a
    // plain literal would end. The summands follow the pieces above, so a changed piece needs its
    // summand changed too.
    std::string expected(
        "\xFF\xFF\x01\x00\x0E\x00"
        "CColumnProfile"
        "\x04Tech"
        "\x02\x00\x00\x00"
        "\x00\x00\x00\x00"
        "\x00\x00\x00\x00\x00\x00\x00\x00"
        "\x01\x00"
        "\xFF\xFF\x01\x00\x0B\x00"
        "CColumnInfo"
        "\x01\x00\x00\x00\x01\x00\x00\x00"
        "\x06Symbol"
        "\x01\x00\x00\x00\x4B\x00\x00\x00"
        "\x00\x00\x00\x00\xFF\xFF\xFF\xFF",
        6 + 14 + 5 + 16 + 2 + 6 + 11 + 8 + 7 + 16);
    EXPECT_EQ(out.GetBuffer(), expected);

    CArchive in(out.GetBuffer());
    auto read = in.ReadObjectOf<CColumnProfile>();
    EXPECT_EQ(read->m_strName, "Tech");
    EXPECT_EQ(read->m_nSortColumn, 2);
    EXPECT_EQ(read->m_bSortAscending, 0);
    // The second key was set to 3 and descending before writing; it comes back as the defaults -1
    // and 1.
    EXPECT_EQ(read->m_nSortColumn2, -1);
    EXPECT_EQ(read->m_bSortAscending2, 1);
    ASSERT_EQ(read->GetColumnCount(), 1);
    EXPECT_EQ(read->GetColumn(0)->m_strCaption, "Symbol");
    EXPECT_EQ(read->GetColumn(0)->m_nReserved2, -1);
}

TEST(ColumnProfile, AColumnOutsideAProfileIsRefused) {
    CColumnInfo c;
    CArchive out;
    out.WriteObject(&c);
    CArchive in(out.GetBuffer());
    // The archive holds a valid object, but of another class than the one asked for, so the read
    // throws instead of returning a wrongly typed pointer.
    EXPECT_THROW(in.ReadObjectOf<CColumnProfile>(), CArchiveException);
}

}  // namespace
