/*
 * Opens and saves document files and checks the document, the messages and the password prompts
 * that result. Most input comes from gen::Build, which lays out a gen::Document for a given
 * document version and security record version; a test writes those bytes to a temporary
 * directory, opens them and compares fields, or saves again and compares bytes. Failures fall into
 * two groups: a file that can't be read at all leaves the shown document alone, while bad contents
 * or a refused password leave it empty. The fake frame collects messages and hands out the
 * scripted prompt.
 */
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "document/doc_generator.h"
#include "document/ledgerwick_doc.h"
#include "fakes/fake_credentials_prompt.h"
#include "fakes/fake_frame.h"
#include "fakes/recording_observer.h"
#include "platform/archive.h"
#include "platform/password_hash.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own directory, a frame that records messages and a prompt that records
// requests. The directory is removed with its contents after the test, so files written there need
// no clean-up of their own.
class DocFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/qvn_docfile_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        m_frame.m_pPrompt = &m_prompt;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Write(const std::string& bytes, const std::string& name = "doc.stk") {
        const std::string path = m_dir + "/" + name;
        // The stream is a temporary that is flushed and closed at the end of this statement, so
        // the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The bytes the document writes now.
    static std::string Saved(CLedgerwickDoc& doc) {
        // An archive built without input collects what is written in memory, so the bytes can be
        // compared without touching a file.
        CArchive ar;
        doc.Serialize(ar);
        return ar.TakeBuffer();
    }
    // What a document must look like after a failed open that got past reading the file: no
    // contents, no password, the category for all symbols and no path, so a later save can't go to
    // the file that failed.
    void ExpectEmpty(const CLedgerwickDoc& doc) {
        EXPECT_EQ(doc.GetSymbolCount(), 0);
        EXPECT_EQ(doc.GetTransactionCount(), 0);
        EXPECT_EQ(doc.GetProfileCount(), 0);
        EXPECT_TRUE(doc.GetCategories().empty());
        EXPECT_TRUE(doc.m_strPassword.empty());
        EXPECT_TRUE(doc.m_strLastExport.empty());
        EXPECT_EQ(doc.GetCurrentCategory(), kCategoryAll);
        EXPECT_TRUE(doc.GetPathName().empty());
    }

    std::string m_dir;
    CFakeFrame m_frame;
    CFakeCredentialsPrompt m_prompt;
};

// The two numbers vary separately: v is the version of the document as a whole, r that of the
// security records in it. Fields of a security depend on r, while categories, profiles and
// transactions depend on v.
struct VersionCase {
    int v, r;
};
// Cases are named by their versions ("v9r8").
void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << "v" << c.v << "r" << c.r;
}

// Adds the parameter through WithParamInterface because DocFileTest already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class OpensEveryVersion : public DocFileTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(OpensEveryVersion, FieldByFieldWithConversions) {
    const auto [v, r] = GetParam();
    const gen::Document d;
    const gen::Security& s = d.securities[0];
    CLedgerwickDoc doc(m_frame);
    // The streamed text is evaluated just on failure, so back() isn't called on the empty message
    // list of a successful open.
    ASSERT_TRUE(doc.OnOpenDocument(Write(gen::Build(d, v, r)))) << m_frame.m_questions.back();
    EXPECT_EQ(doc.GetFileVersion(), v);
    EXPECT_TRUE(m_frame.m_questions.empty());
    EXPECT_EQ(doc.m_nReserved, 5);

    ASSERT_EQ(doc.GetSymbolCount(), 1);
    const CStockInfo& st = *doc.GetSymbol(0);
    // Block A is in every version.
    EXPECT_EQ(st.m_strSymbol, "IBM");
    EXPECT_EQ(st.m_dPrice, s.price);
    EXPECT_EQ(st.m_tLastUpdate, s.lastUpdate);
    EXPECT_EQ(st.m_dChange, s.change);
    EXPECT_EQ(st.m_dVolume, s.volume);
    EXPECT_EQ(st.m_dLow, s.low);
    // Fields a version lacks keep their reset values.
    EXPECT_EQ(st.m_nUpdateMode, r >= 10 ? 1 : -1);
    EXPECT_EQ(st.m_nReserved1, r >= 10 ? 3 : -1);
    EXPECT_EQ(st.m_nUpdateInterval, r >= 10 ? 15 : 0);
    EXPECT_EQ(st.m_bHistoryOverride, r >= 10);
    EXPECT_EQ(st.m_nServerId, r >= 9 ? 4 : -1);
    EXPECT_EQ(st.m_strNotes, r >= 9 ? "long note" : "");
    EXPECT_EQ(st.m_tLastTrade, r >= 9 ? int64_t(s.lastTrade) : 0);
    EXPECT_EQ(st.m_nAskSize, r >= 9 ? 20 : 0);
    // Records before r 7 hold no file names, so both are made from the symbol: "IBM" gives
    // "IBM.txt".
    EXPECT_EQ(st.m_strIntradayFile, r >= 7 ? "ibm_i.txt" : "IBM.txt");
    EXPECT_EQ(st.m_strEndOfDayFile, r >= 7 ? "ibm_e.txt" : "IBM.txt");
    EXPECT_EQ(st.m_bSaveEndOfDay, r >= 7);
    EXPECT_EQ(st.m_nDirection, r >= 5 ? -1 : 0);
    EXPECT_EQ(st.m_dYield, r >= 5 ? 1.1 : 0);
    EXPECT_EQ(st.m_dAsk, r >= 4 ? 101.75 : 0);
    EXPECT_EQ(st.m_dOpen, r >= 4 ? 100.25 : 0);
    EXPECT_EQ(st.m_strName, r >= 3 ? s.name : "");
    EXPECT_EQ(st.m_dLowerAlert, r >= 2 ? 70 : 0);
    // The generated security has two lots, one of 100 shares and one of -50; a negative count is a
    // short position. Records of r 1 have no lots.
    ASSERT_EQ(st.m_purchases.size(), r >= 2 ? 2u : 0u);
    if (r >= 2) {
        EXPECT_EQ(st.m_purchases[1]->m_dShares, -50);
        EXPECT_EQ(st.m_purchases[1]->m_tDate, 857000000);
        // Lots exist from r 2 but carry a commission from r 6 on, so for r 2 to 5 it must be 0 and
        // not a value taken from neighbouring bytes.
        EXPECT_EQ(st.m_purchases[0]->m_dCommission, r >= 6 ? 9.95 : 0);
        EXPECT_EQ(st.m_purchases[0]->m_dReserved, 0);
        EXPECT_EQ(st.m_purchases[0]->m_tEntry, 852094801);
    }
    // Category ids are kept only where the category exists in the file.
    const bool member = r >= 8 && v >= 4;
    EXPECT_EQ(st.m_categories, member ? std::vector<uint16_t>{100} : std::vector<uint16_t>{});
    EXPECT_EQ(doc.GetCategorySymbolCount(100), member ? 1 : 0);

    EXPECT_EQ(doc.GetCategories().size(), v >= 4 ? 1u : 0u);
    if (v >= 4) {
        EXPECT_EQ(doc.GetCategory(100)->m_strName, "Tech");
        EXPECT_EQ(doc.GetCategory(100)->m_strReserved, "r");
    }
    EXPECT_EQ(doc.m_strLastExport, v >= 5 ? "export.csv" : "");
    // Files before v 6 don't store the current category, so the document falls back to all
    // symbols.
    const int current = v >= 6 ? 100 : kCategoryAll;
    EXPECT_EQ(doc.GetCurrentCategory(), current);

    if (v < 10) {
        // One profile named after the current category, from the default columns.
        ASSERT_EQ(doc.GetProfileCount(), 1);
        EXPECT_EQ(doc.GetProfile(0)->m_strName, v >= 6 ? "Tech" : "All Symbols");
        EXPECT_EQ(doc.GetProfile(0)->GetColumnCount(), 34);
        EXPECT_EQ(doc.GetCurrentProfile(), doc.GetProfile(0));
    } else {
        ASSERT_EQ(doc.GetProfileCount(), 2);
        const CColumnProfile& p = *doc.GetProfile(0);
        EXPECT_EQ(p.m_strName, "All Symbols");
        EXPECT_EQ(p.m_nSortColumn, 2);
        EXPECT_EQ(p.m_bSortAscending, 0);
        EXPECT_EQ(p.m_nSortColumn2, -1);
        ASSERT_EQ(p.GetColumnCount(), 2);
        EXPECT_EQ(p.GetColumn(1)->m_strCaption, "Price");
        EXPECT_EQ(p.GetColumn(1)->m_nWidth, 80);
    }

    if (v <= 10) {
        // One Buy or Short per lot.
        ASSERT_EQ(doc.GetTransactionCount(), r >= 2 ? 2 : 0);
        // These transactions are derived from the lots, whose sign becomes the kind: 100 shares
        // give a Buy of 100, and -50 give a Short of 50 with a positive count.
        if (r >= 2) {
            EXPECT_EQ(doc.GetTransaction(0)->m_nKind, kTransBuy);
            EXPECT_EQ(doc.GetTransaction(0)->m_dShares, 100);
            EXPECT_EQ(doc.GetTransaction(1)->m_nKind, kTransShort);
            EXPECT_EQ(doc.GetTransaction(1)->m_dShares, 50);
            EXPECT_EQ(doc.GetTransaction(1)->m_strSymbol, "IBM");
        }
    } else {
        // From v 11 the file has its own transactions. The count stays 2, which shows that the two
        // lots were not converted on top of them.
        ASSERT_EQ(doc.GetTransactionCount(), 2);
        const CTransaction& t = *doc.GetTransaction(0);
        EXPECT_EQ(t.m_tDate, 852094800);
        EXPECT_EQ(t.m_strSymbol, "IBM");
        EXPECT_EQ(t.m_dCommission, 9.95);
        EXPECT_EQ(t.m_tEntry, 852094801);
    }
}

// Document version 9 appears with records of 8 and 9, and version 13 with 10 and 5, so a reader
// that derived one number from the other would fail.
INSTANTIATE_TEST_SUITE_P(Table, OpensEveryVersion,
                         ::testing::Values(VersionCase{2, 1}, VersionCase{2, 2}, VersionCase{3, 3},
                                           VersionCase{4, 4}, VersionCase{5, 5}, VersionCase{6, 6},
                                           VersionCase{7, 7}, VersionCase{8, 8}, VersionCase{9, 8},
                                           VersionCase{9, 9}, VersionCase{10, 10},
                                           VersionCase{11, 10}, VersionCase{12, 10},
                                           VersionCase{13, 10}, VersionCase{13, 5}));

// Compares whole files, not fields, in two ways: reading and writing again must reproduce the
// generated bytes, and so must a real save followed by another open. The second security brings a
// long name, two categories and an empty lot list, so these take part in the comparison.
TEST_F(DocFileTest, Version13IsWrittenExactlyAsLaidOutAndAgainAfterReading) {
    gen::Document d;
    d.securities.push_back(gen::Security{});
    d.securities[1].symbol = "MSFT";
    d.securities[1].name = std::string(300, 'n');  // a three-byte string length
    d.securities[1].categories = {100, 101};
    d.securities[1].lots.clear();
    d.categories[101] = {"Second", ""};
    const std::string file = gen::Build(d, 13, 10);
    CLedgerwickDoc doc(m_frame);
    ASSERT_TRUE(doc.OnOpenDocument(Write(file)));
    EXPECT_EQ(Saved(doc), file);

    const std::string path = m_dir + "/saved.stk";
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(Read(path), file);
    CLedgerwickDoc again(m_frame);
    ASSERT_TRUE(again.OnOpenDocument(path));
    EXPECT_EQ(Saved(again), file);
}

TEST_F(DocFileTest, OldDocumentSavesAsVersion13AndReadsBackTheSame) {
    CLedgerwickDoc doc(m_frame);
    ASSERT_TRUE(doc.OnOpenDocument(Write(gen::Build(gen::Document{}, 9, 8))));
    const std::string first = Saved(doc);
    // The file starts with two 16-bit numbers, low byte first: 0x0D is document version 13 and
    // 0x0A is record version 10. The length 4 is given because of the zero bytes.
    EXPECT_EQ(first.substr(0, 4), std::string("\x0D\x00\x0A\x00", 4));
    const std::string path = m_dir + "/v13.stk";
    ASSERT_TRUE(doc.OnSaveDocument(path));
    CLedgerwickDoc again(m_frame);
    ASSERT_TRUE(again.OnOpenDocument(path));
    EXPECT_EQ(Saved(again), first);
    // A field the old file lacked is saved with its reset value, so it still reads as unset. The
    // two transactions made from the lots are now stored and must not be made a second time.
    EXPECT_EQ(again.GetSymbol(0)->m_nUpdateMode, -1);
    EXPECT_EQ(again.GetTransactionCount(), 2);
}

TEST_F(DocFileTest, EveryPrefixOfAValidFileFailsCleanlyAndLeavesAnEmptyDocument) {
    for (const auto& [v, r] : {std::pair{13, 10}, std::pair{9, 8}, std::pair{2, 1}}) {
        const std::string file = gen::Build(gen::Document{}, v, r);
        // Cuts the file at each length from 0 to one byte short of complete. A cut can fall inside
        // a number, a string or an object header, and the open has to fail for each of them.
        for (size_t n = 0; n < file.size(); ++n) {
            CFakeFrame frame;
            CLedgerwickDoc doc(frame);
            // Puts something into the document first, so that ExpectEmpty proves the old contents
            // were dropped and not just that nothing was loaded.
            doc.AddSymbol("SHOWN");
            EXPECT_FALSE(doc.OnOpenDocument(Write(file.substr(0, n)))) << v << " " << n;
            ExpectEmpty(doc);
            ASSERT_FALSE(frame.m_questions.empty());
            EXPECT_NE(frame.m_questions.back().find("Can not read the document"),
                      std::string::npos);
        }
    }
}

TEST_F(DocFileTest, RefusesVersionsItDoesNotKnow) {
    for (const auto& [v, r] :
         {std::pair{14, 10}, std::pair{1, 1}, std::pair{13, 11}, std::pair{13, 0}}) {
        std::string file = gen::Build(gen::Document{}, 13, 10);
        // Changes the low bytes of the two version numbers at the start of the file; their high
        // bytes are already 0. Accepted are 2 to 13 and 1 to 10, so 14, 1, 11 and 0 each lie one
        // step outside.
        file[0] = char(v);
        file[2] = char(r);
        CFakeFrame frame;
        CLedgerwickDoc doc(frame);
        EXPECT_FALSE(doc.OnOpenDocument(Write(file))) << v << " " << r;
        ExpectEmpty(doc);
        ASSERT_EQ(frame.m_questions.size(), 1u);
        EXPECT_NE(frame.m_questions[0].find("version"), std::string::npos);
    }
}

TEST_F(DocFileTest, MalformedObjectsFailTheOpen) {
    // A column where a profile belongs, and an unknown schema of a transaction.
    std::string wrongClass = gen::Build(gen::Document{}, 13, 10);
    // The class name is preceded by its two-byte length, so the replacement starts two bytes
    // earlier and covers 2 + 14 = 16 bytes. The new length 0x0B matches the 11 letters of
    // "CColumnInfo", which keeps the header well formed and leaves the class as the sole error.
    const size_t at = wrongClass.find("CColumnProfile");
    wrongClass.replace(at - 2, 16, std::string("\x0B\x00", 2) + "CColumnInfo");
    std::string wrongSchema = gen::Build(gen::Document{}, 13, 10);
    // Before the name come two bytes of schema and two of length, so the low byte of the schema is
    // four bytes ahead of it.
    wrongSchema[wrongSchema.find("CTransaction") - 4] = 2;
    for (const std::string& file : {wrongClass, wrongSchema}) {
        CFakeFrame frame;
        CLedgerwickDoc doc(frame);
        EXPECT_FALSE(doc.OnOpenDocument(Write(file)));
        ExpectEmpty(doc);
        EXPECT_EQ(frame.m_questions.size(), 1u);
    }
}

TEST_F(DocFileTest, DropsCategoryIdsOutOfRangeUnknownOrRepeated) {
    gen::Document d;
    // Of these ids 99 and 200 are out of range, 150 has no category in the file and the second 100
    // is a repeat. That leaves 100 and 101, in their stored order. Bad ids are dropped quietly;
    // they don't fail the open.
    d.securities[0].categories = {99, 100, 100, 150, 200, 101};
    d.categories[101] = {"B", ""};
    d.categories[250] = {"Out of range", ""};
    d.categories[42] = {"Also out", ""};
    CLedgerwickDoc doc(m_frame);
    ASSERT_TRUE(doc.OnOpenDocument(Write(gen::Build(d, 13, 10))));
    EXPECT_EQ(doc.GetSymbol(0)->m_categories, (std::vector<uint16_t>{100, 101}));
    EXPECT_EQ(doc.GetCategories().size(), 2u);
    EXPECT_EQ(doc.GetCategorySymbolCount(101), 1);
}

TEST_F(DocFileTest, LowerCaseSymbolLoadsUpperCasedWhenForced) {
    gen::Document d;
    d.securities[0].symbol = "ibm";
    m_frame.m_settings.m_nForceUpper = 1;
    CLedgerwickDoc doc(m_frame);
    // A record of r 5 has no file names, so this also shows that the symbol is upper-cased before
    // the names are made from it: "IBM.txt", not "ibm.txt".
    ASSERT_TRUE(doc.OnOpenDocument(Write(gen::Build(d, 5, 5))));
    EXPECT_EQ(doc.GetSymbol(0)->m_strSymbol, "IBM");
    EXPECT_EQ(doc.GetSymbol(0)->m_strIntradayFile, "IBM.txt");
    m_frame.m_settings.m_nForceUpper = 0;
    CLedgerwickDoc kept(m_frame);
    ASSERT_TRUE(kept.OnOpenDocument(Write(gen::Build(d, 5, 5))));
    EXPECT_EQ(kept.GetSymbol(0)->m_strSymbol, "ibm");
}

TEST_F(DocFileTest, CashAccountLosesItsLotsWhenOpened) {
    gen::Document d;
    d.securities[0].symbol = "@CASH";
    CLedgerwickDoc doc(m_frame);
    // The generated security comes with two lots, which the same file keeps under the symbol
    // "IBM"; the name "@CASH" is what makes them go.
    ASSERT_TRUE(doc.OnOpenDocument(Write(gen::Build(d, 13, 10))));
    EXPECT_TRUE(doc.GetSymbol(0)->m_purchases.empty());
}

// ---- Password -------------------------------------------------------------------

TEST_F(DocFileTest, LegacyPasswordOpensAndIsHashedAtTheNextSave) {
    gen::Document d;
    // The older encoder's form of credentials with a byte above 0x7F.
    const std::string user = "Jo\xE9", password = "p\xE9w";
    d.password = Base64EncodeSignedLegacy(user + ":" + password);
    // Guards the test's own premise. In "Jo\xE9" the high byte is third in its group and lowers
    // the 'o' before it from 0x6F to 0x6E, so the two encodings differ; with plain letters they
    // would be equal and the test would prove nothing.
    ASSERT_NE(d.password, Base64Encode(user + ":" + password));
    m_prompt.Answer(std::pair{user, password});
    CLedgerwickDoc doc(m_frame);
    ASSERT_TRUE(doc.OnOpenDocument(Write(gen::Build(d, 12, 10))));
    ASSERT_EQ(m_prompt.m_requests.size(), 1u);
    EXPECT_EQ(m_prompt.m_requests[0].m_strRealm, "document");
    // The matching old form is replaced by a hash in memory as soon as the document opens; the
    // file itself changes at the save below.
    EXPECT_TRUE(IsPasswordHash(doc.m_strPassword));

    const std::string path = m_dir + "/saved.stk";
    ASSERT_TRUE(doc.OnSaveDocument(path));
    const std::string saved = Read(path);
    EXPECT_EQ(saved.find(d.password), std::string::npos);
    EXPECT_NE(saved.find("$argon2id$"), std::string::npos);

    // The same user name and password must also match the hash that took the place of the old
    // form, or the owner would be locked out after one save.
    m_prompt.Answer(std::pair{user, password});
    CLedgerwickDoc again(m_frame);
    EXPECT_TRUE(again.OnOpenDocument(path));
    EXPECT_EQ(again.GetSymbolCount(), 1);
}

TEST_F(DocFileTest, WrongAnswerShowsTheMessageAndAsksAgain) {
    gen::Document d;
    // The hash is taken over the Base64 text of "user:pw", not over the bare password, so the user
    // name has to match as well.
    d.password = *HashPassword(Base64Encode("user:pw"));
    m_prompt.Answer(std::pair{"user", "wrong"});
    m_prompt.Answer(std::pair{"user", "pw"});
    CLedgerwickDoc doc(m_frame);
    ASSERT_TRUE(doc.OnOpenDocument(Write(gen::Build(d, 13, 10))));
    EXPECT_EQ(m_prompt.m_requests.size(), 2u);
    ASSERT_EQ(m_frame.m_questions.size(), 1u);
    EXPECT_EQ(m_frame.m_questions[0], "Invalid user name or password;  Please try again.");
    // A password that is already a hash stays exactly as read, unlike the older form, which is
    // replaced on opening.
    EXPECT_EQ(doc.m_strPassword, d.password);
}

TEST_F(DocFileTest, CancelOrNoPromptLeavesAnEmptyDocument) {
    gen::Document d;
    d.password = Base64Encode("user:pw");
    for (bool prompt : {true, false}) {
        CFakeFrame frame;
        CFakeCredentialsPrompt cancel;
        // The answers are used in order: a wrong one, which makes the document ask again, then an
        // empty one, which stands for cancelling.
        cancel.Answer(std::pair{"user", "bad"});
        cancel.Answer(std::nullopt);
        // A frame without a prompt can't ask at all, and the open must then be refused just as
        // after a cancel.
        frame.m_pPrompt = prompt ? &cancel : nullptr;
        CLedgerwickDoc doc(frame);
        int rebuilds = 0;
        // Counts through a pointer because a local class can't use the local variables of the
        // function around it.
        struct Counter : IDocObserver {
            int* n;
            void OnUpdate(IDocObserver*, uint32_t hint, const CHintObject&) override {
                if (hint == kHintRebuildAll)
                    ++*n;
            }
        } counter;
        counter.n = &rebuilds;
        doc.AddObserver(&counter);
        EXPECT_FALSE(doc.OnOpenDocument(Write(gen::Build(d, 13, 10))));
        ExpectEmpty(doc);
        EXPECT_GE(rebuilds, 1);
        // The counter is declared after the document and so is destroyed first; taking it out here
        // keeps the document from holding a dangling pointer.
        doc.RemoveObserver(&counter);
    }
}

TEST_F(DocFileTest, PasswordBeforeVersion12IsNotAsked) {
    CLedgerwickDoc doc(m_frame);
    ASSERT_TRUE(doc.OnOpenDocument(Write(gen::Build(gen::Document{}, 11, 10))));
    EXPECT_TRUE(m_prompt.m_requests.empty());
}

TEST_F(DocFileTest, SetPasswordStoresOnlyTheHash) {
    CLedgerwickDoc doc(m_frame);
    ASSERT_TRUE(doc.SetPasswordCredentials(Base64Encode("a:b")));
    EXPECT_TRUE(IsPasswordHash(doc.m_strPassword));
    CCredentialsRequest answer;
    answer.m_strCredentials = Base64Encode("a:b");
    EXPECT_TRUE(doc.MatchesPassword(answer));
    answer.m_strCredentials = Base64Encode("a:c");
    EXPECT_FALSE(doc.MatchesPassword(answer));
    // Empty credentials remove the password. Hashing them instead would leave a document that
    // still asks.
    ASSERT_TRUE(doc.SetPasswordCredentials(""));
    EXPECT_TRUE(doc.m_strPassword.empty());
}

// ---- Saving ----------------------------------------------------------------------

TEST_F(DocFileTest, SaveReplacesTheFileAndKeepsItsPermissions) {
    const std::string path = Write("old contents");
    // A mode unlike that of a newly created private file, so that the check after saving shows it
    // was carried over to the replacement.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    CLedgerwickDoc doc(m_frame);
    doc.AddSymbol("IBM");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask removes the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Read(path), Saved(doc));
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

TEST_F(DocFileTest, FailedSaveIsReportedAndLeavesTheOldFile) {
    CLedgerwickDoc doc(m_frame);
    doc.AddSymbol("IBM");
    const std::string target = m_dir + "/adir";
    fs::create_directory(target);
    // Two ways to fail: the parent directory doesn't exist, or the target is itself a directory,
    // which a file can't replace.
    for (const std::string& path : {m_dir + "/missing/doc.stk", target}) {
        m_frame.m_questions.clear();
        EXPECT_FALSE(doc.OnSaveDocument(path)) << path;
        // The document must still count as modified, or the user could close it and lose the
        // changes that were not saved.
        EXPECT_TRUE(doc.IsModified());
        ASSERT_EQ(m_frame.m_questions.size(), 1u);
        EXPECT_NE(m_frame.m_questions[0].find("Can not save"), std::string::npos);
    }
    EXPECT_TRUE(fs::is_directory(target));
}

TEST_F(DocFileTest, UnreadableFileKeepsTheDocumentShown) {
    CLedgerwickDoc doc(m_frame);
    doc.AddSymbol("IBM");
    // Unlike a file with bad contents, a missing one fails before the document is emptied, so the
    // symbol stays.
    EXPECT_FALSE(doc.OnOpenDocument(m_dir + "/none.stk"));
    EXPECT_EQ(doc.GetSymbolCount(), 1);
    EXPECT_EQ(m_frame.m_questions.size(), 1u);
}

// Only regular files of a sane size are read: a device, a pipe, a directory or a huge
// file fails the open at once with its reason, and the document shown stays.
TEST_F(DocFileTest, OpenReadsOnlyRegularFilesOfASaneSize) {
    // Opening a pipe for reading normally blocks until a writer appears, so a wrong order of
    // checks would show up as a hanging test.
    const std::string fifo = m_dir + "/pipe.stk";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = m_dir + "/huge.stk";
    {
        std::ofstream(huge, std::ios::binary) << "x";
        // The limit is 256 * 2^20 = 268435456 bytes; one more byte is the smallest size that must
        // be refused.
        fs::resize_file(huge, (uint64_t{256} << 20) + 1);  // sparse: no disk, no memory
    }
    struct Case {
        const char* what;
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {"endless device", "/dev/zero", "not a regular file"},
        {"pipe without a writer", fifo, "not a regular file"},
        {"directory", m_dir, "not a regular file"},
        {"file over 256 MiB", huge, "larger than 256 MiB"},
    };
    for (const auto& c : cases) {
        CLedgerwickDoc doc(m_frame);
        doc.AddSymbol("IBM");
        m_frame.m_questions.clear();
        EXPECT_FALSE(doc.OnOpenDocument(c.path)) << c.what;
        EXPECT_EQ(doc.GetSymbolCount(), 1) << c.what;
        EXPECT_EQ(m_frame.m_questions, std::vector<std::string>{"Can not open the document '" +
                                                                c.path + "': " + c.reason + "."})
            << c.what;
    }
    EXPECT_TRUE(m_prompt.m_requests.empty());
}

// By the time the password is asked for, every view has been told that the old
// securities are gone.
TEST_F(DocFileTest, ViewsHearOfTheEmptiedDocumentBeforeThePrompt) {
    // Copies the hints the view has received at the moment of the prompt, then cancels. Looking at
    // the view after the open would not show which hints came before the question.
    struct CPrompt : ICredentialsPrompt {
        CRecordingObserver* views = nullptr;
        std::vector<uint32_t> hintsSeen;
        bool PromptCredentials(CCredentialsRequest&) override {
            hintsSeen = views->Hints();
            return false;
        }
    };
    CRecordingObserver views;
    CPrompt prompt;
    prompt.views = &views;
    m_frame.m_pPrompt = &prompt;
    CLedgerwickDoc doc(m_frame);
    doc.AddSymbol("OLD");
    doc.AddObserver(&views);
    gen::Document d;
    d.password = *HashPassword(Base64Encode("user:pw"));
    EXPECT_FALSE(doc.OnOpenDocument(Write(gen::Build(d, 13, 10))));
    EXPECT_EQ(prompt.hintsSeen, std::vector<uint32_t>{kHintRebuildAll});
    // The second rebuild follows the cancelled prompt. The view needs it because the file's
    // contents were given up again.
    EXPECT_EQ(views.Hints(), (std::vector<uint32_t>{kHintRebuildAll, kHintRebuildAll}));
    doc.RemoveObserver(&views);
}

// A stored hash asking for more work than allowed opens with no answer: each one is
// told it is wrong, as a wrong password is.
TEST_F(DocFileTest, PasswordHashWithExcessiveCostsIsAWrongPassword) {
    // Returns 1 if the library was set up before and -1 on failure, so both 0 and 1 are fine.
    ASSERT_GE(sodium_init(), 0);
    char out[crypto_pwhash_STRBYTES];
    const std::string credentials = Base64Encode("user:pw");
    // Builds a genuine hash of the right credentials whose operation count is one above the
    // SENSITIVE preset. The 8192 bytes of memory keep the making of it cheap. As the password is
    // correct, the cost alone must cause the refusal.
    ASSERT_EQ(crypto_pwhash_str_alg(out, credentials.data(), credentials.size(),
                                    crypto_pwhash_OPSLIMIT_SENSITIVE + 1, 8192,
                                    crypto_pwhash_ALG_ARGON2ID13),
              0);
    gen::Document d;
    d.password = out;
    m_prompt.Answer(std::pair{"user", "pw"});
    // Without this cancel the document would go on asking, since no answer can match.
    m_prompt.Answer(std::nullopt);
    CLedgerwickDoc doc(m_frame);
    EXPECT_FALSE(doc.OnOpenDocument(Write(gen::Build(d, 13, 10))));
    EXPECT_EQ(m_prompt.m_requests.size(), 2u);
    EXPECT_EQ(m_frame.m_questions,
              std::vector<std::string>{"Invalid user name or password;  Please try again."});
    ExpectEmpty(doc);
}

// Saving through a symbolic link replaces the file it leads to; the link stays.
TEST_F(DocFileTest, SaveThroughALinkReplacesItsTarget) {
    const std::string target = Write("old contents", "real.stk");
    const std::string link = m_dir + "/link.stk";
    // The relative target is resolved from the directory of the link, not from the working
    // directory of the test.
    fs::create_symlink("real.stk", link);
    CLedgerwickDoc doc(m_frame);
    doc.AddSymbol("IBM");
    ASSERT_TRUE(doc.OnSaveDocument(link));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(target), Saved(doc));
    // The document keeps the name it was given, the link, although the bytes went to the target.
    EXPECT_EQ(doc.GetPathName(), link);
}

// Writes the generated documents as fuzz seeds: QVN_WRITE_SEEDS=<dir> ./test_document
// --gtest_also_run_disabled_tests --gtest_filter=*WriteFuzzSeeds*
TEST_F(DocFileTest, DISABLED_WriteFuzzSeeds) {
    // Null when the variable isn't set; the check stops the test before a std::string is built
    // from it. The directory must already exist, because opening a stream doesn't create one.
    const char* dir = std::getenv("QVN_WRITE_SEEDS");
    ASSERT_NE(dir, nullptr);
    // Picks versions on both sides of the format changes; the pair 9 and 8 is written to
    // "v9r8.stk".
    for (const auto& [v, r] : {std::pair{13, 10}, std::pair{12, 10}, std::pair{9, 8},
                               std::pair{5, 5}, std::pair{2, 1}}) {
        std::ofstream(
            std::string(dir) + "/v" + std::to_string(v) + "r" + std::to_string(r) + ".stk",
            std::ios::binary)
            << gen::Build(gen::Document{}, v, r);
    }
}

}  // namespace
