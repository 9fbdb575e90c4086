// Keeps the pending alerts in step with the document's securities: a security that
// is deleted while in alert no longer counts, and after the document changed as a
// whole (new, opened, imported) only the securities still in alert count. The main
// frame registers one with its document.
#pragma once

#include "document/doc_observer.h"

class CAlertState;
class CLedgerwickDoc;
class CStockInfo;

// "Clear Alert" for one security of the document: the alert is acknowledged, then
// its ticker item is refreshed and the views redraw its icon and symbol. False
// (nothing changed) for null or a security not in alert.
bool AcknowledgeSecurityAlert(CAlertState& alerts, CLedgerwickDoc& doc, CStockInfo* stock);

class CAlertDocWatcher : public IDocObserver {
public:
    CAlertDocWatcher(CLedgerwickDoc& doc, CAlertState& alerts) : m_doc(doc), m_alerts(alerts) {}

    void OnUpdate(IDocObserver* sender, uint32_t hint, const CHintObject& object) override;

private:
    CLedgerwickDoc& m_doc;
    CAlertState& m_alerts;
};
