// The one-second timer of the main frame: each tick sets the program's "now" and runs
// the request steps; the update-status pane shows what comes next.
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "document/ledgerwick_doc.h"
#include "document/string_table.h"
#include "mainframe/main_frame.h"
#include "platform/qt/cp1252.h"
#include "quotes/network_state.h"
#include "quotes/request_tick.h"

bool CMainFrame::IsTimerRunning() const {
    return m_pTimer->isActive();
}

bool CMainFrame::IsMarketOpen() const {
    const std::time_t now = static_cast<std::time_t>(m_tTick);
    std::tm local{};
    localtime_r(&now, &local);
    if (m_settings.m_nUpdateNoWeekends && (local.tm_wday == 0 || local.tm_wday == 6))
        return false;
    const int minute = local.tm_hour * 60 + local.tm_min;
    const int open = m_settings.m_nMarketOpenHour * 60 + m_settings.m_nMarketOpenMinute;
    const int close = m_settings.m_nMarketCloseHour * 60 + m_settings.m_nMarketCloseMinute;
    if (open == 0 && close == 0)
        return true;
    return open <= close ? minute >= open && minute <= close : minute >= open || minute <= close;
}

void CMainFrame::OnTick() {
    m_tTick = m_env.m_fnClock();
    if (!m_serverFile.m_bLoaded) {
        m_settings.m_nAutoUpdate = 0;
        m_bUpdatesActive = false;
        OnStop();
    } else if (m_settings.m_nAutoUpdate == 2) {
        m_bUpdatesActive = IsMarketOpen();
    }
    RunRequestTick(*m_pDoc, *m_pNetwork, m_bUpdatesActive && !m_bUpdatesStopped);
    if (m_nPendingAlerts > 0) {
        ++m_nAlertTicks;
        if (m_settings.m_nAlertType == 1) {
            m_nAlertTicks = 0;
            DoAlert();
        } else if ((m_settings.m_nAlertType == 3 || m_settings.m_nAlertType == 4) &&
                   m_settings.m_nAlertFrequency == 1 &&
                   m_nAlertTicks >= m_settings.m_nAlertFrequencySec) {
            m_nAlertTicks = 0;
            DoAlert();
        }
    }
    UpdateStatusPane();
}

void CMainFrame::OnStop() {
    m_bUpdatesStopped = true;
    m_pDoc->StopAllRequests();
    SetStatusTextId(IDS_IDLE);
}

void CMainFrame::OnGo() {
    m_bUpdatesStopped = false;
}

void CMainFrame::UpdateStatusPane() {
    std::string text;
    CStockInfo* next = nullptr;
    if (!m_bUpdatesActive) {
        text = "Updates are off";
    } else if (m_bUpdatesStopped) {
        text = "Updates are stopped";
    } else if (m_pDoc->GetSymbolCount() == 0) {
        text = "No symbols";
    } else {
        int64_t seconds = 0;
        next = m_pDoc->FindNextDueSymbol(seconds);
        if (next != nullptr) {
            const int64_t h = seconds / 3600 - 24 * (seconds / 86400);
            const int64_t m = std::max<int64_t>(0, seconds / 60 - 60 * (seconds / 3600));
            const int64_t s = std::max<int64_t>(0, seconds % 60);
            char buffer[128];
            if (h >= 1)
                std::snprintf(buffer, sizeof buffer, "Next Update: %s (%02d:%02d:%02d)",
                              next->m_strSymbol.c_str(), static_cast<int>(h), static_cast<int>(m),
                              static_cast<int>(s));
            else
                std::snprintf(buffer, sizeof buffer, "Next Update: %s (%02d:%02d)",
                              next->m_strSymbol.c_str(), static_cast<int>(m), static_cast<int>(s));
            text = buffer;
        } else {
            text = "Nothing to update";
        }
    }
    const QString shown = FromCp1252(text);
    if (m_pUpdatePane->text() == shown)
        return;
    m_pUpdatePane->setText(shown);
}
