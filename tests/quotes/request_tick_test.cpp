// The timer's request steps with the scheduler and a scripted dial-up service: a
// queued security makes the tick dial, the request starts once connected, an idle
// connection is hung up and empties the queue, a slow dial is abandoned.
#include "quotes/request_tick.h"

#include <gtest/gtest.h>

#include "document/ledgerwick_doc.h"
#include "fakes/fake_dial_up.h"
#include "fakes/fake_frame.h"
#include "fakes/fake_quote_client.h"
#include "quotes/network_state.h"
#include "quotes/request_scheduler.h"
#include "quotes/server_list.h"

namespace {

class RequestTickTest : public ::testing::Test {
protected:
    RequestTickTest() : m_net(m_frame, &m_dial), m_factory(m_frame), m_doc(m_frame) {
        m_frame.m_tTick = 1'700'000'000;
        CSettings& s = m_frame.m_settings;
        s.m_nQuoteServer = 0;
        s.m_nRasEnabled = 1;
        s.m_strRasConnection = "Provider";
        s.m_strRasUserName = "jo";
        s.m_strRasPassword = "pw";
        s.m_nRasClose = 1;
        s.m_nRasCloseTimeout = 5;
        s.m_nInactivityTimeout = 60;
        CServerInfo record;
        record.SetDefaults();
        record.m_nId = 0;
        record.m_strUrl = "quotes.example";
        m_servers.AddServer(record);
        auto scheduler = std::make_unique<CRequestScheduler>(m_doc, m_servers, &m_net, m_factory);
        m_sched = scheduler.get();
        m_doc.SetScheduler(std::move(scheduler));
        m_net.SetDropRequests([this] { m_doc.StopAllRequests(); });
        m_stock = m_doc.GetSymbol(m_doc.AddSymbol("IBM"));
    }
    void Tick(int64_t seconds = 1, bool queueDue = true) {
        m_frame.m_tTick += seconds;
        RunRequestTick(m_doc, m_net, queueDue);
    }

    CFakeFrame m_frame;
    CFakeDialUp m_dial;
    CServerList m_servers;
    CNetworkState m_net;
    CFakeQuoteClientFactory m_factory;
    CLedgerwickDoc m_doc;
    CRequestScheduler* m_sched = nullptr;
    CStockInfo* m_stock = nullptr;
};

TEST_F(RequestTickTest, DialsBeforeTheWaitingRequestAndStartsItWhenConnected) {
    Tick();  // due: queued, and the network is asked to start
    EXPECT_EQ(m_doc.GetUpdateQueue().size(), 1u);
    EXPECT_TRUE(m_net.IsStartRequested());
    Tick();  // dials; no request steps on this tick
    ASSERT_EQ(m_dial.m_dials.size(), 1u);
    EXPECT_TRUE(m_factory.m_clients.empty());
    Tick();  // still dialling: the request waits
    EXPECT_TRUE(m_factory.m_clients.empty());
    m_dial.Progress(kDialStateConnected);
    EXPECT_TRUE(m_net.IsNetworkReady());
    Tick();
    ASSERT_EQ(m_factory.m_clients.size(), 1u);
    EXPECT_TRUE(m_stock->m_bRequestInProgress);
}

TEST_F(RequestTickTest, IdleConnectionIsHungUpAndTheQueueEmptied) {
    Tick();
    Tick();
    m_dial.Progress(kDialStateConnected);
    Tick();
    ASSERT_EQ(m_factory.m_clients.size(), 1u);
    m_factory.Last()->Fail();
    m_doc.QueueSymbol(m_doc.GetSymbol(m_doc.AddSymbol("KO")));
    m_frame.m_tTick += 300;  // five minutes without network activity
    m_net.TickIdleHangUp();
    EXPECT_EQ(m_frame.m_statusTexts.back(), "Inactivity timeout; closing dial-up connection.");
    EXPECT_FALSE(m_net.IsStarted());
    EXPECT_EQ(m_dial.m_hangUps.size(), 1u);
    EXPECT_TRUE(m_doc.GetUpdateQueue().empty());
    EXPECT_EQ(m_sched->GetActiveCount(), 0);
}

TEST_F(RequestTickTest, IdleRequestIsDroppedByTheTick) {
    m_frame.m_settings.m_nRasEnabled = 0;
    Tick();  // queued, start requested
    Tick();  // network started
    Tick();  // request started
    ASSERT_EQ(m_sched->GetActiveCount(), 1);
    Tick(59, false);
    EXPECT_EQ(m_sched->GetActiveCount(), 1);
    Tick(1, false);
    EXPECT_EQ(m_sched->GetActiveCount(), 0);
    EXPECT_EQ(m_frame.m_statusTexts.back(), "Request timed out.");
}

TEST_F(RequestTickTest, SlowDialIsAbandonedAndDialledAgain) {
    Tick();
    Tick();
    ASSERT_EQ(m_dial.m_dials.size(), 1u);
    Tick(299);
    EXPECT_TRUE(m_dial.m_hangUps.empty());
    Tick(1);  // five minutes (the larger of 5 and 2) since the dial began
    EXPECT_EQ(m_dial.m_hangUps.size(), 1u);
    Tick(3);
    EXPECT_EQ(m_dial.m_dials.size(), 2u);
}

}  // namespace
