// Transactions: kinds, realised gains and the texts of the transaction list.
#include "document/transaction.h"

#include <cmath>

#include "document/frame.h"
#include "document/purchase_record.h"
#include "document/stock_fields.h"
#include "document/stock_info.h"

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

bool CTransaction::GetGainPercent(double& percent) const {
    if (m_nKind == kTransDividend || m_nKind == kTransInterest)
        return false;
    const double gain = GetGain();
    if (gain == 0) {
        percent = 0;
        return true;
    }
    const double cost = std::fabs(m_dShares * m_dBasis);
    // A sale without a basis has no cost to relate its gain to: no figure at all
    // rather than an infinite one.
    if (cost == 0 || !std::isfinite(gain / cost))
        return false;
    percent = gain / cost * 100;
    return true;
}

std::string CTransaction::GetColumnText(int column, const IFrame& frame) const {
    // Numbers are formatted as for a plain blank security: never fractions, while the
    // zero and thousands settings apply.
    static const CStockInfo blank;
    const int priceDecimals = frame.GetSettings().GetPrecision();
    std::string text;
    const auto number = [&](double value, int decimals) {
        blank.FormatNumber(value, text, decimals, true, frame);
        return text;
    };
    switch (column) {
        case kTransColDate:
            return CStockInfo::FormatDate(m_tDate);
        case kTransColSymbol:
            return m_strSymbol;
        case kTransColType:
            return GetTransactionKindName(m_nKind);
        case kTransColShares:
            return number(m_dShares, priceDecimals);
        case kTransColBasis:
            return number(m_dBasis, priceDecimals);
        case kTransColPrice:
            return number(m_dPrice, priceDecimals);
        case kTransColCommission:
            return number(m_dCommission, 2);
        case kTransColGain:
            return number(GetGain(), 2);
        case kTransColGainPercent: {
            double percent = 0;
            return GetGainPercent(percent) ? number(percent, 2) : std::string();
        }
        default:
            return {};
    }
}
