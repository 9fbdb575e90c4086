// Counting, signalling and repeating alerts.
#include "viewlogic/alert_state.h"

#include "document/settings.h"
#include "document/stock_info.h"

namespace {

constexpr int kAlertNone = 0;
constexpr int kAlertFlash = 1;
constexpr int kAlertToTop = 2;
constexpr int kAlertBeep = 3;
constexpr int kAlertWave = 4;

}  // namespace

CAlertState::CAlertState(const CSettings& settings, IAlertSink& sink)
    : m_settings(settings), m_sink(sink) {}

// Reads the type at each call, so a changed setting applies from the next signal. It leaves the
// count and ticks to its callers.
void CAlertState::DoAlert() {
    switch (m_settings.m_nAlertType) {
        case kAlertFlash:
            m_sink.Flash();
            m_sink.SetTrayAlertIcon(true);
            break;
        case kAlertToTop:
            m_sink.BringToTop();
            break;
        case kAlertBeep:
            m_sink.Beep();
            break;
        case kAlertWave:
            // An empty name plays nothing; a file that cannot be played still gives
            // a sound.
            if (!m_settings.m_strAlertWavFile.empty() &&
                !m_sink.PlayWave(m_settings.m_strAlertWavFile))
                m_sink.Beep();
            break;
        default:
            break;
    }
}

void CAlertState::CountAlert(bool raise) {
    const int type = m_settings.m_nAlertType;
    if (raise) {
        if (type == kAlertNone)
            return;
        // Tested before the count goes up, so 0 means this is the first alert. Later beeps and
        // waves are left to OnTick, which keeps a burst of alerts from sounding for each one.
        if (type == kAlertFlash || type == kAlertToTop || m_nPending == 0) {
            DoAlert();
            m_nTicks = 0;
        }
        ++m_nPending;
        return;
    }
    // Raises under type 0 are not counted, so a lower may have no raise behind it; this keeps the
    // count from going negative.
    if (m_nPending <= 0)
        return;
    if (--m_nPending == 0)
        RestoreNormal();
}

// Whatever the type is now: the alerts may have flashed under another type.
void CAlertState::RestoreNormal() {
    m_nTicks = 0;
    m_sink.EndFlash();
    m_sink.SetTrayAlertIcon(false);
}

bool CAlertState::AcknowledgeAlert(CStockInfo* stock) {
    if (stock == nullptr || !stock->m_bAlertActive)
        return false;
    // Clearing the flag makes a second acknowledgement return false, so one alert is not
    // subtracted twice.
    stock->m_bAlertActive = false;
    CountAlert(false);
    return true;
}

// The flag stays set, so this must run once per removed security.
void CAlertState::ForgetSecurity(const CStockInfo& stock) {
    if (stock.m_bAlertActive)
        CountAlert(false);
}

void CAlertState::LimitPending(int alerted) {
    if (alerted < 0)
        alerted = 0;
    if (m_nPending <= alerted)
        return;
    m_nPending = alerted;
    if (m_nPending == 0)
        RestoreNormal();
}

void CAlertState::OnTick() {
    if (m_nPending <= 0)
        return;
    ++m_nTicks;
    switch (m_settings.m_nAlertType) {
        case kAlertFlash:
            m_nTicks = 0;
            DoAlert();
            break;
        case kAlertBeep:
        case kAlertWave:
            // With 30 seconds set, the 30th tick signals and counting restarts from 0.
            if (m_settings.m_nAlertFrequency == 1 && m_nTicks >= m_settings.m_nAlertFrequencySec) {
                m_nTicks = 0;
                DoAlert();
            }
            break;
        default:
            break;
    }
}
