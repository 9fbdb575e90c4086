// The one-second tick under a fake clock (TZ=America/New_York unless a case sets
// another zone): market hours, weekends, the close and open edges, the order of the
// steps, the missing server-parameters file, Stop and Go, and the update status.
#include "viewlogic/tick_engine.h"

#include <gtest/gtest.h>

#include "tick_fakes.h"

namespace {

// Monday 14 to Sunday 20 December 2026.
constexpr int kMonday = 14;
constexpr int kTuesday = 15;
constexpr int kFriday = 18;
constexpr int kSaturday = 19;
constexpr int kSunday = 20;

// Local time in December 2026. New York changes no clocks in that month, so adding seconds to a
// result moves the wall clock by the same amount.
int64_t Dec(int day, int hour, int minute, int second = 0) {
    return LocalTime(2026, 12, day, hour, minute, second);
}

void SetHours(CSettings& s, int openHour, int openMinute, int closeHour, int closeMinute) {
    s.m_nMarketOpenHour = openHour;
    s.m_nMarketOpenMinute = openMinute;
    s.m_nMarketCloseHour = closeHour;
    s.m_nMarketCloseMinute = closeMinute;
}

// noWeekends set to 1 keeps the market closed on Saturday and Sunday; 0 applies the hours to those
// days as well.
struct MarketCase {
    int openHour, openMinute, closeHour, closeMinute;
    int noWeekends;
    int day, hour, minute, second;
    bool open;
};

TEST(TickEngineTest, MarketHours) {
    // Hours compare as whole minutes of the day, both ends included: 9:45 is 585 and 16:30 is 990,
    // so 16:30:59 is open and 16:31:00, at 991, is closed. When the opening is later than the
    // close, as 1320 and 360 for 22:00 to 6:00, the market is open from 1320 on and up to 360.
    // Equal times mean a single minute, except 0:00 to 0:00, which means the whole day.
    const MarketCase cases[] = {
        // The closing minute is open to its last second; seconds are ignored.
        {9, 45, 16, 30, 1, kMonday, 16, 30, 59, true},
        {9, 45, 16, 30, 1, kMonday, 16, 31, 0, false},
        {9, 45, 16, 30, 1, kMonday, 9, 45, 0, true},
        {9, 45, 16, 30, 1, kMonday, 9, 44, 59, false},
        {9, 45, 16, 30, 1, kMonday, 12, 0, 0, true},
        // Across midnight.
        {22, 0, 6, 0, 1, kMonday, 23, 15, 0, true},
        {22, 0, 6, 0, 1, kMonday, 5, 59, 0, true},
        {22, 0, 6, 0, 1, kMonday, 6, 0, 30, true},
        {22, 0, 6, 0, 1, kMonday, 6, 1, 0, false},
        {22, 0, 6, 0, 1, kMonday, 12, 0, 0, false},
        {22, 0, 6, 0, 1, kMonday, 21, 59, 59, false},
        {22, 0, 6, 0, 1, kMonday, 0, 0, 0, true},
        // 0:00 to 0:00 is always open, but not on weekends with "update_noweekends".
        {0, 0, 0, 0, 1, kMonday, 0, 0, 0, true},
        {0, 0, 0, 0, 1, kMonday, 12, 0, 0, true},
        {0, 0, 0, 0, 1, kFriday, 23, 59, 59, true},
        {0, 0, 0, 0, 1, kSaturday, 0, 0, 0, false},
        {0, 0, 0, 0, 1, kSaturday, 12, 0, 0, false},
        {0, 0, 0, 0, 1, kSunday, 23, 59, 59, false},
        {0, 0, 0, 0, 0, kSaturday, 12, 0, 0, true},
        {9, 45, 16, 30, 0, kSunday, 10, 0, 0, true},
        {9, 45, 16, 30, 1, kSunday, 10, 0, 0, false},
        // One minute a day.
        {12, 0, 12, 0, 1, kMonday, 12, 0, 59, true},
        {12, 0, 12, 0, 1, kMonday, 12, 1, 0, false},
        {12, 0, 12, 0, 1, kMonday, 11, 59, 0, false},
    };
    for (const MarketCase& c : cases) {
        // A new rig per case keeps the tick time and update state of one case out of the next.
        CTickRig rig;
        SetHours(rig.settings, c.openHour, c.openMinute, c.closeHour, c.closeMinute);
        rig.settings.m_nUpdateNoWeekends = c.noWeekends;
        rig.TickAt(Dec(c.day, c.hour, c.minute, c.second));
        EXPECT_EQ(rig.engine.IsMarketOpen(), c.open)
            << c.openHour << ":" << c.openMinute << "-" << c.closeHour << ":" << c.closeMinute
            << " noweekends " << c.noWeekends << " on the " << c.day << " at " << c.hour << ":"
            << c.minute << ":" << c.second;
    }
}

TEST(TickEngineTest, MarketHoursAndWeekendFollowTheLocalZone) {
    CScopedTimeZone tokyo("Asia/Tokyo");
    CTickRig rig;
    SetHours(rig.settings, 9, 0, 15, 0);
    // Friday 20:30 in New York is Saturday 10:30 in Tokyo.
    rig.TickAt(LocalTime(2026, 12, 19, 10, 30));
    EXPECT_TRUE(rig.engine.IsWeekend());
    // 10:30 lies inside 9:00 to 15:00, so only the weekend can close the market here. IsMarketOpen
    // reads the setting at the call: clearing it below opens the market without another tick.
    EXPECT_FALSE(rig.engine.IsMarketOpen());
    rig.settings.m_nUpdateNoWeekends = 0;
    EXPECT_TRUE(rig.engine.IsMarketOpen());
    rig.TickAt(LocalTime(2026, 12, 21, 15, 1));  // Monday in Tokyo, after the close
    EXPECT_FALSE(rig.engine.IsWeekend());
    EXPECT_FALSE(rig.engine.IsMarketOpen());
}

// autoUpdate 0 is off, 1 runs at any hour and 2 follows the market hours; the weekend switch holds
// back both 1 and 2.
struct AutoCase {
    int autoUpdate;
    int noWeekends;
    int day, hour;
    bool active;
};

TEST(TickEngineTest, UpdateModeAndWeekendsDecideWhetherUpdatesRun) {
    const AutoCase cases[] = {
        {0, 0, kMonday, 12, false},   {1, 0, kMonday, 12, true},  {1, 0, kSaturday, 12, true},
        {1, 1, kSaturday, 12, false}, {1, 1, kSunday, 3, false},  {1, 1, kMonday, 3, true},
        {2, 0, kMonday, 12, true},    {2, 0, kMonday, 20, false}, {2, 1, kSaturday, 12, false},
        {2, 0, kSaturday, 12, true},
    };
    for (const AutoCase& c : cases) {
        CTickRig rig;
        SetHours(rig.settings, 9, 45, 16, 30);
        rig.settings.m_nAutoUpdate = c.autoUpdate;
        rig.settings.m_nUpdateNoWeekends = c.noWeekends;
        rig.clock.m_tNow = Dec(c.day, c.hour, 0);
        rig.engine.UpdateAutoState();  // as after the settings are read
        rig.TickAt(Dec(c.day, c.hour, 0, 1));
        // Take returns the steps logged since the last call and empties the log. The queue step is
        // there exactly when updates are active.
        const std::string seen = rig.doc.Take();
        EXPECT_EQ(rig.engine.AreUpdatesActive(), c.active)
            << "autoupdate " << c.autoUpdate << " noweekends " << c.noWeekends << " day " << c.day;
        EXPECT_EQ(seen.find("queue") != std::string::npos, c.active) << seen;
    }
}

TEST(TickEngineTest, CloseWritesEndOfDayOnceAndTheNextOpeningPurgesOnce) {
    CTickRig rig;
    SetHours(rig.settings, 9, 45, 16, 30);
    rig.settings.m_nAutoUpdate = 2;
    rig.TickAt(Dec(kMonday, 16, 30, 58));
    rig.engine.UpdateAutoState();
    ASSERT_TRUE(rig.engine.AreUpdatesActive());
    rig.TickAt(Dec(kMonday, 16, 30, 59));
    EXPECT_TRUE(rig.engine.AreUpdatesActive());
    // A second timer call in the closing minute must not pass for the close.
    rig.engine.OnTimer();
    EXPECT_EQ(rig.doc.Take().find("endofday"), std::string::npos);

    rig.doc.m_bActive = true;  // a request runs across the close
    rig.TickAt(Dec(kMonday, 16, 31, 0));
    EXPECT_FALSE(rig.engine.AreUpdatesActive());
    EXPECT_TRUE(rig.engine.IsEndOfDayPending());
    // The close is seen on the first tick after the closing minute. The endofday step runs
    // although a request is still active, after the time-out step, and queue is missing because
    // updates are now inactive.
    EXPECT_EQ(rig.doc.Take(), "timeout60 endofday net start idle");
    // The pending flag stays set, but endofday follows the change from active to inactive and not
    // the flag, so further ticks do not write again.
    for (int s = 1; s < 30; ++s)
        rig.TickAt(Dec(kMonday, 16, 31, s));
    EXPECT_EQ(rig.doc.Take().find("endofday"), std::string::npos);

    // The night passes with nothing written; the opening purges once.
    rig.doc.m_bActive = false;
    rig.TickAt(Dec(kTuesday, 9, 44, 59));
    EXPECT_EQ(rig.doc.Take(), "net start idle");
    rig.TickAt(Dec(kTuesday, 9, 45, 0));
    EXPECT_TRUE(rig.engine.AreUpdatesActive());
    EXPECT_FALSE(rig.engine.IsEndOfDayPending());
    // The opening purges before the queue step can add requests, and clears the flag so that the
    // next tick does not purge again.
    EXPECT_EQ(rig.doc.Take(), "purge net start queue idle");
    rig.TickAt(Dec(kTuesday, 9, 45, 1));
    EXPECT_EQ(rig.doc.Take(), "net start queue idle");
}

TEST(TickEngineTest, FirstOpenTickAfterTheStartPurges) {
    {
        CTickRig rig(Dec(kMonday, 8, 0));  // started before the opening
        SetHours(rig.settings, 9, 45, 16, 30);
        rig.settings.m_nAutoUpdate = 2;
        // The flag starts out set, so a start before the opening behaves like the morning after a
        // close.
        EXPECT_TRUE(rig.engine.IsEndOfDayPending());
        rig.engine.UpdateAutoState();
        rig.TickAt(Dec(kMonday, 9, 44, 59));
        EXPECT_EQ(rig.doc.Take().find("purge"), std::string::npos);
        rig.TickAt(Dec(kMonday, 9, 45));
        EXPECT_EQ(rig.doc.Take(), "purge net start queue idle");
    }
    {
        // Started during the session: updates are active from the settings, so no
        // opening is seen; the first tick purges all the same, once.
        CTickRig rig(Dec(kMonday, 10, 0));
        SetHours(rig.settings, 9, 45, 16, 30);
        rig.settings.m_nAutoUpdate = 2;
        rig.engine.UpdateAutoState();
        rig.TickAt(Dec(kMonday, 10, 0, 1));
        // The purge depends on the pending flag and not on a change to active; otherwise a start
        // during the session would go without it.
        EXPECT_EQ(rig.doc.Take(), "purge net start queue idle");
        EXPECT_FALSE(rig.engine.IsEndOfDayPending());
        rig.TickAt(Dec(kMonday, 10, 0, 2));
        EXPECT_EQ(rig.doc.Take(), "net start queue idle");
    }
    {
        // Updates always on: no end-of-day writing and no purge by the tick.
        CTickRig rig(Dec(kMonday, 10, 0));
        SetHours(rig.settings, 9, 45, 16, 30);
        rig.settings.m_nAutoUpdate = 1;
        rig.engine.UpdateAutoState();
        rig.TickAt(Dec(kMonday, 10, 0, 1));
        // This tick and the next pass the close and the following opening, where mode 2 would
        // write and purge. In mode 1 updates stay active and neither happens.
        rig.TickAt(Dec(kMonday, 16, 31));
        rig.TickAt(Dec(kTuesday, 9, 45));
        const std::string seen = rig.doc.Take();
        EXPECT_EQ(seen.find("purge"), std::string::npos) << seen;
        EXPECT_EQ(seen.find("endofday"), std::string::npos) << seen;
    }
}

TEST(TickEngineTest, StepsRunInOrderAndTheNetworkStepCanHoldTheRequests) {
    CTickRig rig;
    rig.settings.m_nAutoUpdate = 1;
    rig.settings.m_nUpdateNoWeekends = 0;
    rig.settings.m_nDisplayTicker = 1;
    rig.settings.m_nInactivityTimeout = 45;
    rig.engine.UpdateAutoState();
    rig.doc.m_bActive = true;
    rig.TickAt(Dec(kMonday, 12, 0));
    // The log shows the order within a tick; the number after timeout is the limit from the
    // settings.
    EXPECT_EQ(rig.doc.Take(), "timeout45 net start queue idle");
    EXPECT_EQ(rig.host.m_tickerCalls, std::vector<bool>({true}));
    EXPECT_EQ(rig.engine.GetTickTime(), Dec(kMonday, 12, 0));

    // A network start or an abandoned dial: no request steps on this tick.
    rig.network.m_bTickResult = false;
    rig.TickAt(Dec(kMonday, 12, 0, 1));
    // The time-out step comes before the network step, so active requests are still timed while
    // the network holds back start, queue and idle.
    EXPECT_EQ(rig.doc.Take(), "timeout45 net");

    // No time-out step without a limit or without active requests.
    rig.network.m_bTickResult = true;
    rig.settings.m_nInactivityTimeout = 0;
    rig.settings.m_nDisplayTicker = 0;
    rig.TickAt(Dec(kMonday, 12, 0, 2));
    EXPECT_EQ(rig.doc.Take(), "net start queue idle");
    rig.settings.m_nInactivityTimeout = 45;
    rig.doc.m_bActive = false;
    rig.TickAt(Dec(kMonday, 12, 0, 3));
    EXPECT_EQ(rig.doc.Take(), "net start queue idle");
    // The ticker is called on each of the four ticks, also on the one held by the network, and is
    // given the setting's value, so switching it off reaches the host as false.
    EXPECT_EQ(rig.host.m_tickerCalls, std::vector<bool>({true, true, false, false}));
}

TEST(TickEngineTest, TickInsideATickIsSkipped) {
    CTickRig rig;
    rig.settings.m_nAutoUpdate = 1;
    rig.settings.m_nUpdateNoWeekends = 0;
    rig.engine.UpdateAutoState();
    int nested = 0;
    // Calls the timer again from inside the start step. The counter lets only the first call nest,
    // so the last tick below runs undisturbed.
    rig.doc.m_onStart = [&] {
        if (nested++ == 0)
            rig.TickAt(Dec(kMonday, 12, 0, 5));
    };
    rig.TickAt(Dec(kMonday, 12, 0));
    EXPECT_EQ(rig.doc.Take(), "net start queue idle");
    // The clock already shows 12:00:05, but the skipped tick returns before it stores a time, so
    // 12:00:00 remains.
    EXPECT_EQ(rig.engine.GetTickTime(), Dec(kMonday, 12, 0));
    // The guard has to be released when the outer tick ends, or this tick would log nothing.
    rig.TickAt(Dec(kMonday, 12, 0, 6));  // the next tick runs again
    EXPECT_EQ(rig.doc.Take(), "net start queue idle");
    EXPECT_EQ(rig.engine.GetTickTime(), Dec(kMonday, 12, 0, 6));
}

TEST(TickEngineTest, WithoutADocumentTicksChangeNothing) {
    CTickRig rig;
    // The engine takes a time when it is built, so the clock is set first and a second engine is
    // made after it. GetTickTime must still give 8:00 after five ticks at noon.
    rig.clock.m_tNow = Dec(kMonday, 8, 0);
    CTickEngine engine(rig.clock, rig.host, rig.network, rig.panes, rig.alerts, rig.settings);
    rig.host.m_pDoc = nullptr;
    // The missing server file and the alert counted below would each leave a trace if a tick got
    // that far: updates turned off, or output in the sink. Take drops the alert's first signal
    // beforehand.
    rig.host.m_bServerFile = false;
    rig.settings.m_nAlertType = 1;
    rig.alerts.CountAlert(true);
    rig.sink.Take();
    for (int s = 0; s < 5; ++s) {
        rig.clock.m_tNow = Dec(kMonday, 12, 0, s);
        engine.OnTimer();
    }
    EXPECT_EQ(engine.GetTickTime(), Dec(kMonday, 8, 0));
    EXPECT_EQ(rig.doc.Take(), "");
    EXPECT_EQ(rig.sink.Take(), "");
    EXPECT_TRUE(rig.host.m_tickerCalls.empty());
    EXPECT_TRUE(rig.panes.m_status.empty());
    EXPECT_TRUE(rig.panes.m_updates.empty());
    EXPECT_EQ(engine.GetEffectiveAutoUpdate(), 2);
}

TEST(TickEngineTest, MissingServerFileTurnsUpdatesOffForThisRunOnly) {
    CTickRig rig;
    rig.settings.m_nAutoUpdate = 1;
    rig.engine.UpdateAutoState();
    rig.host.m_bServerFile = false;
    rig.doc.m_bActive = true;
    rig.TickAt(Dec(kMonday, 12, 0));
    // Stopping comes first in the tick and ends the active request, so no time-out step follows;
    // with updates off there is no queue step either.
    EXPECT_EQ(rig.doc.Take(), "stopall net start idle");
    EXPECT_FALSE(rig.engine.AreUpdatesActive());
    EXPECT_TRUE(rig.engine.AreUpdatesStopped());
    EXPECT_EQ(rig.panes.m_status, std::vector<std::string>({"Idle"}));
    // The stored choice is kept for the next run.
    EXPECT_EQ(rig.settings.m_nAutoUpdate, 1);
    // The forced off state is kept apart from the settings, so writing the settings out would
    // still store the chosen mode.
    EXPECT_EQ(rig.engine.GetEffectiveAutoUpdate(), 0);
    // Switching updates on (the update settings applied) lasts no tick.
    rig.settings.m_nAutoUpdate = 2;
    rig.engine.UpdateAutoState();
    EXPECT_FALSE(rig.engine.AreUpdatesActive());
    // Go lifts the stop, but the next tick finds the file still missing and stops everything
    // again. The pane says off and not stopped because off is tested first.
    rig.engine.OnGo();
    rig.TickAt(Dec(kMonday, 12, 0, 1));
    EXPECT_EQ(rig.doc.Take(), "stopall net start idle");
    EXPECT_EQ(rig.panes.m_updates.back().text, "Updates are off");
}

TEST(TickEngineTest, StopWhileRequestsRunCancelsThemAndQueuesNothingUntilGo) {
    CTickRig rig;
    rig.settings.m_nAutoUpdate = 1;
    rig.settings.m_nUpdateNoWeekends = 0;
    rig.engine.UpdateAutoState();
    rig.doc.m_bActive = true;
    EXPECT_TRUE(rig.engine.CanStop());
    EXPECT_FALSE(rig.engine.CanGo());

    rig.engine.OnStop();
    EXPECT_EQ(rig.doc.Take(), "stopall");
    EXPECT_EQ(rig.panes.m_status, std::vector<std::string>({"Idle"}));
    EXPECT_TRUE(rig.engine.AreUpdatesStopped());
    EXPECT_FALSE(rig.engine.CanStop());  // nothing runs, and updates are stopped
    EXPECT_TRUE(rig.engine.CanGo());
    for (int s = 0; s < 3; ++s)
        rig.TickAt(Dec(kMonday, 12, 0, s));
    // The other steps go on while updates are stopped; only queue is held back.
    EXPECT_EQ(rig.doc.Take(), "net start idle net start idle net start idle");
    EXPECT_EQ(rig.panes.m_updates.back().text, "Updates are stopped");

    rig.engine.OnGo();
    EXPECT_FALSE(rig.engine.CanGo());
    EXPECT_TRUE(rig.engine.CanStop());
    rig.TickAt(Dec(kMonday, 12, 0, 3));
    // Go itself logs nothing; queueing resumes with the next tick.
    EXPECT_EQ(rig.doc.Take(), "net start queue idle");
}

TEST(TickEngineTest, StopAndGoEnabling) {
    struct Case {
        bool active;  // updates active
        bool stopped;
        int symbols;
        bool requests;
        bool canStop, canGo;
    };
    // CanStop is true when requests run, or when updates are active, not stopped and there is a
    // symbol. CanGo is true when updates are active and stopped. In the fifth case a running
    // request can therefore be stopped although updates are off, but Go has nothing to resume.
    const Case cases[] = {
        {true, false, 1, false, true, false},   {true, false, 0, false, false, false},
        {false, false, 1, false, false, false}, {true, true, 1, false, false, true},
        {false, true, 1, true, true, false},    {false, false, 0, true, true, false},
    };
    for (const Case& c : cases) {
        CTickRig rig;
        rig.settings.m_nAutoUpdate = c.active ? 1 : 0;
        rig.engine.UpdateAutoState();
        rig.engine.SetUpdatesStopped(c.stopped);
        rig.doc.m_nSymbols = c.symbols;
        rig.doc.m_bActive = c.requests;
        EXPECT_EQ(rig.engine.CanStop(), c.canStop)
            << c.active << c.stopped << c.symbols << c.requests;
        EXPECT_EQ(rig.engine.CanGo(), c.canGo) << c.active << c.stopped;
    }
    CTickRig rig;
    rig.host.m_pDoc = nullptr;
    EXPECT_FALSE(rig.engine.CanStop());
    rig.engine.OnStop();  // still a real state without a document
    EXPECT_TRUE(rig.engine.AreUpdatesStopped());
}

TEST(TickEngineTest, CountdownDropsWholeDays) {
    // Only the remainder of 86400 is shown: 90000 leaves 3600, or 01:00:00. Hours appear only when
    // they are not zero, so 3599 gives 59:59, and a time already past gives 00:00.
    const struct {
        int64_t seconds;
        const char* text;
    } cases[] = {
        {3725, "Next Update: XYZ (01:02:05)"},  {125, "Next Update: XYZ (02:05)"},
        {90000, "Next Update: XYZ (01:00:00)"}, {86400 + 125, "Next Update: XYZ (02:05)"},
        {3600, "Next Update: XYZ (01:00:00)"},  {3599, "Next Update: XYZ (59:59)"},
        {0, "Next Update: XYZ (00:00)"},        {-5, "Next Update: XYZ (00:00)"},
        {-3725, "Next Update: XYZ (00:00)"},    {899, "Next Update: XYZ (14:59)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNextUpdate("XYZ", c.seconds), c.text) << c.seconds;
}

TEST(TickEngineTest, UpdateStatusFirstMatchWins) {
    CStockInfo xyz;
    xyz.m_strSymbol = "XYZ";
    struct Case {
        bool active, stopped;
        int symbols;
        bool due;
        bool rasEnabled, rasConnected, requests;
        const char* text;
    };
    // The first rows also meet the conditions of later ones, so the order of the tests decides
    // their text. The fifth to seventh rows differ only in the RAS fields: Not connected needs RAS
    // enabled without a connection, and otherwise a running request gives Working.
    const Case cases[] = {
        {false, true, 0, true, true, false, true, "Updates are off"},
        {true, true, 0, true, true, false, true, "Updates are stopped"},
        {true, false, 0, true, true, false, true, "No symbols"},
        {true, false, 1, true, true, false, true, "Next Update: XYZ (01:02:05)"},
        {true, false, 1, false, true, false, true, "Not connected"},
        {true, false, 1, false, true, true, true, "Working..."},
        {true, false, 1, false, false, false, true, "Working..."},
        {true, false, 1, false, true, true, false, "Nothing to update"},
        {true, false, 1, false, false, false, false, "Nothing to update"},
    };
    for (const Case& c : cases) {
        CTickRig rig;
        rig.settings.m_nAutoUpdate = c.active ? 1 : 0;
        rig.settings.m_nUpdateNoWeekends = 0;
        rig.engine.UpdateAutoState();
        rig.engine.SetUpdatesStopped(c.stopped);
        rig.doc.m_nSymbols = c.symbols;
        rig.doc.m_pNext = c.due ? &xyz : nullptr;
        rig.doc.m_nSecondsLeft = 3725;
        rig.network.m_bRasEnabled = c.rasEnabled;
        rig.network.m_bRasConnected = c.rasConnected;
        rig.doc.m_bActive = c.requests;
        rig.engine.UpdateStatusPane();
        ASSERT_EQ(rig.panes.m_updates.size(), 1u) << c.text;
        EXPECT_EQ(rig.panes.m_updates[0].text, c.text);
        EXPECT_EQ(rig.engine.GetUpdateStatusText(), c.text);
    }
}

TEST(TickEngineTest, PaneIsRewrittenOnChangeAndResizedOnlyForAnotherSecurity) {
    CStockInfo ibm, ko;
    ibm.m_strSymbol = "IBM";
    ko.m_strSymbol = "KO";
    CTickRig rig;
    rig.settings.m_nAutoUpdate = 1;
    rig.settings.m_nUpdateNoWeekends = 0;
    rig.engine.UpdateAutoState();
    rig.doc.m_pNext = &ibm;
    int64_t t = Dec(kMonday, 12, 0);
    const auto tick = [&](int64_t left) {
        rig.doc.m_nSecondsLeft = left;
        rig.TickAt(t++);
    };
    tick(900);
    tick(899);
    tick(899);  // the same text: not written again
    tick(898);
    rig.doc.m_pNext = &ko;
    tick(30);
    tick(29);
    rig.doc.m_pNext = nullptr;  // a plain text names no security
    tick(0);
    rig.engine.SetUpdatesStopped(true);
    tick(0);
    rig.engine.SetUpdatesStopped(false);
    rig.doc.m_pNext = &ko;
    tick(28);
    std::string seen;
    for (const auto& u : rig.panes.m_updates)
        seen += u.text + (u.resize ? " [resize]\n" : "\n");
    // Nine ticks give eight writes, as the repeated 14:59 is not written. A countdown for the same
    // security keeps the pane's size. A plain text resizes the pane and drops the remembered
    // security, which is why the second plain text resizes as well, and why KO resizes again
    // although it was the last security shown.
    EXPECT_EQ(seen,
              "Next Update: IBM (15:00) [resize]\n"
              "Next Update: IBM (14:59)\n"
              "Next Update: IBM (14:58)\n"
              "Next Update: KO (00:30) [resize]\n"
              "Next Update: KO (00:29)\n"
              "Nothing to update [resize]\n"
              "Updates are stopped [resize]\n"
              "Next Update: KO (00:28) [resize]\n");
}

TEST(TickEngineTest, PendingAlertsRepeatOnTheTick) {
    CTickRig rig;
    rig.settings.m_nAlertType = 1;
    rig.alerts.CountAlert(true);
    // CountAlert gives the first signal by itself; with the alert still pending, each of the two
    // ticks then repeats it.
    EXPECT_EQ(rig.sink.Take(), "flash tray-on");
    rig.TickAt(Dec(kMonday, 12, 0));
    rig.TickAt(Dec(kMonday, 12, 0, 1));
    EXPECT_EQ(rig.sink.Take(), "flash tray-on flash tray-on");
}

}  // namespace
