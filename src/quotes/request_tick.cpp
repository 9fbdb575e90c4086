// The timer's request steps, in the order the tick runs them.
#include "quotes/request_tick.h"

#include "document/ledgerwick_doc.h"
#include "quotes/network_state.h"
#include "quotes/request_scheduler.h"

// Runs one timer tick's request work: time-outs come first and happen even when the network step
// returns false, which ends the tick before anything is started, queued or hung up.
void RunRequestTick(CLedgerwickDoc& doc, CNetworkState& network, bool queueDue) {
    CRequestScheduler* scheduler = doc.GetScheduler();
    const int timeout = doc.GetFrame().GetSettings().m_nInactivityTimeout;
    if (scheduler && scheduler->GetActiveCount() > 0 && timeout > 0)
        doc.TimeOutRequests(timeout);
    if (!network.Tick())
        return;
    doc.StartNextRequest();
    if (queueDue)
        doc.QueueDueSymbols();
    network.TickIdleHangUp();
}
