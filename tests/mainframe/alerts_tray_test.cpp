// Alert signals through the frame's seams (urgency hint, raise, beep, wave file) and
// the tray menu's commands, offscreen.
#include <QAction>
#include <QMenu>

#include "document/ledgerwick_doc.h"
#include "document/stock_info.h"
#include "frame_fixture.h"
#include "viewlogic/command_ids.h"
#include "mainframe/command_table.h"

namespace {

// The fixture stores an alert type, builds a frame on it and crosses a limit by hand, and the
// tests read the result from the recorders in FrameTest. Settings go into the store before the
// frame exists, so each frame starts with the type under test. Urgency and sound counts belong to
// the fixture and not to the frame, so they add up when one test builds several frames. The tray
// menu is driven through its own actions and signals, which works although no icon is shown.
class AlertTest : public FrameTest {
protected:
    // m_pStock is replaced on every call and comes from the new frame's document, so use it only
    // while that frame is alive.
    std::unique_ptr<CMainFrame> FrameWithAlertType(int type, const std::string& wave = {}) {
        m_store.WriteNumber(kSectionSettings, "alert_type", type);
        m_store.WriteText(kSectionSettings, "alert_wavfile", wave);
        auto frame = MakeFrame();
        CLedgerwickDoc& doc = frame->GetDocument();
        doc.OnNewDocument();
        m_pStock = doc.GetSymbol(doc.AddSymbol("IBM"));
        doc.GetSymbol(doc.AddSymbol("KO"));
        return frame;
    }
    // What the document does when a price crosses a limit.
    void Raise(CMainFrame& frame, CStockInfo* stock) {
        stock->m_bAlertActive = true;
        frame.ChangePendingAlerts(+1);
    }
    CStockInfo* m_pStock = nullptr;
};

}  // namespace

TEST_F(AlertTest, EachAlertTypeReachesItsSignal) {
    {
        auto frame = FrameWithAlertType(1);
        Raise(*frame, m_pStock);
        EXPECT_EQ(m_nUrgency, 1);
        EXPECT_EQ(m_sound.m_nBeeps, 0);
    }
    {
        auto frame = FrameWithAlertType(2);
        // Shown and then hidden, so that a visible window at the end can only come from the alert.
        frame->show();
        frame->hide();
        Raise(*frame, m_pStock);
        EXPECT_TRUE(frame->isVisible());
    }
    {
        auto frame = FrameWithAlertType(3);
        Raise(*frame, m_pStock);
        EXPECT_EQ(m_sound.m_nBeeps, 1);
        // A second alert while the first is pending makes no second beep.
        Raise(*frame, frame->GetDocument().GetSymbol(1));
        EXPECT_EQ(m_sound.m_nBeeps, 1);
        EXPECT_EQ(frame->GetPendingAlerts(), 2);
    }
    {
        auto frame = FrameWithAlertType(4, "/sounds/alert.wav");
        Raise(*frame, m_pStock);
        ASSERT_EQ(m_sound.m_waves.size(), 1u);
        EXPECT_EQ(m_sound.m_waves[0], "/sounds/alert.wav");
        EXPECT_EQ(m_sound.m_nBeeps, 1);  // from the type-3 frame above
    }
}

// The fake records the path before it reports failure, so one failed attempt leaves one wave and
// one beep.
TEST_F(AlertTest, AWaveFileThatCannotPlayBeeps) {
    m_sound.m_bPlayable = false;
    auto frame = FrameWithAlertType(4, "/missing.wav");
    Raise(*frame, m_pStock);
    EXPECT_EQ(m_sound.m_waves.size(), 1u);
    EXPECT_EQ(m_sound.m_nBeeps, 1);
}

TEST_F(AlertTest, NoAlertTypeCountsNothing) {
    auto frame = FrameWithAlertType(0);
    Raise(*frame, m_pStock);
    EXPECT_EQ(frame->GetPendingAlerts(), 0);
    // Neither count can be negative, so a sum of 0 means that both are 0.
    EXPECT_EQ(m_nUrgency + m_sound.m_nBeeps, 0);
}

TEST_F(AlertTest, TheTrayMenuHoldsItsThreeCommandsWithTheirStates) {
    auto frame = FrameWithAlertType(3);
    QMenu* menu = frame->TrayMenu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QString("-") : a->text());
    EXPECT_EQ(texts, QStringList({"&Update All Symbols", "&Clear All Alerts", "-", "E&xit"}));
    EXPECT_EQ(menu->defaultAction(), menu->actions().first());

    // The menu is not popped up here, so the signal is sent by hand to refresh the enabled states.
    // Index 1 is "&Clear All Alerts", disabled until an alert is pending.
    emit menu->aboutToShow();
    EXPECT_FALSE(menu->actions()[1]->isEnabled());
    Raise(*frame, m_pStock);
    emit menu->aboutToShow();
    ASSERT_TRUE(menu->actions()[1]->isEnabled());
    menu->actions()[1]->trigger();
    EXPECT_EQ(frame->GetPendingAlerts(), 0);
    EXPECT_FALSE(m_pStock->m_bAlertActive);

    menu->actions()[0]->trigger();
    EXPECT_TRUE(m_pStock->m_bQueued);
}

TEST_F(AlertTest, TheTraysExitClosesTheWindowAfterSavingTheSettings) {
    auto frame = FrameWithAlertType(0);
    frame->show();
    m_answers = {kIdNo};  // the document's changes are not kept
    frame->TrayMenu()->actions().last()->trigger();
    EXPECT_FALSE(frame->isVisible());
    // The fallback is 0, so reading 3 shows that the settings reached the store.
    EXPECT_EQ(m_store.ReadInt(kSectionSettings, "profile_version", 0), 3);
}

TEST_F(AlertTest, HidingGoesToTheTrayOnlyWhenAnIconIsShown) {
    auto frame = FrameWithAlertType(0);
    frame->show();
    ASSERT_EQ(frame->TrayIcon(), nullptr);  // no tray offscreen
    // With no icon to bring it back, a hide request must leave the window reachable. Qt counts a
    // minimised window as visible, so the check below allows for minimising.
    frame->ShowMainWindow(false);
    EXPECT_TRUE(frame->isVisible());  // minimised at most, never lost
    frame->ShowMainWindow(true);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(frame->isMinimized());
}

// Runs the real sink instead of the fake: its false result is what the frame answers with a beep.
TEST(QtSoundSink, AFileThatCannotBePlayedIsReportedSoTheCallerBeeps) {
    CQtSoundSink sink;
    EXPECT_FALSE(sink.PlayWave(""));
    EXPECT_FALSE(sink.PlayWave("/nonexistent/alert.wav"));
    EXPECT_FALSE(sink.PlayWave("/"));  // a folder is no sound
}
