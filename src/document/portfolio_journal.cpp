// Changing the date of a recorded transaction: the journal stays in date order, which
// the transaction list and the document file rely on.
#include <algorithm>

#include "document/ledgerwick_doc.h"

void CLedgerwickDoc::SetTransactionDate(CTransaction* transaction, int64_t date) {
    const int index = IndexOfTransaction(transaction);
    if (index < 0)
        return;
    std::unique_ptr<CTransaction> held = std::move(m_transactions[static_cast<size_t>(index)]);
    m_transactions.erase(m_transactions.begin() + index);
    held->m_tDate = date;
    const auto pos = std::upper_bound(
        m_transactions.begin(), m_transactions.end(), date,
        [](int64_t d, const std::unique_ptr<CTransaction>& t) { return d < t->m_tDate; });
    m_transactions.insert(pos, std::move(held));
    SetModifiedFlag();
}
