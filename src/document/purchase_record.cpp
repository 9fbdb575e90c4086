// One purchase lot: comparison and the split adjustment.
#include "document/purchase_record.h"

#include <cmath>

// Compares lots by exact equality of their fields and rescales a lot for a split.
bool CPurchaseRecord::IsEqual(const CPurchaseRecord& other) const {
    return m_dShares == other.m_dShares && m_dPrice == other.m_dPrice && m_tDate == other.m_tDate &&
           m_dCommission == other.m_dCommission && m_dReserved == other.m_dReserved &&
           m_tEntry == other.m_tEntry;
}

void CPurchaseRecord::ApplySplit(double newShares, double oldShares) {
    if (newShares == 0 || oldShares == 0 || !std::isfinite(newShares) ||
        !std::isfinite(oldShares)) {
        return;
    }
    // With 2 new for 1 old, 100 shares at 50 become 200 at 25, still worth 5000.
    m_dShares = m_dShares / oldShares * newShares;
    m_dPrice = oldShares * (m_dPrice / newShares);
}
