// The security list model against a small document: what each hint changes and how
// it is announced, the totals row, sorting and its write-back, column profiles.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <cstdio>

#include "document/stock_fields.h"
#include "listviews/list_test_support.h"

namespace {

// Drives the security list model with document hints and direct calls, then compares its rows,
// texts and icons with the expected ones. Hints go through the document's UpdateAllViews, as they
// would from the rest of the program; the recorder counts the model signals that follow, and the
// host notes the calls the model makes to its surroundings. The constructor rebuilds the list and
// clears the recorder, so a test counts only its own changes. Document data is changed first and
// the hint sent afterwards, because the model keeps its cell texts until a hint refreshes them.
class SecurityListModelTest : public ::testing::Test, public CListFixture {
protected:
    SecurityListModelTest() {
        model.OnUpdate(nullptr, kHintRebuildAll, {});
        recorder.Clear();
    }
    void Hint(uint32_t hint, CStockInfo* s) { doc.UpdateAllViews(nullptr, hint, s); }
    // Turns a field id into its present column position; a field that is not shown gives -1.
    int Col(int field) const { return model.GetListColumn(field); }

    CRecordingHost host;
    CSecurityListModel model{doc, &host};
    // Checks Qt's item model rules while the model emits its signals and aborts on a breach, so a
    // wrong insert, remove or layout sequence fails even where a test does not look for it.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    CModelRecorder recorder{model};
};

}  // namespace

TEST_F(SecurityListModelTest, RebuildListsDocumentOrderWithTotalsAndDefaultProfile) {
    EXPECT_EQ(Symbols(model),
              (std::vector<std::string>{"IBM", "MSFT", "T", "XYZ", "@CASH", "=TOTAL"}));
    ASSERT_NE(doc.GetCurrentProfile(), nullptr);
    EXPECT_EQ(doc.GetCurrentProfile()->m_strName, "All Symbols");
    // These are field ids in display order, not column numbers: Price is id 2 at position 1.
    EXPECT_EQ(model.GetColumnIds(), (std::vector<int>{1, 2, 3, 6, 7, 4, 5}));
    EXPECT_EQ(model.GetCellText(0, Col(kFieldPrice)), "120.5000");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Price");
    EXPECT_EQ(host.comboFills, 1);
    EXPECT_EQ(host.clears, 1);
    // Five securities are reported to the host while the list has six rows; the totals row is not
    // reported.
    EXPECT_EQ(host.added.size(), 5u);
    EXPECT_EQ(model.GetRowIcon(2).icon, kIconAlert);
    EXPECT_EQ(model.GetRowIcon(3).icon, kIconUnknown);
    EXPECT_EQ(model.GetRowIcon(4).icon, kIconCash);
    // The icon role must lead to the same icons as GetRowIcon, since this is how a view asks for
    // them.
    EXPECT_EQ(model.data(model.index(0, 0), CSecurityListModel::kIconRole).toInt(), kIconUp);
}

// Each case sends one hint and compares the exact signals. Too many signals fail as well as too
// few, so a change that answers a small hint with a reset shows up here.
TEST_F(SecurityListModelTest, HintTable) {
    struct Case {
        const char* what;
        uint32_t hint;
        int resets, layouts, inserted, removed;
        std::vector<std::pair<int, int>> changed;
    };
    // MSFT (row 1) holds shares, so its hints also refresh the totals row (5).
    const std::vector<Case> cases = {
        {"quote of one security", kHintRow, 0, 0, 0, 0, {{0, 0}}},
        {"icon", kHintIcon, 0, 0, 0, 0, {{0, 0}}},
        {"price of a holding", 0x0004, 0, 0, 0, 0, {{1, 1}, {5, 5}}},
        {"selection", kHintSelectionChanged, 0, 0, 0, 0, {{0, 0}}},
        {"re-sort with a security", kHintResort | kHintRow, 0, 1, 0, 0, {}},
    };
    for (const Case& c : cases) {
        recorder.Clear();
        // The description chooses the security: a text containing "holding" sends the hint for
        // MSFT, others for IBM. Rewording a case can therefore change what it tests.
        Hint(c.hint, std::string(c.what).find("holding") != std::string::npos ? msft : ibm);
        EXPECT_EQ(recorder.resets, c.resets) << c.what;
        EXPECT_EQ(recorder.layouts, c.layouts) << c.what;
        EXPECT_EQ(recorder.inserted, c.inserted) << c.what;
        EXPECT_EQ(recorder.removed, c.removed) << c.what;
        EXPECT_EQ(recorder.changed, c.changed) << c.what;
    }
    // Null object: rebuild is one reset; a category change too, and marks modified.
    recorder.Clear();
    Hint(kHintRebuildAll, nullptr);
    EXPECT_EQ(recorder.resets, 1);
    EXPECT_TRUE(recorder.changed.empty());
    EXPECT_EQ(recorder.inserted, 0);
    recorder.Clear();
    // The hint carries no category, so the document must hold the new one before the hint is sent.
    doc.SetCurrentCategory(kCategoryPortfolio);
    Hint(kHintCategoryChanged, nullptr);
    EXPECT_EQ(recorder.resets, 1);
    EXPECT_TRUE(doc.IsModified());
    // A row-bits walk over every security keeps the rows: one dataChanged.
    recorder.Clear();
    Hint(kHintRow, nullptr);
    EXPECT_EQ(recorder.resets, 0);
    // One range from row 0 to the last row, totals included, instead of a signal per security.
    EXPECT_EQ(recorder.changed, (std::vector<std::pair<int, int>>{{0, model.rowCount() - 1}}));
    // A transaction hint changes nothing.
    recorder.Clear();
    // The null pointer has a type, so the call passes a CTransaction pointer, where Hint passes a
    // CStockInfo pointer.
    CTransaction* none = nullptr;
    doc.UpdateAllViews(nullptr, kHintTransaction, none);
    EXPECT_EQ(recorder.changed.size() + recorder.resets + recorder.layouts, 0u);
}

// Three values change at once, and each hint then brings over only its part: the price hint leaves
// High empty and the symbol at "IBM", the icon hint also refreshes the symbol cell, and the row
// hint fills in High.
TEST_F(SecurityListModelTest, PartialHintsSetOnlyTheirCells) {
    ibm->m_dPrice = 121;
    ibm->m_dHigh = 125;
    ibm->m_strSymbol = "IBMX";
    Hint(kHintPrice, ibm);
    EXPECT_EQ(model.GetCellText(0, Col(kFieldPrice)), "121.0000");
    EXPECT_EQ(model.GetCellText(0, Col(kFieldHigh)), "");
    EXPECT_EQ(model.GetCellText(0, 0), "IBM");
    ibm->m_bRequestInProgress = true;
    Hint(kHintIcon, ibm);
    EXPECT_EQ(model.GetCellText(0, 0), "IBMX");
    EXPECT_EQ(model.GetRowIcon(0).icon, kIconBusy);
    Hint(kHintRow, ibm);
    EXPECT_EQ(model.GetCellText(0, Col(kFieldHigh)), "125.0000");
}

TEST_F(SecurityListModelTest, NewSecurityAppendsBelowTotalsUntilNextSort) {
    auto extra = std::make_unique<CStockInfo>("NEW");
    // The document takes ownership; the returned pointer is what identifies the row afterwards.
    CStockInfo* n = doc.AppendSymbol(std::move(extra));
    Hint(kHintRow, n);
    EXPECT_EQ(recorder.inserted, 1);
    EXPECT_EQ(Symbols(model).back(), "NEW");
    // The totals row has no security, so a null pointer finds it. It stays at row 5 with NEW at
    // row 6 until SortItems swaps the two.
    EXPECT_EQ(model.FindItemByData(nullptr), 5);
    model.SortItems();
    EXPECT_EQ(Symbols(model).back(), "=TOTAL");
    EXPECT_EQ(model.FindItemByData(n), 5);
}

// Rows belong to the security object, not to its symbol: the copy is also called "IBM" and has a
// lot, yet its hint must not add a row.
TEST_F(SecurityListModelTest, WorkCopyOutsideTheDocumentNeverGetsARow) {
    CStockInfo copy("IBM");
    AddLot(copy, 5, 1);
    Hint(kHintRow, &copy);
    EXPECT_EQ(model.FindItemByData(&copy), -1);
    EXPECT_EQ(recorder.inserted, 0);
}

TEST_F(SecurityListModelTest, TotalsRowFollowsHoldings) {
    EXPECT_EQ(model.GetCellText(5, Col(kFieldChange)), "-2.5000");
    EXPECT_EQ(model.GetRowIcon(5).icon, kIconDown);
    // Sold: the last holding goes, and with it the totals row.
    msft->DeleteAllPurchaseRecords();
    Hint(kHintRowAndTotals, msft);
    EXPECT_EQ(model.FindItemByData(nullptr), -1);
    EXPECT_EQ(recorder.removed, 1);
    // Bought again.
    AddLot(*ibm, 2, 100);
    Hint(kHintRowAndTotals, ibm);
    // The totals row comes back below the five securities.
    ASSERT_EQ(model.FindItemByData(nullptr), 5);
    EXPECT_EQ(model.GetCellText(5, Col(kFieldChange)), "3.0000");
    // Removed from the category (the user category): the totals go with it.
    doc.SetCurrentCategory(100);
    Hint(kHintCategoryChanged, nullptr);
    EXPECT_EQ(Symbols(model), (std::vector<std::string>{"IBM", "MSFT", "=TOTAL"}));
    // Membership is kept in two places, the category's symbol list and the security itself, and
    // both are changed before the hint. IBM then loses its row, and as it was the only holding
    // left, the totals row goes as well.
    doc.GetCategorySymbols(100)->erase(doc.GetCategorySymbols(100)->begin());
    ibm->RemoveCategory(100);
    Hint(kHintRowAndTotals, ibm);
    EXPECT_EQ(Symbols(model), (std::vector<std::string>{"MSFT"}));
    EXPECT_EQ(host.removedItems.back(), ibm);
}

// The copied texts differ from the cells: "TOTAL" has no equals sign, and the change has two
// decimals, "-2.50", where the cell shows "-2.5000".
TEST_F(SecurityListModelTest, CopiedTotalsUseTheListedSecurities) {
    EXPECT_EQ(model.GetTotalsText(kFieldSymbol), "TOTAL");
    EXPECT_EQ(model.GetTotalsText(kFieldTotalBasis), "250.00");
    EXPECT_EQ(model.GetTotalsText(kFieldChange), "-2.50");
}

TEST_F(SecurityListModelTest, SortIsStableTotalsLastAndWritesBackAllSymbols) {
    t->m_dPrice = 30;  // equal to MSFT: their document order decides
    model.SetSortColumn(kFieldPrice);
    const std::vector<std::string> up = {"XYZ", "MSFT", "T", "IBM", "@CASH", "=TOTAL"};
    EXPECT_EQ(Symbols(model), up);
    EXPECT_EQ(recorder.layouts, 1);
    EXPECT_EQ(recorder.resets, 0);
    EXPECT_TRUE(doc.IsModified());
    // The document's own order follows "All Symbols".
    std::vector<std::string> order;
    for (int i = 0; i < doc.GetSymbolCount(); ++i)
        order.push_back(doc.GetSymbol(i)->m_strSymbol);
    // The last entry is left out because the totals row is no symbol of the document.
    EXPECT_EQ(order, (std::vector<std::string>(up.begin(), up.end() - 1)));
    // The same column again reverses; equal rows keep their order.
    model.SetSortColumn(kFieldPrice);
    EXPECT_EQ(Symbols(model),
              (std::vector<std::string>{"@CASH", "IBM", "MSFT", "T", "XYZ", "=TOTAL"}));
    EXPECT_FALSE(model.IsSortAscending());
    // Another column keeps the direction.
    model.SetSortColumn(kFieldSymbol);
    EXPECT_FALSE(model.IsSortAscending());
    // "@" sorts before the letters, so @CASH comes last among the securities when descending.
    EXPECT_EQ(Symbols(model),
              (std::vector<std::string>{"XYZ", "T", "MSFT", "IBM", "@CASH", "=TOTAL"}));
}

// A sort moves rows, so the model has to move the persistent indexes along with them. Otherwise
// the selection and an open editor would end up on whichever security took over row 0.
TEST_F(SecurityListModelTest, SortKeepsSelectionAndPersistentIndexes) {
    QItemSelectionModel selection(&model);
    selection.select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QPersistentModelIndex edited = model.index(0, 1);
    model.SetSortColumn(kFieldPrice);
    // The expected row is looked up by security, so the check holds wherever the sort puts IBM.
    EXPECT_EQ(edited.row(), model.FindItemByData(ibm));
    EXPECT_EQ(edited.column(), 1);
    ASSERT_EQ(selection.selectedRows().size(), 1);
    EXPECT_EQ(model.GetStock(selection.selectedRows().front().row()), ibm);
}

TEST_F(SecurityListModelTest, SortWaitsWhileEditingAndCatchesUp) {
    model.SetSortingAllowed(false);
    // The column is accepted but the rows stay where they are; the pending flag remembers the sort
    // that is due.
    model.SetSortColumn(kFieldPrice);
    EXPECT_EQ(recorder.layouts, 0);
    EXPECT_TRUE(model.IsResortPending());
    Hint(kHintResort, nullptr);
    EXPECT_EQ(recorder.layouts, 0);
    model.SetSortingAllowed(true);
    model.SortItems();
    // Two requests were held back, the new column and the hint, but catching up costs one layout
    // change.
    EXPECT_EQ(recorder.layouts, 1);
    EXPECT_FALSE(model.IsResortPending());
    EXPECT_EQ(Symbols(model).front(), "XYZ");
}

TEST_F(SecurityListModelTest, StoreOrderNeverDropsAMemberWithoutARow) {
    // A security added to the document without a hint yet.
    doc.AppendSymbol(std::make_unique<CStockInfo>("LATE"));
    model.SetSortColumn(kFieldSymbol);
    // Five symbols and LATE make six. Writing the sorted rows back must keep LATE although no row
    // stands for it; it ends up at index 5, behind the listed ones, and not at its alphabetical
    // place.
    EXPECT_EQ(doc.GetSymbolCount(), 6);
    EXPECT_EQ(doc.GetSymbol(5)->m_strSymbol, "LATE");
}

TEST_F(SecurityListModelTest, ProfileFollowsTheCategory) {
    // "All Symbols" changed: another shown column and a width.
    CColumnProfile* all = doc.FindProfile("All Symbols");
    // Visibility is set by the position in the profile, which FindById gets from the field id. The
    // model shows the change only after RebuildColumns.
    all->SetColumnVisible(all->FindById(kFieldName), true);
    model.RebuildColumns();
    model.SetColumnWidth(0, 111);
    // A new category's profile copies "All Symbols"; the old one keeps its widths.
    doc.SetCurrentCategory(100);
    Hint(kHintCategoryChanged, nullptr);
    CColumnProfile* tech = doc.FindProfile("Tech");
    ASSERT_NE(tech, nullptr);
    EXPECT_EQ(doc.GetCurrentProfile(), tech);
    // Leaving the category must have stored the width set in the model in the old profile.
    EXPECT_EQ(all->GetColumn(all->FindById(kFieldSymbol))->m_nWidth, 111);
    EXPECT_NE(model.GetListColumn(kFieldName), -1);
    // Hiding the column in "Tech" must not reach "All Symbols"; the check after switching back
    // shows that the copy is independent.
    tech->SetColumnVisible(tech->FindById(kFieldName), false);
    model.RebuildColumns();
    EXPECT_EQ(model.GetListColumn(kFieldName), -1);
    doc.SetCurrentCategory(kCategoryAll);
    Hint(kHintCategoryChanged, nullptr);
    EXPECT_EQ(doc.GetCurrentProfile(), all);
    EXPECT_NE(model.GetListColumn(kFieldName), -1);
    // "Portfolio" lists cash and holdings only.
    doc.SetCurrentCategory(kCategoryPortfolio);
    Hint(kHintCategoryChanged, nullptr);
    EXPECT_EQ(Symbols(model), (std::vector<std::string>{"MSFT", "@CASH", "=TOTAL"}));
    EXPECT_NE(doc.FindProfile("Portfolio"), nullptr);
}

TEST_F(SecurityListModelTest, ColumnMoveKeepsTheFirstColumnAndMovesTexts) {
    CColumnProfile* profile = doc.GetCurrentProfile();
    const QString volume = model.GetCellText(0, Col(kFieldVolume));
    // The symbol column stays first: it can't be moved away, and no other column can be put before
    // it.
    EXPECT_FALSE(model.OnColumnMoved(0, 3));
    EXPECT_FALSE(model.OnColumnMoved(3, 0));
    EXPECT_FALSE(model.OnColumnMoved(2, 3));  // directly behind itself
    // Price (1) before Low (4): Price lands at 3.
    ASSERT_TRUE(model.OnColumnMoved(1, 4));
    // The target counts positions before the move. Taking out Price at 1 shifts the later columns
    // left, so "before 4" becomes position 3, and Low stays at 4.
    EXPECT_EQ(model.GetColumnIds(), (std::vector<int>{1, 3, 6, 2, 7, 4, 5}));
    EXPECT_EQ(model.GetCellText(0, 3), "120.5000");
    EXPECT_EQ(model.GetCellText(0, Col(kFieldVolume)), volume);
    EXPECT_EQ(profile->GetListColumn(kFieldPrice), 3);
    std::vector<int> shown;
    // The profile also holds hidden columns; only the visible ones are compared with the model's
    // order.
    for (const auto& c : profile->m_columns) {
        if (c->m_bVisible)
            shown.push_back(c->m_nFieldId);
    }
    EXPECT_EQ(shown, model.GetColumnIds());
    // Behind the last heading.
    ASSERT_TRUE(model.OnColumnMoved(1, model.GetColumnCount()));
    EXPECT_EQ(model.GetColumnIds().back(), kFieldChange);
}

TEST_F(SecurityListModelTest, OpeningADocumentReplacesTheProfileTheListMadeCurrent) {
    // The process id keeps test runs at the same time from sharing a file.
    const std::string path = "/tmp/qvn_list_open_" + std::to_string(::getpid()) + ".stk";
    doc.FindProfile("All Symbols")->GetColumn(0)->m_nWidth = 123;
    ASSERT_TRUE(doc.OnSaveDocument(path));
    // Emptying the document tells the list first, which makes a fresh profile current;
    // reading the file then replaces every profile.
    ASSERT_TRUE(doc.OnOpenDocument(path));
    std::remove(path.c_str());
    ASSERT_NE(doc.GetCurrentProfile(), nullptr);
    // Compares pointers: the current profile must be the object read from the file, not the one
    // made current while the document was being emptied.
    EXPECT_EQ(doc.GetCurrentProfile(), doc.FindProfile("All Symbols"));
    EXPECT_EQ(model.GetColumnWidth(0), 123);
    EXPECT_EQ(model.rowCount(), 6);
}

TEST_F(SecurityListModelTest, CellTextsFollowDisplaySettingsAndTheNumberForm) {
    const int price = Col(kFieldPrice);
    frame.m_settings.m_nPrecision = 2;
    // A changed setting does not reach the cells by itself; the row hint makes the model format
    // them again.
    Hint(kHintRow, ibm);
    EXPECT_EQ(model.GetCellText(0, price), "120.50");
    frame.m_settings.m_nFractions = 0;  // 64ths for a stock
    Hint(kHintRow, ibm);
    const QString fraction = model.GetCellText(0, price);
    EXPECT_NE(fraction, "120.50");
    // The same value as an index symbol shows decimals again.
    ibm->m_strSymbol = "$IBM";
    Hint(kHintRow, ibm);
    EXPECT_EQ(model.GetCellText(0, price), "120.50");
    EXPECT_EQ(model.GetCellText(0, 0), "$IBM");
    // Unchanged values under unchanged settings keep their texts, changed ones not.
    ibm->m_dPrice = 7;
    Hint(kHintRow, ibm);
    EXPECT_EQ(model.GetCellText(0, price), "7.00");
}
