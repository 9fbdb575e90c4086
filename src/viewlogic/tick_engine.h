// The one-second tick that drives all automatic activity: the program's "now", the
// ticker bar's presence, whether automatic updates run (update mode, market hours,
// weekends), the end-of-day history at the close and the intraday purge at the next
// opening, request time-outs, the network and dial-up steps, queueing what is due,
// repeated alerts and the update status in pane 1 of the status bar. Also "Stop" and
// "Go". Plain C++: the main frame's QTimer calls OnTimer once a second, and
// everything the tick touches comes in through the small interfaces below, so tests
// drive it with a fake clock, a fake document and a fake network.
#pragma once

#include <cstdint>
#include <string>

class CAlertState;
class CSettings;
class CStockInfo;

// Seconds since 1970.
class IClock {
public:
    virtual ~IClock() = default;
    virtual int64_t Now() const = 0;
};

// The system's clock.
class CSystemClock : public IClock {
public:
    int64_t Now() const override;
};

// The active document as the tick drives it (tick_adapters.h wraps CLedgerwickDoc).
class ITickDocument {
public:
    virtual ~ITickDocument() = default;
    virtual int GetSymbolCount() const = 0;
    // Whether quote requests are running now.
    virtual bool HasActiveRequests() const = 0;
    // Finishes every active request idle for at least `seconds`.
    virtual void TimeOutRequests(int seconds) = 0;
    virtual void WriteEndOfDayHistory() = 0;
    virtual void PurgeIntradayHistory() = 0;
    // Starts the next queued request (one security, or one batch for one service).
    virtual void StartNextRequest() = 0;
    // Queues every security whose automatic update is due.
    virtual void QueueDueSymbols() = 0;
    // Cancels every request of every service and empties the update queue.
    virtual void StopAllRequests() = 0;
    // The automatically updated security due first and the seconds until it is due
    // (may be negative); null when none.
    virtual const CStockInfo* FindNextDueSymbol(int64_t& seconds) = 0;
};

// The network and dial-up state (tick_adapters.h wraps CNetworkState).
class ITickNetwork {
public:
    virtual ~ITickNetwork() = default;
    // Starts a requested network start (dialling first when dial-up is on), or
    // abandons a dial that took too long. True when neither happened, so the
    // request steps run on this tick.
    virtual bool Tick() = 0;
    // After the request steps: hangs up a dial-up connection idle too long.
    virtual void TickIdleHangUp() = 0;
    // Dial-up is on and available.
    virtual bool RasEnabled() const = 0;
    // The chosen dial-up entry is connected.
    virtual bool IsRasConnected() = 0;
};

// What the tick needs of the main window besides its panes.
class ITickHost {
public:
    virtual ~ITickHost() = default;
    // The active document; null when there is none (the tick then does nothing).
    virtual ITickDocument* GetActiveDocument() = 0;
    // Whether a server-parameters file was loaded at start-up.
    virtual bool IsServerFileLoaded() const = 0;
    // Makes the ticker bar's presence match `show` ("displayticker"): created and
    // filled when missing and wanted, destroyed when present and not wanted.
    virtual void ShowTicker(bool show) = 0;
};

// The status bar (and the ticker's status line, when the ticker bar exists).
class IStatusPanes {
public:
    virtual ~IStatusPanes() = default;
    // Pane 0, the message pane.
    virtual void SetStatusText(const std::string& text) = 0;
    // Pane 1, the update status; also the ticker's update-status text. `resize`:
    // fit the pane to the text in the status bar's font first.
    virtual void SetUpdateStatus(const std::string& text, bool resize) = 0;
};

class CTickEngine {
public:
    // Everything is borrowed and must outlive the engine. The tick time starts at
    // the clock's now; the end-of-day pending flag starts set.
    CTickEngine(IClock& clock, ITickHost& host, ITickNetwork& network, IStatusPanes& panes,
                CAlertState& alerts, CSettings& settings);
    CTickEngine(const CTickEngine&) = delete;
    CTickEngine& operator=(const CTickEngine&) = delete;

    // One tick; the main frame's 1000 ms timer calls it. A tick that comes while
    // another runs (a prompt opened inside the tick runs the event loop) is skipped.
    void OnTimer();

    // The program's "now": the time of the last tick.
    int64_t GetTickTime() const { return m_tTick; }
    bool IsWeekend() const { return m_bWeekend; }
    // The tick time lies inside the market hours (local time, whole minutes, the
    // closing minute included; 0:00-0:00 always open; closed on weekends when
    // "update_noweekends" is on).
    bool IsMarketOpen() const;
    // Updates active from the update mode: 0 off, 1 on, 2 while the market is open.
    // Runs after the settings are read and after the update settings change.
    void UpdateAutoState();
    // "autoupdate" as it applies in this run: 0 without a server-parameters file,
    // while the stored value keeps what the user chose.
    int GetEffectiveAutoUpdate() const;

    bool AreUpdatesActive() const { return m_bUpdatesActive; }
    bool AreUpdatesStopped() const { return m_bUpdatesStopped; }
    // Prompts and start-up mark updates stopped while they are open.
    void SetUpdatesStopped(bool stopped) { m_bUpdatesStopped = stopped; }
    bool IsEndOfDayPending() const { return m_bEndOfDayPending; }

    // "Stop": updates stopped, every request cancelled, the queue emptied, "Idle".
    void OnStop();
    bool CanStop();
    // "Go": updates no longer stopped.
    void OnGo();
    bool CanGo() const { return m_bUpdatesActive && m_bUpdatesStopped; }

    // Pane 1's text, rewritten only when it changes.
    void UpdateStatusPane();
    // What pane 1 shows now ("" before the first tick).
    const std::string& GetUpdateStatusText() const { return m_strPane1; }
    // The text UpdateStatusPane would show now, and the security it names (or null).
    std::string MakeUpdateStatusText(const CStockInfo** named);

private:
    IClock& m_clock;
    ITickHost& m_host;
    ITickNetwork& m_network;
    IStatusPanes& m_panes;
    CAlertState& m_alerts;
    CSettings& m_settings;

    int64_t m_tTick = 0;
    bool m_bWeekend = false;
    bool m_bUpdatesActive = false;
    bool m_bUpdatesStopped = false;
    bool m_bEndOfDayPending = true;
    // Set for this run when no server-parameters file was loaded.
    bool m_bAutoUpdateInhibited = false;
    bool m_bInTick = false;

    // Pane 1: the text shown, and the security it named (never dereferenced).
    std::string m_strPane1;
    const CStockInfo* m_pShownSecurity = nullptr;
    std::string m_strShownSymbol;
};

// The countdown of pane 1 for `seconds` left: "Next Update: SYM (hh:mm:ss)" when an
// hour or more is left within the day (whole days dropped), else "(mm:ss)".
std::string FormatNextUpdate(const std::string& symbol, int64_t seconds);
