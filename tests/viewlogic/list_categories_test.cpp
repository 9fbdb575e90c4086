// The category commands against a small document and a fake combo and name dialog.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "document/ledgerwick_doc.h"
#include "document/string_table.h"
#include "fakes/fake_frame.h"
#include "viewlogic/list_categories.h"

namespace {

// The combo as the document fills it: its items and the selected one.
class CFakeCombo : public ICategoryCombo {
public:
    // Filling in the constructor body is late enough: the default member values, such as the index
    // of -1, are already in place and cannot overwrite the result.
    explicit CFakeCombo(CLedgerwickDoc& doc) : m_doc(doc) { FillCategoryCombo(); }
    int GetComboCategory() const override {
        return m_nIndex < 0 ? 0 : m_items[static_cast<size_t>(m_nIndex)].id;
    }
    // An id that is not in the list leaves the selection as it was.
    void SelectComboCategory(int id) override {
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i].id == id) {
                m_nIndex = static_cast<int>(i);
                return;
            }
        }
    }
    void FillCategoryCombo() override {
        // The name must be copied before m_items is replaced, because the old index means nothing
        // in the new list. It is used when the document's current category is not among the
        // choices.
        const std::string previous =
            m_nIndex >= 0 ? m_items[static_cast<size_t>(m_nIndex)].name : "";
        m_items = m_doc.GetCategoryChoices();
        m_nIndex = -1;
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i].id == m_doc.GetCurrentCategory())
                m_nIndex = static_cast<int>(i);
        }
        if (m_nIndex < 0)
            m_nIndex = CLedgerwickDoc::FindCategoryChoice(m_items, previous);
        ++fills;
    }
    void ApplyCategory() override {
        ++applies;
        // The document is told about a real change only, while the counter above records every
        // call.
        if (GetComboCategory() != m_doc.GetCurrentCategory())
            m_doc.SetCurrentCategory(GetComboCategory());
    }
    int GetComboIndex() const override { return m_nIndex; }
    void SetComboIndex(int index) override { m_nIndex = index; }

    CLedgerwickDoc& m_doc;
    std::vector<CCategoryChoice> m_items;
    int m_nIndex = -1;
    int fills = 0, applies = 0;
};

class CategoryCommandsTest : public ::testing::Test {
protected:
    CategoryCommandsTest() {
        tech = doc.AddCategory("Tech");
        ibm = doc.GetSymbol(doc.AddSymbol("IBM"));
        doc.AddSymbolToCategory(ibm, tech);
        CColumnProfile* all = doc.AddProfile("All Symbols");
        CLedgerwickDoc::InitProfile(all);
        all->SetColumnVisible(all->FindById(12), true);
        doc.SetCurrentProfile(all);
        doc.AddProfile("Tech");
        // The combo member was filled when it was constructed, before this body added "Tech", so
        // it has to be filled again.
        combo.FillCategoryCombo();
    }
    // The name dialog: answers from a queue, refusing as the dialog does.
    CCategoryCommands::NamePrompt Prompt() {
        // One call stands for one opening of the dialog. A refused name moves on to the next
        // answer within the same call, so seen grows by one however many names are tried. An empty
        // optional means Cancel, and so does running out of answers.
        return [this](std::string& name) {
            seen.push_back(name);
            while (!answers.empty()) {
                const std::optional<std::string> a = answers.front();
                answers.pop_front();
                if (!a)
                    return false;
                if (CheckCategoryName(doc, *a) != 0) {
                    ++refused;
                    continue;  // message 519, the dialog stays open
                }
                name = *a;
                return true;
            }
            return false;
        };
    }
    // The order of these members matters: doc takes frame, combo takes doc, and commands takes
    // both along with a prompt that uses answers, seen and refused.
    CFakeFrame frame;
    CLedgerwickDoc doc{frame};
    int tech = 0;
    CStockInfo* ibm = nullptr;
    CFakeCombo combo{doc};
    std::deque<std::optional<std::string>> answers;
    std::vector<std::string> seen;
    int refused = 0;
    CCategoryCommands commands{doc, combo, Prompt()};
};

}  // namespace

TEST(CategoryName, BuiltInListNamesAndExistingCategoriesAreRefused) {
    CFakeFrame frame;
    CLedgerwickDoc doc(frame);
    doc.AddCategory("Tech");
    for (const char* name : {"Tech", "All Symbols", "Portfolio", "TransactionView"})
        EXPECT_EQ(CheckCategoryName(doc, name), IDS_CATEGORY_EXISTS) << name;
    // The comparison is exact: case and trailing blanks count, and an empty name is not refused
    // here.
    for (const char* name : {"tech", "Tech ", "", "Bonds"})
        EXPECT_EQ(CheckCategoryName(doc, name), 0) << name;
    EXPECT_STREQ(LoadStringId(IDS_CATEGORY_EXISTS), "Category already exists");
}

TEST_F(CategoryCommandsTest, NewCategoryCopiesTheCurrentProfileAndKeepsTheSelection) {
    answers = {"Portfolio", "Bonds"};
    commands.OnNewCategory();
    EXPECT_EQ(seen, (std::vector<std::string>{""}));
    // "Portfolio" is refused although no user category has that name; "Bonds" is then taken in the
    // same dialog.
    EXPECT_EQ(refused, 1);
    const int bonds = doc.FindCategory("Bonds");
    EXPECT_GE(bonds, 100);
    const CColumnProfile* profile = doc.FindProfile("Bonds");
    ASSERT_NE(profile, nullptr);
    // The fixture made column 12 visible in the current profile, so finding it visible here shows
    // that the settings were copied.
    EXPECT_TRUE(profile->GetColumn(profile->FindById(12))->m_bVisible);
    EXPECT_EQ(combo.m_items.size(), 4u);
    EXPECT_EQ(combo.GetComboCategory(), 1);
    // Cancelled: nothing.
    answers = {std::nullopt};
    commands.OnNewCategory();
    EXPECT_EQ(doc.GetCategories().size(), 2u);
}

TEST_F(CategoryCommandsTest, RenameToAnExistingNameStaysInTheDialog) {
    combo.SelectComboCategory(tech);
    doc.AddCategory("Energy");
    combo.FillCategoryCombo();
    // Selecting in the combo does not change the document's current category, so the refill went
    // back to that one and "Tech" must be selected again.
    combo.SelectComboCategory(tech);
    const int position = combo.GetComboIndex();
    answers = {"Tech", "Energy", "Chips"};
    commands.OnRenameCategory();
    EXPECT_EQ(seen, (std::vector<std::string>{"Tech"}));
    // The category's own unchanged name is refused too, which makes two refusals before "Chips".
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(doc.GetCategory(tech)->m_strName, "Chips");
    EXPECT_NE(doc.FindProfile("Chips"), nullptr);
    EXPECT_EQ(doc.FindProfile("Tech"), nullptr);
    EXPECT_EQ(combo.GetComboIndex(), position);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(CategoryCommandsTest, DeleteAsksForANonEmptyCategoryAndFallsBackToAllSymbols) {
    combo.SelectComboCategory(tech);
    // Applying makes "Tech" the document's current category, so its deletion has to move the
    // document to another one.
    combo.ApplyCategory();
    frame.m_answers = {kIdCancel};
    commands.OnDeleteCategory();
    EXPECT_EQ(frame.m_questions,
              (std::vector<std::string>{"Category is not empty; Remove all members?"}));
    EXPECT_NE(doc.GetCategory(tech), nullptr);
    frame.m_answers = {kIdOk};
    commands.OnDeleteCategory();
    EXPECT_EQ(doc.GetCategory(tech), nullptr);
    EXPECT_EQ(doc.FindProfile("Tech"), nullptr);
    EXPECT_FALSE(ibm->IsInCategory(tech));
    // Deleting the category removes the membership but not the symbol.
    EXPECT_EQ(doc.GetSymbolCount(), 1);
    EXPECT_EQ(doc.GetCurrentCategory(), 1);
    // An empty category goes without a question.
    const int empty = doc.AddCategory("Empty");
    combo.FillCategoryCombo();
    combo.SelectComboCategory(empty);
    frame.m_questions.clear();
    commands.OnDeleteCategory();
    EXPECT_TRUE(frame.m_questions.empty());
    EXPECT_EQ(doc.GetCategory(empty), nullptr);
}

TEST_F(CategoryCommandsTest, DeleteAndRenameNeedAUserCategoryAndAList) {
    // Creating depends on the flag alone; changing also needs a user category selected in the
    // combo.
    EXPECT_TRUE(CCategoryCommands::CanCreate(true));
    EXPECT_FALSE(CCategoryCommands::CanCreate(false));
    EXPECT_FALSE(commands.CanChange(true));  // "All Symbols"
    combo.SelectComboCategory(tech);
    EXPECT_TRUE(commands.CanChange(true));
    EXPECT_FALSE(commands.CanChange(false));
}
