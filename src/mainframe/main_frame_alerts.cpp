// The alert signals of the main frame (the alert state decides when): the urgency hint
// with a blinking tray icon, bringing the window to the front, the beep and the wave
// file.
#include <QApplication>

#include "document/ledgerwick_doc.h"
#include "mainframe/main_frame.h"
#include "mainframe/sound_sink.h"
#include "mainframe/urgency_hint.h"

void CMainFrame::ChangePendingAlerts(int delta) {
    m_pAlerts->CountAlert(delta > 0);
}

void CMainFrame::Flash() {
    if (m_env.m_fnUrgency)
        m_env.m_fnUrgency(this, true);
    else
        SetUrgencyHint(this, true);
}

void CMainFrame::EndFlash() {
    if (m_env.m_fnUrgency)
        m_env.m_fnUrgency(this, false);
    else
        SetUrgencyHint(this, false);
}

void CMainFrame::BringToTop() {
    ShowMainWindow(true);
    setFocus(Qt::OtherFocusReason);
}

void CMainFrame::Beep() {
    m_env.m_pSound->Beep();
}

bool CMainFrame::PlayWave(const std::string& path) {
    return m_env.m_pSound->PlayWave(path);
}

void CMainFrame::AcknowledgeAlert(CStockInfo* stock) {
    AcknowledgeSecurityAlert(*m_pAlerts, *m_pDoc, stock);
}
