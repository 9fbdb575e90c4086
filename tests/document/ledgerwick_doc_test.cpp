/*
 * Drives CLedgerwickDoc through its public calls and checks what it changes, whom it tells and
 * what it asks. A fresh fixture per test links the document to a fake frame, which supplies
 * settings and scripted answers and keeps the questions and status texts, and to an observer that
 * records update hints. Tests change the frame's settings after the document is built and expect
 * the next call to see them. The closing tests start from a modified document with one security
 * and follow SaveModified through its questions, the end-of-day export and the save.
 */
#include "document/ledgerwick_doc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fakes/fake_frame.h"
#include "fakes/recording_observer.h"

namespace {

namespace fs = std::filesystem;

// Records what the document asks of the request lists, in order.
class CFakeRequests : public IQuoteRequests {
public:
    // The document takes ownership of this fake, so the entries go to a vector outside it that a
    // test can still read once the document is gone.
    explicit CFakeRequests(std::vector<std::string>& log) : m_log(log) {}
    // A null server is logged as "cancel all", which lets a test tell a general cancel from one
    // aimed at a single server.
    void CancelRequests(const CServerInfo* server) override {
        m_log.push_back(server ? "cancel one" : "cancel all");
    }
    void PurgeFinishedRequests(int minAge) override {
        m_log.push_back("purge " + std::to_string(minAge));
    }
    std::vector<std::string>& m_log;
};

// Puts the lot straight into the security, so the document is not told and its portfolio list
// stays as it was until RebuildPortfolio runs. A negative share count makes a short lot.
void AddLot(CStockInfo& stock, double shares, int64_t entry = 0) {
    auto lot = std::make_unique<CPurchaseRecord>();
    lot->m_dShares = shares;
    lot->m_dPrice = 10;
    lot->m_tEntry = entry;
    stock.m_purchases.push_back(std::move(lot));
}

// Members are destroyed in reverse order of declaration, so log and frame must stay above doc: the
// document's destructor still calls the request lists, which write to log.
class DocTest : public ::testing::Test {
protected:
    // Adding securities, adding categories and rebuilding the portfolio send no hints, so tests
    // can count exactly the hints of the call they examine.
    DocTest() { doc.AddObserver(&views); }
    // Goes from index to pointer, since an index shifts when an earlier security is deleted. Tests
    // keep these pointers while they add more securities.
    CStockInfo* Add(const std::string& symbol) { return doc.GetSymbol(doc.AddSymbol(symbol)); }

    std::vector<std::string> log;  // of the request lists; outlives the document
    CFakeFrame frame;
    CLedgerwickDoc doc{frame};
    CRecordingObserver views;
};

TEST_F(DocTest, AddSymbolFindsExactSymbolAndAddsCaseVariants) {
    EXPECT_EQ(doc.AddSymbol("IBM"), 0);
    EXPECT_TRUE(doc.IsModified());
    // The first add set the flag. Clearing it shows that finding an existing symbol leaves the
    // document unmodified.
    doc.SetModifiedFlag(false);
    EXPECT_EQ(doc.AddSymbol("IBM"), 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.AddSymbol("ibm"), 1);
    EXPECT_EQ(doc.GetSymbolCount(), 2);
    EXPECT_EQ(doc.GetSymbol(1)->m_strSymbol, "ibm");
    EXPECT_EQ(doc.GetSymbol(1)->m_nServerId, -1);  // built by Reset
    // A third spelling matches neither "IBM" nor "ibm", so the search is by exact case.
    EXPECT_EQ(doc.FindSymbol("Ibm"), -1);
    EXPECT_EQ(doc.GetSymbol(2), nullptr);
    EXPECT_EQ(doc.GetSymbol(-1), nullptr);
    EXPECT_EQ(doc.IndexOfSymbol(doc.GetSymbol(1)), 1);
    // It has the same symbol as entry 0 but is another object; IndexOfSymbol goes by address and
    // not by symbol.
    CStockInfo stranger("IBM");
    EXPECT_EQ(doc.IndexOfSymbol(&stranger), -1);
}

// Membership of a user category is stored on request, while the portfolio is worked out from the
// lots. With the portfolio current, MSFT joins the document but the portfolio stays empty until it
// has 100 shares and RebuildPortfolio has run.
TEST_F(DocTest, AddSymbolToCurrentCategoryJoinsOnlyUserCategories) {
    const int tech = doc.AddCategory("Tech");
    doc.SetCurrentCategory(tech);
    CStockInfo* ibm = doc.GetSymbol(doc.AddSymbolToCurrentCategory("IBM"));
    EXPECT_EQ(doc.GetCategorySymbolCount(tech), 1);
    EXPECT_TRUE(ibm->IsInCategory(tech));

    doc.SetCurrentCategory(kCategoryPortfolio);
    CStockInfo* msft = doc.GetSymbol(doc.AddSymbolToCurrentCategory("MSFT"));
    EXPECT_EQ(doc.GetSymbolCount(), 2);
    EXPECT_EQ(doc.GetCategorySymbolCount(kCategoryPortfolio), 0);
    AddLot(*msft, 100);
    doc.RebuildPortfolio();
    EXPECT_EQ(*doc.GetCategorySymbols(kCategoryPortfolio), StockList{msft});
}

// Covers a null pointer, a security whose request is in progress and one that is not in the
// document. A refusal must have no side effect: same count, no modified flag, no hint.
TEST_F(DocTest, DeleteSymbolRefusesWhatItCannotDelete) {
    CStockInfo* ibm = Add("IBM");
    ibm->m_bRequestInProgress = true;
    CStockInfo stranger("XYZ");
    doc.SetModifiedFlag(false);
    EXPECT_FALSE(doc.DeleteSymbol(nullptr, false));
    EXPECT_FALSE(doc.DeleteSymbol(ibm, false));
    EXPECT_FALSE(doc.DeleteSymbol(&stranger, false));
    EXPECT_EQ(doc.GetSymbolCount(), 1);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(views.m_calls.empty());
}

// The security is placed in the main list, a user category, the portfolio and the update queue,
// because a pointer left in one of them would dangle after the delete. MSFT sits beside it in the
// category and the queue to show that just the one entry goes.
TEST_F(DocTest, DeleteSymbolLeavesNoListHoldingIt) {
    CStockInfo* ibm = Add("IBM");
    CStockInfo* msft = Add("MSFT");
    const int tech = doc.AddCategory("Tech");
    doc.AddSymbolToCategory(ibm, tech);
    doc.AddSymbolToCategory(msft, tech);
    AddLot(*ibm, 10);
    doc.RebuildPortfolio();
    // The queue is returned by reference, so the test can fill it without starting an update.
    doc.GetUpdateQueue() = {msft, ibm};

    // The views are told while the security still exists, so they can drop its row.
    struct CheckAlive : IDocObserver {
        CLedgerwickDoc* doc = nullptr;
        bool alive = false;
        // The flag starts false and turns true only if the security is still listed when the
        // remove hint arrives. It therefore also catches a hint that is not sent at all.
        void OnUpdate(IDocObserver*, uint32_t hint, const CHintObject& o) override {
            if (hint == kHintRemove)
                alive = doc->IndexOfSymbol(HintStock(o)) >= 0;
        }
    } check;
    check.doc = &doc;
    doc.AddObserver(&check);

    ASSERT_TRUE(doc.DeleteSymbol(ibm, false));
    EXPECT_TRUE(check.alive);
    ASSERT_EQ(views.m_calls.size(), 1u);
    EXPECT_EQ(views.m_calls[0].hint, kHintRemove);
    // The security has been deleted by now, so its address is compared and nothing is read through
    // it.
    EXPECT_EQ(HintStock(views.m_calls[0].object), ibm);
    EXPECT_EQ(doc.GetSymbolCount(), 1);
    EXPECT_EQ(doc.GetSymbol(0), msft);
    EXPECT_EQ(doc.GetCategorySymbolCount(kCategoryPortfolio), 0);
    EXPECT_EQ(*doc.GetCategorySymbols(tech), StockList{msft});
    EXPECT_EQ(doc.GetUpdateQueue(), StockList{msft});
    EXPECT_TRUE(doc.IsModified());
}

// A file name stored in a security is joined to a directory from the settings, so a name with ".."
// in it could reach other files. The delete must succeed for the security while leaving such files
// alone.
TEST_F(DocTest, DeleteSymbolDeletesHistoryFilesOnlyInsideTheirDirectories) {
    const fs::path root = fs::path(testing::TempDir()) / "qvn_doc_delete";
    // Clears what an aborted earlier run may have left, which could upset the checks for existing
    // files.
    fs::remove_all(root);
    fs::create_directories(root / "intraday");
    fs::create_directories(root / "endofday");
    const auto touch = [](const fs::path& p) { std::ofstream(p) << "x\n"; };
    touch(root / "intraday" / "IBM.txt");
    touch(root / "endofday" / "IBM.txt");
    // Lies one level above intraday, exactly where "../outside.txt" would lead from there.
    touch(root / "outside.txt");
    touch(root / "intraday" / "A_B.txt");
    frame.m_settings.m_strAutoExportDirDaily = (root / "intraday").string();
    frame.m_settings.m_strAutoExportDirEndDay = (root / "endofday").string();

    // Shares its intraday file name with IBM and is deleted first with false, so the file must
    // survive that call and go only with the next one, which passes true.
    CStockInfo* keep = Add("KEEP");
    keep->m_strIntradayFile = "IBM.txt";
    CStockInfo* ibm = Add("IBM");
    ibm->m_strIntradayFile = "IBM.txt";
    ibm->m_strEndOfDayFile = "IBM.txt";
    CStockInfo* slash = Add("A/B");
    slash->m_strIntradayFile = "A/B.txt";  // written by the history writers as A_B.txt
    CStockInfo* evil = Add("EVIL");
    evil->m_strIntradayFile = "../outside.txt";
    // Joined to the endofday directory this names its parent, so obeying it would aim at the whole
    // test tree.
    evil->m_strEndOfDayFile = "..";

    ASSERT_TRUE(doc.DeleteSymbol(keep, false));
    EXPECT_TRUE(fs::exists(root / "intraday" / "IBM.txt"));
    ASSERT_TRUE(doc.DeleteSymbol(ibm, true));
    EXPECT_FALSE(fs::exists(root / "intraday" / "IBM.txt"));
    EXPECT_FALSE(fs::exists(root / "endofday" / "IBM.txt"));
    ASSERT_TRUE(doc.DeleteSymbol(slash, true));
    EXPECT_FALSE(fs::exists(root / "intraday" / "A_B.txt"));
    ASSERT_TRUE(doc.DeleteSymbol(evil, true));  // refused names are not an error
    EXPECT_TRUE(fs::exists(root / "outside.txt"));
    EXPECT_TRUE(fs::exists(root / "endofday"));
    fs::remove_all(root);
}

TEST_F(DocTest, RenameSymbolSetsUpperCaseSymbolAndEmptiesName) {
    CStockInfo* ibm = Add("IBM");
    ibm->m_strName = "International Business Machines";
    doc.SetModifiedFlag(false);
    // The new symbol is upper-cased because the fake's settings leave m_nForceUpper on unless a
    // test turns it off.
    ASSERT_TRUE(doc.RenameSymbol(ibm, "ibmx"));
    EXPECT_EQ(ibm->m_strSymbol, "IBMX");
    EXPECT_EQ(ibm->m_strName, "");
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(views.m_calls.size(), 1u);
    EXPECT_EQ(views.m_calls[0].hint, kHintSymbolAndName);
    EXPECT_EQ(HintStock(views.m_calls[0].object), ibm);

    // With the setting off the symbol is kept as typed, and "ibm" is accepted because it differs
    // from the present "IBMX".
    frame.m_settings.m_nForceUpper = 0;
    ASSERT_TRUE(doc.RenameSymbol(ibm, "ibm"));
    EXPECT_EQ(ibm->m_strSymbol, "ibm");
}

TEST_F(DocTest, RenameSymbolRefusals) {
    CStockInfo* ibm = Add("IBM");
    ibm->m_strName = "Name";
    Add("MSFT");
    CStockInfo* busy = Add("BUSY");
    busy->m_bRequestInProgress = true;
    struct Case {
        CStockInfo* stock;
        const char* symbol;
        int forceUpper;
    };
    // Upper-casing comes before the comparisons. With it on, "msft" becomes "MSFT" and collides
    // with the second security, and "ibm" becomes the symbol the security already has.
    const Case cases[] = {
        {nullptr, "X", 1},  // no security
        {ibm, "IBM", 1},    // already exactly that
        {ibm, "ibm", 1},    // the same once upper-cased
        {ibm, "MSFT", 0},   // another security has it
        {ibm, "msft", 1},   // another has it after upper-casing
        {busy, "FREE", 1},  // its request is in progress
    };
    for (const Case& c : cases) {
        frame.m_settings.m_nForceUpper = c.forceUpper;
        doc.SetModifiedFlag(false);
        EXPECT_FALSE(doc.RenameSymbol(c.stock, c.symbol)) << c.symbol;
        EXPECT_FALSE(doc.IsModified()) << c.symbol;
    }
    EXPECT_EQ(ibm->m_strSymbol, "IBM");
    // The name survives, so a refusal is decided before the rename empties it.
    EXPECT_EQ(ibm->m_strName, "Name");
    EXPECT_EQ(busy->m_strSymbol, "BUSY");
    EXPECT_TRUE(views.m_calls.empty());
}

// A security counts as cash through an "@" followed by more text, or through its explicit type, as
// with T2030. The portfolio instead looks at the share total, whatever the type.
TEST_F(DocTest, CashSecuritiesByTypeAndPortfolio) {
    CStockInfo* cash = Add("@BANK");
    CStockInfo* ibm = Add("IBM");
    CStockInfo* bondAsCash = Add("T2030");
    bondAsCash->m_nExplicitType = kTypeCash;
    CStockInfo* flat = Add("FLAT");
    CStockInfo* shortPos = Add("SHRT");
    Add("@");  // one character: a stock, not a cash account
    AddLot(*cash, 5);
    AddLot(*bondAsCash, 5);
    AddLot(*ibm, 5);
    // The two lots add up to 50 - 50 = 0 shares, so FLAT stays out of the portfolio although it
    // has lots. SHRT at -100 is not zero and stays in.
    AddLot(*flat, 50);
    AddLot(*flat, -50);
    AddLot(*shortPos, -100);

    StockList cashList;
    EXPECT_EQ(doc.GetCashSymbols(cashList), 2);
    EXPECT_EQ(cashList, (StockList{cash, bondAsCash}));

    doc.RebuildPortfolio();
    EXPECT_EQ(*doc.GetCategorySymbols(kCategoryPortfolio),
              (StockList{cash, ibm, bondAsCash, shortPos}));

    // Empties the lots of both kinds of cash security and leaves the stock's lot in place.
    doc.ClearCashPurchaseRecords();
    EXPECT_TRUE(cash->m_purchases.empty());
    EXPECT_TRUE(bondAsCash->m_purchases.empty());
    EXPECT_EQ(ibm->m_purchases.size(), 1u);
}

// Of nine lines, six hold a symbol: IBM, $DJI, T, ibm, the second IBM and .X. The indented MSFT,
// 123 and the lone "@" are skipped. T was there before and IBM comes twice, which gives 4 added
// and 2 duplicates. A symbol ends at a comma, tab or carriage return.
TEST_F(DocTest, ImportSymbolListTakesSymbolLinesAndCountsDuplicates) {
    const fs::path path = fs::path(testing::TempDir()) / "qvn_symbols.txt";
    // Binary mode keeps the mixed line ends exactly as written on each platform.
    std::ofstream(path, std::ios::binary)
        << "IBM\r\n  MSFT\r\n$DJI\n123\nT,AT&T Inc.\nibm\nIBM\tagain\n@\n.X\n";
    const int tech = doc.AddCategory("Tech");
    doc.SetCurrentCategory(tech);
    Add("T");

    ASSERT_TRUE(doc.ImportSymbolList(path.string()));
    std::vector<std::string> symbols;
    for (int i = 0; i < doc.GetSymbolCount(); ++i)
        symbols.push_back(doc.GetSymbol(i)->m_strSymbol);
    EXPECT_EQ(symbols, (std::vector<std::string>{"T", "IBM", "$DJI", "ibm", ".X"}));
    // A duplicate joins the current category too.
    EXPECT_EQ(doc.GetCategorySymbolCount(tech), 5);
    ASSERT_EQ(frame.m_statusTexts.size(), 1u);
    EXPECT_EQ(frame.m_statusTexts[0], "Added 4 unique symbols; 2 duplicates not added");
    // One hint goes out for each symbol line, duplicates included, hence six hints for four new
    // securities.
    EXPECT_EQ(views.Hints(), std::vector<uint32_t>(6, kHintRow));
    EXPECT_EQ(HintStock(views.m_calls[1].object), doc.GetSymbol(2));  // $DJI
    fs::remove(path);

    // A file that can't be opened gives false and no status text, so the count stays at one.
    EXPECT_FALSE(doc.ImportSymbolList((fs::path(testing::TempDir()) / "no/such.txt").string()));
    EXPECT_EQ(frame.m_statusTexts.size(), 1u);
}

TEST(SymbolLine, Table) {
    struct Case {
        const char* line;
        bool symbol;
    };
    // A line qualifies by its start: a letter, or one of the listed signs followed by a letter. So
    // "$DJI" passes while "$" and "$1" fail, as do a leading blank, a digit and a byte outside
    // ASCII.
    const Case cases[] = {{"IBM", true},    {"i", true},     {"$DJI", true},      {"#OPT", true},
                          {"/ES", true},    {"@CASH", true}, {".X", true},        {"^X", true},
                          {"  IBM", false}, {"123", false},  {"$", false},        {"$1", false},
                          {"&A", false},    {"", false},     {"\xe9t\xe9", false}};
    for (const Case& c : cases)
        EXPECT_EQ(CLedgerwickDoc::IsSymbolLine(c.line), c.symbol) << c.line;
}

TEST_F(DocTest, DeleteContentsEmptiesEverythingInOrder) {
    doc.SetQuoteRequests(std::make_unique<CFakeRequests>(log));
    CStockInfo* ibm = Add("IBM");
    doc.AddSymbolToCategory(ibm, doc.AddCategory("Tech"));
    doc.SetCurrentCategory(100);
    doc.GetUpdateQueue().push_back(ibm);
    auto t = std::make_unique<CTransaction>();
    doc.AddTransaction(std::move(t));
    doc.m_strPassword = "secret";
    doc.m_strLastExport = "out.csv";
    doc.m_nReserved = 7;

    doc.DeleteContents();
    EXPECT_EQ(frame.m_nTickerClears, 1);
    // The log is compared in order: requests are cancelled first and the finished ones purged
    // afterwards.
    EXPECT_EQ(log, (std::vector<std::string>{"cancel all", "purge 3"}));
    EXPECT_EQ(doc.GetSymbolCount(), 0);
    EXPECT_EQ(doc.GetTransactionCount(), 0);
    EXPECT_TRUE(doc.GetCategories().empty());
    EXPECT_EQ(doc.GetCategorySymbols(100), nullptr);
    EXPECT_TRUE(doc.GetUpdateQueue().empty());
    EXPECT_EQ(doc.GetCurrentCategory(), kCategoryAll);
    EXPECT_EQ(doc.m_strPassword, "");
    EXPECT_EQ(doc.m_strLastExport, "");
    EXPECT_EQ(doc.m_nReserved, 0);
    EXPECT_EQ(doc.GetCurrentProfile(), nullptr);
}

// The document is reused for the new contents, so password, path and modified flag must not carry
// over. The views get a single rebuild hint.
TEST_F(DocTest, NewDocumentForgetsThePasswordAndRebuildsViews) {
    doc.m_strPassword = "secret";
    doc.SetPathName("/tmp/old.stk");
    Add("IBM");
    doc.OnNewDocument();
    EXPECT_EQ(doc.m_strPassword, "");
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(views.Hints(), std::vector<uint32_t>{kHintRebuildAll});
}

TEST_F(DocTest, DestructorPurgesEveryFinishedRequest) {
    {
        // The inner scope ends this document's life before the log is checked; the fixture's own
        // document lives on until the test is over. The destructor passes 0 where DeleteContents
        // passes 3, and it asks for no cancel.
        CLedgerwickDoc other(frame);
        other.SetQuoteRequests(std::make_unique<CFakeRequests>(log));
    }
    EXPECT_EQ(log, std::vector<std::string>{"purge 0"});
}

TEST_F(DocTest, UpdateAllViewsSkipsTheSender) {
    CRecordingObserver sender;
    doc.AddObserver(&sender);
    doc.AddObserver(&sender);  // registered once
    doc.UpdateAllViews(&sender, kHintResort);
    EXPECT_TRUE(sender.m_calls.empty());
    EXPECT_EQ(views.Hints(), std::vector<uint32_t>{kHintResort});
    doc.UpdateAllViews(nullptr, kHintTotals);
    EXPECT_EQ(sender.Hints(), std::vector<uint32_t>{kHintTotals});
    // One removal must be enough despite the two registrations, or the last count would be 2. It
    // is also needed because sender is destroyed before the document that holds its address.
    doc.RemoveObserver(&sender);
    doc.UpdateAllViews(nullptr, kHintTotals);
    EXPECT_EQ(sender.m_calls.size(), 1u);
}

// ---- Closing ----------------------------------------------------------------------

class SaveModifiedTest : public DocTest {
protected:
    // Adding a security sets the modified flag and, with auto-export on, meets two conditions of
    // the end-of-day question. Each test sets the rest.
    void SetUp() override {
        Add("IBM");
        frame.m_settings.m_nAutoExport = 1;
    }
};

// Cancel at the first question stops the whole close: the document is modified, yet no question
// about saving changes follows.
TEST_F(SaveModifiedTest, CancelAtEndOfDayQuestionKeepsTheDocumentOpen) {
    frame.m_settings.m_nSaveOnExitEndOfDay = 1;
    frame.m_answers = {kIdCancel};
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_EQ(frame.m_questions, std::vector<std::string>{"Save data for end of day?"});
    // The low four bits of a message box style select the buttons; the mask drops icon and other
    // bits.
    EXPECT_EQ(frame.m_styles[0] & 0xF, kMbYesNoCancel);
}

// Takes away one condition at a time: first auto-export, then the securities. With both present
// the question comes, and No lets the close go on.
TEST_F(SaveModifiedTest, EndOfDayQuestionOnlyWithAutoExportAndSecurities) {
    frame.m_settings.m_nSaveOnExitEndOfDay = 1;
    // An unmodified document can't raise the usual save question, so whatever is recorded here is
    // the end-of-day one.
    doc.SetModifiedFlag(false);
    frame.m_settings.m_nAutoExport = 0;
    EXPECT_TRUE(doc.SaveModified());
    // Shares the frame with the fixture's document, so one check of the question list covers both.
    CLedgerwickDoc empty(frame);
    frame.m_settings.m_nAutoExport = 1;
    EXPECT_TRUE(empty.SaveModified());
    EXPECT_TRUE(frame.m_questions.empty());
    frame.m_answers = {kIdNo};
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(frame.m_questions.size(), 1u);
}

TEST_F(SaveModifiedTest, SaveOnExitReportsTheRealResultOfTheSave) {
    frame.m_settings.m_nSaveOnExit = 1;
    const fs::path dir = fs::path(testing::TempDir()) / "qvn_no_such_dir";
    // The directory has to be missing for the save to fail.
    fs::remove_all(dir);
    doc.SetPathName((dir / "doc.stk").string());
    EXPECT_FALSE(doc.SaveModified());
    // Saved without a question; the only message reports the failed save.
    ASSERT_EQ(frame.m_questions.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the message free.
    EXPECT_EQ(frame.m_questions[0].rfind("Can not save the document", 0), 0u);
    EXPECT_TRUE(doc.IsModified());
}

// Runs both closing steps in one call: the answer Yes writes the end-of-day file, then the
// document is saved without a second question because m_nSaveOnExit is set.
TEST_F(SaveModifiedTest, YesAtEndOfDayWritesTheLinesAndSaveOnExitSaves) {
    const fs::path root = fs::path(testing::TempDir()) / "qvn_doc_close";
    fs::remove_all(root);
    fs::create_directories(root / "endofday");
    frame.m_settings.m_strAutoExportDirEndDay = (root / "endofday").string();
    frame.m_settings.m_nSaveOnExitEndOfDay = 1;
    frame.m_settings.m_nSaveOnExit = 1;
    frame.m_tTick = 1715000000;
    CStockInfo* ibm = doc.GetSymbol(0);
    ibm->m_dPrice = 101.5;
    ibm->m_tLastUpdate = frame.m_tTick;
    doc.SetPathName((root / "doc.stk").string());
    frame.m_answers = {kIdYes};

    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(frame.m_questions, std::vector<std::string>{"Save data for end of day?"});
    EXPECT_TRUE(fs::exists(root / "endofday" / "IBM.txt"));
    EXPECT_TRUE(fs::exists(root / "doc.stk"));
    EXPECT_FALSE(doc.IsModified());
    fs::remove_all(root);
}

// The question shows just the last part of the path. Answering No allows the close but leaves the
// modified flag set, which is why the next call asks again.
TEST_F(SaveModifiedTest, UsualQuestionWhenNotSavedOnExit) {
    doc.SetPathName("/tmp/some/portfolio.stk");
    frame.m_answers = {kIdNo};
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(frame.m_questions, std::vector<std::string>{"Save changes to portfolio.stk?"});

    frame.m_answers = {kIdCancel};
    EXPECT_FALSE(doc.SaveModified());

    // Yes on a document without a path asks where to save; cancelling that fails.
    doc.SetPathName("");
    frame.m_answers = {kIdYes};
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_EQ(frame.m_saveAsTitles, std::vector<std::string>{"Untitled"});

    doc.SetModifiedFlag(false);
    frame.m_questions.clear();
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(frame.m_questions.empty());
}

}  // namespace
