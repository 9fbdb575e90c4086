// One purchase lot of a security. Its entry time equals the entry time of the
// transaction made for it: that is how a lot and its transaction find each other.
#pragma once

#include <cstdint>

class CPurchaseRecord {
public:
    CPurchaseRecord() = default;
    virtual ~CPurchaseRecord() = default;

    void CopyFrom(const CPurchaseRecord& other) { *this = other; }
    bool IsEqual(const CPurchaseRecord& other) const;
    // A split of `newShares` for `oldShares`: shares = shares / old x new,
    // price = old x (price / new), in that order. Nothing when either count is 0 or
    // not finite, so a bad split never turns a lot into infinities.
    void ApplySplit(double newShares, double oldShares);

    double m_dShares = 0;  // negative for a short lot
    double m_dPrice = 0;   // price per share
    int64_t m_tDate = 0;   // purchase date
    double m_dCommission = 0;
    double m_dReserved = 0;  // stored, never set otherwise
    int64_t m_tEntry = 0;    // entry time shared with its transaction
};
