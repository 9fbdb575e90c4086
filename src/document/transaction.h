// One entry of the portfolio journal: a purchase, sale, short sale, split, dividend,
// interest payment, deposit or withdrawal. A lot and the transaction that made or
// closed it carry the same entry time, which is how one is found from the other.
#pragma once

#include <cstdint>
#include <string>

class CPurchaseRecord;
class IFrame;

enum TransactionKind : int32_t {
    kTransBuy = 1,
    kTransSell = 2,
    kTransShort = 3,
    kTransSplit = 4,
    kTransDividend = 5,
    kTransInterest = 6,
    kTransDeposit = 7,
    kTransWithdraw = 8,
};

// Columns of the transaction list (the ids of its column profile).
enum TransactionColumn : int {
    kTransColDate = 1,
    kTransColSymbol = 2,
    kTransColType = 3,
    kTransColShares = 4,
    kTransColBasis = 5,
    kTransColPrice = 6,
    kTransColCommission = 7,
    kTransColGain = 8,
    kTransColGainPercent = 9,
};

// The kind's name ("Buy", ...), also the text of the "Type" column; "" for others.
const char* GetTransactionKindName(int32_t kind);

class CTransaction {
public:
    CTransaction() = default;
    virtual ~CTransaction() = default;

    // The realised gain: a sale's or a covering purchase's gain over its basis, a
    // dividend's or interest's amount; 0 for every other kind.
    double GetGain() const;
    // Date, |shares|, price and commission from the lot; the caller sets the rest.
    void InitFromPurchase(const CPurchaseRecord& lot);
    // The text of a transaction-list column (1-9) by the frame's display settings;
    // "" for any other column.
    std::string GetColumnText(int column, const IFrame& frame) const;
    // The % Gain: gain / |shares x basis| x 100. False when there is none to show:
    // a dividend or interest, or no cost to relate the gain to.
    bool GetGainPercent(double& percent) const;

    int64_t m_tDate = 0;  // local midnight of the transaction's day
    std::string m_strSymbol;
    int32_t m_nKind = 0;  // TransactionKind
    double m_dBasis = 0;  // cost per share of the shares a sale or cover closes
    double m_dShares = 0;
    double m_dPrice = 0;  // the amount of money for kinds 5 to 8
    double m_dCommission = 0;
    int64_t m_tEntry = 0;  // equals the entry time of the lot it made or closed
};
