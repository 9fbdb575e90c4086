// The tick engine driving the program's own document, request scheduler and network
// state (with a scripted dial-up service and scripted quote clients): the end-of-day
// history written at the close and the intraday files purged at the next opening,
// "Stop" while requests run, a dial that takes too long, a request that waits for the
// dial, an idle connection hung up, and an idle request dropped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "document/ledgerwick_doc.h"
#include "fakes/fake_dial_up.h"
#include "fakes/fake_frame.h"
#include "fakes/fake_quote_client.h"
#include "fakes/recording_observer.h"
#include "quotes/network_state.h"
#include "quotes/request_scheduler.h"
#include "quotes/server_list.h"
#include "tick_fakes.h"
#include "viewlogic/alert_doc_watcher.h"
#include "viewlogic/tick_adapters.h"

namespace fs = std::filesystem;

namespace {

// The frame as the program wires it: "now", market hours, the stopped flag and the
// pending alerts are the tick engine's.
class CEngineFrame : public CFakeFrame {
public:
    // These overrides forward without a null check, so the frame must not be asked for the time,
    // market hours or the stopped flag until the fixture's constructor body has set both pointers.
    int64_t GetTickTime() const override { return m_pEngine->GetTickTime(); }
    bool IsMarketOpen() const override { return m_pEngine->IsMarketOpen(); }
    bool AreUpdatesStopped() const override { return m_pEngine->AreUpdatesStopped(); }
    void SetUpdatesStopped(bool stopped) override { m_pEngine->SetUpdatesStopped(stopped); }
    // Only the sign of delta is passed on: +1 becomes CountAlert(true), -1 becomes
    // CountAlert(false), and a step of +3 would still count a single alert.
    void ChangePendingAlerts(int delta) override { m_pAlerts->CountAlert(delta > 0); }

    // Neither pointer is owned. They are set late because the engine is itself built from this
    // frame's settings, so the two cannot both be constructor arguments of each other.
    CTickEngine* m_pEngine = nullptr;
    CAlertState* m_pAlerts = nullptr;
};

class CDocumentHost : public ITickHost {
public:
    explicit CDocumentHost(ITickDocument& doc) : m_doc(doc) {}
    ITickDocument* GetActiveDocument() override { return &m_doc; }
    bool IsServerFileLoaded() const override { return true; }
    void ShowTicker(bool) override {}
    ITickDocument& m_doc;
};

// A local time in December 2026. The days used here, 14 and 15, are a Monday and a Tuesday, and no
// New York style clock change falls between them.
int64_t Dec(int day, int hour, int minute, int second = 0) {
    return LocalTime(2026, 12, day, hour, minute, second);
}

class TickProgramTest : public ::testing::Test {
protected:
    TickProgramTest()
        : m_clock(Dec(14, 12, 0)),
          m_net(m_frame, &m_dial),
          m_factory(m_frame),
          m_doc(m_frame),
          m_docTick(m_doc),
          m_netTick(m_net),
          m_host(m_docTick),
          m_alerts(m_frame.m_settings, m_sink),
          m_engine(m_clock, m_host, m_netTick, m_panes, m_alerts, m_frame.m_settings) {
        // Both pointers have to be in place before OnNewDocument below, since the document may
        // call back into the frame from there.
        m_frame.m_pEngine = &m_engine;
        m_frame.m_pAlerts = &m_alerts;
        CSettings& s = m_frame.m_settings;
        s.m_nQuoteServer = 0;
        s.m_nMultiQuote = 0;
        // One connection at a time makes the queue visible: of three due symbols, one runs and two
        // wait.
        s.m_nMaxConnections = 1;
        s.m_nAutoUpdate = 1;
        s.m_nUpdateNoWeekends = 0;
        CServerInfo record;
        record.SetDefaults();
        record.m_nId = 0;
        record.m_strUrl = "quotes.example";
        m_servers.AddServer(record);
        auto scheduler = std::make_unique<CRequestScheduler>(m_doc, m_servers, &m_net, m_factory);
        // Taken before the move, which leaves the unique_ptr empty. The document owns the
        // scheduler from then on, so m_sched is valid only while m_doc keeps it.
        m_sched = scheduler.get();
        m_doc.SetScheduler(std::move(scheduler));
        // Lets the network drop the document's requests without knowing the document. The lambda
        // holds `this`, so it is good only for the life of the fixture.
        m_net.SetDropRequests([this] { m_doc.StopAllRequests(); });
        m_doc.OnNewDocument();
    }
    ~TickProgramTest() override {
        // Done in the destructor body, while the engine, frame and network that the document may
        // call are still alive.
        m_doc.StopAllRequests();
        if (!m_dir.empty())
            fs::remove_all(m_dir);
    }
    // One tick whatever the distance: jumping from 16:31 to 9:44 the next day runs OnTimer once,
    // not once for each second between.
    void TickAt(int64_t t) {
        m_clock.m_tNow = t;
        m_engine.OnTimer();
    }
    // Ticks once a second for `seconds`.
    void Run(int seconds) {
        for (int i = 0; i < seconds; ++i)
            TickAt(m_clock.m_tNow + 1);
    }
    // Ticks until a quote client exists (a few ticks: queue, start the network, send).
    void RunUntilARequestStarts() {
        // Gives up after five ticks so that a request that never starts fails instead of looping.
        // The ASSERT leaves only this helper; the calling test goes on.
        for (int i = 0; i < 5 && m_factory.m_clients.empty(); ++i)
            Run(1);
        ASSERT_EQ(m_factory.m_clients.size(), 1u);
    }
    fs::path TempDir() {
        // mkdtemp writes the final name over the X's, so the pattern must be a writable array.
        // Call this once per test, because m_dir remembers a single directory for the destructor
        // to remove.
        char pattern[] = "/tmp/qvn-tick-XXXXXX";
        m_dir = ::mkdtemp(pattern);
        return m_dir;
    }

    // The order of these members is the order of construction: the frame comes first because the
    // network, factory, document, alerts and engine take references to it or its settings, and the
    // engine comes after everything it is given. Moving one up can hand out a reference to an
    // object not yet built.
    CEngineFrame m_frame;
    CFakeClock m_clock;
    CFakeDialUp m_dial;
    CServerList m_servers;
    CNetworkState m_net;
    CFakeQuoteClientFactory m_factory;
    CLedgerwickDoc m_doc;
    CRequestScheduler* m_sched = nullptr;
    CDocumentTickAdapter m_docTick;
    CNetworkTickAdapter m_netTick;
    CDocumentHost m_host;
    CFakeStatusPanes m_panes;
    CFakeAlertSink m_sink;
    CAlertState m_alerts;
    CTickEngine m_engine;
    fs::path m_dir;
};

// Close is set to 16:30, yet the file is expected at 16:31:00 and not at 16:30:59, so the closing
// minute still belongs to the session. The opening has no such delay: the purge comes at 9:45:00
// exactly.
TEST_F(TickProgramTest, CloseWritesTheEndOfDayFileAndTheOpeningPurgesIntradayFiles) {
    const fs::path dir = TempDir();
    fs::create_directories(dir / "eod");
    fs::create_directories(dir / "intraday");
    CSettings& s = m_frame.m_settings;
    s.m_nAutoUpdate = 2;
    s.m_nMarketOpenHour = 9;
    s.m_nMarketOpenMinute = 45;
    s.m_nMarketCloseHour = 16;
    s.m_nMarketCloseMinute = 30;
    s.m_nAutoExport = 1;
    s.m_nAutoExportPurgeDaily = 1;
    s.m_strAutoExportDirEndDay = (dir / "eod").string();
    s.m_strAutoExportDirDaily = (dir / "intraday").string();
    CStockInfo* ibm = m_doc.GetSymbol(m_doc.AddSymbol("IBM"));
    ibm->m_dPrice = 101.25;
    ibm->m_tLastUpdate = Dec(14, 16, 0);
    ibm->m_tQueuedTime = Dec(14, 16, 0);

    // The clock has to stand inside market hours before UpdateAutoState, or the updates would not
    // be active and there would be no close to observe.
    TickAt(Dec(14, 16, 30, 59));
    m_engine.UpdateAutoState();
    ASSERT_TRUE(m_engine.AreUpdatesActive());
    // Drops whatever the steps above may have queued or started, so the closing tick meets no
    // request in progress.
    m_doc.StopAllRequests();
    EXPECT_TRUE(fs::is_empty(dir / "eod"));
    TickAt(Dec(14, 16, 31, 0));
    // The count is asserted, not just expected, because the next line dereferences the first
    // entry, which an empty directory does not have.
    ASSERT_EQ(std::distance(fs::directory_iterator(dir / "eod"), fs::directory_iterator()), 1);
    const fs::path eod = fs::directory_iterator(dir / "eod")->path();
    std::ifstream in(eod);
    std::string line, more;
    std::getline(in, line);
    EXPECT_NE(line.find("101.25"), std::string::npos) << line;
    EXPECT_FALSE(std::getline(in, more));

    // Each temporary stream closes at the end of its statement, so both files are complete on disk
    // before the next tick.
    std::ofstream(dir / "intraday" / "IBM.txt") << "old\r\n";
    std::ofstream(dir / "intraday" / "notes.dat") << "kept\r\n";
    TickAt(Dec(15, 9, 44, 59));
    EXPECT_TRUE(fs::exists(dir / "intraday" / "IBM.txt"));
    TickAt(Dec(15, 9, 45, 0));
    EXPECT_FALSE(fs::exists(dir / "intraday" / "IBM.txt"));
    EXPECT_TRUE(fs::exists(dir / "intraday" / "notes.dat"));
    EXPECT_EQ(s.m_tLastPurge, Dec(15, 9, 45, 0));
    EXPECT_FALSE(m_engine.IsEndOfDayPending());
}

TEST_F(TickProgramTest, StopCancelsRunningRequestsAndNothingIsQueuedUntilGo) {
    // With the network already up, no tick is spent on starting it: the first tick queues and the
    // second sends.
    m_net.StartSockets();
    m_engine.UpdateAutoState();
    for (const char* symbol : {"IBM", "KO", "MSFT"})
        m_doc.AddSymbol(symbol);
    Run(2);  // all three queued, the first started
    ASSERT_EQ(m_sched->GetActiveCount(), 1);
    ASSERT_EQ(m_doc.GetUpdateQueue().size(), 2u);
    EXPECT_TRUE(m_engine.CanStop());

    m_engine.OnStop();
    EXPECT_EQ(m_sched->GetActiveCount(), 0);
    EXPECT_TRUE(m_doc.GetUpdateQueue().empty());
    EXPECT_EQ(m_panes.m_status.back(), "Idle");
    Run(5);
    EXPECT_TRUE(m_doc.GetUpdateQueue().empty());
    // The factory keeps cancelled clients in its list, so the size counts all requests ever made:
    // still 1 after five stopped ticks, then 2 once OnGo lets the queue fill again.
    EXPECT_EQ(m_factory.m_clients.size(), 1u);
    EXPECT_EQ(m_panes.m_updates.back().text, "Updates are stopped");

    m_engine.OnGo();
    Run(2);
    EXPECT_EQ(m_factory.m_clients.size(), 2u);
    EXPECT_EQ(m_sched->GetActiveCount(), 1);
}

TEST_F(TickProgramTest, DialThatTakesTooLongIsAbandonedAndDialledAgain) {
    CSettings& s = m_frame.m_settings;
    s.m_nRasEnabled = 1;
    s.m_strRasConnection = "Provider";
    s.m_strRasUserName = "jo";
    s.m_strRasPassword = "pw";
    s.m_nRasCloseTimeout = 1;  // the give-up waits at least two minutes
    m_engine.UpdateAutoState();
    m_doc.AddSymbol("IBM");
    Run(2);  // queued, start requested, dialled
    ASSERT_EQ(m_dial.m_dials.size(), 1u);
    EXPECT_EQ(m_panes.m_updates.back().text.rfind("Next Update: IBM", 0), 0u);
    // The dial began on the second tick, at 12:00:02. 119 more ticks lead to 12:02:01, one second
    // short of the limit, and the next one reaches it.
    Run(119);
    EXPECT_TRUE(m_dial.m_hangUps.empty());
    Run(1);  // two whole minutes since the dial began
    EXPECT_EQ(m_dial.m_hangUps.size(), 1u);
    // The symbol was not queued again by the test; the waiting request alone brings about the
    // second dial.
    Run(5);
    EXPECT_EQ(m_dial.m_dials.size(), 2u);
    EXPECT_TRUE(m_factory.m_clients.empty());
    m_dial.Progress(kDialStateConnected);
    Run(1);
    EXPECT_EQ(m_factory.m_clients.size(), 1u);
}

TEST_F(TickProgramTest, DialsBeforeTheWaitingRequestAndStartsItWhenConnected) {
    CSettings& s = m_frame.m_settings;
    s.m_nRasEnabled = 1;
    s.m_strRasConnection = "Provider";
    s.m_strRasUserName = "jo";
    s.m_strRasPassword = "pw";
    m_engine.UpdateAutoState();
    CStockInfo* stock = m_doc.GetSymbol(m_doc.AddSymbol("IBM"));
    Run(2);  // queued, start requested, dialled
    ASSERT_EQ(m_dial.m_dials.size(), 1u);
    Run(3);  // still dialling: the request waits
    EXPECT_TRUE(m_factory.m_clients.empty());
    m_dial.Progress(kDialStateConnected);
    // The connected state takes effect in the callback itself, before a tick; the tick after it is
    // what sends the request.
    EXPECT_TRUE(m_net.IsNetworkReady());
    Run(1);
    ASSERT_EQ(m_factory.m_clients.size(), 1u);
    EXPECT_TRUE(stock->m_bRequestInProgress);
}

TEST_F(TickProgramTest, IdleConnectionIsHungUpAndTheQueueEmptied) {
    CSettings& s = m_frame.m_settings;
    s.m_nRasEnabled = 1;
    s.m_strRasConnection = "Provider";
    s.m_strRasUserName = "jo";
    s.m_strRasPassword = "pw";
    s.m_nRasCloseTimeout = 5;
    m_engine.UpdateAutoState();
    m_doc.AddSymbol("IBM");
    Run(2);  // queued, start requested, dialled
    m_dial.Progress(kDialStateConnected);
    RunUntilARequestStarts();
    // Ends the running request, so that the connection can count as idle.
    m_factory.Last()->Fail();
    s.m_nRasClose = 1;  // hang up after five idle minutes from now on
    m_engine.OnStop();  // nothing is queued again by the timer
    // Queued by hand after the stop, so the hang-up has a waiting request to clear.
    m_doc.QueueSymbol(m_doc.GetSymbol(m_doc.AddSymbol("KO")));
    TickAt(m_clock.m_tNow + 300);  // five minutes without network activity
    EXPECT_EQ(m_frame.m_statusTexts.back(), "Inactivity timeout; closing dial-up connection.");
    EXPECT_FALSE(m_net.IsStarted());
    EXPECT_EQ(m_dial.m_hangUps.size(), 1u);
    EXPECT_TRUE(m_doc.GetUpdateQueue().empty());
    EXPECT_EQ(m_sched->GetActiveCount(), 0);
}

TEST_F(TickProgramTest, IdleRequestIsDroppedByTheTick) {
    m_frame.m_settings.m_nInactivityTimeout = 60;
    m_engine.UpdateAutoState();
    m_doc.AddSymbol("IBM");
    RunUntilARequestStarts();  // queued, network started, request started
    ASSERT_EQ(m_sched->GetActiveCount(), 1);
    // Without this the timer could queue IBM again after the drop, and the active count would not
    // settle at 0.
    m_frame.m_settings.m_nAutoUpdate = 0;
    m_engine.UpdateAutoState();
    Run(59);  // idle for 59 seconds: kept
    EXPECT_EQ(m_sched->GetActiveCount(), 1);
    Run(1);  // 60 seconds: dropped
    EXPECT_EQ(m_sched->GetActiveCount(), 0);
    EXPECT_EQ(m_frame.m_statusTexts.back(), "Request timed out.");
}

TEST_F(TickProgramTest, PendingAlertsFollowTheAlertedSecurities) {
    CAlertDocWatcher watcher(m_doc, m_alerts);
    m_doc.AddObserver(&watcher);
    m_frame.m_settings.m_nAlertType = 1;
    StockList stocks;
    for (const char* symbol : {"IBM", "KO", "MSFT"}) {
        CStockInfo* s = m_doc.GetSymbol(m_doc.AddSymbol(symbol));
        s->m_dUpperAlert = 100;
        s->m_dPrice = 120;
        m_doc.CheckAlert(*s);  // the price is above its limit
        stocks.push_back(s);
    }
    EXPECT_EQ(m_alerts.GetPendingCount(), 3);
    // Empties the log, so the next check sees only what the tick does. Three pending alerts give
    // one flash and one icon.
    m_sink.Take();
    TickAt(Dec(14, 12, 0, 1));
    EXPECT_EQ(m_sink.Take(), "flash tray-on");

    ASSERT_TRUE(m_doc.DeleteSymbol(stocks[0], false));
    EXPECT_EQ(m_alerts.GetPendingCount(), 2);
    stocks[1]->m_dPrice = 90;  // back inside its limits
    m_doc.CheckAlert(*stocks[1]);
    EXPECT_EQ(m_alerts.GetPendingCount(), 1);
    // A rebuild must neither count MSFT a second time nor lose it. No signal is sent while the
    // count falls from 3 to 1, since an alert remains.
    m_doc.UpdateAllViews(nullptr, kHintRebuildAll);  // MSFT is still in alert
    EXPECT_EQ(m_alerts.GetPendingCount(), 1);
    EXPECT_EQ(m_sink.Take(), "");

    CRecordingObserver views;
    m_doc.AddObserver(&views);
    EXPECT_TRUE(AcknowledgeSecurityAlert(m_alerts, m_doc, stocks[2]));
    // The second call finds nothing to acknowledge: it returns false and sends no further hint,
    // which is why the observer has one call.
    EXPECT_FALSE(AcknowledgeSecurityAlert(m_alerts, m_doc, stocks[2]));
    EXPECT_FALSE(stocks[2]->m_bAlertActive);
    ASSERT_EQ(views.m_calls.size(), 1u);
    EXPECT_EQ(views.m_calls[0].hint, kHintIcon);
    EXPECT_EQ(HintStock(views.m_calls[0].object), stocks[2]);
    EXPECT_EQ(m_sink.Take(), "endflash tray-off");
    m_doc.RemoveObserver(&views);

    // Emptying the document while alerts are pending.
    stocks[1]->m_dPrice = 130;
    // KO went back inside its limits at 90, so 130 raises a new alert for it.
    m_doc.CheckAlert(*stocks[1]);
    EXPECT_EQ(m_alerts.GetPendingCount(), 1);
    m_sink.Take();
    m_doc.OnNewDocument();
    EXPECT_EQ(m_alerts.GetPendingCount(), 0);
    EXPECT_EQ(m_sink.Take(), "endflash tray-off");
    TickAt(Dec(14, 12, 0, 2));
    EXPECT_EQ(m_sink.Take(), "");
    // The watcher is a local and dies before the fixture's destructor calls the document, so it
    // must be off the observer list by then.
    m_doc.RemoveObserver(&watcher);
}

}  // namespace
