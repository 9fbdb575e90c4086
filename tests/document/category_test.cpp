/*
 * Exercises the categories of a document, where membership is held twice: as a list of securities
 * per category and as a list of ids in the security itself. The tests add, delete and rebuild
 * categories and check that both sides agree and that the modified flag is set just by real
 * changes. User categories have ids from 100 to 199; 0 stands for no category.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/ledgerwick_doc.h"
#include "fakes/fake_frame.h"

namespace {

class CategoryTest : public ::testing::Test {
protected:
    CStockInfo* Add(const std::string& symbol) { return doc.GetSymbol(doc.AddSymbol(symbol)); }

    // Must stay declared before the document, which is constructed from it: members are built in
    // this order and destroyed in reverse, so the frame outlives the document.
    CFakeFrame frame;
    CLedgerwickDoc doc{frame};
};

TEST_F(CategoryTest, AddCategoryReusesNamesAndTakesTheLowestFreeId) {
    EXPECT_EQ(doc.AddCategory("Tech"), 100);
    EXPECT_TRUE(doc.IsModified());
    doc.SetModifiedFlag(false);
    EXPECT_EQ(doc.AddCategory("Tech"), 100);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.AddCategory("tech"), 101);  // names compare exactly
    EXPECT_EQ(doc.FindCategory("tech"), 101);
    EXPECT_EQ(doc.FindCategory("Nothing"), 0);
    EXPECT_EQ(doc.GetCategory(101)->m_strName, "tech");
    EXPECT_EQ(doc.GetCategory(102), nullptr);
    EXPECT_EQ(doc.GetCategory(kCategoryAll), nullptr);
}

TEST_F(CategoryTest, AtMostOneHundredCategoriesAndFreedIdsAreReused) {
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(doc.AddCategory("C" + std::to_string(i)), 100 + i);
    // Ids 100 to 199 are now taken, so 0 is the answer for none free, and AddCategory passes it on
    // for a new name.
    EXPECT_EQ(doc.GetFreeCategoryId(), 0);
    EXPECT_EQ(doc.AddCategory("One too many"), 0);
    EXPECT_EQ(doc.AddCategory("C7"), 107);  // an existing name still answers
    doc.DeleteCategory(105);
    EXPECT_EQ(doc.AddCategory("New"), 105);
}

TEST_F(CategoryTest, DeleteCategoryRemovesItsIdFromEveryMember) {
    CStockInfo* ibm = Add("IBM");
    CStockInfo* msft = Add("MSFT");
    const int tech = doc.AddCategory("Tech");
    const int blue = doc.AddCategory("Blue chips");
    doc.AddSymbolToCategory(ibm, tech);
    doc.AddSymbolToCategory(msft, tech);
    doc.AddSymbolToCategory(ibm, blue);
    // Adding symbols and categories has set the flag; clearing it here makes the next check speak
    // for DeleteCategory alone.
    doc.SetModifiedFlag(false);

    doc.DeleteCategory(tech);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetCategory(tech), nullptr);
    EXPECT_EQ(doc.GetCategorySymbols(tech), nullptr);
    // The cast is needed because braces don't allow narrowing a run-time int to uint16_t.
    EXPECT_EQ(ibm->m_categories, std::vector<uint16_t>{static_cast<uint16_t>(blue)});
    EXPECT_TRUE(msft->m_categories.empty());

    // Only existing user categories are deleted.
    doc.SetModifiedFlag(false);
    doc.DeleteCategory(kCategoryAll);
    doc.DeleteCategory(kCategoryPortfolio);
    doc.DeleteCategory(150);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetCategorySymbolCount(blue), 1);
}

TEST_F(CategoryTest, AddSymbolToCategoryKeepsBothListsInStep) {
    CStockInfo* ibm = Add("IBM");
    const int tech = doc.AddCategory("Tech");
    EXPECT_TRUE(doc.AddSymbolToCategory(ibm, tech));
    EXPECT_FALSE(doc.AddSymbolToCategory(ibm, tech));
    EXPECT_FALSE(doc.AddSymbolToCategory(nullptr, tech));
    EXPECT_FALSE(doc.AddSymbolToCategory(ibm, kCategoryAll));
    EXPECT_FALSE(doc.AddSymbolToCategory(ibm, 200));
    EXPECT_EQ(doc.GetCategorySymbolCount(kCategoryAll), 1);
    EXPECT_EQ(*doc.GetCategorySymbols(tech), StockList{ibm});
    EXPECT_EQ(ibm->m_categories, std::vector<uint16_t>{static_cast<uint16_t>(tech)});
}

TEST_F(CategoryTest, CategorySymbolsById) {
    CStockInfo* ibm = Add("IBM");
    CStockInfo* cash = Add("@BANK");
    // Neither security has lots, yet the cash account "@BANK" belongs to the portfolio after this
    // call and IBM does not.
    doc.RebuildPortfolio();
    doc.AddSymbolToCategory(ibm, doc.AddCategory("Tech"));
    doc.AddCategory("Empty");
    struct Case {
        int id;
        bool exists;
        int count;
    };
    // Id 101 is the category "Empty": it exists but has no members, and its list is null just as
    // for the unknown ids 0, 3 and 200. Callers must therefore test the pointer before using it,
    // while the count is 0 in either case.
    const Case cases[] = {{kCategoryAll, true, 2}, {kCategoryPortfolio, true, 1},
                          {100, true, 1},          {101, false, 0},
                          {0, false, 0},           {3, false, 0},
                          {200, false, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(doc.GetCategorySymbols(c.id) != nullptr, c.exists) << c.id;
        EXPECT_EQ(doc.GetCategorySymbolCount(c.id), c.count) << c.id;
    }
    EXPECT_EQ(*doc.GetCategorySymbols(kCategoryPortfolio), StockList{cash});
}

TEST_F(CategoryTest, RebuildCategoryMembersFromTheSecuritiesOwnLists) {
    CStockInfo* ibm = Add("IBM");
    CStockInfo* msft = Add("MSFT");
    doc.AddCategory("Tech");
    doc.AddCategory("Blue chips");
    // Sets the ids directly, bypassing AddSymbolToCategory, so the category lists know nothing of
    // them until the rebuild. The order 101, 100 must survive it.
    msft->m_categories = {101, 100};
    ibm->m_categories = {100};
    doc.RebuildCategoryMembers();
    EXPECT_EQ(*doc.GetCategorySymbols(100), (StockList{ibm, msft}));
    EXPECT_EQ(*doc.GetCategorySymbols(101), StockList{msft});
    EXPECT_EQ(msft->m_categories, (std::vector<uint16_t>{101, 100}));  // no duplicates added
}

TEST_F(CategoryTest, InsertCategoryRefusesBadIds) {
    // The valid range is 100 to 199, so 99 and 200 lie just outside it. A refused insert leaves
    // the category already stored under 150 as it was, and 100 stays the lowest free id.
    EXPECT_TRUE(doc.InsertCategory(150, std::make_unique<CCategory>("Read")));
    EXPECT_FALSE(doc.InsertCategory(150, std::make_unique<CCategory>("Again")));
    EXPECT_FALSE(doc.InsertCategory(99, std::make_unique<CCategory>("Low")));
    EXPECT_FALSE(doc.InsertCategory(200, std::make_unique<CCategory>("High")));
    EXPECT_FALSE(doc.InsertCategory(101, nullptr));
    EXPECT_EQ(doc.GetCategory(150)->m_strName, "Read");
    EXPECT_EQ(doc.GetCategories().size(), 1u);
    EXPECT_EQ(doc.GetFreeCategoryId(), 100);
}

TEST_F(CategoryTest, ChoicesListBuiltInsThenUserCategoriesAndKeepTheSelection) {
    doc.AddCategory("Tech");
    doc.AddCategory("Bonds");
    doc.AddCategory("Te");
    const auto choices = doc.GetCategoryChoices();
    ASSERT_EQ(choices.size(), 5u);
    EXPECT_EQ(choices[0].name, "All Symbols");
    EXPECT_EQ(choices[0].id, 1);
    EXPECT_EQ(choices[1].name, "Portfolio");
    EXPECT_EQ(choices[1].id, 2);
    EXPECT_EQ(choices[2].name, "Tech");
    EXPECT_EQ(choices[2].id, 100);
    EXPECT_EQ(choices[3].id, 101);

    struct Case {
        const char* previous;
        int index;
    };
    // The search ignores case and accepts the start of a name: "tECH" finds entry 2 and "B" finds
    // "Bonds" at 3. It does not work the other way round, so "Techno" doesn't find "Tech" and
    // falls back to entry 0, as an unknown name does.
    const Case cases[] = {{"Tech", 2}, {"tECH", 2},      {"B", 3},     {"", 0},
                          {"Gone", 0}, {"Portfolio", 1}, {"Techno", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(CLedgerwickDoc::FindCategoryChoice(choices, c.previous), c.index) << c.previous;
    }
    EXPECT_EQ(CategoryDisplayName(1, nullptr), "All Symbols");
    EXPECT_EQ(CategoryDisplayName(100, doc.GetCategory(100)), "Tech");
}

}  // namespace
