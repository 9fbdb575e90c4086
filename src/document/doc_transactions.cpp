// The document's transaction journal: transactions in date order, lookups by day and
// by lot, entry times, and the conversion of lots of old documents into transactions.
#include <algorithm>
#include <unordered_set>

#include "document/ledgerwick_doc.h"
#include "document/parse_helpers.h"

void CLedgerwickDoc::AddTransaction(std::unique_ptr<CTransaction> transaction) {
    if (!transaction)
        return;
    NoteEntryTime(transaction->m_tEntry);
    // Before the first transaction dated later, so equal dates keep their order of
    // addition.
    const auto pos = std::upper_bound(
        m_transactions.begin(), m_transactions.end(), transaction->m_tDate,
        [](int64_t date, const std::unique_ptr<CTransaction>& t) { return date < t->m_tDate; });
    m_transactions.insert(pos, std::move(transaction));
    SetModifiedFlag();
}

CTransaction* CLedgerwickDoc::GetTransaction(int index) const {
    if (index < 0 || index >= GetTransactionCount())
        return nullptr;
    return m_transactions[static_cast<size_t>(index)].get();
}

int CLedgerwickDoc::IndexOfTransaction(const CTransaction* transaction) const {
    for (size_t i = 0; i < m_transactions.size(); ++i) {
        if (m_transactions[i].get() == transaction)
            return static_cast<int>(i);
    }
    return -1;
}

int CLedgerwickDoc::FindTransactionOnDay(const std::string& symbol, int32_t kind,
                                         int64_t time) const {
    const int64_t day = DayOf(time);
    for (size_t i = 0; i < m_transactions.size(); ++i) {
        const CTransaction& t = *m_transactions[i];
        if (t.m_nKind == kind && t.m_strSymbol == symbol && DayOf(t.m_tDate) == day) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

CTransaction* CLedgerwickDoc::FindTransactionAt(const std::string& symbol, int32_t kind,
                                                const CPurchaseRecord& lot) const {
    for (const auto& t : m_transactions) {
        if (t->m_nKind == kind && t->m_strSymbol == symbol && t->m_tEntry == lot.m_tEntry) {
            return t.get();
        }
    }
    return nullptr;
}

bool CLedgerwickDoc::RemoveTransaction(CTransaction* transaction) {
    const int index = IndexOfTransaction(transaction);
    if (index < 0)
        return false;
    m_transactions.erase(m_transactions.begin() + index);
    return true;
}

void CLedgerwickDoc::DeleteAllTransactions() {
    m_transactions.clear();
}

namespace {

// Entry times are stored as 32-bit times; 0xFFFFFFFF stands for none.
constexpr int64_t kLastStorableEntry = 0xFFFFFFFE;

}  // namespace

int64_t CLedgerwickDoc::NewEntryTime() {
    const int64_t next = std::max(m_frame.GetTickTime(), m_tLastEntry + 1);
    if (next >= 1 && next <= kLastStorableEntry) {
        m_tLastEntry = next;
        return next;
    }
    // The times after the last one do not fit the stored field: the free time nearest
    // the tick, at or after it first, else before it.
    std::unordered_set<int64_t> used(m_givenEntries.begin(), m_givenEntries.end());
    for (const CStockInfo* stock : m_securities) {
        for (const auto& lot : stock->m_purchases)
            used.insert(lot->m_tEntry);
    }
    for (const auto& t : m_transactions)
        used.insert(t->m_tEntry);
    const int64_t from = std::clamp<int64_t>(m_frame.GetTickTime(), 1, kLastStorableEntry);
    int64_t found = 0;
    for (int64_t t = from; t <= kLastStorableEntry && !found; ++t) {
        if (!used.count(t))
            found = t;
    }
    for (int64_t t = from - 1; t >= 1 && !found; --t) {
        if (!used.count(t))
            found = t;
    }
    m_givenEntries.push_back(found);
    return found;
}

void CLedgerwickDoc::NoteEntryTime(int64_t entry) {
    // "None" and values the field cannot hold say nothing about the times in use.
    if (entry <= kLastStorableEntry)
        m_tLastEntry = std::max(m_tLastEntry, entry);
}

void CLedgerwickDoc::ConvertPurchaseRecords() {
    // Entry times already in use, so a converted lot keeps its own unless it is 0 or
    // shared with another lot; those get a fresh one, written to lot and transaction
    // alike, so every lot still finds its transaction.
    for (const CStockInfo* stock : m_securities) {
        for (const auto& lot : stock->m_purchases)
            NoteEntryTime(lot->m_tEntry);
    }
    std::unordered_set<int64_t> used;
    for (CStockInfo* stock : m_securities) {
        // Lots of cash accounts are dropped after loading; they make no transactions.
        if (stock->GetType() == kTypeCash)
            continue;
        for (const auto& lot : stock->m_purchases) {
            if (lot->m_tEntry == 0 || used.count(lot->m_tEntry))
                lot->m_tEntry = NewEntryTime();
            used.insert(lot->m_tEntry);
            auto t = std::make_unique<CTransaction>();
            t->InitFromPurchase(*lot);
            t->m_nKind = lot->m_dShares < 0 ? kTransShort : kTransBuy;
            t->m_strSymbol = stock->m_strSymbol;
            t->m_tEntry = lot->m_tEntry;
            AddTransaction(std::move(t));
        }
    }
}
