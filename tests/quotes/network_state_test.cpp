// The network state under a fake clock with a scripted dial-up service: starting
// with and without dial-up, the dial time-out, the idle hang-up, credentials,
// failed dials and the status texts of dial progress.
#include "quotes/network_state.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fakes/fake_dial_up.h"
#include "fakes/fake_frame.h"

namespace {

// In seconds. It must not be 0, because GetDialStart() returns 0 when no dial is under way and the
// tests compare against both.
constexpr int64_t kStart = 1'000'000'000;

class NetworkStateTest : public ::testing::Test {
protected:
    // The state under test gets its clock, settings and status line from the fake frame and its
    // connections from the fake dial-up service, so nothing here waits for real time.
    NetworkStateTest() : m_net(m_frame, &m_dial) {
        m_frame.m_tTick = kStart;
        CSettings& s = m_frame.m_settings;
        s.m_nRasEnabled = 1;
        s.m_strRasConnection = "Provider";
        s.m_strRasUserName = "jo";
        s.m_strRasPassword = "secret";
        m_net.SetDropRequests([this] { ++m_nDrops; });
    }

    // One timer tick at the current time; true when the request steps would run.
    bool Tick() { return m_net.Tick(); }
    // Moves the clock alone; nothing reacts until a tick or an idle check is run.
    void Advance(int64_t seconds) { m_frame.m_tTick += seconds; }
    // Searches the whole history, since later progress may already have added other texts.
    bool SawStatus(const std::string& text) const {
        const auto& t = m_frame.m_statusTexts;
        return std::find(t.begin(), t.end(), text) != t.end();
    }
    // Requests a start and runs the tick that dials.
    void StartDial() {
        // RequestStart() just notes the wish; the dial is placed by the following tick, which
        // returns false because the request steps must not run in it. The ASSERT below leaves this
        // helper but not the test that called it.
        m_net.RequestStart();
        EXPECT_FALSE(Tick());
        ASSERT_EQ(m_dial.m_dials.size(), 1u);
    }

    // The frame and the dial service are declared before m_net, which is constructed with them and
    // must be destroyed first.
    CFakeFrame m_frame;
    CFakeDialUp m_dial;
    CNetworkState m_net;
    int m_nDrops = 0;
};

TEST_F(NetworkStateTest, WithoutDialUpTheNetworkStartsAtOnceAndTellsTheWaiterOnce) {
    m_frame.m_settings.m_nRasEnabled = 0;
    int told = 0;
    // The waiter is told once and then forgotten, so it has to register again to hear of a later
    // start.
    m_net.SetNetworkNotify([&] { ++told; });
    EXPECT_FALSE(m_net.IsNetworkReady());
    m_net.RequestStart();
    EXPECT_FALSE(Tick());  // the start tick skips the request steps
    EXPECT_TRUE(m_net.IsNetworkReady());
    EXPECT_TRUE(Tick());
    EXPECT_EQ(told, 1);
    m_net.RestartNetwork();
    Tick();
    EXPECT_TRUE(m_net.IsStarted());
    EXPECT_EQ(told, 1);  // a second start tells nobody
    EXPECT_TRUE(m_dial.m_dials.empty());
}

TEST_F(NetworkStateTest, StoredDialUpSettingWithoutAServiceCountsAsLan) {
    // Changed after m_net was built, so availability has to be looked up at the start and not
    // remembered from construction. The second object covers the other case, no service at all.
    m_dial.m_bAvailable = false;
    CNetworkState lan(m_frame, nullptr);
    for (CNetworkState* n : {&m_net, &lan}) {
        n->RequestStart();
        n->Tick();
        EXPECT_TRUE(n->IsNetworkReady());
    }
    EXPECT_TRUE(m_dial.m_dials.empty());
}

TEST_F(NetworkStateTest, DialsBeforeAWaitingRequestAndStartsWhenConnected) {
    StartDial();
    EXPECT_EQ(m_dial.m_dials[0].entry, "Provider");
    EXPECT_EQ(m_dial.m_dials[0].user, "jo");
    EXPECT_EQ(m_dial.m_dials[0].password, "secret");
    EXPECT_TRUE(m_net.IsDialledHere());
    EXPECT_EQ(m_net.GetDialStart(), kStart);
    EXPECT_FALSE(m_net.IsNetworkReady());
    // Unlike the tick that dials, ticks during the wait return true, even though the network is
    // not ready.
    EXPECT_TRUE(Tick());  // waiting for the dial; the scheduler may run

    int told = 0;
    m_net.SetNetworkNotify([&] { ++told; });
    Advance(20);
    m_dial.Progress(kDialStateConnectDevice);
    m_dial.Progress(kDialStateAuthenticate);
    // The connected event itself finishes the start: the waiter is told and the network is ready
    // without another tick.
    m_dial.Progress(kDialStateConnected);
    EXPECT_TRUE(SawStatus("Connecting to device"));
    EXPECT_TRUE(SawStatus("Starting authentication"));
    EXPECT_EQ(m_frame.m_statusTexts.back(), "Connected");
    EXPECT_TRUE(m_net.IsNetworkReady());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(m_net.GetDialStart(), 0);
    // The idle time counts from the moment of connecting, not from the start of the dial 20
    // seconds earlier.
    EXPECT_EQ(m_net.GetLastActivity(), kStart + 20);
}

TEST_F(NetworkStateTest, ConnectionThatIsAlreadyUpIsUsedWithoutDialling) {
    // Listed first so that the search has to compare entry names; taking the first connection that
    // is up would pick the wrong one.
    m_dial.AddForeignConnection("Other", kDialStateConnected);
    m_dial.AddForeignConnection("Provider", kDialStateConnected);
    m_net.RequestStart();
    Tick();
    EXPECT_TRUE(m_net.IsNetworkReady());
    EXPECT_TRUE(m_dial.m_dials.empty());
    EXPECT_FALSE(m_net.IsDialledHere());
    m_frame.m_settings.m_nRasClose = 1;
    // An hour is far beyond the idle time-out, so what keeps the line up is that it was not
    // dialled here.
    Advance(3600);
    m_net.TickIdleHangUp();  // not ours to hang up
    EXPECT_TRUE(m_net.IsStarted());
    EXPECT_TRUE(m_dial.m_hangUps.empty());
}

// The dial is abandoned after max("ras_close_timeout", 2) whole minutes.
TEST_F(NetworkStateTest, AbandonsASlowDialAfterTheLargerOfTheTimeoutAndTwoMinutes) {
    struct Case {
        int timeout;
        int64_t limit;
    };
    // A time-out of 0, 1 or 2 minutes gives 120 seconds, and 5 gives 300.
    for (const Case c : {Case{0, 120}, Case{1, 120}, Case{2, 120}, Case{5, 300}}) {
        SCOPED_TRACE(c.timeout);
        CFakeFrame frame;
        CFakeDialUp dial;
        frame.m_tTick = kStart;
        frame.m_settings = m_frame.m_settings;
        frame.m_settings.m_nRasCloseTimeout = c.timeout;
        CNetworkState net(frame, &dial);
        net.RequestStart();
        net.Tick();
        ASSERT_EQ(dial.m_dials.size(), 1u);
        // One second short of the limit the dial is left alone; exactly at the limit it is hung
        // up, and a new start is requested in the same tick.
        frame.m_tTick = kStart + c.limit - 1;
        EXPECT_TRUE(net.Tick());
        EXPECT_TRUE(dial.m_hangUps.empty());
        frame.m_tTick = kStart + c.limit;
        EXPECT_FALSE(net.Tick());
        EXPECT_EQ(dial.m_hangUps.size(), 1u);
        EXPECT_FALSE(net.IsDialledHere());
        EXPECT_TRUE(net.IsStartRequested());
        // The new dial waits three seconds after the hang-up, without blocking.
        for (int i = 1; i < 3; ++i) {
            ++frame.m_tTick;
            net.Tick();
            EXPECT_EQ(dial.m_dials.size(), 1u);
            EXPECT_TRUE(net.IsStartRequested());
        }
        ++frame.m_tTick;
        net.Tick();
        EXPECT_EQ(dial.m_dials.size(), 2u);
    }
}

TEST_F(NetworkStateTest, RestartWhileOwnDialConnectsHangsItUp) {
    StartDial();
    // Read before the restart, which sets the stored handle back to 0.
    const DialHandle h = m_net.GetConnectionHandle();
    ASSERT_NE(h, 0u);
    m_net.RestartNetwork();
    ASSERT_EQ(m_dial.m_hangUps.size(), 1u);
    EXPECT_EQ(m_dial.m_hangUps[0], h);
    EXPECT_EQ(m_net.GetConnectionHandle(), 0u);
    EXPECT_EQ(m_net.GetDialStart(), 0);
}

TEST_F(NetworkStateTest, HangsUpAnIdleConnectionAfterTheTimeout) {
    m_frame.m_settings.m_nRasClose = 1;
    // Five minutes are 300 seconds. The connection survives 299, the activity starts the count
    // again, it survives another 299, and one more second closes it, 599 seconds after connecting.
    m_frame.m_settings.m_nRasCloseTimeout = 5;
    StartDial();
    m_dial.Progress(kDialStateConnected);
    Advance(299);
    m_net.TickIdleHangUp();
    EXPECT_TRUE(m_net.IsStarted());
    m_net.NoteActivity();  // a request touched the network
    Advance(299);
    m_net.TickIdleHangUp();
    EXPECT_TRUE(m_net.IsStarted());
    Advance(1);
    m_net.TickIdleHangUp();
    EXPECT_EQ(m_frame.m_statusTexts.back(), "Inactivity timeout; closing dial-up connection.");
    // Requests are dropped along with the line, since they could not finish without it.
    EXPECT_EQ(m_nDrops, 1);
    EXPECT_FALSE(m_net.IsStarted());
    EXPECT_EQ(m_dial.m_hangUps.size(), 1u);
}

TEST_F(NetworkStateTest, KeepsTheConnectionWhenHangUpIsOff) {
    m_frame.m_settings.m_nRasClose = 0;
    StartDial();
    m_dial.Progress(kDialStateConnected);
    // A whole day without activity, so no time-out length could explain the result; the setting
    // alone decides.
    Advance(86400);
    m_net.TickIdleHangUp();
    EXPECT_TRUE(m_net.IsStarted());
}

TEST_F(NetworkStateTest, AsksForMissingCredentialsAtEveryDial) {
    m_frame.m_settings.m_strRasPassword.clear();
    int asked = 0;
    bool stoppedWhileAsked = false;
    m_net.SetCredentialsPrompt([&](std::string& user, std::string& password) {
        ++asked;
        // Records the flag from inside the prompt, because updates are stopped just while the user
        // is being asked and are running again when the test can look.
        stoppedWhileAsked = m_frame.m_bUpdatesStopped;
        EXPECT_EQ(user, "jo");
        EXPECT_EQ(password, "");
        password = "typed";
        return true;
    });
    StartDial();
    EXPECT_EQ(m_dial.m_dials[0].password, "typed");
    EXPECT_TRUE(stoppedWhileAsked);
    EXPECT_FALSE(m_frame.m_bUpdatesStopped);
    EXPECT_TRUE(m_frame.m_settings.m_strRasPassword.empty());  // used for this dial only
    m_net.RestartNetwork();
    // The restart hung up our own dial, so three seconds must pass before a new one. The typed
    // password was not stored, so that dial asks again with an empty password.
    Advance(3);
    Tick();
    EXPECT_EQ(asked, 2);
}

TEST_F(NetworkStateTest, CancelledCredentialsDropTheRequestsAndLeaveUpdatesStopped) {
    // One missing part is enough to bring up the prompt; the password is still set here.
    m_frame.m_settings.m_strRasUserName.clear();
    m_net.SetCredentialsPrompt([](std::string&, std::string&) { return false; });
    m_net.RequestStart();
    Tick();
    EXPECT_TRUE(m_dial.m_dials.empty());
    EXPECT_EQ(m_nDrops, 1);
    // Updates stay stopped after a cancel, otherwise the next update would bring the prompt
    // straight back.
    EXPECT_TRUE(m_frame.m_bUpdatesStopped);
    EXPECT_EQ(m_net.GetDialStart(), 0);
}

TEST_F(NetworkStateTest, DialThatFailsAtOnceIsReportedHungUpAndBacksOff) {
    m_frame.m_settings.m_nRasCloseTimeout = 2;
    m_dial.m_dialResults = {kDialErrorAuthentication};
    // The failed dial still hands back a handle, and that has to be hung up like a real
    // connection.
    m_dial.m_bHandleOnFailure = true;
    m_dial.m_errorTexts[kDialErrorAuthentication] = "Access was denied.";
    StartDial();
    EXPECT_EQ(m_frame.m_statusTexts.back(), "Access was denied.");
    EXPECT_EQ(m_dial.m_hangUps.size(), 1u);  // the handle that came back
    EXPECT_EQ(m_net.GetConnectionHandle(), 0u);
    EXPECT_FALSE(m_net.IsDialledHere());
    EXPECT_EQ(m_nDrops, 1);
    // No new dial until the dial time-out has run out.
    for (int i = 0; i < 119; ++i) {
        Advance(1);
        m_net.RestartNetwork();
        Tick();
    }
    EXPECT_EQ(m_dial.m_dials.size(), 1u);
    // Second 120 is the end of the two-minute time-out. That tick merely requests the start; the
    // dial follows in the next one, at 121.
    Advance(1);
    Tick();  // the back-off ends and a new start is requested
    Advance(1);
    Tick();
    EXPECT_EQ(m_dial.m_dials.size(), 2u);
}

TEST_F(NetworkStateTest, DialErrorEventsDropEverythingAndPortErrorsBackOff) {
    struct Case {
        uint32_t error;
        bool backOff;
    };
    // Both errors drop the requests, show the error text and hang up. They differ in what follows:
    // a port or device error blocks new dials for a while, an authentication error does not.
    for (const Case c :
         {Case{kDialErrorAuthentication, false}, Case{kDialErrorPortOrDevice, true}}) {
        SCOPED_TRACE(c.error);
        CFakeFrame frame;
        CFakeDialUp dial;
        frame.m_tTick = kStart;
        frame.m_settings = m_frame.m_settings;
        dial.m_errorTexts[c.error] = "error text";
        CNetworkState net(frame, &dial);
        int drops = 0;
        net.SetDropRequests([&] { ++drops; });
        net.RequestStart();
        net.Tick();
        frame.m_tTick += 10;
        dial.Progress(kDialStateAuthenticate, c.error);
        EXPECT_EQ(drops, 1);
        EXPECT_EQ(frame.m_statusTexts.back(), "error text");
        EXPECT_EQ(dial.m_hangUps.size(), 1u);
        // The dial start time also marks the beginning of the back-off, so it is set to the time
        // of the error, and 0 means that no back-off runs.
        EXPECT_EQ(net.GetDialStart(), c.backOff ? kStart + 10 : 0);
        // Ten seconds are past the three-second wait after a hang-up, so a dial that is still
        // missing is held back by the back-off.
        frame.m_tTick += 10;
        net.RequestStart();
        net.Tick();
        EXPECT_EQ(dial.m_dials.size(), c.backOff ? 1u : 2u);
    }
}

TEST_F(NetworkStateTest, DisconnectionStopsTheNetwork) {
    StartDial();
    m_dial.Progress(kDialStateConnected);
    ASSERT_TRUE(m_net.IsNetworkReady());
    m_dial.Progress(kDialStateDisconnected);
    EXPECT_EQ(m_frame.m_statusTexts.back(), "Disconnected");
    EXPECT_FALSE(m_net.IsStarted());
    // A line lost from outside drops the requests just like a hang-up of our own.
    EXPECT_EQ(m_nDrops, 1);
}

// A message box keeps the message loop (and the ticks) running: a query from
// inside it must not open a second box.
class ReenteringFrame : public CFakeFrame {
public:
    // Queries the network before the base class records the question, so a box opened from inside
    // would show up as a second entry in m_questions.
    int MessageBox(const std::string& text, int style) override {
        if (m_pNet && m_questions.size() < 5)
            m_pNet->IsNetworkReady();
        return CFakeFrame::MessageBox(text, style);
    }
    // Set after construction, because the network state needs the frame first. While it is null,
    // the class behaves like the plain fake.
    CNetworkState* m_pNet = nullptr;
};

TEST(NetworkStateQueries, EnumerationErrorShowsOneMessageBoxAtATime) {
    ReenteringFrame frame;
    CFakeDialUp dial;
    frame.m_settings.m_nRasEnabled = 1;
    frame.m_settings.m_strRasConnection = "Provider";
    CNetworkState net(frame, &dial);
    frame.m_pNet = &net;
    // Marks the network as started without a tick, so the queries below go on to look at the
    // connections.
    net.StartSockets();
    dial.m_nEnumError = 610;
    EXPECT_FALSE(net.IsNetworkReady());
    ASSERT_EQ(frame.m_questions.size(), 1u);
    EXPECT_EQ(frame.m_questions[0], "Undefined RasEnumConnections Error.");
    EXPECT_EQ(frame.m_styles[0], kMbOk | kMbIconError);
    // The outer query and the one from inside the box each enumerate; it is the second box that is
    // held back, not the second look.
    EXPECT_EQ(dial.m_nEnumCalls, 2);
    dial.m_errorTexts[610] = "The buffer is invalid.";
    // The new text shows that a box can open again once the first is closed. An error for which
    // the service has a text uses that text instead of the fixed one.
    net.IsNetworkReady();
    EXPECT_EQ(frame.m_questions.back(), "The buffer is invalid.");
}

TEST(DialStateTexts, MapStatesToTheirTexts) {
    EXPECT_STREQ(DialStateText(0), "Opening communications port");
    EXPECT_STREQ(DialStateText(13), "Reauthenticatation started");
    EXPECT_STREQ(DialStateText(19), "Starting authentication");
    EXPECT_EQ(DialStateStringId(19), 825);
    EXPECT_STREQ(DialStateText(0x1003), "Password expired");
    EXPECT_STREQ(DialStateText(0x2000), "Connected");
    // 18 lies between known states, as 19 has a text of its own, so a plain range check would not
    // do. Unknown values share one text and the id 824.
    EXPECT_STREQ(DialStateText(18), "Undefined error");
    EXPECT_EQ(DialStateStringId(18), 824);
    EXPECT_STREQ(DialStateText(0x2002), "Undefined error");
}

}  // namespace

TEST_F(NetworkStateTest, AStartWaitsForTheConnectionListWithoutDiallingAndGoesOnWhenItArrives) {
    struct Case {
        const char* what;
        bool connected;  // the entry is up when the list arrives
    };
    for (const Case c : {Case{"already connected", true}, Case{"not connected", false}}) {
        SCOPED_TRACE(c.what);
        CFakeFrame frame;
        frame.m_tTick = kStart;
        frame.m_settings = m_frame.m_settings;
        CFakeDialUp dial;
        CNetworkState net(frame, &dial);
        // Holds back the connection list until Arrive(), so the state must tell "not known yet"
        // apart from "no connections".
        dial.m_bPending = true;
        if (c.connected)
            dial.AddForeignConnection("Provider", kDialStateConnected);
        net.RequestStart();
        // Ticks twice, because a request that was used up by the first tick would be lost while
        // the list is still pending.
        EXPECT_FALSE(net.Tick());
        EXPECT_FALSE(net.Tick());
        // Nothing known yet: no dial, no message box, not ready, still asking.
        EXPECT_TRUE(dial.m_dials.empty());
        EXPECT_TRUE(frame.m_questions.empty());
        EXPECT_FALSE(net.IsNetworkReady());
        EXPECT_TRUE(net.IsStartRequested());
        dial.Arrive();
        // The answer goes on at once, not at a later tick.
        EXPECT_EQ(net.IsStarted(), c.connected);
        // An entry that turns out to be up is used as it is; otherwise the dial goes out from
        // within Arrive(), with no tick between.
        EXPECT_EQ(dial.m_dials.size(), c.connected ? 0u : 1u);
        EXPECT_FALSE(net.IsStartRequested());
    }
}
