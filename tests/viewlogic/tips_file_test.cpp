/*
 * Checks which tips are shown and what one showing leaves for the next. Tests write a tips file
 * into a fresh temporary directory, open CTipOfDay on it and compare the texts, the messages and
 * the stored values. m_store outlives the readers, so the file position, time stamp and start-up
 * flag kept by one are what the next starts from. Show() stands for one whole showing, which makes
 * the order of its calls within a test part of what is tested.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/time.h>
#include <unistd.h>

#include <clocale>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "document/string_table.h"
#include "platform/settings_store.h"
#include "viewlogic/tips_file.h"

namespace {

class TipOfDay : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qvn_tips_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        m_path = m_dir + "/tips.txt";
    }
    // The file goes first because rmdir removes only an empty directory. A test that wrote no file
    // just makes unlink fail, and the result is ignored.
    void TearDown() override {
        ::unlink(m_path.c_str());
        ::rmdir(m_dir.c_str());
    }
    void Write(const std::string& bytes) { std::ofstream(m_path, std::ios::binary) << bytes; }
    // Call this after Write, since writing gives the file a new time.
    void SetModificationTime(time_t t) {
        const struct timeval times[2] = {{t, 0}, {t, 0}};
        ASSERT_EQ(::utimes(m_path.c_str(), times), 0);
    }
    // The tips shown by one showing: the first and `more` further ones.
    std::vector<std::string> Show(int more) {
        // The reader is destroyed when Show returns, so its place is in the store before the next
        // call begins.
        CTipOfDay tip(m_store, m_path, [this](int id) { m_messages.push_back(id); });
        std::vector<std::string> shown{tip.GetTipText()};
        for (int i = 0; i < more; ++i) {
            tip.NextTip();
            shown.push_back(tip.GetTipText());
        }
        return shown;
    }

    std::string m_dir, m_path;
    CMemorySettingsStore m_store;
    std::vector<int> m_messages;
};

using Tips = std::vector<std::string>;

TEST_F(TipOfDay, SkipsCommentLinesAndWrapsToTheStart) {
    Write("; comment\r\none\r\n\r\n\tindented\n blank\n\ntwo\nthree");
    EXPECT_EQ(Show(4), (Tips{"one", "two", "three", "one", "two"}));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(TipOfDay, NextShowingContinuesWithTheFollowingTip) {
    Write("one\ntwo\nthree\n");
    EXPECT_EQ(Show(0), (Tips{"one"}));
    // "one" and its line feed take bytes 0 to 3, so the kept place is 4, where "two" begins.
    EXPECT_EQ(m_store.ReadInt(kSectionTip, "FilePos", -1), 4);
    EXPECT_EQ(Show(1), (Tips{"two", "three"}));
    EXPECT_EQ(Show(0), (Tips{"one"}));
}

TEST_F(TipOfDay, ChangedFileStartsAgainFromItsFirstTip) {
    Write("one\ntwo\nthree\n");
    SetModificationTime(1'700'000'000);
    Show(1);
    EXPECT_EQ(Show(0), (Tips{"three"}));
    Write("new one\nnew two\n");
    // Set explicitly because two quick writes could fall in the same second. By then the old place
    // is 14, which lies inside "new two", so it must not be used.
    SetModificationTime(1'700'000'100);
    EXPECT_EQ(Show(0), (Tips{"new one"}));
}

TEST_F(TipOfDay, FileOfCommentsOnlyLeavesTheTipAndEnds) {
    Write("; only\n\tcomments\n\n");
    // The search has to end after going round a file without tips, rather than wrap for ever.
    EXPECT_EQ(Show(3), (Tips{"", "", "", ""}));
    Write("");
    EXPECT_EQ(Show(1), (Tips{"", ""}));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(TipOfDay, LongLineShowsItsFirstThousandCharactersAndIsOneTip) {
    const std::string longLine(2500, 'x');
    Write(longLine + "\nshort\n");
    const Tips shown = Show(1);
    EXPECT_EQ(shown[0], std::string(CTipsFile::kMaxTipLength, 'x'));
    EXPECT_EQ(shown[1], "short");
}

TEST_F(TipOfDay, MissingFileShowsItsMessageAndKeepsNoPlace) {
    {
        CTipOfDay tip(m_store, m_dir + "/absent.txt", nullptr);
        EXPECT_FALSE(tip.IsFileOpen());
        EXPECT_EQ(tip.GetTipText(), LoadStringId(IDS_TIPS_FILE_MISSING));
        tip.NextTip();
        EXPECT_EQ(tip.GetTipText(), LoadStringId(IDS_TIPS_FILE_MISSING));
    }
    // ReadNumber tells an absent value from a stored one. The block above has already destroyed
    // the reader, so anything kept on closing would show here.
    EXPECT_FALSE(m_store.ReadNumber(kSectionTip, "FilePos"));
}

TEST_F(TipOfDay, StoredPlaceOutsideTheFileIsReportedOnceAndStartsOver) {
    Write("one\ntwo\n");
    SetModificationTime(1'700'000'000);
    // Stores the current time stamp, so that the next reader takes the file as unchanged and
    // really uses the bad place.
    Show(0);
    m_store.WriteNumber(kSectionTip, "FilePos", -5);
    EXPECT_EQ(Show(0), (Tips{""}));
    EXPECT_EQ(m_messages, (std::vector<int>{IDS_TIPS_FILE_TROUBLE}));
    EXPECT_EQ(Show(0), (Tips{"one"}));
    // A place past the end wraps to the first tip.
    m_store.WriteNumber(kSectionTip, "FilePos", 1000);
    EXPECT_EQ(Show(0), (Tips{"one"}));
}

TEST_F(TipOfDay, StartUpIsTheNegationOfTheCheckBox) {
    Write("one\n");
    {
        CTipOfDay tip(m_store, m_path, nullptr);
        EXPECT_TRUE(tip.GetShowAtStartup());  // absent: 0, tips shown
        tip.Close(false);
    }
    EXPECT_EQ(m_store.ReadInt(kSectionTip, "StartUp", -1), 1);
    CTipOfDay tip(m_store, m_path, nullptr);
    EXPECT_FALSE(tip.GetShowAtStartup());
    tip.Close(true);
    EXPECT_EQ(m_store.ReadInt(kSectionTip, "StartUp", -1), 0);
}

TEST_F(TipOfDay, TimeStampIsTheSameTextInEveryLocale) {
    Write("one\n");
    setenv("TZ", "America/New_York", 1);
    tzset();
    // Monday 2 March 2026 09:05:07 EST.
    SetModificationTime(1772460307);
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string that `old` points to.
    const std::string saved = old ? old : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");  // where installed; "C" otherwise
    Show(0);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(m_store.ReadString(kSectionTip, "TimeStamp"), "Mon Mar  2 09:05:07 2026");
}

}  // namespace
