/*
 * Passes the tick engine's calls straight on to the document and the network state. The order of
 * the steps and the decisions between them stay in CTickEngine, and the one test made here is for
 * running requests.
 */
#include "viewlogic/tick_adapters.h"

#include "document/ledgerwick_doc.h"
#include "quotes/network_state.h"
#include "quotes/request_scheduler.h"

int CDocumentTickAdapter::GetSymbolCount() const {
    return m_doc.GetSymbolCount();
}

bool CDocumentTickAdapter::HasActiveRequests() const {
    // A document without a scheduler counts as having no requests running, so OnTimer skips the
    // time-outs and CanStop goes by the symbols instead.
    const CRequestScheduler* scheduler = m_doc.GetScheduler();
    return scheduler && scheduler->GetActiveCount() > 0;
}

void CDocumentTickAdapter::TimeOutRequests(int seconds) {
    m_doc.TimeOutRequests(seconds);
}

void CDocumentTickAdapter::WriteEndOfDayHistory() {
    m_doc.WriteEndOfDayHistory();
}

void CDocumentTickAdapter::PurgeIntradayHistory() {
    m_doc.PurgeIntradayHistory();
}

void CDocumentTickAdapter::StartNextRequest() {
    m_doc.StartNextRequest();
}

void CDocumentTickAdapter::QueueDueSymbols() {
    m_doc.QueueDueSymbols();
}

void CDocumentTickAdapter::StopAllRequests() {
    m_doc.StopAllRequests();
}

const CStockInfo* CDocumentTickAdapter::FindNextDueSymbol(int64_t& seconds) {
    return m_doc.FindNextDueSymbol(seconds);
}

bool CNetworkTickAdapter::Tick() {
    return m_network.Tick();
}

void CNetworkTickAdapter::TickIdleHangUp() {
    m_network.TickIdleHangUp();
}

bool CNetworkTickAdapter::RasEnabled() const {
    return m_network.RasEnabled();
}

bool CNetworkTickAdapter::IsRasConnected() {
    return m_network.IsRasConnected();
}
