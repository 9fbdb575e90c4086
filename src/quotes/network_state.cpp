// Starting and stopping the network, dialling, the dial time-out and the idle
// hang-up. Where the original design slept three seconds after a hang-up, the next
// dial here waits for three seconds of tick time instead, so the window never
// blocks.
#include "quotes/network_state.h"

#include <algorithm>
#include <vector>

#include "document/string_table.h"

namespace {

// Floor for the dial time-out: a setting of 0 or 1 still leaves a dial two minutes.
constexpr int64_t kMinDialTimeoutMinutes = 2;
constexpr const char* kEnumErrorText = "Undefined RasEnumConnections Error.";

}  // namespace

// Both callbacks capture `this`, so the destructor has to take them back before the object goes
// away.
CNetworkState::CNetworkState(IFrame& frame, IDialUp* dialUp) : m_frame(frame), m_pDialUp(dialUp) {
    if (m_pDialUp) {
        m_pDialUp->SetEventSink(
            [this](uint32_t state, uint32_t error) { OnRasDialEvent(state, error); });
        m_nChangeListener = m_pDialUp->AddChangeListener([this] { OnDialUpChanged(); });
    }
}

CNetworkState::~CNetworkState() {
    if (m_pDialUp) {
        m_pDialUp->SetEventSink(nullptr);
        m_pDialUp->RemoveChangeListener(m_nChangeListener);
    }
}

// The request is cleared before StartNetwork because StartNetwork sets it again when the answer is
// still pending or the hang-up pause is running.
void CNetworkState::OnDialUpChanged() {
    if (!m_bStarted && m_bStartRequested) {
        m_bStartRequested = false;
        StartNetwork();
    }
}

bool CNetworkState::DialTimedOut(int64_t since) const {
    const int64_t limit =
        std::max<int64_t>(m_frame.GetSettings().m_nRasCloseTimeout, kMinDialTimeoutMinutes);
    if (since == 0)
        return true;
    // Whole minutes count: with a limit of 2, 119 seconds give 1 and the dial goes on, 120 seconds
    // give 2 and it has timed out.
    return (Now() - since) / 60 >= limit;
}

bool CNetworkState::RasEnabled() const {
    return m_frame.GetSettings().m_nRasEnabled && IsDialUpAvailable();
}

void CNetworkState::DropRequests() {
    if (m_dropRequests)
        m_dropRequests();
}

// With dial-up enabled the service is asked on each call, so a dropped line counts as not ready
// even while m_bStarted is still true. A pending answer also counts as not ready.
bool CNetworkState::IsNetworkReady() {
    if (!m_bStarted)
        return false;
    return !RasEnabled() || IsRasConnected();
}

// Stops now but only asks for the start: the dialling itself is left to a later Tick or
// OnDialUpChanged.
void CNetworkState::RestartNetwork() {
    StopNetwork();
    m_bStartRequested = true;
}

// Works through the cases in order: already started, no dial-up, answer pending, connected, dial
// under way, and only then a new dial. A call that opens the network itself still answers false,
// so callers should ask IsNetworkReady instead.
bool CNetworkState::StartNetwork() {
    if (m_bStarted)
        return true;
    if (!RasEnabled()) {
        StartSockets();
        return false;
    }
    const EFound connected = QueryConnected();
    if (connected == EFound::kPending) {
        // Asked again when the answer arrives (or at the next tick).
        m_bStartRequested = true;
        return false;
    }
    if (connected == EFound::kYes) {
        StartSockets();
        return false;
    }
    // The entry is listed or a dial was noted, but it is not connected. Without a noted start (0)
    // it counts as timed out at once, so a restart is requested; otherwise the dial keeps its
    // time.
    if (m_tDialStart != 0 || IsRasEntryActive()) {
        if (DialTimedOut(m_tDialStart)) {
            m_tDialStart = 0;
            RestartNetwork();
        }
        return false;
    }
    if (m_bDialledHere)
        HangUpConnection();
    // A hang-up just above has set m_tHangUp to now, so the pause applies to it too. After a
    // hang-up at 100 the next dial may go out at 103.
    if (m_tHangUp != 0 && Now() - m_tHangUp < kHangUpPause) {
        m_bStartRequested = true;  // try again on a later tick
        return false;
    }
    const uint32_t result = DialConnection();
    if (result == 0) {
        m_bDialledHere = true;
        m_tDialStart = Now();
    } else if (result != kDialCancelled) {
        // A dial that fails at once is reported like a failed dial event, and the
        // dial time-out runs before the next attempt.
        HangUpHandle();
        DropRequests();
        ReportDialError(result);
        m_tDialStart = Now();
    }
    return false;
}

bool CNetworkState::StopNetwork() {
    m_bStarted = false;
    if (m_bDialledHere)
        HangUpConnection();
    return false;
}

// The callback is moved out and the member emptied before the call, so it runs once and may
// register a new one from inside.
bool CNetworkState::StartSockets() {
    if (m_bStarted)
        return true;
    m_bStarted = true;
    if (m_notify) {
        auto notify = std::move(m_notify);
        m_notify = nullptr;
        notify();
    }
    return true;
}

uint32_t CNetworkState::DialConnection() {
    if (!IsDialUpAvailable())
        return kDialErrorUnavailable;
    const CSettings& s = m_frame.GetSettings();
    // Copies, because the prompt edits both strings and the settings must keep their own values.
    std::string user = s.m_strRasUserName;
    std::string password = s.m_strRasPassword;
    if (m_bDialledHere)
        HangUpConnection();
    if (user.empty() || password.empty()) {
        // Updates are stopped while the prompt is open. They get their former state back after an
        // accepted prompt; a cancel, or no prompt being set, leaves them stopped.
        const bool wasStopped = m_frame.AreUpdatesStopped();
        m_frame.SetUpdatesStopped(true);
        const bool ok = m_prompt && m_prompt(user, password);
        if (!ok) {
            DropRequests();
            return kDialCancelled;
        }
        m_frame.SetUpdatesStopped(wasStopped);
    }
    DialHandle handle = 0;
    const uint32_t result = m_pDialUp->Dial(s.m_strRasConnection, user, password, handle);
    // The handle is kept even when Dial fails, so that StartNetwork can release it through
    // HangUpHandle.
    m_hConnection = handle;
    return result;
}

// Unlike HangUpConnection, this leaves m_tDialStart and m_bDialledHere alone.
void CNetworkState::HangUpHandle() {
    if (m_hConnection == 0)
        return;
    if (m_pDialUp && m_pDialUp->HangUp(m_hConnection) == 0)
        m_tHangUp = Now();
    m_hConnection = 0;
}

uint32_t CNetworkState::HangUpConnection() {
    uint32_t result = 0;
    if (m_hConnection != 0) {
        result = m_pDialUp ? m_pDialUp->HangUp(m_hConnection) : 0;
        // Only a successful hang-up starts the pause before the next dial. The handle is forgotten
        // either way, so it is not hung up twice.
        if (result == 0)
            m_tHangUp = Now();
        m_hConnection = 0;
        m_bDialledHere = false;
    }
    m_tDialStart = 0;
    return result;
}

// `found` is filled only for kYes. An enumeration error is shown to the user and then counts as
// kNo, as does an unavailable service.
CNetworkState::EFound CNetworkState::FindEntryConnection(CDialConnection& found) {
    if (!IsDialUpAvailable())
        return EFound::kNo;
    std::vector<CDialConnection> connections;
    const uint32_t error = m_pDialUp->EnumConnections(connections);
    if (error == kDialErrorPending)
        return EFound::kPending;
    if (error != 0) {
        // A modal box keeps the message loop running, so a later tick may query
        // again while it is open: one box at a time.
        if (!m_bMessageBoxOpen) {
            std::string text;
            if (!m_pDialUp->GetErrorString(error, text))
                text = kEnumErrorText;
            m_bMessageBoxOpen = true;
            m_frame.MessageBox(text, kMbOk | kMbIconError);
            m_bMessageBoxOpen = false;
        }
        return EFound::kNo;
    }
    const std::string& entry = m_frame.GetSettings().m_strRasConnection;
    for (const auto& c : connections) {
        if (c.m_strEntry == entry) {
            found = c;
            return EFound::kYes;
        }
    }
    return EFound::kNo;
}

bool CNetworkState::IsRasEntryActive() {
    CDialConnection c;
    return FindEntryConnection(c) == EFound::kYes;
}

// An entry that is listed but still dialling gives kNo here, while IsRasEntryActive gives true.
// StartNetwork tells a running dial from no dial by that difference.
CNetworkState::EFound CNetworkState::QueryConnected() {
    CDialConnection c;
    const EFound found = FindEntryConnection(c);
    if (found != EFound::kYes)
        return found;
    uint32_t state = 0;
    return GetRasConnState(c.m_handle, state) && state == kDialStateConnected ? EFound::kYes
                                                                              : EFound::kNo;
}

bool CNetworkState::IsRasConnected() {
    return QueryConnected() == EFound::kYes;
}

bool CNetworkState::GetRasConnState(DialHandle handle, uint32_t& state) {
    if (handle == 0 || !m_pDialUp)
        return false;
    return m_pDialUp->GetConnectStatus(handle, state) == 0;
}

void CNetworkState::ReportDialError(uint32_t error) {
    std::string text;
    if (m_pDialUp && m_pDialUp->GetErrorString(error, text))
        m_frame.SetStatusText(text);
}

void CNetworkState::OnRasDialEvent(uint32_t state, uint32_t error) {
    m_frame.SetStatusText(DialStateText(state));
    if (state == kDialStateConnected && error == 0) {
        m_tLastActivity = Now();
        // Runs before m_tDialStart is cleared: with 0 there, an entry not yet reported as
        // connected would count as timed out and the new connection would be hung up.
        StartNetwork();
        m_tDialStart = 0;
    }
    if (state == kDialStateDisconnected || error != 0) {
        DropRequests();
        StopNetwork();
        if (error != 0) {
            ReportDialError(error);
            // Set after StopNetwork, whose hang-up clears it. A non-zero start lets Tick request
            // another attempt once the time-out has passed.
            if (error == kDialErrorPortOrDevice)
                m_tDialStart = Now();
        }
    }
}

// False means this tick was spent on starting or restarting the network. The request is cleared
// first because StartNetwork may set it again for a later tick.
bool CNetworkState::Tick() {
    if (!m_bStarted && m_bStartRequested) {
        m_bStartRequested = false;
        StartNetwork();
        return false;
    }
    if (m_tDialStart != 0 && DialTimedOut(m_tDialStart)) {
        m_tDialStart = 0;
        RestartNetwork();
        return false;
    }
    return true;
}

void CNetworkState::TickIdleHangUp() {
    const CSettings& s = m_frame.GetSettings();
    // A zero handle means the connection was not dialled from here, and such a connection is left
    // alone.
    if (!m_bStarted || !RasEnabled() || m_hConnection == 0 || !s.m_nRasClose)
        return;
    // The setting is used without the two-minute floor of DialTimedOut. With 5, an idle time of
    // 299 seconds keeps the line and 300 seconds hang up.
    if ((Now() - m_tLastActivity) / 60 < s.m_nRasCloseTimeout)
        return;
    m_frame.SetStatusText(LoadStringId(IDS_IDLE_HANG_UP));
    DropRequests();
    // StopNetwork makes no start request, so the idle hang-up does not itself cause a redial.
    StopNetwork();
}
