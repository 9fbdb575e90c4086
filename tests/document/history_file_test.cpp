/*
 * Runs the document's history code on real files in a scratch directory: the intraday append, the
 * end-of-day write, reading, merging, renaming and the daily purge. The fixture sets the time
 * zone, a fake frame that holds settings, clock and status texts, and one quoted security, IBM. A
 * test changes the settings, the clock or the quote, calls the document, and compares the bytes on
 * disk and the status texts. Frame and files outlive a single call, so loops over cases first put
 * back whatever an earlier case may have changed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "document/doc_test_support.h"
#include "document/history_file.h"
#include "document/ledgerwick_doc.h"
#include "document/parse_helpers.h"
#include "fakes/fake_frame.h"

namespace {

namespace fs = std::filesystem;

// The line both writers give for an unchanged Quote(): date, time, price, high, low, volume, open,
// bid, ask. Prices carry four decimals and the volume none. Quote() and this text must change
// together.
const char* kQuoteLine =
    "05/06/97\t14:30\t12.5000\t12.7500\t12.2500\t150000\t12.3750\t12.5000\t12.6250\r\n";

class HistoryTest : public ::testing::Test {
protected:
    // The zone comes first, because the quote times and the clock below are local times and the
    // files hold local dates and hours.
    void SetUp() override {
        setenv("TZ", "America/New_York", 1);
        tzset();
        m_dir = MakeScratchDir("qvn_history");
        ASSERT_FALSE(m_dir.empty());
        // These two end in a slash because the tests append file names to them. The settings below
        // name the same directories without one, so the writers have to supply it.
        m_intraday = m_dir + "/intraday/";
        m_endOfDay = m_dir + "/endofday/";
        fs::create_directory(m_intraday);
        fs::create_directory(m_endOfDay);
        CSettings& s = m_frame.m_settings;
        s.m_nAutoExport = 1;
        s.m_strAutoExportDirDaily = m_dir + "/intraday";
        s.m_strAutoExportDirEndDay = m_dir + "/endofday";
        s.m_nVol100s = 1;  // history lines never follow it
        m_frame.m_bMarketOpen = true;
        // The clock stands a minute after the quote's 14:30. A line stamped with the clock instead
        // of the quote's time would read 14:31 and fail against kQuoteLine.
        m_frame.m_tTick = Local(1997, 5, 6, 14, 31);
        m_doc.OnNewDocument();
        CStockInfo& q = Quote("IBM");
        (void)q;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Adds a symbol and gives it the values that kQuoteLine spells out. Its file names are left
    // alone, so a test can see the writer derive them from the symbol.
    CStockInfo& Quote(const std::string& symbol) {
        CStockInfo& s = *m_doc.GetSymbol(m_doc.AddSymbol(symbol));
        s.m_tLastUpdate = Local(1997, 5, 6, 14, 30);
        s.m_dPrice = 12.5;
        s.m_dHigh = 12.75;
        s.m_dLow = 12.25;
        s.m_dVolume = 150000;
        s.m_dOpen = 12.375;
        s.m_dBid = 12.5;
        s.m_dAsk = 12.625;
        return s;
    }
    // IBM is the first symbol SetUp adds to the new document, hence index 0. A test that adds
    // symbols must do so after it.
    CStockInfo& Ibm() { return *m_doc.GetSymbol(0); }
    static std::string Read(const std::string& path) { return ReadWholeFile(path); }
    // Replaces the whole file. Binary mode matters, as the tests compare line ends byte for byte.
    static void Put(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    std::string m_dir, m_intraday, m_endOfDay;
    CFakeFrame m_frame;
    // Must stay below m_frame, which it is built with: members are constructed in the order of
    // declaration and destroyed in reverse.
    CLedgerwickDoc m_doc{m_frame};
};

TEST_F(HistoryTest, IntradayQuoteAppendsOneHistoryLine) {
    m_doc.AppendIntradayHistory(Ibm());
    m_doc.AppendIntradayHistory(Ibm());
    EXPECT_EQ(Ibm().m_strIntradayFile, "IBM.txt");
    EXPECT_EQ(Read(m_intraday + "IBM.txt"), std::string(kQuoteLine) + kQuoteLine);
    EXPECT_TRUE(m_frame.m_statusTexts.empty());
}

TEST_F(HistoryTest, IntradayLineOnlyWhenLoggedMarketOpenAndPriced) {
    struct Case {
        const char* what;
        bool autoExport, override, saveIntraday, marketOpen;
        double price;
        bool written;
    };
    // Rows two and three differ in the save flag alone: an override takes the security out of
    // general logging unless that flag is set. The other rows differ from true, false, false,
    // true, 12.5 in a single value, so a wrong result points at one condition.
    const Case cases[] = {
        {"logging off", false, false, false, true, 12.5, false},
        {"override without its flag", true, true, false, true, 12.5, false},
        {"override with its flag", true, true, true, true, 12.5, true},
        {"market closed", true, false, false, false, 12.5, false},
        {"price 0", true, false, false, true, 0, false},
    };
    for (const auto& c : cases) {
        // The append adds to what is there, so the file of the row that is written would make the
        // later rows look written too. The check below needs a missing file to read as empty.
        fs::remove(m_intraday + "IBM.txt");
        m_frame.m_settings.m_nAutoExport = c.autoExport;
        m_frame.m_bMarketOpen = c.marketOpen;
        Ibm().m_bHistoryOverride = c.override;
        Ibm().m_bSaveIntraday = c.saveIntraday;
        Ibm().m_dPrice = c.price;
        m_doc.AppendIntradayHistory(Ibm());
        EXPECT_EQ(!Read(m_intraday + "IBM.txt").empty(), c.written) << c.what;
    }
}

TEST_F(HistoryTest, IntradayWriteFailureShowsTheStatusText) {
    // With its directory gone the append cannot create the file, and the text must name the full
    // path it tried.
    fs::remove_all(m_intraday);
    m_doc.AppendIntradayHistory(Ibm());
    ASSERT_EQ(m_frame.m_statusTexts.size(), 1u);
    EXPECT_EQ(m_frame.m_statusTexts[0], "Can not write history file '" + m_intraday + "IBM.txt'");
}

TEST_F(HistoryTest, StoredFileNamesNeverLeaveTheirDirectory) {
    // A stored name is sanitised again when it is used, not just when it is derived: the slash
    // becomes an underscore and the file stays inside the intraday directory.
    Ibm().m_strIntradayFile = "../escape.txt";
    m_doc.AppendIntradayHistory(Ibm());
    EXPECT_FALSE(fs::exists(m_dir + "/escape.txt"));
    EXPECT_TRUE(fs::exists(m_intraday + ".._escape.txt"));
    CStockInfo& slash = Quote("A/B");
    m_doc.AppendIntradayHistory(slash);
    EXPECT_EQ(slash.m_strIntradayFile, "A_B.txt");
    EXPECT_TRUE(fs::exists(m_intraday + "A_B.txt"));
}

TEST_F(HistoryTest, EndOfDayWriterReplacesTodaysRecord) {
    Put(m_endOfDay + "IBM.txt",
        "05/05/97\t16:00\t11.0000\t11.0000\t11.0000\t100\t11.0000\t0.0000\t0.0000\r\n");
    m_doc.WriteEndOfDayHistory();
    // The price alone changes, so the second write must give 13.0000 beside the old high of
    // 12.7500: the line copies the quote's fields and does not work out a new high. A writer that
    // appended would leave two lines of 6 May.
    Ibm().m_dPrice = 13;
    m_doc.WriteEndOfDayHistory();
    EXPECT_EQ(Read(m_endOfDay + "IBM.txt"),
              "05/05/97\t16:00\t11.0000\t11.0000\t11.0000\t100\t11.0000\t0.0000\t0.0000\r\n"
              "05/06/97\t14:30\t13.0000\t12.7500\t12.2500\t150000\t12.3750\t12.5000\t12.6250\r\n");
}

// The close adds today's line and, written again the same day, replaces only that
// last line: every other byte of the file stays as it was.
TEST_F(HistoryTest, EndOfDayTouchesNothingButTodaysLastLine) {
    const std::string kToday =
        "05/06/97\t14:30\t12.5000\t12.7500\t12.2500\t150000\t12.3750\t12.5000\t12.6250\r\n";
    struct Case {
        const char* what;
        std::string before;
        int64_t quoteTime;
        std::string after;
    };
    // The writer would give 11.1235 and 11.0000 here, so a file that is parsed and written out
    // again, instead of edited at its end, shows up as a difference.
    const std::string old = "05/05/97\t16:00\t11.123456\t11\t11\t100\t11\t0\t0\r\n";
    // Today is the day of the frame's clock, 6 May. In the last row quote and last line share 5
    // May, but that is not today, so the quote is appended. The row with "and more" needs the file
    // cut, since the new line is shorter than the old one. A last line without a line end first
    // gets CR LF, or today's record would run on in the same line.
    const Case cases[] = {
        {"empty file", "", Local(1997, 5, 6, 14, 30), kToday},
        {"header and unreadable lines kept", "Date\tTime\tPrice\r\n\r\nshort line\r\n" + old,
         Local(1997, 5, 6, 14, 30), "Date\tTime\tPrice\r\n\r\nshort line\r\n" + old + kToday},
        {"earlier lines of today kept, the last replaced",
         "05/06/97\t10:00\t1\t1\t1\t1\t1\t1\t1\r\n05/06/97\t12:00\t2\t2\t2\t2\t2\t2\t2\n",
         Local(1997, 5, 6, 14, 30), "05/06/97\t10:00\t1\t1\t1\t1\t1\t1\t1\r\n" + kToday},
        {"a longer last line of today cut to the new one",
         old + "05/06/97\t12:00\t2.00000000000000\t2\t2\t2\t2\t2\t2\tand more\r\n",
         Local(1997, 5, 6, 14, 30), old + kToday},
        {"a last line without its line end", "05/05/97\t16:00\t1\t1\t1\t1",
         Local(1997, 5, 6, 14, 30), "05/05/97\t16:00\t1\t1\t1\t1\r\n" + kToday},
        {"a quote of an earlier day never replaces that day's line", old, Local(1997, 5, 5, 15, 0),
         old + "05/05/97\t15:00\t12.5000\t12.7500\t12.2500\t150000\t12.3750\t12.5000\t12.6250\r\n"},
    };
    for (const auto& c : cases) {
        Put(m_endOfDay + "IBM.txt", c.before);
        Ibm().m_tLastUpdate = c.quoteTime;
        m_doc.WriteEndOfDayHistory();
        EXPECT_EQ(Read(m_endOfDay + "IBM.txt"), c.after) << c.what;
    }
    EXPECT_TRUE(m_frame.m_statusTexts.empty());
}

TEST_F(HistoryTest, EndOfDayKeepsALoadedCacheInStepWithTheFile) {
    Put(m_endOfDay + "IBM.txt", "05/05/97\t16:00\t11\t11\t11\t100\t11\t0\t0\r\n");
    // Fills the security's own list, which the two writes must then keep up to date: the first
    // adds a record for 6 May, the second changes its price from 12.5 to 13. Both list and file
    // end with two records.
    ASSERT_TRUE(
        m_doc.ReadHistoryFile(m_endOfDay + "IBM.txt", Ibm().m_endOfDay, kHistoryDelimiters, true));
    m_doc.WriteEndOfDayHistory();
    Ibm().m_dPrice = 13;
    m_doc.WriteEndOfDayHistory();
    HistoryList fromFile;
    ASSERT_TRUE(m_doc.ReadHistoryFile(m_endOfDay + "IBM.txt", fromFile, kHistoryDelimiters, true));
    ASSERT_EQ(Ibm().m_endOfDay.size(), 2u);
    ASSERT_EQ(fromFile.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(Ibm().m_endOfDay[i]->m_tTime, fromFile[i]->m_tTime);
        EXPECT_EQ(Ibm().m_endOfDay[i]->m_dPrice, fromFile[i]->m_dPrice);
    }
    EXPECT_EQ(fromFile[1]->m_dPrice, 13);
}

// Through a symbolic link the close and a whole rewrite (the merge) write the file
// the link leads to; the link stays.
TEST_F(HistoryTest, HistoryWritesGoThroughALinkedFile) {
    Put(m_dir + "/real.txt", "05/05/97\t16:00\t11\t11\t11\t100\t11\t0\t0\r\n");
    fs::create_symlink(m_dir + "/real.txt", m_endOfDay + "IBM.txt");
    m_doc.WriteEndOfDayHistory();
    EXPECT_TRUE(fs::is_symlink(m_endOfDay + "IBM.txt"));
    EXPECT_EQ(Read(m_dir + "/real.txt"),
              "05/05/97\t16:00\t11\t11\t11\t100\t11\t0\t0\r\n" + std::string(kQuoteLine));
    // Two columns are given, a date and a price, so the other values are written as 0 and the time
    // as 00:00. The merged file is in date order, which puts the downloaded 1 May ahead of the
    // line of 5 May.
    ASSERT_TRUE(m_doc.MergeDownloadedHistory(Ibm(), "\"05/01/97\",\"8\"", {24, 2}));
    EXPECT_TRUE(fs::is_symlink(m_endOfDay + "IBM.txt"));
    const std::string merged = Read(m_dir + "/real.txt");
    EXPECT_EQ(merged.substr(0, merged.find('\n') + 1),
              "05/01/97\t00:00\t8.0000\t0.0000\t0.0000\t0\t0.0000\t0.0000\t0.0000\r\n");
    EXPECT_NE(merged.find("05/06/97"), std::string::npos);
}

// With both history directories one folder the writers log nothing and say so once.
TEST_F(HistoryTest, WritersRefuseWhenBothDirectoriesAreOneFolder) {
    struct Case {
        const char* what;
        std::string endOfDay;
    };
    // The second spelling resolves to the intraday folder too, though its text differs, so
    // comparing the two settings as strings would miss it.
    const Case cases[] = {
        {"the same text", m_dir + "/intraday"},
        {"another spelling", m_dir + "/./endofday/../intraday/"},
    };
    for (const auto& c : cases) {
        // The notice is remembered by the document, so a new one must show it again. The frame is
        // shared between the rows, which is why its texts are cleared below.
        CLedgerwickDoc doc(m_frame);
        doc.OnNewDocument();
        CStockInfo& s = *doc.GetSymbol(doc.AddSymbol("IBM"));
        s.CopyFrom(Ibm());
        m_frame.m_statusTexts.clear();
        m_frame.m_settings.m_strAutoExportDirEndDay = c.endOfDay;
        // Four calls, two of each writer, may show one text between them: both writers share the
        // one notice.
        for (int i = 0; i < 2; ++i) {
            doc.AppendIntradayHistory(s);
            doc.WriteEndOfDayHistory();
        }
        EXPECT_FALSE(fs::exists(m_intraday + "IBM.txt")) << c.what;
        ASSERT_EQ(m_frame.m_statusTexts.size(), 1u) << c.what;
        EXPECT_EQ(m_frame.m_statusTexts[0],
                  "History is not logged: the intraday and end-of-day history directories are "
                  "the same folder ('" +
                      m_dir + "/intraday')")
            << c.what;
    }
}

TEST_F(HistoryTest, EndOfDaySkipsCashAndUnloggedSecurities) {
    // The cash entry has the same quote as IBM and no override, so its symbol alone keeps it out.
    // IBM drops out through the override set below.
    CStockInfo& cash = Quote("@CASH");
    Ibm().m_bHistoryOverride = true;
    m_doc.WriteEndOfDayHistory();
    EXPECT_FALSE(fs::exists(m_endOfDay + "IBM.txt"));
    EXPECT_FALSE(fs::exists(m_endOfDay + "@CASH.txt"));
    (void)cash;
}

TEST_F(HistoryTest, ReadsOneRecordPerDayAndKeepsLocalTimes) {
    // Two lines of 6 May (the later wins), a line of 7 May, a winter line, LF only, and
    // lines too short to count.
    const std::string path = m_endOfDay + "r.txt";
    // Tabs and spaces both separate fields, and neither a bare LF nor a missing line end may lose
    // a record. The line starting with "short" has three fields and is skipped.
    Put(path,
        "05/06/97\t10:00\t1\t2\t3\t4\t5\t6\t7\r\n"
        "05/06/97 16:00 11 12 13 14\n"
        "short\t1\t2\r\n"
        "05/07/97\t16:00\t21\t22\t23\t24\t25\t26\t27\r\n"
        "01/15/98\t09:30\t31\t32\t33\t34\t35\t36\t37");
    HistoryList records;
    ASSERT_TRUE(m_doc.ReadHistoryFile(path, records, kHistoryDelimiters, true));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]->m_tTime, Local(1997, 5, 6, 16, 0));
    EXPECT_EQ(records[0]->m_dPrice, 11);
    EXPECT_EQ(records[0]->m_dVolume, 14);
    // A six-field line leaves open, bid and ask of the overwritten record.
    EXPECT_EQ(records[0]->m_dOpen, 5);
    EXPECT_EQ(records[1]->m_dAsk, 27);
    // January is standard time and May daylight time, so a reader with one fixed offset would be
    // an hour out on one of them.
    EXPECT_EQ(records[2]->m_tTime, Local(1998, 1, 15, 9, 30));

    // With one record per line the second line of 6 May gets a record of its own. Its open is then
    // 0, not the 5 left over from the record it overwrote above.
    HistoryList all;
    ASSERT_TRUE(m_doc.ReadHistoryFile(path, all, kHistoryDelimiters, false));
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[1]->m_dOpen, 0);
    EXPECT_FALSE(m_doc.ReadHistoryFile(m_dir + "/none.txt", all, kHistoryDelimiters, false));
}

TEST_F(HistoryTest, LinesWithoutDateOrTimeTakeThoseOfTheLineBefore) {
    HistoryList records;
    // The "x" is no date, so the second line keeps 6 May and takes its own 11:20. The last
    // argument is a date far from both, which would show if it were used in place of the line
    // before.
    ReadHistoryText("05/06/97\t10:15\t1\t1\t1\t1\nx\t11:20\t2\t2\t2\t2\n", records, "\t", false,
                    Local(2001, 1, 1));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1]->m_tTime, Local(1997, 5, 6, 11, 20));
}

TEST_F(HistoryTest, WrittenRecordsReadBackAcrossTheClockChange) {
    HistoryList records;
    // On 6 April 1997 the New York clock went from 2:00 straight to 3:00, so the two middle times
    // are one minute apart. All four are whole minutes, because a line holds no seconds.
    for (int64_t t : {Local(1997, 1, 10, 9, 45), Local(1997, 4, 6, 1, 59), Local(1997, 4, 6, 3, 0),
                      Local(1997, 7, 4, 12, 0)}) {
        auto r = std::make_unique<CHistoryRecord>();
        r->m_tTime = t;
        r->m_dPrice = 1.5;
        records.push_back(std::move(r));
    }
    const std::string path = m_endOfDay + "w.txt";
    ASSERT_TRUE(m_doc.WriteHistoryFile(path, records, nullptr, true));
    HistoryList back;
    ASSERT_TRUE(m_doc.ReadHistoryFile(path, back, kHistoryDelimiters, false));
    ASSERT_EQ(back.size(), records.size());
    for (size_t i = 0; i < back.size(); ++i)
        EXPECT_EQ(back[i]->m_tTime, records[i]->m_tTime);
}

TEST_F(HistoryTest, MergeAddsNewDaysOnlyAndCopiesNothingOfToday) {
    Put(m_endOfDay + "IBM.txt",
        "05/02/97\t16:00\t9.0000\t9.0000\t9.0000\t900\t9.0000\t0.0000\t0.0000\r\n");
    // One number per column of the text, in its order. The expected file shows where the values
    // go: for 05/01/97 the 8 becomes the open, 8.5 the high, 7.5 the low, 8.25 the price and 800
    // the volume.
    const std::vector<uint32_t> columns = {24, 15, 6, 7, 2, 4};
    // The lines end in CR, CR LF, LF and nothing, and all four ways must work. The title line has
    // no date and is skipped. The file already has 05/02/97, so the row of ones is dropped and the
    // stored 9.0000 stays.
    const std::string text =
        "\"05/01/97\",\"8\",\"8.5\",\"7.5\",\"8.25\",\"800\"\r"
        "\"05/02/97\",\"1\",\"1\",\"1\",\"1\",\"1\"\r\n"
        "\"Date\",\"Open\"\n"
        "\"05/05/97\",\"10\",\"10.5\",\"9.5\",\"10.25\",\"1000\"";
    ASSERT_TRUE(m_doc.MergeDownloadedHistory(Ibm(), text, columns));
    EXPECT_EQ(Read(m_endOfDay + "IBM.txt"),
              "05/01/97\t00:00\t8.2500\t8.5000\t7.5000\t800\t8.0000\t0.0000\t0.0000\r\n"
              "05/02/97\t16:00\t9.0000\t9.0000\t9.0000\t900\t9.0000\t0.0000\t0.0000\r\n"
              "05/05/97\t00:00\t10.2500\t10.5000\t9.5000\t1000\t10.0000\t0.0000\t0.0000\r\n");
}

TEST_F(HistoryTest, FileThatCannotBeReadIsNeverRewritten) {
    // A directory where the file should be: it cannot be read, and must stay.
    fs::create_directory(m_endOfDay + "IBM.txt");
    // Merging into a file that exists but cannot be read must fail, because writing the download
    // alone would lose the history already stored.
    EXPECT_FALSE(m_doc.MergeDownloadedHistory(Ibm(), "\"05/01/97\",\"8\"", {24, 2}));
    EXPECT_TRUE(fs::is_directory(m_endOfDay + "IBM.txt"));
    m_doc.WriteEndOfDayHistory();
    EXPECT_TRUE(fs::is_directory(m_endOfDay + "IBM.txt"));
    // Compares the last text, so one shown by the failed merge before it would not matter.
    EXPECT_EQ(m_frame.m_statusTexts.back(),
              "Can not write history file '" + m_endOfDay + "IBM.txt'");
}

TEST_F(HistoryTest, RenameMovesTheFileWithTheSanitisedName) {
    Ibm().m_strEndOfDayFile = "IBM.txt";
    Put(m_endOfDay + "IBM.txt", "x");
    // The name is sanitised before the move, so the file on disk and the stored name agree on
    // IB_M.txt.
    EXPECT_TRUE(RenameEndOfDayFile(Ibm(), m_endOfDay, "IB/M.txt"));
    EXPECT_EQ(Ibm().m_strEndOfDayFile, "IB_M.txt");
    EXPECT_EQ(Read(m_endOfDay + "IB_M.txt"), "x");

    // The old file is missing, or another file has the new name: refused, unchanged.
    Ibm().m_strIntradayFile = "IBM.txt";
    EXPECT_FALSE(RenameIntradayFile(Ibm(), m_intraday, "NEW.txt"));
    EXPECT_EQ(Ibm().m_strIntradayFile, "IBM.txt");
    Put(m_intraday + "IBM.txt", "mine");
    Put(m_intraday + "OTHER.txt", "theirs");
    // A plain POSIX rename would silently replace OTHER.txt, so the call has to notice the
    // existing file itself. Its content is checked as well as the stored name.
    EXPECT_FALSE(RenameIntradayFile(Ibm(), m_intraday, "OTHER.txt"));
    EXPECT_EQ(Read(m_intraday + "OTHER.txt"), "theirs");
    EXPECT_EQ(Ibm().m_strIntradayFile, "IBM.txt");
    // A security without a file yet just takes the name.
    Ibm().m_strIntradayFile.clear();
    EXPECT_TRUE(RenameIntradayFile(Ibm(), m_intraday, "FRESH.txt"));
    EXPECT_EQ(Ibm().m_strIntradayFile, "FRESH.txt");
}

TEST_F(HistoryTest, PurgeDeletesOnlyHistoryFilesOncePerDay) {
    Put(m_intraday + "IBM.txt", "1");
    Put(m_intraday + "notes.doc", "keep");
    fs::create_directory(m_intraday + "sub.txt");
    // Made before its target exists, which a symbolic link allows. The target's survival is what
    // counts; whether the link itself goes is left open.
    fs::create_symlink(m_endOfDay + "target.txt", m_intraday + "link.txt");
    Put(m_endOfDay + "target.txt", "keep");
    // The day before the frame's clock, so a purge is due. Once it has run, the stored time is
    // today's and the second call below must leave MSFT.txt alone.
    m_frame.m_settings.m_tLastPurge = Local(1997, 5, 5, 9, 0);
    m_doc.PurgeIntradayHistory();
    EXPECT_FALSE(fs::exists(m_intraday + "IBM.txt"));
    EXPECT_TRUE(fs::exists(m_intraday + "notes.doc"));
    EXPECT_TRUE(fs::is_directory(m_intraday + "sub.txt"));
    EXPECT_TRUE(fs::exists(m_endOfDay + "target.txt"));
    EXPECT_EQ(m_frame.m_settings.m_tLastPurge, m_frame.m_tTick);
    EXPECT_EQ(m_frame.m_nSaves, 1);
    // Once per local day.
    Put(m_intraday + "MSFT.txt", "1");
    m_doc.PurgeIntradayHistory();
    EXPECT_TRUE(fs::exists(m_intraday + "MSFT.txt"));
}

TEST_F(HistoryTest, PurgeRefusesDirectoriesThatAreNotJustIntradayHistory) {
    const char* home = std::getenv("HOME");
    m_frame.m_strDataDir = m_dir + "/";
    struct Case {
        const char* what;
        std::string dir;
    };
    // The root and home rows are the machine's real directories, so the refusal has to come before
    // the first delete. The data directory is set with a closing slash and tested without one, and
    // the end-of-day row goes through "..", so a plain comparison of text would let both pass.
    const std::vector<Case> cases = {
        {"unset", ""},
        {"the end-of-day directory", m_dir + "/endofday/../endofday"},
        {"the data directory", m_dir},
        {"the root directory", "/"},
        {"the home directory", home ? home : "/"},
        {"missing", m_dir + "/gone"},
    };
    Put(m_endOfDay + "IBM.txt", "keep");
    for (const auto& c : cases) {
        m_frame.m_statusTexts.clear();
        m_frame.m_settings.m_strAutoExportDirDaily = c.dir;
        // Makes the purge due for this row, whatever the row before did.
        m_frame.m_settings.m_tLastPurge = 0;
        CLedgerwickDoc doc(m_frame);  // a run of its own: the refusal is shown once a run
        doc.PurgeIntradayHistory();
        EXPECT_EQ(
            m_frame.m_statusTexts,
            std::vector<std::string>{"Purge of intraday data has failed due to filesystem error"})
            << c.what;
        // A refused purge does not count as done: the time stays 0, so the next call tries again.
        EXPECT_EQ(m_frame.m_settings.m_tLastPurge, 0) << c.what;
    }
    EXPECT_EQ(Read(m_endOfDay + "IBM.txt"), "keep");
}

// A purge that keeps failing is tried at every call, but says so once a run; after a
// purge that worked, a new failure is shown again.
TEST_F(HistoryTest, PurgeRefusalIsShownOncePerRun) {
    const std::string kFailed = "Purge of intraday data has failed due to filesystem error";
    m_frame.m_settings.m_nAutoExportPurgeDaily = 1;
    m_frame.m_settings.m_tLastPurge = 0;
    fs::remove_all(m_intraday);
    for (int i = 0; i < 3; ++i)
        m_doc.PurgeIntradayHistory();
    EXPECT_EQ(m_frame.m_statusTexts, std::vector<std::string>{kFailed});
    EXPECT_EQ(m_frame.m_settings.m_tLastPurge, 0);

    fs::create_directory(m_intraday);
    // This purge works, though it finds nothing to delete, and it rearms the message for the next
    // failure.
    m_doc.PurgeIntradayHistory();
    EXPECT_EQ(m_frame.m_settings.m_tLastPurge, m_frame.m_tTick);
    fs::remove_all(m_intraday);
    // Moves the clock to the next day. Without it the purge just done would still count for today,
    // and the missing directory would go unnoticed.
    m_frame.m_tTick += 86400;
    m_doc.PurgeIntradayHistory();
    m_doc.PurgeIntradayHistory();
    EXPECT_EQ(m_frame.m_statusTexts, (std::vector<std::string>{kFailed, kFailed}));
}

}  // namespace
