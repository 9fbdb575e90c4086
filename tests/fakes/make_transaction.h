// A transaction with the given values, for tests that fill a document's journal.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "document/transaction.h"

// Builds a transaction on the heap and hands its ownership to the caller. Basis, commission and
// entry stay zero unless given, and the values are stored as they come, so a test has to pass
// figures that agree.
inline std::unique_ptr<CTransaction> MakeTransaction(int64_t date, const std::string& symbol,
                                                     int32_t kind, double shares, double price,
                                                     double basis = 0, double commission = 0,
                                                     int64_t entry = 0) {
    auto t = std::make_unique<CTransaction>();
    t->m_tDate = date;
    t->m_strSymbol = symbol;
    t->m_nKind = kind;
    t->m_dShares = shares;
    t->m_dPrice = price;
    t->m_dBasis = basis;
    t->m_dCommission = commission;
    t->m_tEntry = entry;
    return t;
}
