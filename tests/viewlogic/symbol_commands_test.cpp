// The window-free rules of the securities list's commands, against a real document.
#include "viewlogic/symbol_commands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/ledgerwick_doc.h"
#include "document/portfolio_cash.h"
#include "document/stock_info.h"
#include "document/transaction.h"
#include "fakes/fake_frame.h"
#include "fakes/recording_observer.h"

namespace fs = std::filesystem;

namespace {

// Runs the securities list's commands on a real document, with a fake frame that supplies settings
// and queued answers and records questions and status texts, and an observer that records change
// hints. A test fills the document through Add, calls a free function such as
// DeleteSelectedSymbols, and compares the symbols left, the questions asked or the hints sent. The
// derived SymbolRename fixture adds history directories on disk. Functions that need no document,
// such as search and command enabling, are tested with plain values.
class SymbolCommands : public ::testing::Test {
protected:
    void SetUp() override {
        m_doc.OnNewDocument();
        // Observing starts after the new document is set up, so nothing sent during that step is
        // recorded.
        m_doc.AddObserver(&m_observer);
    }
    // Members are destroyed in reverse order, the observer before the document, so the document
    // must let go of it first.
    void TearDown() override { m_doc.RemoveObserver(&m_observer); }

    CStockInfo* Add(const std::string& symbol) { return m_doc.GetSymbol(m_doc.AddSymbol(symbol)); }
    std::vector<std::string> Symbols() const {
        std::vector<std::string> out;
        for (int i = 0; i < m_doc.GetSymbolCount(); ++i)
            out.push_back(m_doc.GetSymbol(i)->m_strSymbol);
        return out;
    }

    // Declared before the document, which is constructed with a reference to it and so must not
    // outlive it.
    CFakeFrame m_frame;
    CLedgerwickDoc m_doc{m_frame};
    CRecordingObserver m_observer;
};

TEST_F(SymbolCommands, PasteAddsEachSymbolOnceAndCountsDuplicates) {
    Add("MSFT");
    std::vector<CStockInfo*> shown;
    // A line's symbol ends at a comma or tab. The line that starts with a space and the empty line
    // are passed over, which leaves IBM, IBM, MSFT and AAPL.
    const CPasteResult result =
        PasteSymbolLines(m_doc, "IBM,12.5\r\nIBM\r\n skipped\r\nMSFT\tx\r\n\r\nAAPL",
                         [&](CStockInfo* s) { shown.push_back(s); });
    EXPECT_EQ(result.unique, 2);      // IBM, AAPL (the last line has no CR LF)
    EXPECT_EQ(result.duplicates, 2);  // the second IBM, MSFT
    EXPECT_EQ(Symbols(), (std::vector<std::string>{"MSFT", "IBM", "AAPL"}));
    // The callback gets duplicates too: 2 new symbols and 2 known ones make 4 calls.
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_EQ(PasteStatusText(result), "Added 2 unique symbols; 2 duplicates not added");
}

TEST_F(SymbolCommands, PasteIntoAUserCategoryAddsToIt) {
    const int id = m_doc.AddCategory("Tech");
    m_doc.SetCurrentCategory(id);
    PasteSymbolLines(m_doc, "IBM\r\n");
    EXPECT_TRUE(m_doc.GetSymbol(m_doc.FindSymbol("IBM"))->IsInCategory(id));
}

TEST(SymbolClipboard, RowsJoinByTabAndEndWithCrLf) {
    EXPECT_EQ(RowsToClipboardText({{"IBM", "101.5"}, {"TOTAL", "", "3"}}),
              "IBM\t101.5\r\nTOTAL\t\t3\r\n");
    EXPECT_EQ(RowsToClipboardText({}), "");
}

TEST_F(SymbolCommands, DeleteNamesALockedSecurityAfterEachDeletionAndKeepsIt) {
    CStockInfo* a = Add("AAA");
    CStockInfo* locked = Add("BBB");
    Add("CCC");
    Add("DDD");
    locked->m_bRequestInProgress = true;
    // Everything stays selected: the selection is what is left of the four.
    const auto selection = [this] {
        std::vector<CStockInfo*> out;
        for (int i = 0; i < m_doc.GetSymbolCount(); ++i)
            out.push_back(m_doc.GetSymbol(i));
        return out;
    };
    // Yes confirms the deletion; No answers the history question and does not stop the deletion.
    m_frame.m_answers = {kIdYes, kIdNo};
    // The selection is passed as a function because a list taken earlier would still hold
    // securities that are now deleted. The scans run: AAA goes; BBB is named, CCC goes; BBB is
    // named, DDD goes; BBB is named and nothing is left to delete. That makes three deletions and
    // three messages, at indexes 2 to 4.
    EXPECT_EQ(DeleteSelectedSymbols(m_doc, m_frame, selection), 3);
    EXPECT_EQ(Symbols(), (std::vector<std::string>{"BBB"}));
    (void)a;
    // Two questions, then the locked one named after each of the two later deletions
    // and once more at the end of the scan.
    ASSERT_EQ(m_frame.m_questions.size(), 5u);
    EXPECT_EQ(m_frame.m_questions[2], "Can not perform operation; symbol BBB is locked");
    EXPECT_EQ(m_frame.m_questions[4], "Can not perform operation; symbol BBB is locked");
}

TEST_F(SymbolCommands, DeleteCancelledAtEitherQuestionChangesNothing) {
    Add("AAA");
    const auto selection = [this] { return std::vector<CStockInfo*>{m_doc.GetSymbol(0)}; };
    // No or Cancel at the first question ends the command, but at the second only Cancel does.
    for (auto answers :
         {std::deque<int>{kIdNo}, std::deque<int>{kIdCancel}, std::deque<int>{kIdYes, kIdCancel}}) {
        m_frame.m_answers = answers;
        EXPECT_EQ(DeleteSelectedSymbols(m_doc, m_frame, selection), 0);
        EXPECT_EQ(m_doc.GetSymbolCount(), 1);
    }
    m_frame.m_settings.m_nConfirmSymDelete = 0;
    m_frame.m_answers = {kIdNo};  // only the history question is asked
    EXPECT_EQ(DeleteSelectedSymbols(m_doc, m_frame, selection), 1);
}

TEST(SymbolFind, SearchesAfterTheSelectionAndWrapsOnce) {
    // The third row has false in its first field and takes no part, although its text contains
    // micro. The case that starts after row 1 shows this: it passes row 2, wraps, and comes back
    // to row 1.
    const std::vector<CFindRow> rows = {{true, "IBM", "International Business Machines"},
                                        {true, "MSFT", "Microsoft"},
                                        {false, "", "TOTAL micro"},
                                        {true, "INTC", "Intel"}};
    // The search for int after row 3 wraps to row 0, where only the name can match. Row 3 itself,
    // INTC, would have been looked at last.
    struct Case {
        int selected;
        const char* needle;
        int found;
    } cases[] = {
        {-1, "micro", 1},   // nothing selected: from the first row
        {1, "micro", 1},    // the selected row is looked at last
        {1, "INT", 3},      // after the selection, letter case ignored
        {3, "int", 0},      // wraps from the last row
        {-1, "total", -1},  // the totals row never matches
        {-1, "zzz", -1},   {-1, "", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindNextRow(rows, c.selected, c.needle), c.found)
            << c.selected << " " << c.needle;
}

// Adds two real directories for history files and points the frame's settings at them, so a rename
// works on files the tests can check.
class SymbolRename : public SymbolCommands {
protected:
    void SetUp() override {
        SymbolCommands::SetUp();
        // The process id keeps test processes that run at the same time apart; remove_all clears
        // what an earlier process with the same id left behind.
        m_dir = fs::temp_directory_path() / ("qvn-rename-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "intraday");
        fs::create_directories(m_dir / "endofday");
        m_frame.m_settings.m_strAutoExportDirDaily = (m_dir / "intraday").string();
        m_frame.m_settings.m_strAutoExportDirEndDay = (m_dir / "endofday").string();
    }
    void TearDown() override {
        fs::remove_all(m_dir);
        SymbolCommands::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // rename. The directory must exist already, as ofstream does not create one.
    void Touch(const fs::path& p) { std::ofstream(p) << "x\r\n"; }
    fs::path m_dir;
};

TEST_F(SymbolRename, DefaultHistoryNamesFollowWithoutAsking) {
    CStockInfo* s = Add("IBM");
    // Both names are the symbol plus .txt, which is what lets them follow the symbol without a
    // prompt. They can be equal because each lies in its own directory.
    s->m_strIntradayFile = "IBM.txt";
    s->m_strEndOfDayFile = "IBM.txt";
    Touch(m_dir / "intraday/IBM.txt");
    Touch(m_dir / "endofday/IBM.txt");
    m_frame.m_settings.m_nConfirmSymRename = 0;
    int asked = 0;
    const auto prompt = [&](const std::string&, const std::string&) -> std::optional<std::string> {
        ++asked;
        return std::nullopt;
    };
    EXPECT_EQ(RenameSecurity(m_doc, m_frame, *s, "XYZ", false, prompt), ERenameResult::Renamed);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(s->m_strSymbol, "XYZ");
    EXPECT_EQ(s->m_strIntradayFile, "XYZ.txt");
    EXPECT_TRUE(fs::exists(m_dir / "intraday/XYZ.txt"));
    EXPECT_TRUE(fs::exists(m_dir / "endofday/XYZ.txt"));
    EXPECT_FALSE(fs::exists(m_dir / "intraday/IBM.txt"));
}

TEST_F(SymbolRename, CustomNamesAreAskedAndTheSecondIsPresetToTheFirstAnswer) {
    CStockInfo* s = Add("IBM");
    // Neither name is the symbol plus .txt, so each is asked for. No such files are created here,
    // and the rename still succeeds.
    s->m_strIntradayFile = "big-blue.txt";
    s->m_strEndOfDayFile = "big-blue-eod.txt";
    m_frame.m_settings.m_nConfirmSymRename = 0;
    std::vector<std::pair<std::string, std::string>> asked;
    const auto prompt = [&](const std::string& title,
                            const std::string& preset) -> std::optional<std::string> {
        asked.emplace_back(title, preset);
        return std::string("blue.txt");
    };
    EXPECT_EQ(RenameSecurity(m_doc, m_frame, *s, "XYZ", false, prompt), ERenameResult::Renamed);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].first, "Intraday file for XYZ");
    EXPECT_EQ(asked[0].second, "big-blue.txt");
    EXPECT_EQ(asked[1].first, "End of day file for XYZ");
    EXPECT_EQ(asked[1].second, "blue.txt");
    EXPECT_EQ(s->m_strEndOfDayFile, "blue.txt");
}

TEST_F(SymbolRename, AHistoryFileThatWouldReplaceAnotherKeepsItsName) {
    CStockInfo* s = Add("IBM");
    s->m_strIntradayFile = "IBM.txt";
    Touch(m_dir / "intraday/IBM.txt");
    Touch(m_dir / "intraday/XYZ.txt");  // another file already has the new name
    m_frame.m_settings.m_nConfirmSymRename = 0;
    // No prompt is passed, as a default name needs none. The security is renamed even though its
    // file is not, so the result is Renamed and the failure shows only as a status text.
    EXPECT_EQ(RenameSecurity(m_doc, m_frame, *s, "XYZ", false, {}), ERenameResult::Renamed);
    EXPECT_EQ(s->m_strIntradayFile, "IBM.txt");
    EXPECT_TRUE(fs::exists(m_dir / "intraday/IBM.txt"));
    ASSERT_FALSE(m_frame.m_statusTexts.empty());
    EXPECT_NE(m_frame.m_statusTexts.back().find("Can not rename history file"), std::string::npos);
}

TEST_F(SymbolRename, EmptyOrTakenSymbolsAndANoAreRefusedAndKeepTheOldSymbol) {
    CStockInfo* s = Add("IBM");
    Add("MSFT");
    // Blanks alone count as empty, and msft collides with MSFT because letter case is ignored.
    // Both give Refused, while a No at the question gives Unchanged.
    EXPECT_EQ(RenameSecurity(m_doc, m_frame, *s, "  ", false, {}), ERenameResult::Refused);
    EXPECT_EQ(RenameSecurity(m_doc, m_frame, *s, "msft", true, {}), ERenameResult::Refused);
    m_frame.m_answers = {kIdNo};
    EXPECT_EQ(RenameSecurity(m_doc, m_frame, *s, "XYZ", false, {}), ERenameResult::Unchanged);
    EXPECT_EQ(m_frame.m_questions.back(),
              "Are you sure you want to rename the selected stock symbol?");
    EXPECT_EQ(s->m_strSymbol, "IBM");
}

TEST_F(SymbolCommands, SetValueMarksModifiedAndTellsRowAndTotals) {
    CStockInfo* cash = Add("@CASH");
    // Clears the flag, so that a later change of it can only come from SetSecurityValue. Text that
    // is no number leaves both the flag and the observer untouched.
    m_doc.SetModifiedFlag(false);
    EXPECT_FALSE(SetSecurityValue(m_doc, *cash, "n/a"));
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_TRUE(m_observer.m_calls.empty());
    EXPECT_TRUE(SetSecurityValue(m_doc, *cash, "1250.50"));
    EXPECT_DOUBLE_EQ(cash->m_dPrice, 1250.5);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(m_observer.Hints(), (std::vector<uint32_t>{kHintRowAndTotals}));
}

TEST_F(SymbolCommands, CategoryChecksAreTriStateAndApplyOnlyToUserCategories) {
    const int tech = m_doc.AddCategory("Tech");
    const int old = m_doc.AddCategory("Old");
    CStockInfo* a = Add("IBM");
    CStockInfo* b = Add("MSFT");
    a->AddCategory(tech);
    b->AddCategory(tech);
    a->AddCategory(old);
    m_doc.RebuildCategoryMembers();
    // Tech holds both securities and is Checked; Old holds only IBM and is Indeterminate. The
    // first two entries are not the user's own and are disabled, so with Tech and Old there are at
    // least four.
    std::vector<CCategoryCheck> checks = GetCategoryChecks(m_doc, {a, b});
    ASSERT_GE(checks.size(), 4u);
    EXPECT_EQ(checks[0].state, ECheckState::Checked);
    EXPECT_FALSE(checks[0].enabled);
    EXPECT_FALSE(checks[1].enabled);
    for (const CCategoryCheck& c : checks) {
        if (c.id == tech) {
            EXPECT_EQ(c.state, ECheckState::Checked);
        }
        if (c.id == old) {
            EXPECT_EQ(c.state, ECheckState::Indeterminate);
        }
    }
    for (CCategoryCheck& c : checks)
        if (c.id == tech)
            c.state = ECheckState::Unchecked;
    // Drops the calls made so far, so the hint checked below belongs to the apply step, which
    // sends one for both securities together.
    m_observer.m_calls.clear();
    ApplyCategoryChecks(m_doc, {a, b}, checks);
    EXPECT_FALSE(a->IsInCategory(tech));
    EXPECT_TRUE(a->IsInCategory(old));  // indeterminate: unchanged
    EXPECT_FALSE(b->IsInCategory(old));
    EXPECT_EQ(m_observer.Hints(), (std::vector<uint32_t>{kHintRebuildAll}));
}

TEST(SymbolHistoryDownload, CountsCalendarDaysAcrossClockChanges) {
    ::setenv("TZ", "America/New_York", 1);
    ::tzset();
    // 2024-03-09 12:00 to 2024-03-11 00:30 local: three calendar days, 36.5 hours.
    const int64_t start = 1710003600;  // 2024-03-09 12:00 EST
    const int64_t end = 1710131400;    // 2024-03-11 00:30 EDT
    // Both end days count. The stamps are 127800 seconds apart, so dividing by 86400 and adding 1
    // would give 2; the dates 9, 10 and 11 March give 3.
    EXPECT_EQ(HistoryDownloadDays(start, end), 3);
    EXPECT_EQ(HistoryDownloadDays(start, start), 1);
    EXPECT_EQ(HistoryDownloadDays(start, start + 364 * 86400), 365);
}

TEST(SymbolHistoryDownload, FillsTheTemplateSafely) {
    // The template needs %s and then %d, and no other conversion but %%, since a printf-style fill
    // would otherwise read arguments that do not match. The symbol is percent-encoded, so its &
    // and = stay part of the value instead of starting a new parameter. The scheme has to stand in
    // the template itself and cannot come from the symbol.
    struct Case {
        const char* format;
        const char* symbol;
        const char* expected;  // nullptr: refused
    } cases[] = {
        {"http://h.example/q?s=%s&d=%d", "IBM", "http://h.example/q?s=IBM&d=30"},
        {"https://h.example/q?s=%s&d=%d&x=100%%", "BRK B&x=1",
         "https://h.example/q?s=BRK%20B%26x%3D1&d=30&x=100%"},
        {"http://h.example/q?d=%d&s=%s", "IBM", nullptr},  // wrong order
        {"http://h.example/q?s=%s&d=%d%n", "IBM", nullptr},
        {"file:///etc/%s%d", "IBM", nullptr},
        {"%s://x/%d", "javascript", nullptr},
    };
    for (const Case& c : cases) {
        const auto address = MakeHistoryDownloadAddress(c.format, c.symbol, 30);
        if (c.expected) {
            ASSERT_TRUE(address) << c.format;
            EXPECT_EQ(*address, c.expected);
        } else {
            EXPECT_FALSE(address) << c.format;
        }
    }
}

TEST(SymbolCommandEnabling, FollowsTheSelection) {
    CSelectionFacts none;
    none.rows = 3;
    CSelectionFacts oneStock = none;
    oneStock.selected = oneStock.selectedRows = 1;
    oneStock.anyNonCash = true;
    oneStock.firstType = 1;
    CSelectionFacts oneCash = oneStock;
    oneCash.anyNonCash = false;
    oneCash.firstIsCash = true;
    oneCash.firstType = 9;
    CSelectionFacts busy = oneStock;
    busy.anyBusy = busy.firstIsBusy = true;
    CSelectionFacts portfolio = none;
    portfolio.currentCategory = 2;

    // A busy or cash selection blocks Properties. Copying needs a selection, while Update All and
    // the sort commands do not. An unknown id is disabled.
    struct Case {
        int id;
        const CSelectionFacts& facts;
        bool enabled;
    } cases[] = {
        {kCmdProperties, oneStock, true},    {kCmdProperties, oneCash, false},
        {kCmdProperties, busy, false},       {kCmdRenameSymbol, busy, false},
        {kCmdUpdateSelected, busy, false},   {kCmdUpdateSelected, oneCash, false},
        {kCmdEnterPurchase, oneStock, true}, {kCmdEnterPurchase, oneCash, false},
        {kCmdNewSymbol, portfolio, false},   {kCmdNewSymbol, none, true},
        {kCmdEditCopy, none, false},         {kCmdEditCut, busy, false},
        {kCmdUpdateAll, none, true},         {kCmdHistoryData, oneCash, false},
        {kCmdSortFirst + 12, none, true},    {12345, none, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSymbolCommandEnabled(c.id, c.facts), c.enabled) << c.id;
}

}  // namespace
