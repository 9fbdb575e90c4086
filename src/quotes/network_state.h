// The program's view of the network: whether it is started, whether the dial-up
// connection the user chose is connected, and when to dial, give up and hang up.
// The main frame owns one and calls Tick and TickIdleHangUp from its one-second
// timer; nothing opens a socket before IsNetworkReady says yes. Nothing here waits
// for the dial-up service: while it is still finding out which connections exist,
// the network counts as not ready and a start waits for its answer. Plain C++: "now"
// is the frame's tick time, so tests drive it with a fake clock and a scripted
// dial-up service.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "document/frame.h"
#include "quotes/dial_up.h"

class CNetworkState {
public:
    // Asks for the dial-up user name and password (both pre-filled); false when the
    // user cancelled.
    using CredentialsPrompt = std::function<bool(std::string& user, std::string& password)>;

    // What DialConnection answers when the user cancelled the credentials prompt.
    static constexpr uint32_t kDialCancelled = 5;
    // Seconds a new dial waits after a hang-up, giving the port time to close.
    static constexpr int64_t kHangUpPause = 3;

    // `dialUp` may be null: dial-up is then unavailable.
    CNetworkState(IFrame& frame, IDialUp* dialUp);
    CNetworkState(const CNetworkState&) = delete;
    CNetworkState& operator=(const CNetworkState&) = delete;
    ~CNetworkState();

    // Cancels every quote request and empties the update queue (the document's).
    void SetDropRequests(std::function<void()> drop) { m_dropRequests = std::move(drop); }
    void SetCredentialsPrompt(CredentialsPrompt prompt) { m_prompt = std::move(prompt); }

    bool IsDialUpAvailable() const { return m_pDialUp && m_pDialUp->IsAvailable(); }
    // "ras_enabled", and a dial-up service to dial with: without one, dial-up is
    // off and the network counts as a plain LAN.
    bool RasEnabled() const;
    bool IsNetworkReady();
    bool IsStarted() const { return m_bStarted; }
    bool IsStartRequested() const { return m_bStartRequested; }
    void RequestStart() { m_bStartRequested = true; }

    // One caller to be told once when the network has started; an empty function
    // withdraws the registration.
    void SetNetworkNotify(std::function<void()> notify) { m_notify = std::move(notify); }

    void RestartNetwork();
    // True only when the network was already started.
    bool StartNetwork();
    bool StopNetwork();
    bool StartSockets();
    uint32_t DialConnection();
    uint32_t HangUpConnection();
    bool IsRasEntryActive();
    bool IsRasConnected();
    bool GetRasConnState(DialHandle handle, uint32_t& state);
    void OnRasDialEvent(uint32_t state, uint32_t error);

    // Timer steps. Tick runs before the scheduler's steps and answers whether they
    // run on this tick; TickIdleHangUp runs after them.
    bool Tick();
    void TickIdleHangUp();

    // Any network event of a request or dialog.
    void NoteActivity() { m_tLastActivity = Now(); }
    // The dial-up service has new answers (it fetches them in the background): a
    // start that waited for them goes on now.
    void OnDialUpChanged();

    DialHandle GetConnectionHandle() const { return m_hConnection; }
    bool IsDialledHere() const { return m_bDialledHere; }
    int64_t GetDialStart() const { return m_tDialStart; }
    int64_t GetLastActivity() const { return m_tLastActivity; }

private:
    int64_t Now() const { return m_frame.GetTickTime(); }
    // max("ras_close_timeout", 2) minutes have passed since `since` (0: long past).
    bool DialTimedOut(int64_t since) const;
    // What the dial-up service knows of the chosen entry's connection.
    enum class EFound { kNo, kYes, kPending };
    EFound FindEntryConnection(CDialConnection& found);
    EFound QueryConnected();
    void DropRequests();
    void ReportDialError(uint32_t error);
    void HangUpHandle();

    IFrame& m_frame;
    IDialUp* m_pDialUp;
    std::function<void()> m_dropRequests;
    CredentialsPrompt m_prompt;
    std::function<void()> m_notify;

    bool m_bStarted = false;
    bool m_bStartRequested = false;
    DialHandle m_hConnection = 0;
    bool m_bDialledHere = false;
    int64_t m_tDialStart = 0;
    int64_t m_tLastActivity = 0;
    int64_t m_tHangUp = 0;  // when the last hang-up succeeded; 0: none
    bool m_bMessageBoxOpen = false;
    int m_nChangeListener = 0;
};
