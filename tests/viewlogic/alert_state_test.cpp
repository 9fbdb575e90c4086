// Counting, signalling and repeating alerts through a logging sink.
#include "viewlogic/alert_state.h"

#include <gtest/gtest.h>

#include <deque>

#include "tick_fakes.h"

namespace {

// Each test sets the alert type, raises or lowers the pending count, and compares the text that
// the sink logged. Take returns the signals since the last Take, so a call whose result is ignored
// just clears the log.
class AlertStateTest : public ::testing::Test {
protected:
    AlertStateTest() : m_alerts(m_settings, m_sink) {}

    void Type(int type, int frequency = 0, int seconds = 60) {
        m_settings.m_nAlertType = type;
        m_settings.m_nAlertFrequency = frequency;
        m_settings.m_nAlertFrequencySec = seconds;
    }
    // Ticks `n` times; the signals they gave.
    std::string Ticks(int n) {
        // One tick stands for one second: with a frequency of 60 seconds the repeat comes on the
        // 60th call.
        for (int i = 0; i < n; ++i)
            m_alerts.OnTick();
        return m_sink.Take();
    }
    // Sets only the security's own flag. The pending count is separate, so a test that needs both
    // also calls CountAlert.
    CStockInfo* Alerted(const char* symbol) {
        m_stocks.emplace_back();
        CStockInfo& s = m_stocks.back();
        s.m_strSymbol = symbol;
        s.m_bAlertActive = true;
        return &s;
    }

    // Members are built in this order and destroyed in reverse. m_alerts is constructed from the
    // settings and the sink, so both must stand before it.
    CSettings m_settings;
    CFakeAlertSink m_sink;
    CAlertState m_alerts;
    // A deque keeps earlier elements in place when one is added at the end, so the pointers from
    // Alerted stay valid; a vector could move them.
    std::deque<CStockInfo> m_stocks;
};

TEST_F(AlertStateTest, EachTypeSignalsInItsOwnWay) {
    // A wave that fails to play is followed by a beep, but an empty file name stays silent. Type 7
    // is not a known type and signals nothing.
    const struct {
        int type;
        const char* wave;
        bool plays;
        const char* signal;
    } cases[] = {
        {0, "", true, ""},
        {1, "", true, "flash tray-on"},
        {2, "", true, "top"},
        {3, "", true, "beep"},
        {4, "/sounds/ding.wav", true, "wave:/sounds/ding.wav"},
        {4, "/sounds/gone.wav", false, "wave:/sounds/gone.wav beep"},
        {4, "", true, ""},
        {7, "", true, ""},
    };
    for (const auto& c : cases) {
        Type(c.type);
        m_settings.m_strAlertWavFile = c.wave;
        m_sink.m_bWavePlays = c.plays;
        m_alerts.DoAlert();
        EXPECT_EQ(m_sink.Take(), c.signal) << c.type << " " << c.wave;
    }
}

TEST_F(AlertStateTest, TypeNoneCountsNothing) {
    Type(0);
    m_alerts.CountAlert(true);
    EXPECT_EQ(m_alerts.GetPendingCount(), 0);
    CStockInfo* stock = Alerted("IBM");
    // The flag is cleared and true returned although nothing was counted; the count stays at 0 and
    // does not go negative.
    EXPECT_TRUE(m_alerts.AcknowledgeAlert(stock));
    EXPECT_FALSE(stock->m_bAlertActive);
    EXPECT_EQ(m_alerts.GetPendingCount(), 0);
    EXPECT_EQ(Ticks(5), "");
}

TEST_F(AlertStateTest, FlashBlinksEverySecondUntilTheLastAcknowledgement) {
    Type(1);
    CStockInfo* a = Alerted("A");
    CStockInfo* b = Alerted("B");
    CStockInfo* c = Alerted("C");
    for (int i = 0; i < 3; ++i)
        m_alerts.CountAlert(true);
    EXPECT_EQ(m_sink.Take(), "flash tray-on flash tray-on flash tray-on");
    EXPECT_EQ(m_alerts.GetPendingCount(), 3);
    // The blinking does not depend on the repeat setting: Type(1) leaves the frequency at 0, yet
    // each tick flashes.
    EXPECT_EQ(Ticks(2), "flash tray-on flash tray-on");
    EXPECT_TRUE(m_alerts.AcknowledgeAlert(a));
    EXPECT_FALSE(m_alerts.AcknowledgeAlert(a));  // already acknowledged
    EXPECT_TRUE(m_alerts.AcknowledgeAlert(b));
    EXPECT_EQ(m_sink.Take(), "");
    // Two of three are acknowledged, so one is pending and the flashing goes on. Only the step
    // from 1 to 0 ends it.
    EXPECT_EQ(Ticks(1), "flash tray-on");
    EXPECT_TRUE(m_alerts.AcknowledgeAlert(c));
    EXPECT_EQ(m_sink.Take(), "endflash tray-off");
    EXPECT_EQ(m_alerts.GetPendingCount(), 0);
    EXPECT_EQ(Ticks(3), "");
    EXPECT_FALSE(m_alerts.AcknowledgeAlert(nullptr));
}

TEST_F(AlertStateTest, BringToTopSignalsEachNewAlertAndNeverRepeats) {
    // Repeat is on with a period of one second, so a type that repeats would signal on each of the
    // ten ticks below.
    Type(2, 1, 1);
    m_alerts.CountAlert(true);
    m_alerts.CountAlert(true);
    EXPECT_EQ(m_sink.Take(), "top top");
    EXPECT_EQ(Ticks(10), "");
}

TEST_F(AlertStateTest, BeepOnceWithoutRepeat) {
    Type(3, 0);
    m_alerts.CountAlert(true);
    EXPECT_EQ(m_sink.Take(), "beep");
    m_alerts.CountAlert(true);  // a second alert while the first is pending
    EXPECT_EQ(m_sink.Take(), "");
    // Frequency 0 turns the repeat off whatever the seconds say: 200 ticks would cover three
    // periods of 60.
    EXPECT_EQ(Ticks(200), "");
    EXPECT_EQ(m_alerts.GetPendingCount(), 2);
}

TEST_F(AlertStateTest, WaveRepeatsEveryFrequencySeconds) {
    Type(4, 1, 60);
    m_settings.m_strAlertWavFile = "/sounds/ding.wav";
    m_alerts.CountAlert(true);
    EXPECT_EQ(m_sink.Take(), "wave:/sounds/ding.wav");
    EXPECT_EQ(Ticks(59), "");
    m_alerts.CountAlert(true);  // does not restart the count
    // The second alert came after tick 59 and this is tick 60, so the period still runs from the
    // first alert. The next repeat is due 60 ticks later.
    EXPECT_EQ(Ticks(1), "wave:/sounds/ding.wav");
    EXPECT_EQ(Ticks(59), "");
    EXPECT_EQ(Ticks(1), "wave:/sounds/ding.wav");
    // A file that cannot be played still sounds on the repeat.
    m_sink.m_bWavePlays = false;
    EXPECT_EQ(Ticks(60), "wave:/sounds/ding.wav beep");
}

TEST_F(AlertStateTest, NormalCaptionAndIconComeBackWhateverTheTypeIsNow) {
    Type(1);
    m_alerts.CountAlert(true);
    m_sink.Take();
    Type(3);  // the user chose another type while the window flashes
    // This lowers the count from 1 to 0. The flash must be ended even though the current type is
    // now the beep, or the window would keep its alert caption and icon.
    m_alerts.CountAlert(false);
    EXPECT_EQ(m_sink.Take(), "endflash tray-off");
    m_alerts.CountAlert(false);  // at 0 a lower changes nothing
    EXPECT_EQ(m_alerts.GetPendingCount(), 0);
    EXPECT_EQ(m_sink.Take(), "");
}

TEST_F(AlertStateTest, RemovedSecuritiesAndAnEmptiedDocumentLowerTheCount) {
    Type(1);
    CStockInfo* a = Alerted("A");
    CStockInfo quiet;
    for (int i = 0; i < 3; ++i)
        m_alerts.CountAlert(true);
    m_sink.Take();
    m_alerts.ForgetSecurity(quiet);  // not in alert: no change
    EXPECT_EQ(m_alerts.GetPendingCount(), 3);
    // The count goes from 3 to 2 without a signal, since other alerts are still pending.
    m_alerts.ForgetSecurity(*a);
    EXPECT_EQ(m_alerts.GetPendingCount(), 2);
    EXPECT_EQ(m_sink.Take(), "");
    m_alerts.ForgetAll();
    EXPECT_EQ(m_alerts.GetPendingCount(), 0);
    EXPECT_EQ(m_sink.Take(), "endflash tray-off");
    EXPECT_EQ(Ticks(3), "");
    // With nothing pending, a second call must not send the end signal again.
    m_alerts.ForgetAll();
    EXPECT_EQ(m_sink.Take(), "");
    // A document changed as a whole: only the securities still in alert count.
    for (int i = 0; i < 3; ++i)
        m_alerts.CountAlert(true);
    m_sink.Take();
    m_alerts.LimitPending(5);  // never raised by this
    EXPECT_EQ(m_alerts.GetPendingCount(), 3);
    // Cutting 3 down to 1 is silent; the end signal comes only when the limit brings the count to
    // 0.
    m_alerts.LimitPending(1);
    EXPECT_EQ(m_alerts.GetPendingCount(), 1);
    EXPECT_EQ(m_sink.Take(), "");
    m_alerts.LimitPending(0);
    EXPECT_EQ(m_sink.Take(), "endflash tray-off");
    // The next alert is the first again and signals at once.
    Type(3);
    // The beep sounds only for the first pending alert, so hearing it here proves that the count
    // really went back to 0.
    m_alerts.CountAlert(true);
    EXPECT_EQ(m_sink.Take(), "beep");
}

}  // namespace
