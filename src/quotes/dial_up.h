// The dial-up interface: what the network state needs of the system's dial-up
// service (dial, hang up, list entries and connections, connection status, error
// texts, asynchronous dial events). The NetworkManager back end
// (quotes/net/nm_dial_up.h) implements it with the nmcli program; tests use a
// scripted fake. Without a back end, dial-up is unavailable.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// A connection handle; 0 is "none".
using DialHandle = uint64_t;

// Connection states reported by dial events and status queries, numbered as the
// dial-up service of the original design numbered them (they index the state texts).
enum : uint32_t {
    kDialStateOpenPort = 0,
    kDialStatePortOpened = 1,
    kDialStateConnectDevice = 2,
    kDialStateDeviceConnected = 3,
    kDialStateAllDevicesConnected = 4,
    kDialStateAuthenticate = 5,
    kDialStateAuthenticated = 14,
    kDialStateConnected = 0x2000,
    kDialStateDisconnected = 0x2001,
};

// Error codes. Every back end keeps its own texts for them (GetErrorString); the
// network state only singles out kDialErrorPortOrDevice.
enum : uint32_t {
    kDialOk = 0,
    kDialErrorInvalidHandle = 6,
    kDialErrorNotEnoughMemory = 8,
    kDialErrorUnavailable = 600,
    kDialErrorCannotFindEntry = 623,
    kDialErrorTimeout = 638,
    kDialErrorDevice = 651,
    kDialErrorAuthentication = 691,
    kDialErrorPortOrDevice = 692,
    kDialErrorServiceNotRunning = 711,
    kDialErrorBadInput = 87,
    kDialErrorNotSupported = 120,
    // The answer is being fetched in the background: nothing is known yet. The
    // service tells its change listeners when it has arrived; ask again then.
    kDialErrorPending = 997,
};

struct CDialConnection {
    DialHandle m_handle = 0;
    std::string m_strEntry;  // the entry (connection) name
};

// A service may answer its queries from what it has learnt in the background: a
// query answers kDialErrorPending while the first answer is still being fetched, and
// every change listener is called when answers have arrived (the queries then answer
// from them). No query waits for the system.
class IDialUp {
public:
    // state, error: as the original dial progress message carried them.
    using EventSink = std::function<void(uint32_t state, uint32_t error)>;
    using ChangeListener = std::function<void()>;

    virtual ~IDialUp() = default;

    // False when the system has no dial-up service; every query then answers that
    // nothing is connected.
    virtual bool IsAvailable() const = 0;

    // The dial-up entries the user can choose, in the service's order (may answer
    // kDialErrorPending).
    virtual uint32_t EnumEntries(std::vector<std::string>& entries) = 0;
    // The connections that exist now, in any state (may answer kDialErrorPending).
    virtual uint32_t EnumConnections(std::vector<CDialConnection>& connections) = 0;
    // The state of one connection (kDialStateConnected when it is up).
    virtual uint32_t GetConnectStatus(DialHandle handle, uint32_t& state) = 0;
    // Starts dialling `entry`; 0 means the dial has started and its progress (or
    // its failure, as a disconnected event with the error) arrives through the event
    // sink. `handle` may be set even when it fails.
    virtual uint32_t Dial(const std::string& entry, const std::string& user,
                          const std::string& password, DialHandle& handle) = 0;
    virtual uint32_t HangUp(DialHandle handle) = 0;
    // The text of an error code; false when the service has none.
    virtual bool GetErrorString(uint32_t error, std::string& text) = 0;
    // The user name and password saved with an entry (may answer kDialErrorPending).
    virtual uint32_t GetEntryDialParams(const std::string& entry, std::string& user,
                                        std::string& password) = 0;
    // The system's editors for an entry; services without them answer
    // kDialErrorNotSupported.
    virtual uint32_t EditEntry(const std::string& /*entry*/) { return kDialErrorNotSupported; }
    virtual uint32_t CreateEntry() { return kDialErrorNotSupported; }

    // Where the dial progress goes; the network state sets it.
    void SetEventSink(EventSink sink) { m_sink = std::move(sink); }
    // Called when answers of the queries have arrived (connections, entries, an
    // entry's saved credentials). The id removes it again.
    int AddChangeListener(ChangeListener listener) {
        m_listeners.emplace_back(++m_nListenerId, std::move(listener));
        return m_nListenerId;
    }
    void RemoveChangeListener(int id) {
        std::erase_if(m_listeners, [id](const auto& l) { return l.first == id; });
    }

protected:
    void PostEvent(uint32_t state, uint32_t error) {
        if (m_sink)
            m_sink(state, error);
    }
    void PostChange() {
        // A listener may remove itself (or another) while it runs.
        const auto listeners = m_listeners;
        for (const auto& [id, listener] : listeners) {
            if (std::any_of(m_listeners.begin(), m_listeners.end(),
                            [id = id](const auto& l) { return l.first == id; }))
                listener();
        }
    }

private:
    EventSink m_sink;
    std::vector<std::pair<int, ChangeListener>> m_listeners;
    int m_nListenerId = 0;
};

// The status text of a connection state ("Connected", ...); "Undefined error" for
// a state without one.
const char* DialStateText(uint32_t state);
// Its string-table id (800-827).
int DialStateStringId(uint32_t state);
