// Alert signals of the main frame: the urgency hint with a blinking tray icon, bringing
// the window to the front, the beep and the wave file, and counting pending alerts.
#include <QApplication>

#include "document/ledgerwick_doc.h"
#include "document/stock_info.h"
#include "mainframe/main_frame.h"
#include "mainframe/sound_sink.h"

namespace {

// The urgency hint lasts a little over one tick, so repeated signals keep it up and it
// ends by itself once no alert is pending.
constexpr int kUrgencyMs = 1500;

}  // namespace

void CMainFrame::ChangePendingAlerts(int delta) {
    CountAlert(delta > 0);
}

void CMainFrame::CountAlert(bool raise) {
    const int type = m_settings.m_nAlertType;
    if (raise) {
        if (type == 0)
            return;
        if (type == 1 || type == 2 || m_nPendingAlerts == 0) {
            DoAlert();
            m_nAlertTicks = 0;
        }
        ++m_nPendingAlerts;
        return;
    }
    if (m_nPendingAlerts <= 0)
        return;
    if (--m_nPendingAlerts == 0)
        SetTrayAlertIcon(false);
}

void CMainFrame::DoAlert() {
    switch (m_settings.m_nAlertType) {
        case 1:
            FlashWindow();
            SetTrayAlertIcon(true);
            break;
        case 2:
            BringToTop();
            break;
        case 3:
            m_env.m_pSound->Beep();
            break;
        case 4:
            if (!m_settings.m_strAlertWavFile.empty())
                m_env.m_pSound->PlayWave(m_settings.m_strAlertWavFile);
            break;
        default:
            break;
    }
}

void CMainFrame::FlashWindow() {
    if (m_env.m_fnUrgency)
        m_env.m_fnUrgency(this);
    else
        QApplication::alert(this, kUrgencyMs);
}

void CMainFrame::BringToTop() {
    ShowMainWindow(true);
    setFocus(Qt::OtherFocusReason);
}

void CMainFrame::AcknowledgeAlert(CStockInfo* stock) {
    if (stock == nullptr || !stock->m_bAlertActive)
        return;
    stock->m_bAlertActive = false;
    CountAlert(false);
    m_pDoc->UpdateAllViews(nullptr, kHintIcon, stock);
}
