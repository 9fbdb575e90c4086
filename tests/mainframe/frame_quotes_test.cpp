// The main window fetching quotes from the local quote service through its proxy
// setting: the tick queues and starts the requests, the answers fill the document, and
// every request names the program's version and platform.
#include <QElapsedTimer>
#include <QTest>
#include <QToolBar>

#include "document/ledgerwick_doc.h"
#include "document/stock_info.h"
#include "frame_fixture.h"
#include "quote_sim.h"

namespace {

// A simulated quote service runs inside the test, and the frame reaches it because the stored
// proxy points to its port. Requests need both the frame's tick and a running event loop, so the
// fetching test alternates the two until a price arrives. The simulator keeps the raw requests,
// which lets the test check the headers as sent. The tool bar test below uses the plain FrameTest
// and needs no service.
class QuotesTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        ASSERT_TRUE(m_sim.Start());
        quotesim::SimQuote q;
        q.symbol = "IBM";
        q.name = "International Business Machines";
        q.price = 131.25;
        q.change = 0.5;
        q.prevClose = 130.75;
        m_sim.SetQuote(q);
        m_store.WriteNumber(kSectionSettings, "profile_version", 3);
        m_store.WriteNumber(kSectionSettings, "proxy_enabled", 1);
        m_store.WriteText(kSectionSettings, "proxy_host", "127.0.0.1");
        // The port is known only once the simulator has started, so Start has to come first.
        m_store.WriteNumber(kSectionSettings, "proxy_port", m_sim.GetPort());
        m_store.WriteNumber(kSectionSettings, "autoupdate", 1);
        m_store.WriteNumber(kSectionSettings, "update_noweekends", 0);
    }
    void TearDown() override { m_sim.Stop(); }

    quotesim::CQuoteSim m_sim;
};

}  // namespace

TEST_F(QuotesTest, TheTickFetchesQuotesAndRequestsCarryTheVersionAndPlatform) {
    auto frame = MakeFrame();
    CLedgerwickDoc& doc = frame->GetDocument();
    doc.OnNewDocument();
    CStockInfo* ibm = doc.GetSymbol(doc.AddSymbol("IBM"));
    QElapsedTimer timer;
    timer.start();
    // A price of 0 means that no answer has come yet. Each pass ticks and then lets Qt handle
    // network events for 20 ms; after 10 seconds the loop gives up and the price check below fails
    // instead of the test hanging.
    while (ibm->m_dPrice == 0 && timer.elapsed() < 10000) {
        frame->OnTick();
        QTest::qWait(20);
    }
    EXPECT_DOUBLE_EQ(ibm->m_dPrice, 131.25);
    const auto requests = m_sim.GetRequests();
    ASSERT_FALSE(requests.empty());
    EXPECT_NE(requests[0].raw.find("User-Agent: Mozilla/2.0 (compatible; QVN/2.5b3; Linux)"),
              std::string::npos)
        << requests[0].raw;
    // One more tick brings the pane up to date. Only its beginning is compared, as the rest
    // varies.
    frame->OnTick();
    EXPECT_TRUE(frame->UpdatePaneText().startsWith("Next Update: IBM ("))
        << frame->UpdatePaneText().toStdString();
}

TEST_F(FrameTest, HiddenToolBarsStayHiddenAfterARestart) {
    m_store.WriteNumber(kSectionSettings, "profile_version", 3);
    {
        auto frame = MakeFrame();
        // A child widget is not visible until its window is shown, so both frames are shown before
        // the bars are hidden or checked.
        frame->show();
        frame->findChild<QToolBar*>("networkBar")->hide();
        // Writes the bar states to the store, the only thing the two frames share.
        frame->SaveSettings();
    }
    auto frame = MakeFrame();
    frame->show();
    EXPECT_FALSE(frame->findChild<QToolBar*>("networkBar")->isVisible());
    EXPECT_TRUE(frame->findChild<QToolBar*>("standardBar")->isVisible());
}
