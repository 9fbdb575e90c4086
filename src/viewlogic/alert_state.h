// The pending alerts of the main window: how many securities are in alert, how they
// are signalled ("alert_type") and how often the signal repeats ("alert_frequency",
// "alert_frequency_sec"). Plain C++: the window implements IAlertSink and forwards
// the document's raises and lowers here; the tick engine calls OnTick once a second.
#pragma once

#include <string>

class CSettings;
class CStockInfo;

// What an alert does to the window. The main frame implements it with the window's
// urgency hint, the tray icon, raising the window and the sound effects.
class IAlertSink {
public:
    virtual ~IAlertSink() = default;
    // Draws attention to the window once (the caption flashes / urgency hint).
    virtual void Flash() = 0;
    // Ends the flashing: the caption is back to normal.
    virtual void EndFlash() = 0;
    // Shows the window when hidden, restores it when minimised, raises it and gives
    // it the keyboard focus.
    virtual void BringToTop() = 0;
    // The system's exclamation beep.
    virtual void Beep() = 0;
    // Starts playing the wave file without waiting for it; false when it cannot be
    // played (missing, unreadable, no audio), so the caller beeps instead.
    virtual bool PlayWave(const std::string& path) = 0;
    // With no tray icon shown, nothing. On: the tray icon switches between the alert
    // icon and the normal one (repeated calls blink). Off: the normal icon.
    virtual void SetTrayAlertIcon(bool on) = 0;
};

class CAlertState {
public:
    CAlertState(const CSettings& settings, IAlertSink& sink);

    int GetPendingCount() const { return m_nPending; }
    int GetTickCount() const { return m_nTicks; }

    // A security went into alert (true) or left it (false). A raise with "alert_type"
    // 0 changes nothing; the first pending alert signals at once, later ones only for
    // types 1 and 2. When the count comes back to 0 the caption and tray icon are
    // normal again.
    void CountAlert(bool raise);
    // The user acknowledged the security's alert: its alert flag is cleared and the
    // count lowered. False (nothing changed) for null or a security not in alert;
    // on true the caller refreshes its ticker item and views.
    bool AcknowledgeAlert(CStockInfo* stock);
    // The security is about to leave the document: its alert no longer counts.
    void ForgetSecurity(const CStockInfo& stock);
    // The document was emptied (new, open, close): no alert is pending any more.
    void ForgetAll() { LimitPending(0); }
    // Only `alerted` securities are still in alert (after the document changed as a
    // whole): the count is lowered to that number when it is above it.
    void LimitPending(int alerted);

    // One signal in the way "alert_type" says.
    void DoAlert();
    // The timer's repeat, once a second: every tick for type 1, every
    // "alert_frequency_sec" ticks for types 3 and 4 when "alert_frequency" is 1.
    void OnTick();

private:
    void RestoreNormal();

    const CSettings& m_settings;
    IAlertSink& m_sink;
    int m_nPending = 0;
    int m_nTicks = 0;  // ticks since the last repeated signal
};
