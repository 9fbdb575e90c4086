// New symbol, rename with the history files, find, the context menus, the double
// click, the Sort menu and the enabling of the list's commands in the main window.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>

#include "dialogs/find_dlg.h"
#include "document/column_profile.h"
#include "document/string_table.h"
#include "listviews/commands_fixture.h"
#include "listviews/header_ctrl_ex.h"
#include "listviews/in_place_editors.h"

namespace {

// Ends the open in-place edit with a text (null: Escape).
void FinishEdit(CBaseReportView* view, const QString& text) {
    // A failed ASSERT leaves just this helper, so the calling test runs on after it.
    auto* edit = qobject_cast<QLineEdit*>(view->GetEditor());
    ASSERT_NE(edit, nullptr);
    // Tests for null, not for empty: QString() presses Escape, while a text of length zero or of
    // blanks is still typed in and confirmed with Return.
    if (text.isNull()) {
        QTest::keyClick(edit, Qt::Key_Escape);
        return;
    }
    // setText replaces the whole content of the editor, so the old symbol need not be deleted
    // first.
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

TEST_F(CommandsTest, NewSymbolEditsAFreshRowAndKeepsItWhenCancelled) {
    ASSERT_TRUE(Run(kCmdNewSymbol));
    const int index = Doc().FindSymbol("New...");
    ASSERT_GE(index, 0);
    CStockInfo* fresh = Doc().GetSymbol(index);
    EXPECT_EQ(m_view->GetSelectedStocks(), std::vector<CStockInfo*>{fresh});
    FinishEdit(m_view, QString());
    // Escape ends the edit but does not take the row back: the placeholder stays at the same
    // index.
    EXPECT_EQ(Doc().FindSymbol("New..."), index);
    EXPECT_FALSE(fresh->m_bRequestInProgress);

    // Again: the same "New..." is edited and named, without the rename question.
    ASSERT_TRUE(Run(kCmdNewSymbol));
    // Four securities from the fixture plus the one placeholder; a second placeholder would make
    // six.
    EXPECT_EQ(Doc().GetSymbolCount(), 5);
    FinishEdit(m_view, "zzz");
    EXPECT_TRUE(m_messages.empty());
    // The typed "zzz" is stored in upper case, and in the same object that the first command
    // created.
    EXPECT_EQ(fresh->m_strSymbol, "ZZZ");
    EXPECT_FALSE(fresh->m_bRequestInProgress);
}

TEST_F(CommandsTest, NewSymbolIsNotOfferedInThePortfolio) {
    // Category 2 is the portfolio and category 1 the list of all symbols; the command follows the
    // current category without a change of selection.
    Doc().SetCurrentCategory(2);
    EXPECT_FALSE(Enabled(kCmdNewSymbol));
    Doc().SetCurrentCategory(1);
    EXPECT_TRUE(Enabled(kCmdNewSymbol));
}

// Adds two history directories below the test's own path and points the export settings at them,
// so that a rename moves real files which the tests can look up.
class RenameTest : public CommandsTest {
protected:
    void SetUp() override {
        // The base must run first: the lines below already use the frame and its settings.
        CommandsTest::SetUp();
        QDir().mkpath(QString::fromStdString(Path("intra")));
        QDir().mkpath(QString::fromStdString(Path("eod")));
        m_frame->GetSettings().m_strAutoExportDirDaily = Path("intra");
        m_frame->GetSettings().m_strAutoExportDirEndDay = Path("eod");
    }
    // Creates the file or replaces its content; the directory must exist, which SetUp sees to.
    void Touch(const std::string& dir, const std::string& name, const char* text = "x\r\n") {
        QFile f(QString::fromStdString(Path(dir + "/" + name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    bool Exists(const std::string& dir, const std::string& name) {
        return QFile::exists(QString::fromStdString(Path(dir + "/" + name)));
    }
    // Selects the stock, starts the command and types the text. Answers for message boxes and
    // steps for dialogs must be in place before the call, because both come up while it runs.
    void Rename(CStockInfo* stock, const QString& text) {
        Select({stock});
        ASSERT_TRUE(Run(kCmdRenameSymbol));
        FinishEdit(m_view, text);
    }
    // Lives as long as the test, so a file name dialog opened by a rename meets it and leaves its
    // title in m_titles.
    CModalScript m_script;
};

TEST_F(RenameTest, DefaultHistoryNamesFollowTheSymbolWithoutAsking) {
    // Both names are the symbol plus ".txt", which is the pattern that follows a rename by itself:
    // IBM.txt becomes IBMX.txt.
    m_ibm->m_strIntradayFile = "IBM.txt";
    m_ibm->m_strEndOfDayFile = "IBM.txt";
    Touch("intra", "IBM.txt");
    Touch("eod", "IBM.txt");
    // Starts above zero so that the check below can show that the rename resets the count.
    m_ibm->m_nFailedReads = 3;
    m_answers = {kIdYes};
    Rename(m_ibm, "ibmx");
    EXPECT_EQ(m_messages, std::vector<std::string>{LoadStringId(IDS_CONFIRM_RENAME)});
    EXPECT_EQ(m_ibm->m_strSymbol, "IBMX");
    EXPECT_EQ(m_ibm->m_nFailedReads, 0);
    // No title recorded means that no dialog asked for a file name.
    EXPECT_TRUE(m_script.m_titles.empty());
    EXPECT_TRUE(Exists("intra", "IBMX.txt"));
    EXPECT_TRUE(Exists("eod", "IBMX.txt"));
    // The file was moved, not copied: nothing is left under the old name.
    EXPECT_FALSE(Exists("intra", "IBM.txt"));
    EXPECT_EQ(m_ibm->m_strIntradayFile, "IBMX.txt");
    EXPECT_EQ(Model().GetCellText(Model().FindItemByData(m_ibm), 0), "IBMX");
    EXPECT_FALSE(m_ibm->m_bRequestInProgress);
}

TEST_F(RenameTest, CustomNamesAreAskedForTheSecondPresetToTheFirstAnswer) {
    m_ibm->m_strIntradayFile = "big-blue.txt";
    m_ibm->m_strEndOfDayFile = "big-blue-days.txt";
    Touch("intra", "big-blue.txt");
    Touch("eod", "big-blue-days.txt");
    // With this setting at 0 the rename question is not asked, so m_answers can stay empty.
    m_frame->GetSettings().m_nConfirmSymRename = 0;
    // The steps are used in the order added: the first answers the intraday dialog, the second the
    // end of day dialog.
    m_script.Add(TypeValue("acme-i.txt"));
    m_script.Add(TypeValue("acme-e.txt"));
    Rename(m_ibm, "ACME");
    EXPECT_EQ(m_script.m_titles,
              (std::vector<QString>{"Intraday file for ACME", "End of day file for ACME"}));
    // The second dialog starts from "acme-i.txt", the answer just given, and not from
    // "big-blue-days.txt", the name the stock had.
    EXPECT_EQ(m_script.m_presets, (std::vector<QString>{"big-blue.txt", "acme-i.txt"}));
    EXPECT_TRUE(Exists("intra", "acme-i.txt"));
    EXPECT_TRUE(Exists("eod", "acme-e.txt"));
    EXPECT_EQ(m_ibm->m_strEndOfDayFile, "acme-e.txt");
}

TEST_F(RenameTest, AFileThatExistsUnderTheNewNameIsLeftAloneAndTheOldNameKept) {
    m_ibm->m_strIntradayFile = "IBM.txt";
    // The two files differ in content, so reading IBMX.txt at the end tells whether it was
    // overwritten.
    Touch("intra", "IBM.txt", "old\r\n");
    Touch("intra", "IBMX.txt", "someone else's\r\n");
    m_answers = {kIdYes};
    Rename(m_ibm, "IBMX");
    // The symbol changes even though its file can not follow; the stock goes on pointing to
    // IBM.txt, where its history still is.
    EXPECT_EQ(m_ibm->m_strSymbol, "IBMX");
    EXPECT_EQ(m_ibm->m_strIntradayFile, "IBM.txt");
    EXPECT_TRUE(Exists("intra", "IBM.txt"));
    QFile other(QString::fromStdString(Path("intra/IBMX.txt")));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "someone else's\r\n");
    EXPECT_EQ(m_frame->MessagePaneText(),
              "Can not rename history file 'IBM.txt' to 'IBMX.txt'; another file has that name");
}

TEST_F(RenameTest, RefusedAnswersAndEmptySymbolsKeepTheOldSymbol) {
    m_answers = {kIdNo};
    Rename(m_ibm, "IBMX");
    EXPECT_EQ(m_ibm->m_strSymbol, "IBM");
    // Two blanks count as an empty symbol. The refusal appears in the message pane.
    Rename(m_ibm, "  ");
    EXPECT_EQ(m_ibm->m_strSymbol, "IBM");
    EXPECT_EQ(m_frame->MessagePaneText(), QString::fromStdString(LoadStringId(IDS_EMPTY_SYMBOL)));
    // The flag is set by hand with no request behind it, so the test has to clear it again itself.
    m_msft->m_bRequestInProgress = true;
    Select({m_msft});
    EXPECT_FALSE(Enabled(kCmdRenameSymbol));
    m_msft->m_bRequestInProgress = false;
}

TEST_F(CommandsTest, FindSearchesSymbolsAndNamesFromTheSelectionAndWraps) {
    ASSERT_TRUE(Run(kCmdEditFind));
    CFindDlg* dlg = m_commands->FindDialog();
    // The lines below use the dialog through this pointer, so the test stops here without one.
    ASSERT_NE(dlg, nullptr);
    EXPECT_FALSE(dlg->isModal());
    EXPECT_FALSE(Enabled(kCmdEditFind));  // one find box at a time
    // There is nothing to repeat before the first search. Further down the same command runs with
    // the dialog still open, so the open dialog is not what disables it.
    EXPECT_FALSE(Enabled(kCmdEditFindNext));
    dlg->TextEdit()->setText("MACHINES");
    dlg->FindNextButton()->click();
    EXPECT_EQ(m_view->GetSelectedStocks(), std::vector<CStockInfo*>{m_ibm});
    EXPECT_EQ(m_commands->FindText(), "MACHINES");

    // "t" is in the names of IBM and MSFT and is the symbol of T: after IBM comes MSFT,
    // then T, then round to IBM.
    dlg->TextEdit()->setText("t");
    // Case is ignored, since "t" matches the symbol T. The search starts behind the selected row;
    // IBM matches too but is the selection, so MSFT comes first.
    dlg->FindNextButton()->click();
    EXPECT_EQ(m_view->GetSelectedStocks(), std::vector<CStockInfo*>{m_msft});
    ASSERT_TRUE(Run(kCmdEditFindNext));
    EXPECT_EQ(m_view->GetSelectedStocks(), std::vector<CStockInfo*>{m_t});
    // T is the last match below, so the search goes on from the top of the list and reaches IBM.
    ASSERT_TRUE(Run(kCmdEditFindNext));
    EXPECT_EQ(m_view->GetSelectedStocks(), std::vector<CStockInfo*>{m_ibm});
    EXPECT_TRUE(m_messages.empty());

    dlg->TextEdit()->setText("nowhere");
    dlg->FindNextButton()->click();
    EXPECT_EQ(m_messages, std::vector<std::string>{"Search string not found"});
    // A search without a match leaves the selection where it was.
    EXPECT_EQ(m_view->GetSelectedStocks(), std::vector<CStockInfo*>{m_ibm});

    dlg->close();
    // Gives the event loop a turn after the close before the dialog pointer is read.
    QApplication::processEvents();
    EXPECT_EQ(m_commands->FindDialog(), nullptr);
    EXPECT_TRUE(Enabled(kCmdEditFind));
}

TEST_F(CommandsTest, ContextMenuFollowsTheSelectionAndShiftF10OpensItAtTheCorner) {
    struct Case {
        std::vector<CStockInfo*> selected;
        QString menu;
    };
    // The order counts: the menu texts are looked up below by the position of the case in this
    // table.
    const std::vector<Case> cases = {
        {{}, "securityListMenu0"},
        {{m_ibm}, "securityListMenu1"},
        {{m_ibm, m_cash, m_msft}, "securityListMenu4"},  // one cash account among them
        {{m_cash}, "securityListMenu4"},
    };
    for (const Case& c : cases) {
        // The Select flag adds to the rows already selected, so each case has to start from none.
        m_view->clearSelection();
        for (CStockInfo* s : c.selected)
            m_view->selectionModel()->select(
                Model().index(Model().FindItemByData(s), 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Only the names are cleared for each round. The texts and positions pile up, which is why
        // the position is read with back() and the texts by case index.
        m_popups.clear();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
        QApplication::sendEvent(m_view, &key);
        ASSERT_EQ(m_popups.size(), 1u);
        EXPECT_EQ(m_popups.front(), c.menu);
        // A key press has no mouse position, so the menu opens at a fixed point near the upper
        // left corner of the list, turned into screen coordinates.
        EXPECT_EQ(m_popupAt.back(), m_view->mapToGlobal(QPoint(5, 5)));
    }
    EXPECT_EQ(m_popupTexts[0], (QStringList{"&New Symbol...", "-", "View P&roperties..."}));
    EXPECT_EQ(m_popupTexts[2],
              (QStringList{"&New Symbol...", "&Delete Symbol", "Rena&me Symbol", "-",
                           "Enter Dividend", "Enter Interest", "Enter Deposit", "Enter Withdrawal",
                           "-", "Ca&tegories..."}));
    EXPECT_TRUE(m_popupTexts[1].contains("Update &Selected"));
    EXPECT_TRUE(m_popupTexts[1].contains("&Graph"));

    // A right click on the list opens it at the mouse; on the headings nothing opens.
    m_popups.clear();
    const QPoint inside(40, 10);
    // The event carries the point twice, within the viewport and on the screen; the menu must open
    // at the screen point.
    QContextMenuEvent onList(QContextMenuEvent::Mouse, inside,
                             m_view->viewport()->mapToGlobal(inside));
    QApplication::sendEvent(m_view->viewport(), &onList);
    ASSERT_EQ(m_popups.size(), 1u);
    EXPECT_EQ(m_popupAt.back(), m_view->viewport()->mapToGlobal(inside));
    QWidget* header = m_view->GetHeader().viewport();
    QContextMenuEvent onHeader(QContextMenuEvent::Mouse, QPoint(10, 5),
                               header->mapToGlobal(QPoint(10, 5)));
    QApplication::sendEvent(header, &onHeader);
    // Still the one menu from the click on the list: the headings added none.
    EXPECT_EQ(m_popups.size(), 1u);
}

TEST_F(CommandsTest, ContextMenuCommandsCarryTheirEnabling) {
    m_t->m_bRequestInProgress = true;
    Select({m_ibm, m_t});
    // The menu is built without being shown, and this test deletes it at the end.
    QMenu* menu = m_commands->MakeContextMenu(CSecurityListCommands::kPopupSelected);
    // Compares the full text, so the ampersand of the shortcut letter belongs to the name. The
    // result is null when no item matches.
    const auto action = [menu](const QString& text) -> QAction* {
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    };
    ASSERT_NE(action("Update &Selected"), nullptr);
    EXPECT_FALSE(action("Update &Selected")->isEnabled());  // T is being requested
    // Unlike the update, the deletion stays available with a busy row in the selection.
    EXPECT_TRUE(action("&Delete Symbol")->isEnabled());
    EXPECT_FALSE(action("Rena&me Symbol")->isEnabled());  // two rows
    EXPECT_FALSE(action("P&roperties...")->isEnabled());  // the property sheet is not built
    delete menu;
    m_t->m_bRequestInProgress = false;
}

TEST_F(CommandsTest, DoubleClickOnACashAccountSetsItsValue) {
    CModalScript script;
    script.Add([](QDialog* dlg) { dlg->accept(); });  // the preset as it is
    script.Add(TypeValue("1250.75"));
    Select({m_cash});
    const int row = Model().FindItemByData(m_cash);
    // The mouse events go to the viewport, and visualRect gives the cell in that widget's
    // coordinates.
    const QPoint at = m_view->visualRect(Model().index(row, 1)).center();
    for (int round = 1; round <= 2; ++round) {
        QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();  // the command runs from the event loop
        // One double click opens one dialog, so the count of titles equals the round.
        ASSERT_EQ(script.m_titles.size(), static_cast<size_t>(round));
        EXPECT_EQ(script.m_titles.back(), "Set Value");
        if (round == 1) {
            // Decimals with the display's separators, which read back as they show.
            EXPECT_EQ(script.m_presets.front(), "1,000.0000");
            // The preset was confirmed untouched, so "1,000.0000" has to be read as 1000; reading
            // that stopped at the comma would give 1.
            EXPECT_DOUBLE_EQ(m_cash->m_dPrice, 1000);
        }
    }
    EXPECT_DOUBLE_EQ(m_cash->m_dPrice, 1250.75);
    // A cash account keeps its balance in two places, its own price and that of its first
    // purchase, and Set Value must change both.
    EXPECT_DOUBLE_EQ(m_cash->m_purchases.front()->m_dPrice, 1250.75);
    EXPECT_FALSE(m_cash->m_bRequestInProgress);
}

TEST_F(CommandsTest, SortMenuListsTheShownColumnsWithTheSortColumnChecked) {
    // The popup is found by an action it holds, the ascending one, rather than by a title.
    QMenu* sort = nullptr;
    for (QMenu* m : m_frame->findChildren<QMenu*>())
        if (m->actions().contains(Commands().Action(kCmdSortAscending)))
            sort = m;
    ASSERT_NE(sort, nullptr);
    // This number names a field, not a list position: field 1 stands in list column 0, so the
    // first "by" item is the checked one.
    Model().SetSortColumn(1);
    // The items are filled in when the menu is about to show; the test sends the signal itself
    // because it never opens the menu.
    emit sort->aboutToShow();
    const QStringList texts = Texts(sort);
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts[0], "&Ascending");
    EXPECT_EQ(texts[1], "-");
    EXPECT_EQ(texts[2], "by " + Model().headerData(0, Qt::Horizontal).toString());
    // Two fixed entries, "Ascending" and the separator, then one item for each shown column.
    EXPECT_EQ(texts.size(), 2 + Model().columnCount());
    EXPECT_TRUE(sort->actions()[2]->isChecked());
    EXPECT_TRUE(Commands().Action(kCmdSortAscending)->isChecked());

    // Opening again builds the items anew; picking one sorts by its field.
    emit sort->aboutToShow();
    EXPECT_EQ(Texts(sort), texts);
    // Turns field 2, the price, into its place in the list, which is what the menu items are
    // ordered by.
    const int priceColumn = Model().GetListColumn(2);
    ASSERT_GT(priceColumn, 0);
    // The two fixed entries shift the items: a price in list column 3 would be action 5.
    sort->actions()[2 + priceColumn]->trigger();
    // The profile stores the field number and not the list position.
    EXPECT_EQ(Doc().GetCurrentProfile()->m_nSortColumn, 2);
    EXPECT_EQ(Symbols().front(), "T");    // 20 is the lowest price shown
    ASSERT_TRUE(Run(kCmdSortAscending));  // reverses
    // Descending now, so the cash account with its 1000 leads.
    EXPECT_EQ(Symbols().front(), "@CASH");
}

TEST_F(CommandsTest, CommandsFollowTheSelectionAtOnceAndOnlyWhileTheListIsThePane) {
    EXPECT_FALSE(Commands().Action(kCmdDeleteSymbol)->isEnabled());
    Select({m_ibm});
    // No menu opened: the selection change itself updated the action.
    EXPECT_TRUE(Commands().Action(kCmdDeleteSymbol)->isEnabled());
    EXPECT_TRUE(Commands().Action(kCmdEnterPurchase)->isEnabled());
    EXPECT_TRUE(Enabled(kCmdHistoryData));
    Select({m_cash});
    // A cash account has no shares to buy and no history to fetch, but it can take a dividend.
    EXPECT_FALSE(Enabled(kCmdEnterPurchase));
    EXPECT_FALSE(Enabled(kCmdHistoryData));
    EXPECT_TRUE(Enabled(kCmdEnterDividend));
    Select({m_ibm});
    EXPECT_FALSE(Enabled(kCmdEnterDividend));  // no cash account to take it

    m_frame->SetSecuritiesPane(new QWidget);
    // Carries out the pending deletion at once instead of waiting for the event loop. From here on
    // m_view must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the list goes
    EXPECT_FALSE(Enabled(kCmdDeleteSymbol));
    EXPECT_FALSE(Enabled(kCmdSelectAll));
    // With the list gone nothing handles the command, and Run reports that by returning false.
    EXPECT_FALSE(Run(kCmdNewSymbol));
}

}  // namespace

namespace {

// The window's own list, made before its menus: the commands still reach the Sort
// popup once the window runs.
TEST_F(FrameTest, TheWindowsOwnListFillsTheSortMenu) {
    CFrameEnvironment env = Env();
    // Without the timer no tick runs while the test works on the window.
    env.m_bStartTimer = false;
    CMainFrame frame(env);
    ASSERT_TRUE(frame.Create());
    frame.GetDocument().OnNewDocument();
    frame.GetDocument().AddSymbol("IBM");
    // The views are told after the symbol is in the document, so that the list has a row to select
    // below.
    frame.GetDocument().UpdateAllViews(nullptr, kHintRebuildAll);
    auto* view = qobject_cast<CBaseReportView*>(frame.SecuritiesPane());
    ASSERT_NE(view, nullptr);
    // The commands object is a child of the list and so goes when the list goes.
    ASSERT_NE(view->findChild<CSecurityListCommands*>(), nullptr);
    // The list is older than the menus, so its link to the Sort popup is made when the event loop
    // first runs; without this turn the menu would stay unfilled.
    QApplication::processEvents();
    QMenu* sort = nullptr;
    for (QMenu* m : frame.findChildren<QMenu*>())
        if (m->actions().contains(frame.Commands().Action(kCmdSortAscending)))
            sort = m;
    ASSERT_NE(sort, nullptr);
    emit sort->aboutToShow();
    EXPECT_EQ(sort->actions().size(), 2 + view->model()->columnCount());
    view->selectRow(0);
    // Brings the action up to date with the new selection before its state is read.
    frame.Commands().Update(kCmdRenameSymbol);
    EXPECT_TRUE(frame.Commands().Action(kCmdRenameSymbol)->isEnabled());
}

}  // namespace
