// Fakes around the tick engine: a settable clock, a document and a network that log
// what the tick asks of them, the status panes, an alert sink, and local times built
// in the zone of the TZ variable.
#pragma once

#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/settings.h"
#include "document/stock_info.h"
#include "viewlogic/alert_state.h"
#include "viewlogic/tick_engine.h"

// Seconds since 1970 of a local date and time in the current TZ.
inline int64_t LocalTime(int year, int month, int day, int hour, int minute, int second = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
}

// Sets TZ for one scope and puts the previous value back.
class CScopedTimeZone {
public:
    explicit CScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~CScopedTimeZone() {
        if (m_old)
            ::setenv("TZ", m_old->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    CScopedTimeZone(const CScopedTimeZone&) = delete;
    CScopedTimeZone& operator=(const CScopedTimeZone&) = delete;

private:
    std::optional<std::string> m_old;
};

class CFakeClock : public IClock {
public:
    explicit CFakeClock(int64_t now = 0) : m_tNow(now) {}
    int64_t Now() const override { return m_tNow; }
    int64_t m_tNow;
};

// Every call is appended to `log` as a word, so a test can check the order.
class CFakeTickDocument : public ITickDocument {
public:
    int GetSymbolCount() const override { return m_nSymbols; }
    bool HasActiveRequests() const override { return m_bActive; }
    void TimeOutRequests(int seconds) override { Log("timeout" + std::to_string(seconds)); }
    void WriteEndOfDayHistory() override { Log("endofday"); }
    void PurgeIntradayHistory() override { Log("purge"); }
    void StartNextRequest() override {
        Log("start");
        if (m_onStart)
            m_onStart();
    }
    void QueueDueSymbols() override { Log("queue"); }
    void StopAllRequests() override {
        Log("stopall");
        m_bActive = false;
    }
    const CStockInfo* FindNextDueSymbol(int64_t& seconds) override {
        seconds = m_nSecondsLeft;
        return m_pNext;
    }
    void Log(const std::string& word) { m_log += (m_log.empty() ? "" : " ") + word; }
    // The log so far, emptied.
    std::string Take() {
        std::string out;
        out.swap(m_log);
        return out;
    }

    int m_nSymbols = 1;
    bool m_bActive = false;
    const CStockInfo* m_pNext = nullptr;
    int64_t m_nSecondsLeft = 0;
    std::string m_log;
    // Runs inside StartNextRequest (a prompt that runs the event loop).
    std::function<void()> m_onStart;
};

class CFakeTickNetwork : public ITickNetwork {
public:
    explicit CFakeTickNetwork(CFakeTickDocument& log) : m_log(log) {}
    bool Tick() override {
        m_log.Log("net");
        return m_bTickResult;
    }
    void TickIdleHangUp() override { m_log.Log("idle"); }
    bool RasEnabled() const override { return m_bRasEnabled; }
    bool IsRasConnected() override { return m_bRasConnected; }

    CFakeTickDocument& m_log;
    bool m_bTickResult = true;
    bool m_bRasEnabled = false;
    bool m_bRasConnected = false;
};

class CFakeTickHost : public ITickHost {
public:
    ITickDocument* GetActiveDocument() override { return m_pDoc; }
    bool IsServerFileLoaded() const override { return m_bServerFile; }
    void ShowTicker(bool show) override { m_tickerCalls.push_back(show); }

    ITickDocument* m_pDoc = nullptr;
    bool m_bServerFile = true;
    std::vector<bool> m_tickerCalls;
};

class CFakeStatusPanes : public IStatusPanes {
public:
    struct Update {
        std::string text;
        bool resize;
    };
    void SetStatusText(const std::string& text) override { m_status.push_back(text); }
    void SetUpdateStatus(const std::string& text, bool resize) override {
        m_updates.push_back({text, resize});
    }
    std::vector<std::string> m_status;
    std::vector<Update> m_updates;
};

// Logs each signal as a word: flash, endflash, top, beep, wave:<path>, tray-on,
// tray-off.
class CFakeAlertSink : public IAlertSink {
public:
    void Flash() override { Log("flash"); }
    void EndFlash() override { Log("endflash"); }
    void BringToTop() override { Log("top"); }
    void Beep() override { Log("beep"); }
    bool PlayWave(const std::string& path) override {
        Log("wave:" + path);
        return m_bWavePlays;
    }
    void SetTrayAlertIcon(bool on) override { Log(on ? "tray-on" : "tray-off"); }
    void Log(const std::string& word) { m_log += (m_log.empty() ? "" : " ") + word; }
    std::string Take() {
        std::string out;
        out.swap(m_log);
        return out;
    }
    bool m_bWavePlays = true;
    std::string m_log;
};

// The engine with every fake wired in, made at `start`; the document is active.
struct CTickRig {
    explicit CTickRig(int64_t start = 0)
        : clock(start),
          network(doc),
          alerts(settings, sink),
          engine(clock, host, network, panes, alerts, settings) {
        host.m_pDoc = &doc;
    }
    // Sets the clock and ticks once.
    void TickAt(int64_t t) {
        clock.m_tNow = t;
        engine.OnTimer();
    }

    CSettings settings;
    CFakeClock clock;
    CFakeTickDocument doc;
    CFakeTickNetwork network;
    CFakeTickHost host;
    CFakeStatusPanes panes;
    CFakeAlertSink sink;
    CAlertState alerts;
    CTickEngine engine;
};
