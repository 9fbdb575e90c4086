// Paste, copy, cut and delete of the securities list in the main window, through the
// window's commands and the clipboard.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "document/string_table.h"
#include "listviews/commands_fixture.h"

namespace {

QString Clip() {
    return QGuiApplication::clipboard()->text();
}

TEST_F(CommandsTest, PasteAddsEachSymbolOnceAndReportsTheCounts) {
    EXPECT_FALSE(Enabled(kCmdEditPaste));  // nothing on the clipboard
    // CR LF lines as this program writes them, and LF lines as other programs do; a
    // line starting with a space is no symbol line.
    QGuiApplication::clipboard()->setText(
        "AAPL,172.5\r\nAAPL\r\n skipped\r\nGOOG\tAlphabet\nIBM\n");
    ASSERT_TRUE(Enabled(kCmdEditPaste));
    ASSERT_TRUE(Run(kCmdEditPaste));
    EXPECT_EQ(m_frame->MessagePaneText(), "Added 2 unique symbols; 2 duplicates not added");
    EXPECT_EQ(Symbols(), (std::vector<std::string>{"IBM", "MSFT", "T", "@CASH", "AAPL", "GOOG"}));
    EXPECT_EQ(Doc().FindSymbol("skipped"), -1);
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(CommandsTest, PasteIntoAUserCategoryAddsTheSymbolsToIt) {
    m_frame->FillCategoryCombo();
    m_frame->SelectComboCategory(m_tech);
    m_frame->ApplyCategory();
    ASSERT_EQ(Doc().GetCurrentCategory(), m_tech);
    ASSERT_EQ(Symbols(), std::vector<std::string>{"IBM"});
    QGuiApplication::clipboard()->setText("MSFT\r\nNEWCO\r\n");
    ASSERT_TRUE(Run(kCmdEditPaste));
    EXPECT_EQ(Symbols(), (std::vector<std::string>{"IBM", "MSFT", "NEWCO"}));
    EXPECT_TRUE(m_msft->IsInCategory(m_tech));
    EXPECT_EQ(m_frame->MessagePaneText(), "Added 1 unique symbols; 1 duplicates not added");
}

TEST_F(CommandsTest, CopyPutsTheSelectedRowsInDisplayOrderWithoutHeading) {
    EXPECT_FALSE(Enabled(kCmdEditCopy));
    Select({m_t, m_ibm});
    ASSERT_TRUE(Run(kCmdEditCopy));
    const auto row = [this](int r) {
        QStringList cells;
        for (int c = 0; c < Model().columnCount(); ++c)
            cells << Model().GetCellText(r, c);
        return cells.join('\t') + "\r\n";
    };
    const int ibm = Model().FindItemByData(m_ibm);
    const int t = Model().FindItemByData(m_t);
    ASSERT_LT(ibm, t);
    EXPECT_EQ(Clip(), row(ibm) + row(t));
    EXPECT_TRUE(Clip().startsWith("IBM\t"));

    // The totals row copies its sums.
    auto lot = std::make_unique<CPurchaseRecord>();
    lot->m_dShares = 10;
    lot->m_dPrice = 100;
    m_ibm->m_purchases.push_back(std::move(lot));
    Doc().RebuildPortfolio();
    Doc().UpdateAllViews(nullptr, kHintRowAndTotals, m_ibm);
    const int totals = Model().FindItemByData(nullptr);
    ASSERT_GE(totals, 0);
    m_view->selectRow(totals);
    ASSERT_TRUE(Run(kCmdEditCopy));
    QStringList cells;
    for (int id : Model().GetColumnIds())
        cells << QString::fromStdString(Model().GetTotalsText(id));
    EXPECT_EQ(Clip(), cells.join('\t') + "\r\n");
}

TEST_F(CommandsTest, CutCopiesThenDeletesAfterTheQuestions) {
    Select({m_msft});
    m_answers = {kIdYes, kIdNo};  // delete: yes; history files: no
    ASSERT_TRUE(Run(kCmdEditCut));
    EXPECT_TRUE(Clip().startsWith("MSFT\t"));
    EXPECT_EQ(Doc().FindSymbol("MSFT"), -1);
    EXPECT_EQ(m_messages, (std::vector<std::string>{LoadStringId(IDS_CONFIRM_DELETE),
                                                    LoadStringId(IDS_DELETE_HISTORY_FILES)}));
}

TEST_F(CommandsTest, DeleteNamesALockedSecurityEachTimeTheScanRestarts) {
    m_msft->m_bRequestInProgress = true;
    Select({m_ibm, m_msft, m_t});
    EXPECT_FALSE(Enabled(kCmdEditCut));  // a busy security is not cut
    ASSERT_TRUE(Enabled(kCmdDeleteSymbol));
    m_answers = {kIdYes, kIdNo};
    ASSERT_TRUE(Run(kCmdDeleteSymbol));
    const std::string locked = "Can not perform operation; symbol MSFT is locked";
    // IBM goes, MSFT is refused, the scan restarts after T goes and refuses MSFT again.
    EXPECT_EQ(m_messages,
              (std::vector<std::string>{LoadStringId(IDS_CONFIRM_DELETE),
                                        LoadStringId(IDS_DELETE_HISTORY_FILES), locked, locked}));
    EXPECT_EQ(Symbols(), (std::vector<std::string>{"MSFT", "@CASH"}));
    m_msft->m_bRequestInProgress = false;
}

TEST_F(CommandsTest, DeleteCancelledAtTheHistoryQuestionKeepsEverything) {
    Select({m_ibm});
    m_answers = {kIdYes, kIdCancel};
    ASSERT_TRUE(Run(kCmdDeleteSymbol));
    EXPECT_EQ(Symbols().size(), 4u);
}

TEST_F(CommandsTest, ListKeysGoToTheCommandsNotToTheTable) {
    Select({m_ibm});
    // Keys come through the window, as the window system delivers them.
    ASSERT_EQ(QApplication::focusWidget(), m_view);
    QTest::keyClick(m_frame->windowHandle(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(Clip().startsWith("IBM\t")) << Clip().toStdString();
    QTest::keyClick(m_frame->windowHandle(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(m_view->selectionModel()->selectedRows().size(), Model().rowCount());
}

}  // namespace
