// Transactions: kinds, realised gains and the texts of the transaction list.
#include "document/transaction.h"

#include <cmath>

#include "document/purchase_record.h"

namespace {

constexpr const char* kKindNames[] = {"",         "Buy",      "Sell",    "Short",   "Split",
                                      "Dividend", "Interest", "Deposit", "Withdraw"};

}  // namespace

const char* GetTransactionKindName(int32_t kind) {
    if (kind < kTransBuy || kind > kTransWithdraw)
        return "";
    return kKindNames[kind];
}

double CTransaction::GetGain() const {
    switch (m_nKind) {
        case kTransSell:
            return m_dShares * (m_dPrice - m_dBasis) - m_dCommission;
        case kTransBuy:
            // A purchase with a basis covers a short sale.
            return m_dBasis != 0 ? (m_dBasis - m_dPrice) * m_dShares - m_dCommission : 0;
        case kTransDividend:
        case kTransInterest:
            return m_dPrice;
        default:
            return 0;
    }
}

void CTransaction::InitFromPurchase(const CPurchaseRecord& lot) {
    m_tDate = lot.m_tDate;
    m_dShares = std::fabs(lot.m_dShares);
    m_dPrice = lot.m_dPrice;
    m_dCommission = lot.m_dCommission;
}
