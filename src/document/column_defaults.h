// The two default column tables: the security list's 34 columns and the transaction
// list's 9, in the order of a new profile's columns.
#pragma once

#include <cstdint>
#include <span>

struct ColumnDefault {
    int32_t m_nFieldId;
    int32_t m_bVisible;
    const char* m_pszCaption;
    int32_t m_nFormat;
    int32_t m_nWidth;
};

std::span<const ColumnDefault> StockColumnDefaults();
std::span<const ColumnDefault> TransactionColumnDefaults();

// The name of the transaction list's profile.
inline constexpr const char* kTransactionProfileName = "TransactionView";
