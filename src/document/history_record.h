// One history sample of a security: a cache line of its intraday or end-of-day
// history file. History records are never archived.
#pragma once

#include <cstdint>

class CHistoryRecord {
public:
    CHistoryRecord() = default;
    virtual ~CHistoryRecord() = default;

    void CopyFrom(const CHistoryRecord& other) { *this = other; }
    // Values before a split of `newShares` for `oldShares`: value / new x old for open,
    // price, bid, ask, high and low; the volume is unchanged. Nothing when either
    // count is 0 or not finite.
    void ApplySplit(double newShares, double oldShares);

    int64_t m_tTime = 0;
    double m_dOpen = 0;
    double m_dPrice = 0;
    double m_dBid = 0;
    double m_dAsk = 0;
    double m_dHigh = 0;
    double m_dLow = 0;
    double m_dVolume = 0;
};
