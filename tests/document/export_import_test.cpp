/*
 * Checks that a document's symbols and price history go out to text files and come back unchanged.
 * Records are turned into lines by MakeRecordLine, written by ExportSymbols, and read back by
 * ImportSymbols into a second document, or by ImportHistory into end-of-day files. The expected
 * text is compared byte for byte, so line ends, padding and decimals count. The fixture supplies a
 * fake frame with a fixed clock, settings and prepared answers, plus a scratch directory for the
 * files. Export formats belong to the document, and several tests change their columns before
 * using them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "document/doc_test_support.h"
#include "document/import_line.h"
#include "document/ledgerwick_doc.h"
#include "document/parse_helpers.h"
#include "fakes/fake_frame.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own frame, document and directory, with IBM as the one symbol already
// present.
class ExportImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the first call of Local, which converts in this zone; tzset makes the C
        // library take up the new value.
        setenv("TZ", "America/New_York", 1);
        tzset();
        m_dir = MakeScratchDir("qvn_export");
        ASSERT_FALSE(m_dir.empty());
        // The clock stands one day after IBM's last update, so a date taken from the clock can be
        // told from one taken from the record: 05/07/97 against 05/06/97.
        m_frame.m_tTick = Local(1997, 5, 7, 9, 0);
        m_doc.OnNewDocument();
        m_frame.m_settings.m_strAutoExportDirEndDay = m_dir + "/endofday";
        fs::create_directory(m_dir + "/endofday");
        // Display settings an export must not follow.
        m_frame.m_settings.m_nPrecision = 2;
        m_frame.m_settings.m_nThousands = 1;
        m_frame.m_settings.m_nShowZero = 0;
        // With this on, a volume counts in hundreds on display. The Quicken and MetaStock lines do
        // the same by their own rule: 1500000 becomes 15000.
        m_frame.m_settings.m_nVol100s = 1;
        m_frame.m_settings.m_nFractions = 0;
        CStockInfo& s = *m_doc.GetSymbol(m_doc.AddSymbol("IBM"));
        s.m_strName = "International Business Machines";
        s.m_dPrice = 101.5;
        s.m_dChange = 1.25;
        s.m_dVolume = 1500000;
        s.m_dHigh = 102;
        s.m_dLow = 99.5;
        s.m_dOpen = 100.25;
        s.m_dOpenInterest = 5;
        s.m_tLastUpdate = Local(1997, 5, 6, 14, 30);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Index 0 holds because SetUp adds IBM first to a new document.
    CStockInfo& Ibm() { return *m_doc.GetSymbol(0); }
    static std::string Read(const std::string& path) { return ReadWholeFile(path); }
    // Binary mode keeps \r\n and lone \n as given. The temporary stream closes at the end of its
    // statement, so the file is complete when the path is returned.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = m_dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::string m_dir;
    // Declared before the document, which takes it in its constructor; members are built in this
    // order and destroyed in reverse, so the frame outlives the document.
    CFakeFrame m_frame;
    CLedgerwickDoc m_doc{m_frame};
};

TEST_F(ExportImportTest, EachBuiltInFormatWritesItsLineByteForByte) {
    struct Case {
        int format;
        const char* line;
    };
    // All lines come from the same IBM record and differ by format: prices have four decimals
    // although the display precision is 2, QuoteLink pads the symbol to ten characters, and
    // Prodigy writes a four-digit year.
    const Case cases[] = {
        {kFormatQuickenOld, "\"IBM\",\"101.5000\",\"05/06/97\"\r\n"},
        {kFormatQuicken, "IBM 15000 102.0000 99.5000 101.5000 1.2500 05/06/97\r\n"},
        {kFormatMetaStock, "IBM,d,05/06/97,100.2500,102.0000,99.5000,101.5000,15000,5\r\n"},
        {kFormatQuoteLink, "IBM       101.5000\r\n"},
        {kFormatProdigy, "\"IBM\",\"05/06/1997\",\"101.5000\"\r\n"},
    };
    for (const auto& c : cases) {
        const CExportFormat& f = *m_doc.GetExportFormat(c.format);
        EXPECT_EQ(m_doc.MakeRecordLine(Ibm(), f), c.line) << f.m_strName;
    }
    // The display settings are back as they were.
    EXPECT_EQ(m_frame.m_settings.m_nPrecision, 2);
    EXPECT_EQ(m_frame.m_settings.m_nVol100s, 1);
}

// The order matters because the kFormat constants are used as indexes into this list. The history
// format is fetched by its own call and is not among the seven.
TEST_F(ExportImportTest, BuiltInFormatsAreListedInTheirStoredOrder) {
    const char* names[] = {"Comma-delimited",     "Tab-delimited",     "Quicken (pre-5.0)",
                           "Quicken (5.0+later)", "MetaStock (ASCII)", "QuoteLink",
                           "Prodigy Quotetrack"};
    ASSERT_EQ(m_doc.GetExportFormatCount(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(m_doc.GetExportFormat(i)->m_strName, names[i]);
    EXPECT_EQ(m_doc.FindExportFormat("QuoteLink")->m_columns[0], 0x8A000001u);
    EXPECT_EQ(m_doc.GetHistoryFormat().m_strName, "History Data");
    // The index just past the end gives null, not the last format.
    EXPECT_EQ(m_doc.GetExportFormat(7), nullptr);
}

TEST_F(ExportImportTest, QuoteLinkDropsIndexPrefixPadsAndNeverCuts) {
    CStockInfo& dji = *m_doc.GetSymbol(m_doc.AddSymbol("$DJI"));
    dji.m_dPrice = 7000.5;
    CStockInfo& lng = *m_doc.GetSymbol(m_doc.AddSymbol("VERYLONGSYM1"));
    lng.m_dPrice = 1;
    const std::string path = m_dir + "/ql.txt";
    ASSERT_TRUE(m_doc.ExportSymbols(path, nullptr, *m_doc.GetExportFormat(kFormatQuoteLink)));
    // Null as the second argument exports all three symbols. The file opens with the clock's date.
    // "$DJI" loses its prefix and is padded to ten characters; the twelve-character symbol stays
    // whole, so its price follows without a gap.
    EXPECT_EQ(Read(path),
              "05/07/97\r\nIBM       101.5000\r\nDJI       7000.5000\r\nVERYLONGSYM11.0000\r\n");
}

TEST_F(ExportImportTest, ExportReplacesALongerFileOrAppendsWhenAsked) {
    // The 500 bytes are far longer than the 29-byte row, so any left over from the old file would
    // show up in the comparison.
    const std::string path = Write("out.csv", std::string(500, 'x'));
    const CExportFormat& f = *m_doc.GetExportFormat(kFormatQuickenOld);
    ASSERT_TRUE(m_doc.ExportSymbols(path, nullptr, f));
    EXPECT_EQ(Read(path), "\"IBM\",\"101.5000\",\"05/06/97\"\r\n");
    m_frame.m_settings.m_nExportAppend = 1;
    ASSERT_TRUE(m_doc.ExportSymbols(path, nullptr, f));
    EXPECT_EQ(Read(path),
              "\"IBM\",\"101.5000\",\"05/06/97\"\r\n\"IBM\",\"101.5000\",\"05/06/97\"\r\n");
}

TEST_F(ExportImportTest, ExportReportsAFileItCannotWrite) {
    std::string error;
    // The directory "none" does not exist, so the file cannot be created; the call must return
    // false and also fill in the message.
    EXPECT_FALSE(m_doc.ExportSymbols(m_dir + "/none/out.csv", nullptr,
                                     *m_doc.GetExportFormat(kFormatProdigy), &error));
    EXPECT_FALSE(error.empty());
}

// The display settings have m_nShowZero at 0, yet the zeros must appear in the file. A time that
// was not set is different: its date field stays empty but keeps its comma.
TEST_F(ExportImportTest, ZerosAreWrittenAsNumbers) {
    CStockInfo& z = *m_doc.GetSymbol(m_doc.AddSymbol("ZERO"));
    EXPECT_EQ(m_doc.MakeRecordLine(z, *m_doc.GetExportFormat(kFormatMetaStock)),
              "ZERO,d,,0.0000,0.0000,0.0000,0.0000,0,0\r\n");
}

TEST_F(ExportImportTest, SplittingKeepsEmptyFieldsAndQuotedSeparators) {
    struct Case {
        const char* line;
        char sep;
        bool collapse;
        std::vector<std::string> fields;
    };
    // Separator 0 means no splitting, and collapse treats a run of separators as one and drops a
    // leading one. Text between a closing quote and the separator is lost, and an open quote takes
    // the rest of the line. In the case with \"\"b\"\", each doubled quote yields one character
    // and the single quote after it closes the field, giving a "b".
    const Case cases[] = {
        {"a,,c", ',', false, {"a", "", "c"}},
        {",b,", ',', false, {"", "b", ""}},
        {"\"x,y\",z", ',', false, {"x,y", "z"}},
        {"\"q\"junk,z", ',', false, {"q", "z"}},
        {"\"open", ',', false, {"open"}},
        {"a\t\tb", '\t', false, {"a", "", "b"}},
        {"  a  b", ' ', true, {"a", "b"}},
        {"whole line, no split", 0, false, {"whole line, no split"}},
        {"", ',', false, {""}},
        {"\"a \"\"b\"\"\",c", ',', false, {"a \"b\"", "c"}},
        {"\"\"\"\"\t\"\"", '\t', false, {"\"", ""}},
        {"\"x\r\ny\",z", ',', false, {"x\r\ny", "z"}},
    };
    // Shared by all cases, so SplitImportFields has to replace the earlier contents rather than
    // add to them.
    std::vector<std::string> out;
    for (const auto& c : cases) {
        SplitImportFields(c.line, c.sep, c.collapse, out);
        EXPECT_EQ(out, c.fields) << c.line;
    }
}

TEST_F(ExportImportTest, OwnExportsImportAgainInEveryFormat) {
    CStockInfo& noName = *m_doc.GetSymbol(m_doc.AddSymbol("MSFT"));
    noName.m_dPrice = 80.25;
    noName.m_tLastUpdate = Local(1997, 5, 6, 10, 0);
    CExportFormat* comma = m_doc.GetExportFormat(kFormatComma);
    // Columns 1, 12, 2 and 3 are symbol, name, price and change. MSFT has no name, so an empty
    // field lies before its price.
    comma->m_columns = {1, 12, 2, 3};
    CExportFormat* tab = m_doc.GetExportFormat(kFormatTab);
    tab->m_columns = {1, 12, 2, 3};
    for (int i = 0; i < kBuiltInFormatCount; ++i) {
        const CExportFormat& f = *m_doc.GetExportFormat(i);
        const std::string path = m_dir + "/f" + std::to_string(i) + ".txt";
        ASSERT_TRUE(m_doc.ExportSymbols(path, nullptr, f)) << f.m_strName;
        // A new document for each format, so that symbols from the previous round do not count as
        // duplicates.
        CFakeFrame frame;
        CLedgerwickDoc other(frame);
        other.OnNewDocument();
        // Reads with the very format object that wrote the file, including the changed columns,
        // although it belongs to the other document.
        ASSERT_TRUE(other.ImportSymbols(path, f)) << f.m_strName;
        // The date line at the top of a QuoteLink file must not turn into a third symbol.
        ASSERT_EQ(other.GetSymbolCount(), 2) << f.m_strName;
        EXPECT_EQ(other.GetSymbol(0)->m_strSymbol, "IBM") << f.m_strName;
        EXPECT_EQ(other.GetSymbol(0)->m_dPrice, 101.5) << f.m_strName;
        // An empty name keeps its column: the price after it still lands right.
        EXPECT_EQ(other.GetSymbol(1)->m_dPrice, 80.25) << f.m_strName;
        // The comma and TAB formats come first in the list and are the two given a name column
        // above.
        if (i <= kFormatTab) {
            EXPECT_EQ(other.GetSymbol(0)->m_strName, "International Business Machines");
            EXPECT_EQ(other.GetSymbol(1)->m_strName, "");
            EXPECT_EQ(other.GetSymbol(0)->m_dChange, 1.25);
        }
        // The file holds 15000, so the import has to multiply by 100 to get the volume back.
        if (i == kFormatMetaStock) {
            EXPECT_EQ(other.GetSymbol(0)->m_dVolume, 1500000);
        }
        ASSERT_FALSE(frame.m_statusTexts.empty());
        EXPECT_EQ(frame.m_statusTexts.back(), "Added 2 unique symbols; 0 duplicates not added");
    }
}

TEST_F(ExportImportTest, ImportSkipsEmptySymbolsAndCountsDuplicates) {
    // Four lines: a known symbol with another price, a new one ended by a lone \n, one with an
    // empty symbol, and a blank line. The last two are neither added nor counted as duplicates.
    const std::string path = Write(
        "in.csv", "\"IBM\",\"99\",\"05/06/97\"\r\n\"NEW\",\"5\",\"05/06/97\"\n\"\",\"1\"\r\n\r\n");
    ASSERT_TRUE(m_doc.ImportSymbols(path, *m_doc.GetExportFormat(kFormatQuickenOld)));
    ASSERT_EQ(m_doc.GetSymbolCount(), 2);
    EXPECT_EQ(Ibm().m_dPrice, 101.5);  // a duplicate changes nothing
    EXPECT_EQ(m_doc.GetSymbol(1)->m_dPrice, 5);
    // A date without a time of day becomes local midnight.
    EXPECT_EQ(m_doc.GetSymbol(1)->m_tLastUpdate, Local(1997, 5, 6));
    EXPECT_EQ(m_frame.m_statusTexts.back(), "Added 1 unique symbols; 1 duplicates not added");
    EXPECT_FALSE(
        m_doc.ImportSymbols(m_dir + "/missing.csv", *m_doc.GetExportFormat(kFormatQuickenOld)));
}

TEST_F(ExportImportTest, HistoryImportAsksOncePerSymbolAndWritesTheNewFile) {
    const CExportFormat& meta = *m_doc.GetExportFormat(kFormatMetaStock);
    // XYZ and NOPE are unknown and have two lines each; IBM exists and its line has one field more
    // than the format, which is ignored.
    const std::string path = Write("hist.csv",
                                   "XYZ,d,05/01/97,10,11,9,10.5,100,0\r\n"
                                   "XYZ,d,05/02/97,10.5,12,10,11.5,200,0\r\n"
                                   "NOPE,d,05/01/97,1,1,1,1,1,0\r\n"
                                   "NOPE,d,05/02/97,1,1,1,1,1,0\r\n"
                                   "IBM,d,05/05/97,100,101,99,100.5,3000,0,extra\r\n");
    // Answers are used in the order of the questions: yes for XYZ, no for NOPE. Two questions for
    // four lines show that both a yes and a no hold for the symbol's later lines.
    m_frame.m_answers = {kIdYes, kIdNo};
    ASSERT_TRUE(m_doc.ImportHistory(path, meta));
    ASSERT_EQ(m_frame.m_questions.size(), 2u);
    EXPECT_EQ(m_frame.m_questions[0],
              "Symbol XYZ does not exist in the current document.  Would you like to create "
              "it?");
    EXPECT_EQ(m_doc.FindSymbol("NOPE"), -1);
    const int xyz = m_doc.FindSymbol("XYZ");
    ASSERT_GE(xyz, 0);
    EXPECT_EQ(m_doc.GetSymbol(xyz)->m_strEndOfDayFile, "XYZ.txt");
    // The fields change order on the way: the input has open, high, low, close, volume, while the
    // file has close, high, low, volume, open. Volumes grow a hundredfold, so 10,11,9,10.5,100
    // becomes 10.5, 11, 9, 10000, 10.
    EXPECT_EQ(Read(m_dir + "/endofday/XYZ.txt"),
              "05/01/97\t00:00\t10.5000\t11.0000\t9.0000\t10000\t10.0000\t0.0000\t0.0000\r\n"
              "05/02/97\t00:00\t11.5000\t12.0000\t10.0000\t20000\t10.5000\t0.0000\t0.0000\r\n");
    EXPECT_EQ(Read(m_dir + "/endofday/IBM.txt"),
              "05/05/97\t00:00\t100.5000\t101.0000\t99.0000\t300000\t100.0000\t0.0000\t0.0000\r\n");
}

TEST_F(ExportImportTest, HistoryImportKeepsDaysAlreadyInTheFile) {
    const std::string eod = m_dir + "/endofday/IBM.txt";
    // The stored day has a time and prices unlike those of the imported line for 05/05/97, so an
    // overwritten day would be noticed. The stream closes with this statement, before the import
    // opens the file.
    std::ofstream(eod, std::ios::binary)
        << "05/05/97\t16:00\t1.0000\t1.0000\t1.0000\t1\t1.0000\t0.0000\t0.0000\r\n";
    const std::string path = Write("hist.csv",
                                   "IBM,d,05/05/97,100,101,99,100.5,3000,0\r\n"
                                   "IBM,d,05/06/97,100,101,99,100.5,3000,0\r\n");
    ASSERT_TRUE(m_doc.ImportHistory(path, *m_doc.GetExportFormat(kFormatMetaStock)));
    const std::string text = Read(eod);
    // Cuts out the first line with its line end; the old day must be unchanged there, while the
    // new day may follow in any form.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1),
              "05/05/97\t16:00\t1.0000\t1.0000\t1.0000\t1\t1.0000\t0.0000\t0.0000\r\n");
    EXPECT_NE(text.find("05/06/97"), std::string::npos);
}

TEST_F(ExportImportTest, HistoryImportSkipsLinesWithoutADate) {
    struct Case {
        const char* what;
        const char* line;
    };
    // Each line lacks a readable date for its own reason. A good IBM line is put after it, which
    // shows that the import skips the bad line and carries on.
    const Case cases[] = {
        {"header line", "Symbol,Per,Date,Open,High,Low,Close,Volume,OI\r\n"},
        {"other date form", "IBM,d,01-May-97,10,11,9,10.5,100,0\r\n"},
        {"empty date", "IBM,d,,10,11,9,10.5,100,0\r\n"},
        {"no date field", "IBM,d\r\n"},
    };
    const CExportFormat& meta = *m_doc.GetExportFormat(kFormatMetaStock);
    const std::string eod = m_dir + "/endofday/IBM.txt";
    const std::string kept =
        "05/05/97\t16:00\t1.0000\t1.0000\t1.0000\t1\t1.0000\t0.0000\t0.0000\r\n";
    for (const auto& c : cases) {
        // File, days in memory and questions are reset for each case, because the document lives
        // through the whole loop and would otherwise bring along the day imported before.
        std::ofstream(eod, std::ios::binary) << kept;
        Ibm().m_endOfDay.clear();
        m_frame.m_questions.clear();
        const std::string path =
            Write("hist.csv", std::string(c.line) + "IBM,d,05/06/97,100,101,99,100.5,3000,0\r\n");
        ASSERT_TRUE(m_doc.ImportHistory(path, meta)) << c.what;
        // The header's first field, "Symbol", is an unknown symbol too; a question here would mean
        // that the date was checked too late.
        EXPECT_TRUE(m_frame.m_questions.empty()) << c.what;
        EXPECT_EQ(m_doc.GetSymbolCount(), 1) << c.what;
        EXPECT_EQ(Read(eod),
                  kept +
                      "05/06/97\t00:00\t100.5000\t101.0000\t99.0000\t300000\t100.0000\t0.0000"
                      "\t0.0000\r\n")
            << c.what;
    }
}

// Fields holding the separator, a double quote or a line end come back from the
// program's own exports as they went out; every other field is written as it is.
TEST_F(ExportImportTest, FieldsWithSeparatorsQuotesOrLineEndsReadBack) {
    struct Case {
        const char* what;
        int format;
        const char* name;
        const char* line;  // the line IBM's symbol, name and price give
    };
    // A field is quoted when it holds the separator of its own format, a quote or a line end, so
    // the same comma needs quotes in a comma line but not in a TAB line. Prodigy quotes every
    // field and therefore has just the inner quotes to double.
    const Case cases[] = {
        {"comma in a comma line", kFormatComma, "Apple, Inc.", "IBM,\"Apple, Inc.\",101.5000\r\n"},
        {"quote in a comma line", kFormatComma, "The \"Big\" Blue",
         "IBM,\"The \"\"Big\"\" Blue\",101.5000\r\n"},
        {"line end in a comma line", kFormatComma, "Two\r\nlines",
         "IBM,\"Two\r\nlines\",101.5000\r\n"},
        {"TAB in a TAB line", kFormatTab, "a\tb", "IBM\t\"a\tb\"\t101.5000\r\n"},
        {"comma in a TAB line stays plain", kFormatTab, "Apple, Inc.",
         "IBM\tApple, Inc.\t101.5000\r\n"},
        {"plain name stays plain", kFormatComma, "International Business Machines",
         "IBM,International Business Machines,101.5000\r\n"},
        {"quote in a quoted line", kFormatProdigy, "The \"Big\" Blue",
         "\"IBM\",\"The \"\"Big\"\" Blue\",\"101.5000\"\r\n"},
    };
    for (const auto& c : cases) {
        CExportFormat& f = *m_doc.GetExportFormat(c.format);
        // Sets symbol, name and price for every format, replacing even Prodigy's own columns, so
        // that the name makes the round trip.
        f.m_columns = {1, 12, 2};
        Ibm().m_strName = c.name;
        EXPECT_EQ(m_doc.MakeRecordLine(Ibm(), f), c.line) << c.what;
        const std::string path = m_dir + "/names.txt";
        ASSERT_TRUE(m_doc.ExportSymbols(path, nullptr, f)) << c.what;
        CFakeFrame frame;
        CLedgerwickDoc other(frame);
        other.OnNewDocument();
        ASSERT_TRUE(other.ImportSymbols(path, f)) << c.what;
        // A name with a line end fills two lines of the file but must still be read as one record.
        ASSERT_EQ(other.GetSymbolCount(), 1) << c.what;
        EXPECT_EQ(other.GetSymbol(0)->m_strName, c.name) << c.what;
        EXPECT_EQ(other.GetSymbol(0)->m_dPrice, 101.5) << c.what;
    }
}

// A quote that never closes keeps to its own line: the lines after it still import.
TEST_F(ExportImportTest, UnclosedQuoteSpansNoLines) {
    // The open quote takes the comma as well, so "OPEN,1" becomes the symbol and no price is left.
    // The search for the closing quote must not run on into NEXT, which would swallow that record.
    const std::string path = Write("in.csv", "\"OPEN,1\r\nNEXT,2\r\n");
    CExportFormat& f = *m_doc.GetExportFormat(kFormatComma);
    f.m_columns = {1, 2};
    ASSERT_TRUE(m_doc.ImportSymbols(path, f));
    // IBM from SetUp is the first of the three.
    ASSERT_EQ(m_doc.GetSymbolCount(), 3);
    EXPECT_EQ(m_doc.GetSymbol(1)->m_strSymbol, "OPEN,1");
    EXPECT_EQ(m_doc.GetSymbol(2)->m_strSymbol, "NEXT");
}

// The export line writes with its own number settings: the display settings that
// every other view reads are never changed, not even for the length of a line.
TEST_F(ExportImportTest, ExportLineLeavesTheDisplaySettingsAlone) {
    // Records four settings as one string each time the document asks for them, so even a change
    // undone before the line is finished would leave a trace.
    struct CWatchingFrame : CFakeFrame {
        mutable std::vector<std::string> seen;
        CSettings& GetSettings() override {
            const CSettings& s = m_settings;
            seen.push_back(std::to_string(s.m_nPrecision) + std::to_string(s.m_nShowZero) +
                           std::to_string(s.m_nVol100s) + std::to_string(s.m_nThousands));
            return m_settings;
        }
    } frame;
    frame.m_tTick = m_frame.m_tTick;
    // Copies the fixture's display values: precision 2, show zero 0, hundreds 1 and thousands 1,
    // which read "2011" in the order recorded.
    frame.m_settings = m_frame.m_settings;
    CLedgerwickDoc doc(frame);
    doc.OnNewDocument();
    CStockInfo& s = *doc.GetSymbol(doc.AddSymbol("IBM"));
    s.CopyFrom(Ibm());
    // Drops what was recorded during setup, leaving the calls made while the line is written.
    frame.seen.clear();
    // Four decimals here, with the display precision at 2, show that the line takes its number
    // settings from elsewhere.
    EXPECT_EQ(doc.MakeRecordLine(s, *doc.GetExportFormat(kFormatMetaStock)),
              "IBM,d,05/06/97,100.2500,102.0000,99.5000,101.5000,15000,5\r\n");
    for (const std::string& settings : frame.seen)
        EXPECT_EQ(settings, "2011");
}

}  // namespace
