// The program's document and network state as the tick engine drives them.
#pragma once

#include "viewlogic/tick_engine.h"

class CLedgerwickDoc;
class CNetworkState;

// Borrows the document through a reference, so the document must outlive the adapter. It keeps no
// state of its own, and each call sees the document as it is at that moment.
class CDocumentTickAdapter : public ITickDocument {
public:
    explicit CDocumentTickAdapter(CLedgerwickDoc& doc) : m_doc(doc) {}

    int GetSymbolCount() const override;
    bool HasActiveRequests() const override;
    void TimeOutRequests(int seconds) override;
    void WriteEndOfDayHistory() override;
    void PurgeIntradayHistory() override;
    void StartNextRequest() override;
    void QueueDueSymbols() override;
    void StopAllRequests() override;
    const CStockInfo* FindNextDueSymbol(int64_t& seconds) override;

private:
    CLedgerwickDoc& m_doc;
};

// Borrows the network state in the same way. When Tick returns false, OnTimer skips starting and
// queueing requests and the idle hang-up.
class CNetworkTickAdapter : public ITickNetwork {
public:
    explicit CNetworkTickAdapter(CNetworkState& network) : m_network(network) {}

    bool Tick() override;
    void TickIdleHangUp() override;
    bool RasEnabled() const override;
    bool IsRasConnected() override;

private:
    CNetworkState& m_network;
};
