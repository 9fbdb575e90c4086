// The tick's steps, in the order they run, and the market-hours test.
#include "viewlogic/tick_engine.h"

#include <ctime>

#include "document/settings.h"
#include "document/stock_info.h"
#include "document/string_table.h"
#include "viewlogic/alert_state.h"

namespace {

constexpr int kAutoUpdateOff = 0;
constexpr int kAutoUpdateAlways = 1;
constexpr int kAutoUpdateMarketHours = 2;

std::tm LocalTime(int64_t t) {
    const std::time_t time = static_cast<std::time_t>(t);
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

}  // namespace

int64_t CSystemClock::Now() const {
    return static_cast<int64_t>(std::time(nullptr));
}

std::string FormatNextUpdate(const std::string& symbol, int64_t t) {
    const int64_t h = t / 3600 - 24 * (t / 86400);
    int64_t m = t / 60 - 60 * (t / 3600);
    int64_t s = t % 60;
    if (m < 0)
        m = 0;
    if (s < 0)
        s = 0;
    if (h >= 1)
        return FormatStringId(IDS_NEXT_UPDATE_LONG, {symbol, h, m, s});
    return FormatStringId(IDS_NEXT_UPDATE_SHORT, {symbol, m, s});
}

CTickEngine::CTickEngine(IClock& clock, ITickHost& host, ITickNetwork& network, IStatusPanes& panes,
                         CAlertState& alerts, CSettings& settings)
    : m_clock(clock),
      m_host(host),
      m_network(network),
      m_panes(panes),
      m_alerts(alerts),
      m_settings(settings),
      m_tTick(clock.Now()) {
    const std::tm local = LocalTime(m_tTick);
    m_bWeekend = local.tm_wday == 0 || local.tm_wday == 6;
}

void CTickEngine::OnTimer() {
    // 1.
    ITickDocument* doc = m_host.GetActiveDocument();
    if (doc == nullptr || m_bInTick)
        return;
    m_bInTick = true;
    struct CTickScope {
        bool& flag;
        ~CTickScope() { flag = false; }
    } scope{m_bInTick};
    // 2.
    m_host.ShowTicker(m_settings.m_nDisplayTicker != 0);
    // 3, 4.
    m_tTick = m_clock.Now();
    const std::tm local = LocalTime(m_tTick);
    m_bWeekend = local.tm_wday == 0 || local.tm_wday == 6;
    // 5. Without a server-parameters file nothing is fetched. The stored
    // "autoupdate" keeps the user's choice; only this run treats it as 0.
    if (!m_host.IsServerFileLoaded()) {
        m_bAutoUpdateInhibited = true;
        UpdateAutoState();
        OnStop();
    }
    // 6.
    if (doc->HasActiveRequests() && m_settings.m_nInactivityTimeout > 0)
        doc->TimeOutRequests(m_settings.m_nInactivityTimeout);
    // 7.
    const int mode = GetEffectiveAutoUpdate();
    if (mode == kAutoUpdateMarketHours) {
        const bool open = IsMarketOpen();
        if (m_bUpdatesActive && !open) {
            m_bUpdatesActive = false;
            m_bEndOfDayPending = true;
            doc->WriteEndOfDayHistory();
        } else if (!m_bUpdatesActive && open) {
            m_bUpdatesActive = true;
        }
        // The first open tick after a close, or after the start: a program started
        // during the session (updates active from the settings, so no opening is
        // seen) purges too. The document purges at most once a local day.
        if (m_bUpdatesActive && open && m_bEndOfDayPending) {
            doc->PurgeIntradayHistory();
            m_bEndOfDayPending = false;
        }
    }
    // 8.
    if (mode == kAutoUpdateAlways && m_settings.m_nUpdateNoWeekends)
        m_bUpdatesActive = !m_bWeekend;
    // 9.
    if (m_network.Tick()) {
        doc->StartNextRequest();
        if (m_bUpdatesActive && !m_bUpdatesStopped)
            doc->QueueDueSymbols();
        m_network.TickIdleHangUp();
    }
    // 10.
    m_alerts.OnTick();
    // 11.
    UpdateStatusPane();
}

bool CTickEngine::IsMarketOpen() const {
    const std::tm local = LocalTime(m_tTick);
    const bool weekend = local.tm_wday == 0 || local.tm_wday == 6;
    if (weekend && m_settings.m_nUpdateNoWeekends)
        return false;
    const int openHour = m_settings.m_nMarketOpenHour;
    const int openMinute = m_settings.m_nMarketOpenMinute;
    const int closeHour = m_settings.m_nMarketCloseHour;
    const int closeMinute = m_settings.m_nMarketCloseMinute;
    if (openHour == 0 && openMinute == 0 && closeHour == 0 && closeMinute == 0)
        return true;
    // Whole minutes of the day; the seconds are ignored, so the closing minute
    // counts as open up to its last second.
    const int now = local.tm_hour * 60 + local.tm_min;
    const int open = openHour * 60 + openMinute;
    const int close = closeHour * 60 + closeMinute;
    if (open <= close)
        return now >= open && now <= close;
    return now >= open || now <= close;
}

int CTickEngine::GetEffectiveAutoUpdate() const {
    return m_bAutoUpdateInhibited ? kAutoUpdateOff : m_settings.m_nAutoUpdate;
}

void CTickEngine::UpdateAutoState() {
    switch (GetEffectiveAutoUpdate()) {
        case kAutoUpdateOff:
            m_bUpdatesActive = false;
            break;
        case kAutoUpdateAlways:
            m_bUpdatesActive = true;
            break;
        case kAutoUpdateMarketHours:
            m_bUpdatesActive = IsMarketOpen();
            break;
        default:
            break;
    }
}

void CTickEngine::OnStop() {
    m_bUpdatesStopped = true;
    if (ITickDocument* doc = m_host.GetActiveDocument())
        doc->StopAllRequests();
    m_panes.SetStatusText(LoadStringId(IDS_IDLE));
}

bool CTickEngine::CanStop() {
    const ITickDocument* doc = m_host.GetActiveDocument();
    if (doc == nullptr)
        return false;
    if (doc->HasActiveRequests())
        return true;
    return doc->GetSymbolCount() > 0 && m_bUpdatesActive && !m_bUpdatesStopped;
}

void CTickEngine::OnGo() {
    m_bUpdatesStopped = false;
}

std::string CTickEngine::MakeUpdateStatusText(const CStockInfo** named) {
    *named = nullptr;
    if (!m_bUpdatesActive)
        return LoadStringId(IDS_UPDATES_OFF);
    if (m_bUpdatesStopped)
        return LoadStringId(IDS_UPDATES_STOPPED);
    ITickDocument* doc = m_host.GetActiveDocument();
    if (doc == nullptr || doc->GetSymbolCount() == 0)
        return LoadStringId(IDS_NO_SYMBOLS);
    int64_t seconds = 0;
    if (const CStockInfo* next = doc->FindNextDueSymbol(seconds)) {
        *named = next;
        return FormatNextUpdate(next->m_strSymbol, seconds);
    }
    if (m_network.RasEnabled() && !m_network.IsRasConnected())
        return LoadStringId(IDS_NOT_CONNECTED);
    if (doc->HasActiveRequests())
        return LoadStringId(IDS_WORKING);
    return LoadStringId(IDS_NOTHING_TO_UPDATE);
}

void CTickEngine::UpdateStatusPane() {
    const CStockInfo* named = nullptr;
    std::string text = MakeUpdateStatusText(&named);
    if (text == m_strPane1)
        return;
    // The pane keeps its width while one security counts down, so the bar does not
    // jump every second.
    // The symbol is compared too: a security deleted and another one created at the
    // same address is another security.
    const bool resize =
        named == nullptr || named != m_pShownSecurity || named->m_strSymbol != m_strShownSymbol;
    if (resize) {
        m_pShownSecurity = named;
        m_strShownSymbol = named ? named->m_strSymbol : std::string();
    }
    m_strPane1 = std::move(text);
    m_panes.SetUpdateStatus(m_strPane1, resize);
}
