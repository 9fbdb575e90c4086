// The request scheduler under a fake clock: due times, what the timer queues, one
// request or batch per tick within "max_connections", the back-off after a refused
// connection, time-outs, and when finished clients are freed.
#include <gtest/gtest.h>

#include "scheduler_fixture.h"

namespace {

using SchedulerTest = SchedulerFixture;

// Checks when securities are asked for, in what order and for how long, by moving a fake clock and
// reading back what the scheduler did. A test adds securities, puts them in the document's update
// queue directly or through the due pass, and lets the scheduler turn the queue into requests. The
// factory records the clients made, and the test ends them by hand with an answer or a failure.
// Queue order, active and finished counts and the last status text are then compared. Because a
// request holds its connection until it ends, many tests must end one before the next can start.
TEST_F(SchedulerTest, NextUpdateTimeFollowsModesIntervalsAndServiceMinimum) {
    struct Case {
        const char* what;
        int mode, own, global, mu, serverId;
        bool unknown;
        int updateUnknown;
        int64_t expected;  // seconds after the last update (or unknown time); -1: never
    };
    // Intervals are minutes and expected values are seconds: an own interval of 5 under a service
    // minimum of 15 gives 15 * 60 = 900. Mode -1 takes the global interval, 1 the security's own
    // and 0 none. Service id -1 means the current service.
    const Case cases[] = {
        {"global interval", -1, 0, 15, 0, -1, false, 0, 900},
        {"own interval", 1, 20, 15, 0, -1, false, 0, 1200},
        {"own interval below the service minimum", 1, 5, 15, 15, -1, false, 0, 900},
        {"global interval below the service minimum", -1, 0, 1, 10, -1, false, 0, 600},
        {"own service", -1, 0, 15, 0, 1, false, 0, 900},
        {"service id with no record uses the current one", 1, 1, 15, 3, 7, false, 0, 180},
        {"never", 0, 0, 15, 0, -1, false, 0, -1},
        {"unknown, no retry", -1, 0, 15, 0, -1, true, 0, -1},
        {"unknown, retried after update_unknown", -1, 0, 15, 0, -1, true, 30, 1800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_frame.m_settings.m_nUpdateInterval = c.global;
        m_frame.m_settings.m_nUpdateUnknown = c.updateUnknown;
        Server(0)->m_nMu = c.mu;
        // Each row gets its own symbol, S0, S1 and so on, from its position in the array, so no
        // state carries over from the row before.
        CStockInfo* s = Add(std::string("S") + std::to_string(&c - cases), c.serverId);
        s->m_nUpdateMode = c.mode;
        s->m_nUpdateInterval = c.own;
        s->m_tLastUpdate = kNow - 100;
        s->m_bUnknown = c.unknown;
        s->m_tUnknownTime = kNow - 50;
        // An unknown security counts from the time it was found unknown, not from its last update.
        // The two bases differ by 50 seconds, so using the wrong one fails the row.
        const int64_t base = c.unknown ? kNow - 50 : kNow - 100;
        // A result of 0 stands for "no update planned", which is why -1 in the table is turned
        // into 0 and not added to the base.
        EXPECT_EQ(m_sched->GetNextUpdateTime(s), c.expected < 0 ? 0 : base + c.expected);
    }
    // No record at all for the service: at least five minutes.
    m_frame.m_settings.m_nQuoteServer = 9;
    // Neither the security nor the setting leads to a record now, as id 9 is not in the list. The
    // global minute would give 60 seconds and is raised to 300.
    CStockInfo* s = Add("NOREC");
    m_frame.m_settings.m_nUpdateInterval = 1;
    EXPECT_EQ(m_sched->GetUpdateInterval(s), 300);
}

TEST_F(SchedulerTest, TimerQueuesDueSecuritiesOnce) {
    CStockInfo* due = Add("DUE");
    CStockInfo* fresh = Add("FRESH");
    fresh->m_tLastUpdate = kNow;
    Add("@CASH");
    Add("NEVER")->m_nUpdateMode = 0;
    CStockInfo* unknown = Add("UNK");
    // With "update_unknown" at 0 from the fixture, an unknown security gets no retry from the
    // timer.
    unknown->m_bUnknown = true;
    CStockInfo* busy = Add("BUSY");
    busy->m_bRequestInProgress = true;

    m_doc.QueueDueSymbols();
    m_doc.QueueDueSymbols();  // already queued: not twice
    EXPECT_EQ(Queue(), "DUE");
    EXPECT_EQ(due->m_tQueuedTime, kNow);

    // "Update All" queues what the timer leaves alone, except cash and "never".
    m_doc.QueueAllSymbols();
    // BUSY stays out here too, since a request for it is already under way.
    EXPECT_EQ(Queue(), "DUE FRESH UNK");

    // FRESH is due by the clock after 15 * 60 = 900 seconds, but it already waits in the queue, so
    // the due pass must leave the list as it is.
    m_frame.m_tTick = kNow + 900;
    m_doc.QueueDueSymbols();
    EXPECT_EQ(Queue(), "DUE FRESH UNK");
}

TEST_F(SchedulerTest, UnknownSecurityIsRetriedAfterItsOwnTime) {
    m_frame.m_settings.m_nUpdateUnknown = 10;
    CStockInfo* s = Add("UNK");
    s->m_bUnknown = true;
    // The retry time is 10 * 60 = 600 seconds, so this security falls due at kNow + 1: not on the
    // first pass, but on the one a second later.
    s->m_tUnknownTime = kNow - 599;
    m_doc.QueueDueSymbols();
    EXPECT_EQ(Queue(), "");
    m_frame.m_tTick = kNow + 1;
    m_doc.QueueDueSymbols();
    EXPECT_EQ(Queue(), "UNK");
    // Queuing stamps the unknown time anew, so the next retry is counted from this attempt and not
    // from the first failure.
    EXPECT_EQ(s->m_tUnknownTime, kNow + 1);
}

TEST_F(SchedulerTest, CurrentCategoryRuleLimitsTheTimerNotUpdateAll) {
    m_frame.m_settings.m_nUpdateCurrentCategory = 1;
    const int id = m_doc.AddCategory("Tech");
    CStockInfo* member = Add("IN");
    Add("OUT");
    m_doc.AddSymbolToCategory(member, id);
    m_doc.SetCurrentCategory(id);
    m_doc.QueueDueSymbols();
    EXPECT_EQ(Queue(), "IN");
    // With all categories current the limit is gone. IN is still queued and keeps its place, and
    // OUT is added behind it.
    m_doc.SetCurrentCategory(kCategoryAll);
    m_doc.QueueDueSymbols();
    EXPECT_EQ(Queue(), "IN OUT");
}

TEST_F(SchedulerTest, OneConnectionMakesTheSecondWaitAtTheFront) {
    Add("A");
    Add("B");
    m_doc.QueueDueSymbols();
    Tick();
    ASSERT_EQ(m_factory.m_clients.size(), 1u);
    EXPECT_EQ(m_factory.Symbols(0), "A");
    EXPECT_TRUE(m_doc.GetSymbol(0)->m_bRequestInProgress);
    // A still holds the only connection, so B must stay in the queue and not be lost when the
    // scheduler finds no room for it.
    Tick();
    EXPECT_EQ(m_factory.m_clients.size(), 1u);
    EXPECT_EQ(Queue(), "B");
    // The answer ends the first request and starts the next at once.
    m_factory.m_clients[0]->Answer(Page("200 OK"));
    ASSERT_EQ(m_factory.m_clients.size(), 2u);
    EXPECT_EQ(m_factory.Symbols(1), "B");
    EXPECT_FALSE(m_doc.GetSymbol(0)->m_bRequestInProgress);
}

TEST_F(SchedulerTest, MaxConnectionsAllowsThatManyAtOnce) {
    m_frame.m_settings.m_nMaxConnections = 2;
    for (const char* s : {"A", "B", "C"})
        Add(s);
    m_doc.QueueDueSymbols();
    // One tick starts at most one request. Two ticks fill both connections, and the third finds
    // none free and leaves C waiting.
    Tick();
    Tick();
    Tick();
    EXPECT_EQ(m_sched->GetActiveCount(), 2);
    EXPECT_EQ(Queue(), "C");
}

// Multi-quote batches: service 0 takes up to `Mms` per request, one type per batch
// with `MreqT` 1; service 1 asks one at a time.
TEST_F(SchedulerTest, BatchesTakeTheFirstServicesSecuritiesUpToItsLimit) {
    struct Case {
        const char* what;
        int mms, mreqt;
        std::vector<std::pair<const char*, int>> queue;  // symbol, service id
        std::vector<std::string> requests;               // per tick
        std::vector<bool> batch;
    };
    // In the second row the queue is A, X, B, Y. A decides the service, and B joins it from behind
    // X because -1 resolves to service 0, so "A B" goes first and X and Y follow singly. In the
    // limit row, C is left over from A, B, C with a limit of 2 and still goes out as a batch of
    // one.
    const Case cases[] = {
        {"fund alone, then the stocks together",
         10,
         1,
         {{"VFIAX", -1}, {"A", -1}, {"B", -1}, {"C", -1}},
         {"VFIAX", "A B C"},
         {false, true}},
        {"another service waits its turn",
         10,
         -1,
         {{"A", 0}, {"X", 1}, {"B", -1}, {"Y", 1}},
         {"A B", "X", "Y"},
         {true, false, false}},
        {"batch limit", 2, -1, {{"A", -1}, {"B", -1}, {"C", -1}}, {"A B", "C"}, {true, true}},
        {"a limit below 2 is one at a time",
         0,
         -1,
         {{"A", -1}, {"B", -1}},
         {"A", "B"},
         {false, false}},
        {"huge limits are clamped", 100000, -1, {}, {}, {}},
        {"options batch with stocks apart",
         10,
         1,
         {{"#OPT1", -1}, {"A", -1}, {"#OPT2", -1}},
         {"#OPT1 #OPT2", "A"},
         {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_frame.m_settings.m_nMultiQuote = 1;
        // The rows share one fixture. Document, finished clients and the factory's records are all
        // emptied, so that client i is request i of this row.
        m_doc.DeleteContents();
        m_sched->PurgeFinishedRequests(0);
        m_factory.m_clients.clear();
        m_factory.m_alive.clear();
        Server(0)->m_nMms = c.mms;
        Server(0)->m_nMreqT = c.mreqt;
        // The row without a queue tests the clamp: 60 securities wait and the service claims
        // 100000 per request, yet the batch must hold exactly kMaxBatch. That works only while
        // kMaxBatch is no more than 60; a larger one needs more securities here.
        if (c.queue.empty()) {
            for (int i = 0; i < 60; ++i)
                Add("S" + std::to_string(i));
            m_doc.QueueAllSymbols();
            m_doc.StartNextRequest();
            ASSERT_EQ(m_factory.m_clients.size(), 1u);
            EXPECT_EQ(m_factory.m_clients[0]->m_securities.size(), size_t(CServerInfo::kMaxBatch));
            continue;
        }
        for (const auto& [symbol, id] : c.queue)
            m_doc.QueueSymbol(Add(symbol, id));
        for (size_t i = 0; i < c.requests.size(); ++i) {
            // The clock is moved by hand because Tick would also run the due pass, which could add
            // to the queue that the row has set up.
            ++m_frame.m_tTick;
            m_doc.StartNextRequest();
            ASSERT_EQ(m_factory.m_clients.size(), i + 1);
            EXPECT_EQ(m_factory.Symbols(i), c.requests[i]);
            EXPECT_EQ(m_factory.m_clients[i]->GetRequest().m_bBatch, c.batch[i]);
            // Ending the request frees the single connection that the row's next request needs.
            m_factory.m_clients[i]->Fail();
        }
        EXPECT_EQ(Queue(), "");
    }
}

TEST_F(SchedulerTest, RefusedConnectionHoldsBatchesOfThatServiceForFiveSeconds) {
    m_frame.m_settings.m_nMultiQuote = 1;
    Server(0)->m_nMms = 10;
    m_doc.QueueSymbol(Add("A"));
    // The first tick makes the failure exactly 5 seconds old and the batch is still held; the
    // second makes it 6 and the batch goes out. The hold therefore includes the fifth second.
    Server(0)->m_tLastConnectFailure = kNow - 4;
    Tick();  // 5 seconds since the failure
    EXPECT_TRUE(m_factory.m_clients.empty());
    EXPECT_EQ(Queue(), "A");
    Tick();
    ASSERT_EQ(m_factory.m_clients.size(), 1u);
    // One at a time does not wait.
    m_frame.m_settings.m_nMultiQuote = 0;
    m_factory.m_clients[0]->Fail();
    m_doc.QueueSymbol(Add("B"));
    // The failure is only one second old at the next tick, well inside the hold, so a start proves
    // that single requests ignore it.
    Server(0)->m_tLastConnectFailure = m_frame.m_tTick;
    Tick();
    EXPECT_EQ(m_factory.m_clients.size(), 2u);
}

TEST_F(SchedulerTest, BusyServicePutsTheSecurityBackAtTheFront) {
    Add("A");
    Add("B");
    m_doc.QueueDueSymbols();
    Server(0)->m_nBusy = 1;
    Tick();
    EXPECT_TRUE(m_factory.m_clients.empty());
    // The order matters: a security put back at the end would give "B A", and A would lose its
    // turn whenever its service was busy.
    EXPECT_EQ(Queue(), "A B");
    Server(0)->m_nBusy = 0;
    Tick();
    EXPECT_EQ(m_factory.Symbols(0), "A");
}

TEST_F(SchedulerTest, SecurityWithoutAnyServiceLeavesTheQueue) {
    for (int multi : {0, 1}) {
        SCOPED_TRACE(multi);
        m_frame.m_settings.m_nMultiQuote = multi;
        // Both lookups must fail for this case: neither the security's own id 7 nor the current id
        // 42 has a record.
        m_frame.m_settings.m_nQuoteServer = 42;
        CStockInfo* s = Add(multi ? "M" : "S", 7);
        m_doc.QueueSymbol(s);
        // Step leaves out the due pass, which could queue the security again and hide that it had
        // left.
        Step();
        EXPECT_EQ(Queue(), "");
        EXPECT_FALSE(s->m_bQueued);
        EXPECT_EQ(m_frame.m_statusTexts.back(), "No quote server for " + s->m_strSymbol);
        // With a current service again, its own unknown id falls back to it.
        m_frame.m_settings.m_nQuoteServer = 0;
        m_doc.QueueSymbol(s);
        Step();
        ASSERT_FALSE(m_factory.m_clients.empty());
        EXPECT_EQ(m_factory.Last()->GetRequest().m_pServer, Server(0));
        // The second round of the loop needs the one connection free again.
        m_factory.Last()->Fail();
    }
}

TEST_F(SchedulerTest, ClientThatCannotBeMadeOrStartedFailsAtOnce) {
    CStockInfo* a = Add("A");
    // Without a client there is nothing to keep, so the request must be undone on the spot and the
    // security's in-progress mark cleared.
    m_factory.m_bRefuse = true;
    m_doc.QueueSymbol(a);
    Tick();
    EXPECT_EQ(m_sched->GetActiveCount(), 0);
    EXPECT_FALSE(a->m_bRequestInProgress);
    EXPECT_EQ(m_frame.m_statusTexts.back(), "Unable to connect to quotes.example.");
    m_factory.m_bRefuse = false;
    m_factory.m_bFailAtStart = true;
    m_doc.QueueSymbol(a);
    Tick();
    EXPECT_EQ(m_sched->GetActiveCount(), 0);
    // Only the client that failed while starting is counted. It did exist and waits to be freed
    // like any other finished one, while the refused attempt left none behind.
    EXPECT_EQ(m_sched->GetFinishedCount(), 1);
    EXPECT_FALSE(a->m_bRequestInProgress);
}

TEST_F(SchedulerTest, IdleRequestTimesOutWithoutQueuingAgain) {
    CStockInfo* a = Add("A");
    m_doc.QueueSymbol(a);
    Tick();
    ASSERT_EQ(m_sched->GetActiveCount(), 1);
    // The limit is inclusive: at 59 idle seconds the request lives on, and at 60 it is ended.
    m_frame.m_tTick += 59;
    m_doc.TimeOutRequests(60);
    EXPECT_EQ(m_sched->GetActiveCount(), 1);
    m_frame.m_tTick += 1;
    m_doc.TimeOutRequests(60);
    EXPECT_EQ(m_sched->GetActiveCount(), 0);
    EXPECT_EQ(m_frame.m_statusTexts.back(), "Request timed out.");
    EXPECT_FALSE(a->m_bRequestInProgress);
    EXPECT_EQ(Queue(), "");
}

TEST_F(SchedulerTest, FinishedClientsAreFreedThreeSecondsLaterUnlessStillRunning) {
    m_frame.m_settings.m_nMaxConnections = 3;
    for (const char* s : {"A", "B", "C"})
        m_doc.QueueSymbol(Add(s));
    Tick();
    Tick();
    Tick();
    ASSERT_EQ(m_factory.m_clients.size(), 3u);
    m_factory.m_clients[1]->m_bRunning = true;  // a worker still runs for it
    // The queue is empty by now, so ending these requests cannot start another one and lengthen
    // the list while it is being walked.
    for (auto* c : m_factory.m_clients)
        c->Fail();
    EXPECT_EQ(m_sched->GetFinishedCount(), 3);
    // Ending a request closes its client at once and only once; the object itself is kept until a
    // later purge.
    EXPECT_EQ(m_factory.m_clients[0]->m_nCloses, 1);
    m_frame.m_tTick += 2;
    m_doc.PurgeFinishedRequests(3);
    EXPECT_TRUE(m_factory.IsAlive(0));
    // Exactly three seconds after the end is old enough. The purge goes through the clients in
    // order and stops at the first that still runs, so B also holds back C.
    m_frame.m_tTick += 1;
    m_doc.PurgeFinishedRequests(3);
    EXPECT_FALSE(m_factory.IsAlive(0));
    EXPECT_TRUE(m_factory.IsAlive(1));
    EXPECT_TRUE(m_factory.IsAlive(2));  // behind the running one
    m_factory.m_clients[1]->m_bRunning = false;
    m_doc.PurgeFinishedRequests(0);
    EXPECT_EQ(m_sched->GetFinishedCount(), 0);
}

TEST_F(SchedulerTest, QueuingWithTheNetworkDownAsksForAStart) {
    m_net.StopNetwork();
    m_doc.QueueSymbol(Add("A"));
    EXPECT_TRUE(m_net.IsStartRequested());
    // The refused start must keep A in the queue, since the later start succeeds without queuing
    // it again.
    EXPECT_FALSE(m_doc.StartNextRequest());
    EXPECT_TRUE(m_factory.m_clients.empty());
    m_net.Tick();
    EXPECT_TRUE(m_doc.StartNextRequest());
    EXPECT_EQ(m_factory.m_clients.size(), 1u);
}

TEST_F(SchedulerTest, NextDueSecurityIsTheEarliest) {
    // An arbitrary value that shows the argument is left untouched when no security is found.
    int64_t seconds = 12345;
    EXPECT_EQ(m_doc.FindNextDueSymbol(seconds), nullptr);
    EXPECT_EQ(seconds, 12345);
    CStockInfo* late = Add("LATE");
    late->m_tLastUpdate = kNow;
    CStockInfo* first = Add("FIRST");
    first->m_tLastUpdate = kNow - 1000;
    CStockInfo* same = Add("SAME");
    same->m_tLastUpdate = kNow - 1000;
    Add("@CASH");
    EXPECT_EQ(m_doc.FindNextDueSymbol(seconds), first);
    // The result is relative to now and negative when overdue: kNow - 1000 + 900 is 100 seconds
    // ago. FIRST and SAME tie, and the one added earlier wins.
    EXPECT_EQ(seconds, -100);
    // A security with a request under way is passed over, which lets the other half of the tie
    // come up.
    first->m_bRequestInProgress = true;
    EXPECT_EQ(m_doc.FindNextDueSymbol(seconds), same);
}

TEST_F(SchedulerTest, ResettingUnknownMarksClearsCountsToo) {
    CStockInfo* s = Add("UNK");
    s->m_bUnknown = true;
    s->m_nFailedReads = 3;
    m_doc.ResetUnknownSymbols();
    EXPECT_FALSE(s->m_bUnknown);
    EXPECT_EQ(s->m_nFailedReads, 0);
}

TEST_F(SchedulerTest, EmptyingTheDocumentDropsRequestsAndQueue) {
    m_frame.m_settings.m_nMaxConnections = 2;
    for (const char* s : {"A", "B", "C"})
        m_doc.QueueSymbol(Add(s));
    // One tick leaves A active and B and C queued, so both kinds of work are there to be dropped.
    Tick();
    m_doc.DeleteContents();
    EXPECT_EQ(m_sched->GetActiveCount(), 0);
    EXPECT_TRUE(m_doc.GetUpdateQueue().empty());
    // The scheduler must stay usable after being emptied, with nothing of the old queue coming
    // back.
    m_doc.QueueSymbol(Add("D"));
    EXPECT_EQ(Queue(), "D");
}

}  // namespace

TEST_F(SchedulerTest, EveryRequestEndsAtItsOverallLimitEvenWithoutTheIdleSweep) {
    struct Case {
        int inactivityTimeout;
        int64_t limit;
    };
    for (const Case c : {Case{60, 600}, Case{5, 50}, Case{0, 600}}) {
        SCOPED_TRACE(c.inactivityTimeout);
        m_frame.m_settings.m_nInactivityTimeout = c.inactivityTimeout;
        // The overall limit is ten times the idle time-out, so 5 gives 50 seconds. A time-out of 0
        // does not mean unlimited but gives the same 600 as 60.
        EXPECT_EQ(m_sched->GetOverallLimit(), c.limit);
        CStockInfo* a = Add("A" + std::to_string(c.inactivityTimeout));
        m_doc.QueueSymbol(a);
        Step();
        ASSERT_EQ(m_sched->GetActiveCount(), 1);
        CFakeQuoteClient* client = m_factory.Last();
        // The loop below gives up at twice the limit, so a request that is never ended fails the
        // test and does not hang it.
        const int64_t start = m_frame.m_tTick;
        // Active every second, so the idle sweep never ends it; only the tick's own
        // steps run (with a time-out of 0 the idle sweep is not run at all).
        while (m_sched->GetActiveCount() > 0 && m_frame.m_tTick - start < 2 * c.limit) {
            client->GetRequest().m_tLastActivity = m_frame.m_tTick;
            Step();
        }
        // Starting the next request is the only scheduler step run here, so that call must also
        // end overdue requests, even with an empty queue.
        EXPECT_EQ(m_frame.m_tTick - start, c.limit);
        EXPECT_EQ(m_frame.m_statusTexts.back(), "Request timed out.");
        EXPECT_FALSE(a->m_bRequestInProgress);
    }
}
