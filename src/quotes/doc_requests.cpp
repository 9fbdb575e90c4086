// The document's request operations: each hands over to the request scheduler that
// carries the document's quote requests.
#include "document/ledgerwick_doc.h"
#include "quotes/request_scheduler.h"

// Installs the scheduler that the request calls below forward to. m_pScheduler is set only after
// SetQuoteRequests has returned. With a null scheduler those calls do nothing or return false or
// null.
void CLedgerwickDoc::SetScheduler(std::unique_ptr<CRequestScheduler> scheduler) {
    // The raw pointer is read before the move, because the unique_ptr may be empty afterwards.
    CRequestScheduler* const view = scheduler.get();
    SetQuoteRequests(std::move(scheduler));
    m_pScheduler = view;
}

// False can also mean that no scheduler is set; a caller cannot tell this from a false of the
// scheduler itself.
bool CLedgerwickDoc::QueueSymbol(CStockInfo* stock) {
    return m_pScheduler && m_pScheduler->QueueSymbol(stock);
}

void CLedgerwickDoc::QueueSymbols(const StockList& stocks) {
    if (m_pScheduler)
        m_pScheduler->QueueSymbols(stocks);
}

void CLedgerwickDoc::QueueAllSymbols() {
    if (m_pScheduler)
        m_pScheduler->QueueAllSymbols();
}

void CLedgerwickDoc::QueueDueSymbols() {
    if (m_pScheduler)
        m_pScheduler->QueueDueSymbols();
}

bool CLedgerwickDoc::StartNextRequest() {
    return m_pScheduler && m_pScheduler->StartNextRequest();
}

void CLedgerwickDoc::TimeOutRequests(int seconds) {
    if (m_pScheduler)
        m_pScheduler->TimeOutRequests(seconds);
}

// Without a scheduler the result is null and seconds keeps the value the caller gave it.
CStockInfo* CLedgerwickDoc::FindNextDueSymbol(int64_t& seconds) {
    return m_pScheduler ? m_pScheduler->FindNextDueSymbol(seconds) : nullptr;
}

void CLedgerwickDoc::ResetUnknownSymbols() {
    if (m_pScheduler)
        m_pScheduler->ResetUnknownSymbols();
}

void CLedgerwickDoc::StopAllRequests() {
    if (!m_pScheduler)
        return;
    m_pScheduler->CancelRequests(nullptr);
    m_pScheduler->EmptyQueue();
}
