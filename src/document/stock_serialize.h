// The stored form of a security record and of its purchase lots, by record version
// 1 to 10. Fields that a version lacks keep the values they had (the reset values for
// a new security).
#pragma once

#include <cstddef>

#include "document/stock_info.h"
#include "platform/archive.h"

inline constexpr int kStockRecordVersion = 10;
inline constexpr int kMinStockRecordVersion = 1;

// Writes or reads one security record of version `version` (1-10).
void SerializeStockInfo(CArchive& ar, CStockInfo& stock, int version);
// Writes or reads one lot record (always 40 bytes).
void SerializePurchaseRecord(CArchive& ar, CPurchaseRecord& lot, int version);
// The fewest bytes one security record of that version takes.
size_t MinStockRecordSize(int version);
