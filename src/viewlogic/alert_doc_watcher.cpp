/*
 * Lowers the pending count when a security in alert is removed, and recounts the flagged ones
 * after a full rebuild. Acknowledging one redraws it only if it was in alert.
 */
#include "viewlogic/alert_doc_watcher.h"

#include "document/ledgerwick_doc.h"
#include "viewlogic/alert_state.h"

void CAlertDocWatcher::OnUpdate(IDocObserver*, uint32_t hint, const CHintObject& object) {
    if (hint & kHintRemove) {
        // Sent while the security is still there, just before it goes.
        if (const CStockInfo* stock = HintStock(object))
            m_alerts.ForgetSecurity(*stock);
        return;
    }
    if (hint != kHintRebuildAll)
        return;
    int alerted = 0;
    for (int i = 0, n = m_doc.GetSymbolCount(); i < n; ++i)
        alerted += m_doc.GetSymbol(i)->m_bAlertActive ? 1 : 0;
    // The count can only fall: 5 pending with 3 flagged gives 3.
    m_alerts.LimitPending(alerted);
}

bool AcknowledgeSecurityAlert(CAlertState& alerts, CLedgerwickDoc& doc, CStockInfo* stock) {
    if (!alerts.AcknowledgeAlert(stock))
        return false;
    doc.GetFrame().RefreshTickerItem(stock, false);
    doc.UpdateAllViews(nullptr, kHintIcon, stock);
    return true;
}
