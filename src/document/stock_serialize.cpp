/*
 * Moves security records and their lots to or from an archive through one field list per record,
 * so both directions share one byte order. The archive's direction is read once per call, and the
 * record version switches whole groups of fields on or off. Group H runs the lot record once per
 * lot, and the minimum size adds up the same groups, so a change to a group must be made in both
 * places.
 */
#include "document/stock_serialize.h"

namespace {

// Two doubles, a 4-byte time, 16 bytes of commission and reserve (or filler) and a 4-byte entry
// time: 16 + 4 + 16 + 4 = 40.
constexpr size_t kLotRecordSize = 40;
// A stored last-trade time of 0xFFFFFFFF is the -1 that means "none".
constexpr int64_t kStoredNoTrade = 0xFFFFFFFFLL;

// Reads or writes one value of each kind; `Io` keeps the record's field list in one
// place for both directions.
struct Io {
    CArchive& ar;
    bool store;
    void Str(std::string& v) {
        if (store) {
            ar.WriteString(v);
        } else {
            v = ar.ReadString();
        }
    }
    void Dbl(double& v) {
        if (store) {
            ar.WriteDouble(v);
        } else {
            v = ar.ReadDouble();
        }
    }
    void Int(int32_t& v) {
        if (store) {
            ar.WriteInt(v);
        } else {
            v = ar.ReadInt();
        }
    }
    // Kept as a 4-byte integer; on loading, nonzero counts as true. Storing puts back the value it
    // took, so the flag does not change.
    void Flag(bool& v) {
        int32_t n = v ? 1 : 0;
        Int(n);
        v = n != 0;
    }
    void Time(int64_t& v) {
        if (store) {
            ar.WriteTime(v);
        } else {
            v = ar.ReadTime();
        }
    }
};

}  // namespace

// An empty string counts as 1 byte and an empty word array as 2. Version 1 gives 1 + 40 + 4 = 45
// bytes, version 10 gives 224. Lots add nothing beyond their 4-byte count, since there may be
// none.
size_t MinStockRecordSize(int r) {
    size_t size = 1 + 5 * 8 + 4;  // A
    if (r >= 10)
        size += 5 * 4;  // B
    if (r >= 9)
        size += 4 * 5 + 2;  // C
    if (r >= 7)
        size += 2 * 4 + 2;  // D
    if (r >= 5)
        size += 4 + 4 * 8;  // E
    if (r >= 4)
        size += 6 * 8;  // F
    if (r >= 3)
        size += 1;  // G
    if (r >= 2)
        size += 4 * 8 + 8;  // H
    if (r >= 8)
        size += 2;  // I
    return size;
}

void SerializePurchaseRecord(CArchive& ar, CPurchaseRecord& lot, int r) {
    Io io{ar, ar.IsStoring()};
    io.Dbl(lot.m_dShares);
    io.Dbl(lot.m_dPrice);
    io.Time(lot.m_tDate);
    // Below version 6 the two doubles are replaced by 16 filler bytes, which keeps the record
    // length; loading skips them and leaves both fields as they were.
    if (r >= 6) {
        io.Dbl(lot.m_dCommission);
        io.Dbl(lot.m_dReserved);
    } else if (io.store) {
        ar.WriteBytes(std::string(16, '\0'));
    } else {
        ar.Skip(16);
    }
    io.Time(lot.m_tEntry);
}

void SerializeStockInfo(CArchive& ar, CStockInfo& s, int r) {
    Io io{ar, ar.IsStoring()};
    // A
    io.Str(s.m_strSymbol);
    io.Dbl(s.m_dPrice);
    io.Time(s.m_tLastUpdate);
    io.Dbl(s.m_dChange);
    io.Dbl(s.m_dVolume);
    io.Dbl(s.m_dHigh);
    io.Dbl(s.m_dLow);
    if (r >= 10) {  // B
        io.Int(s.m_nUpdateMode);
        io.Int(s.m_nReserved2);
        io.Int(s.m_nUpdateInterval);
        io.Flag(s.m_bHistoryOverride);
        io.Int(s.m_nReserved1);
    }
    if (r >= 9) {  // C
        io.Int(s.m_nBidSize);
        io.Int(s.m_nAskSize);
        io.Int(s.m_nServerId);
        io.Str(s.m_strNotes);
        io.Str(s.m_strExchange);
        io.Time(s.m_tLastTrade);
        if (!io.store && s.m_tLastTrade == kStoredNoTrade)
            s.m_tLastTrade = -1;
        io.Int(s.m_nLastSize);
    }
    if (r >= 7) {  // D
        io.Flag(s.m_bSaveIntraday);
        io.Str(s.m_strIntradayFile);
        io.Flag(s.m_bSaveEndOfDay);
        io.Str(s.m_strEndOfDayFile);
    }
    if (r >= 5) {  // E
        io.Int(s.m_nDirection);
        io.Dbl(s.m_dPERatio);
        io.Dbl(s.m_dEPS);
        io.Dbl(s.m_dDividend);
        io.Dbl(s.m_dYield);
    }
    if (r >= 4) {  // F
        io.Dbl(s.m_dPercentChange);
        io.Dbl(s.m_dOpen);
        io.Dbl(s.m_dOpenInterest);
        io.Dbl(s.m_dPrevClose);
        io.Dbl(s.m_dBid);
        io.Dbl(s.m_dAsk);
    }
    if (r >= 3)
        io.Str(s.m_strName);  // G
    if (r >= 2) {             // H
        io.Dbl(s.m_d52WeekHigh);
        io.Dbl(s.m_d52WeekLow);
        io.Dbl(s.m_dUpperAlert);
        io.Dbl(s.m_dLowerAlert);
        if (io.store) {
            ar.WriteDword(static_cast<uint32_t>(s.m_purchases.size()));
            for (const auto& lot : s.m_purchases)
                SerializePurchaseRecord(ar, *lot, r);
        } else {
            const uint32_t lots = ar.ReadDword();
            // The count comes from the stored data, so it is checked before memory is reserved by
            // it.
            ar.CheckCount(lots, kLotRecordSize);
            // Loaded lots go behind those already held; to end up with the stored lots alone, the
            // security must come in without any.
            s.m_purchases.reserve(s.m_purchases.size() + lots);
            for (uint32_t i = 0; i < lots; ++i) {
                auto lot = std::make_unique<CPurchaseRecord>();
                SerializePurchaseRecord(ar, *lot, r);
                s.m_purchases.push_back(std::move(lot));
            }
        }
        io.Int(s.m_nReserved3);
    }
    if (r >= 8) {  // I
        if (io.store) {
            ar.WriteWordArray(s.m_categories);
        } else {
            s.m_categories = ar.ReadWordArray();
        }
    }
}
