// Field ids of a security (1-45) and the static table that maps them to members of
// CStockInfo or to computed values. List columns, column profiles, export and import
// formats, sorting and the ticker all name a security's values by these ids. The field
// operations themselves are CStockInfo::GetFieldText, GetFieldValue and SetFieldText.
#pragma once

#include <cstdint>
#include <string>

#include "document/stock_info.h"

enum StockFieldId : int {
    kFieldSymbol = 1,
    kFieldPrice = 2,
    kFieldChange = 3,
    kFieldVolume = 4,
    kFieldLastUpdate = 5,
    kFieldHigh = 6,
    kFieldLow = 7,
    kField52WeekHigh = 8,
    kField52WeekLow = 9,
    kFieldNone10 = 10,  // no value; formats 0 like a price
    kFieldNone11 = 11,
    kFieldName = 12,
    kFieldPercentChange = 13,
    kFieldPrevClose = 14,
    kFieldOpen = 15,
    kFieldBid = 16,
    kFieldAsk = 17,
    kFieldOpenInterest = 18,
    kFieldShares = 19,
    kFieldAverageBasis = 20,
    kFieldTotalBasis = 21,
    kFieldTotalValue = 22,
    kFieldGain = 23,
    kFieldLastUpdateDate = 24,
    kFieldPERatio = 25,
    kFieldEPS = 26,
    kFieldDividend = 27,
    kFieldYield = 28,
    kFieldGainPercent = 29,
    kFieldTotalCommission = 30,
    kFieldVolumeHundreds = 31,
    kFieldBidSize = 32,
    kFieldAskSize = 33,
    kFieldBidAsk = 34,
    kFieldExchange = 35,
    kFieldLastTrade = 36,
    kFieldLastSize = 37,
    kFieldCurrentDate = 38,
    kFieldCurrentTime = 39,
    kFieldCurrentDateTime = 40,
    kFieldLastUpdateLongDate = 41,
    kFieldTotalCost = 42,
    kFieldLastUpdateTime = 43,
    kFieldShareValue = 44,
    kFieldType = 45,
};
constexpr int kFirstStockField = 1;
constexpr int kLastStockField = 45;

// What a table row maps its id to. Ids without a row (10, 11, 34, 38-41, 45) have
// texts but no stored or computed number.
enum class StockFieldKind {
    kDouble,     // a double member
    kString,     // a text member
    kInt,        // a 32-bit member
    kDate,       // a time member read as a date
    kTimeOfDay,  // a time member read as a time of day (keeps its date)
    kComputed,   // a getter, with a setter when the value can be stored
};

struct CStockFieldRow {
    int id = 0;
    StockFieldKind kind = StockFieldKind::kDouble;
    double CStockInfo::*dbl = nullptr;
    std::string CStockInfo::*str = nullptr;
    int32_t CStockInfo::*num = nullptr;
    int64_t CStockInfo::*time = nullptr;
    double (CStockInfo::*getter)() const = nullptr;
    void (CStockInfo::*setter)(double) = nullptr;
};

// The 37 rows in their fixed order, ended by a row whose id is 0.
extern const CStockFieldRow kStockFieldTable[38];
// Row index of an id; -1 when it has no row.
int FindStockField(int id);
