// Splits: lots scaled whatever their date, the Split transaction, 539 on a day that
// already has one, Cancel, the history adjusted before the split day only, and the
// write-back of only the lists that were read, with 531 when a file cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "document/portfolio_split.h"
#include "document/string_table.h"
#include "portfolio_fixture.h"

namespace {

// Splits a security whose two history files sit in a scratch directory, and checks the lots, the
// journal, the lists in memory and the bytes on disk. The work has two stages: RunSplit changes
// the document and marks in a CHistorySplit which lists it adjusted, and WriteSplitHistory later
// writes just those and clears each mark that succeeded. The frame's queued answer stands for the
// user's reply about adjusting history. Both sample files have one row before the split day, 1
// March 2024, and one on it.
constexpr char kEndOfDay[] =
    "02/28/24\t16:00\t30.0000\t31.0000\t29.0000\t1000\t30.0000\t0.0000\t0.0000\r\n"
    "03/01/24\t16:00\t16.0000\t16.5000\t15.5000\t2000\t16.0000\t0.0000\t0.0000\r\n";
constexpr char kIntraday[] =
    "02/29/24\t10:00\t30.0000\t30.0000\t30.0000\t100\t30.0000\t29.9000\t30.1000\r\n"
    "03/01/24\t10:00\t15.0000\t15.0000\t15.0000\t100\t15.0000\t14.9000\t15.1000\r\n";

// Gives each test its own directories and files, and points the frame's two export settings at
// them so that the history is read from and written to there.
class SplitTest : public PortfolioTest {
protected:
    void SetUp() override {
        dir = MakeScratchDir("qvn_split");
        // With an empty dir the paths below would become "/day" and "/eod" at the root of the file
        // system.
        ASSERT_FALSE(dir.empty());
        std::filesystem::create_directory(dir + "/day");
        std::filesystem::create_directory(dir + "/eod");
        frame.m_settings.m_strAutoExportDirDaily = dir + "/day";
        frame.m_settings.m_strAutoExportDirEndDay = dir + "/eod";
        // Binary mode keeps the "\r\n" line ends as they are, so the file can later be compared
        // byte for byte with the constant.
        std::ofstream(dir + "/day/ACME.txt", std::ios::binary) << kIntraday;
        std::ofstream(dir + "/eod/ACME.txt", std::ios::binary) << kEndOfDay;
    }
    void TearDown() override {
        // The error_code form does not throw, so a directory that cannot be removed does not end
        // the test with an exception.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // The defaults make a 2-for-1 split. The answer is queued before the call because RunSplit
    // asks its question while it runs.
    ESplitResult Split(int answer, double newShares = 2, double oldShares = 1) {
        frame.m_answers.push_back(answer);
        return RunSplit(doc, *stock, newShares, oldShares, Local(2024, 3, 1), pending);
    }
    std::string dir;
    // Carries the marks from RunSplit to WriteSplitHistory; a test that skips the second call
    // leaves the files unchanged.
    CHistorySplit pending;
};

TEST_F(SplitTest, YesScalesLotsHistoryBeforeTheDayAndRecordsTheSplit) {
    AddLot(100, 30, Local(2024, 1, 2));
    AddLot(10, 16, Local(2024, 3, 5));  // bought after the split day: scaled too
    ASSERT_EQ(Split(kIdYes), ESplitResult::kDone);
    ASSERT_EQ(frame.m_questions.size(), 1u);
    EXPECT_EQ(frame.m_questions[0],
              "Would you like to adjust the data in the history file(s) for the split?");
    EXPECT_EQ(frame.m_styles[0], kMbYesNoCancel | kMbIconQuestion);
    // Shares are multiplied by new over old and the price divided by it, so the cost stays the
    // same: 100 x 30 = 200 x 15.
    EXPECT_DOUBLE_EQ(stock->m_purchases[0]->m_dShares, 200);
    EXPECT_DOUBLE_EQ(stock->m_purchases[0]->m_dPrice, 15);
    EXPECT_DOUBLE_EQ(stock->m_purchases[1]->m_dShares, 20);
    EXPECT_DOUBLE_EQ(stock->m_purchases[1]->m_dPrice, 8);

    ASSERT_EQ(stock->m_intraday.size(), 2u);
    EXPECT_DOUBLE_EQ(stock->m_intraday[0]->m_dPrice, 15);
    EXPECT_DOUBLE_EQ(stock->m_intraday[0]->m_dBid, 14.95);
    // This row was at 15 from the start. The day of the split already trades at the new price, and
    // halving it again would give 7.5.
    EXPECT_DOUBLE_EQ(stock->m_intraday[1]->m_dPrice, 15);  // on the split day: kept
    ASSERT_EQ(stock->m_endOfDay.size(), 2u);
    EXPECT_DOUBLE_EQ(stock->m_endOfDay[0]->m_dPrice, 15);
    // Only prices are adjusted; the volume stays as it was read.
    EXPECT_DOUBLE_EQ(stock->m_endOfDay[0]->m_dVolume, 1000);
    EXPECT_DOUBLE_EQ(stock->m_endOfDay[1]->m_dPrice, 16);
    EXPECT_TRUE(pending.intraday);
    EXPECT_TRUE(pending.endOfDay);

    ASSERT_EQ(doc.GetTransactionCount(), 1);
    const CTransaction* t = doc.GetTransaction(0);
    EXPECT_EQ(t->m_nKind, kTransSplit);
    EXPECT_EQ(t->m_tDate, Local(2024, 3, 1));
    // The transaction marks the day and holds no shares itself; the change in shares is in the
    // lots.
    EXPECT_DOUBLE_EQ(t->m_dShares, 0);
    EXPECT_GE(t->m_tEntry, frame.m_tTick);
    // The files change only when written back.
    EXPECT_EQ(ReadWholeFile(dir + "/eod/ACME.txt"), kEndOfDay);
    EXPECT_TRUE(WriteSplitHistory(doc, *stock, pending));
    // A list that has been written loses its mark, so a second call would not write it again.
    EXPECT_FALSE(pending.IsPending());
    // The first 23 characters run through date, time and price, which is enough to see 30 turned
    // into 15.
    EXPECT_EQ(ReadWholeFile(dir + "/eod/ACME.txt").substr(0, 23), "02/28/24\t16:00\t15.0000\t");
    EXPECT_EQ(ReadWholeFile(dir + "/day/ACME.txt").substr(0, 23), "02/29/24\t10:00\t15.0000\t");
}

// Cancel and No differ: Cancel drops the whole split, while No still scales the lots and records
// the split but leaves the history unread.
TEST_F(SplitTest, NoLeavesHistoryAndCancelChangesNothing) {
    AddLot(100, 30);
    const CPortfolioState before = State();
    EXPECT_EQ(Split(kIdCancel), ESplitResult::kCancelled);
    EXPECT_EQ(State(), before);
    EXPECT_TRUE(stock->m_endOfDay.empty());
    // A 3-for-2 split: 100 x 3 / 2 = 150 shares at 30 x 2 / 3 = 20.
    ASSERT_EQ(Split(kIdNo, 3, 2), ESplitResult::kDone);
    EXPECT_DOUBLE_EQ(stock->m_purchases[0]->m_dShares, 150);
    EXPECT_DOUBLE_EQ(stock->m_purchases[0]->m_dPrice, 20);
    EXPECT_TRUE(stock->m_intraday.empty());
    EXPECT_FALSE(pending.IsPending());
    EXPECT_EQ(doc.GetTransactionCount(), 1);
}

TEST_F(SplitTest, SecondSplitOnTheSameDayIsRefusedWith539) {
    AddLot(100, 30);
    ASSERT_EQ(Split(kIdNo), ESplitResult::kDone);
    const CPortfolioState before = State();
    frame.m_questions.clear();
    frame.m_tTick += 3600;
    // The first split was entered at midnight and this one at 15:00, so the comparison has to be
    // by day and not by exact time. The refusal comes before the history question, which is why
    // the message is the only one recorded.
    EXPECT_EQ(RunSplit(doc, *stock, 2, 1, Local(2024, 3, 1, 15), pending), ESplitResult::kRefused);
    ASSERT_EQ(frame.m_questions.size(), 1u);
    EXPECT_EQ(frame.m_questions[0], "A split entry already exists on this date.");
    EXPECT_EQ(State(), before);
    frame.m_answers.push_back(kIdNo);
    // The next day is free again, so the refusal depends on the date and not on an earlier split
    // existing.
    EXPECT_EQ(RunSplit(doc, *stock, 2, 1, Local(2024, 3, 2), pending), ESplitResult::kDone);
}

TEST_F(SplitTest, TermsMustBeFiniteAndAboveZero) {
    AddLot(100, 30);
    const CPortfolioState before = State();
    // Each value is tried as the new and as the old term. NaN needs its own check, since a test
    // for "less than or equal to zero" is false for it.
    for (double bad : {0.0, -2.0, std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(RunSplit(doc, *stock, bad, 1, Local(2024, 3, 1), pending),
                  ESplitResult::kInvalidTerms);
        EXPECT_EQ(RunSplit(doc, *stock, 2, bad, Local(2024, 3, 1), pending),
                  ESplitResult::kInvalidTerms);
    }
    EXPECT_EQ(State(), before);
    EXPECT_TRUE(frame.m_questions.empty());
}

// A split still succeeds when its history cannot be read; only the lists that were loaded are
// marked for writing.
TEST_F(SplitTest, OnlyListsReadInFullAreWrittenBack) {
    // The end-of-day file exists but cannot be read: its list stays empty and the file
    // is never rewritten from it; a missing intraday file is not created.
    std::filesystem::remove(dir + "/day/ACME.txt");
    std::filesystem::remove(dir + "/eod/ACME.txt");
    std::filesystem::create_directory(dir + "/eod/ACME.txt");  // opens, cannot be read
    ASSERT_EQ(Split(kIdYes), ESplitResult::kDone);
    EXPECT_FALSE(pending.IsPending());
    // With nothing marked the call returns true and touches no file, so callers need not test
    // IsPending first.
    EXPECT_TRUE(WriteSplitHistory(doc, *stock, pending));
    EXPECT_FALSE(std::filesystem::exists(dir + "/day/ACME.txt"));
}

TEST_F(SplitTest, MissingFilesAreNotCreatedAndListsInMemoryAreUsed) {
    std::filesystem::remove(dir + "/day/ACME.txt");
    std::filesystem::remove(dir + "/eod/ACME.txt");
    // Fills the list in memory, so the history to adjust does not depend on a file being there.
    auto record = std::make_unique<CHistoryRecord>();
    record->m_tTime = Local(2024, 2, 1, 16);
    record->m_dPrice = 40;
    stock->m_endOfDay.push_back(std::move(record));
    ASSERT_EQ(Split(kIdYes), ESplitResult::kDone);
    // The marks are kept per list: the empty intraday list has nothing to write, while the
    // end-of-day record, dated before the split, goes from 40 to 20.
    EXPECT_FALSE(pending.intraday);
    EXPECT_TRUE(pending.endOfDay);
    EXPECT_DOUBLE_EQ(stock->m_endOfDay[0]->m_dPrice, 20);
    EXPECT_TRUE(WriteSplitHistory(doc, *stock, pending));
    EXPECT_FALSE(std::filesystem::exists(dir + "/day/ACME.txt"));
    EXPECT_EQ(ReadWholeFile(dir + "/eod/ACME.txt").substr(0, 23), "02/01/24\t16:00\t20.0000\t");
}

TEST_F(SplitTest, AWriteFailureIsNamedWith531AndStaysPending) {
    ASSERT_EQ(Split(kIdYes), ESplitResult::kDone);
    // A directory where the file should be: the replace cannot rename over it.
    std::filesystem::remove(dir + "/eod/ACME.txt");
    std::filesystem::create_directory(dir + "/eod/ACME.txt");
    // Makes the directory non-empty, so it cannot be cleared away like an empty one to make room
    // for the file.
    std::filesystem::create_directory(dir + "/eod/ACME.txt/x");
    // Drops the question asked during the split, leaving only messages from the write to be
    // counted.
    frame.m_questions.clear();
    EXPECT_FALSE(WriteSplitHistory(doc, *stock, pending));
    // One failure does not hold back the other list: intraday is written and cleared, while
    // end-of-day keeps its mark so that the write can be tried again.
    EXPECT_FALSE(pending.intraday);
    EXPECT_TRUE(pending.endOfDay);
    ASSERT_EQ(frame.m_questions.size(), 1u);
    EXPECT_EQ(frame.m_questions[0], "Can not write history file '" + dir + "/eod/ACME.txt'");
}

}  // namespace
