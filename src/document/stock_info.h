// One security of the document: identity, latest quote, alert limits, per-security
// update and history settings, category ids, purchase lots and history caches.
// The document owns every CStockInfo; everything else holds plain pointers.
// Text members hold Windows-1252 bytes, as the document file stores them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/history_record.h"
#include "document/purchase_record.h"

class IFrame;

enum SecurityType : int32_t {
    kTypeUnknown = 0,
    kTypeStock = 1,
    kTypeMutualFund = 2,
    kTypeMoneyMarket = 3,
    kTypeOption = 4,
    kTypeIndex = 5,
    kTypeBond = 6,
    kTypeCommodity = 7,
    kTypeFuture = 8,
    kTypeCash = 9,
};

// Name of a type from the type-name table ("Unknown", "Stock", ...); "" out of range,
// so a walk from 0 ends at the first empty name.
const char* GetSecurityTypeName(int32_t type);
// The type whose name equals `name` exactly; 0 when none.
int32_t FindSecurityType(const std::string& name);

using HistoryList = std::vector<std::unique_ptr<CHistoryRecord>>;

// How field texts write numbers and times: the display settings of the frame, or
// those of an export line (four decimals, zeros shown, whole-share volumes, no
// thousands separators, the year in the last update).
struct CFieldDisplay {
    bool fractions = false;  // 64ths where a number allows them
    int precision = 4;
    bool showZero = true;
    bool thousands = false;
    bool vol100s = false;
    bool exportLine = false;
    int64_t tick = 0;  // the current time, for the fields that show today

    static CFieldDisplay FromFrame(const IFrame& frame);
    static CFieldDisplay ForExportLine(const IFrame& frame);
};

class CStockInfo {
public:
    CStockInfo() = default;
    explicit CStockInfo(const std::string& symbol) { Reset(symbol); }
    virtual ~CStockInfo() = default;
    CStockInfo(const CStockInfo&) = delete;
    CStockInfo& operator=(const CStockInfo&) = delete;

    void Reset(const std::string& symbol);
    void CopyFrom(const CStockInfo& other);
    bool IsEqual(const CStockInfo& other) const;

    int32_t GetType() const;
    bool IsMutualFund() const;
    bool IsMoneyMarket() const;
    int GetSuffixCode() const;
    // Symbol test: at least two characters and "@" first. Rules the computed values,
    // the plain display of numbers and membership in "Portfolio".
    bool IsCashAccount() const { return m_strSymbol.size() >= 2 && m_strSymbol[0] == '@'; }

    // Only user category ids (100-199) are stored; any other id is refused.
    bool AddCategory(int id);
    bool RemoveCategory(int id);
    bool IsInCategory(int id) const;

    CPurchaseRecord* GetPurchaseRecord(int index) const;
    void RemovePurchaseRecord(const CPurchaseRecord* lot);
    void DeleteAllPurchaseRecords();
    void CopyPurchaseRecords(const CStockInfo& other);
    // A split of `newShares` for `oldShares` applied to every lot; nothing when either
    // count is 0 or not finite.
    void ApplySplit(double newShares, double oldShares);

    // Field operations by field id 1-45 (stock_fields.h). Texts follow the frame's
    // display settings and its tick time; `plain` asks for numbers never shown as
    // fractions (forced for cash accounts).
    void GetFieldText(int id, std::string& text, bool plain, const IFrame& frame) const;
    std::string GetFieldText(int id, bool plain, const IFrame& frame) const;
    // The same with the given number settings (an export line's), no frame consulted.
    void GetFieldText(int id, std::string& text, bool plain, const CFieldDisplay& display) const;
    double GetFieldValue(int id) const;
    // Stores a text into a field (import readers). True when a value was stored; an
    // empty or unreadable text leaves a numeric field unchanged.
    bool SetFieldText(int id, std::string_view text);
    // The number text: empty for 0 unless "showzero"; 64ths when fractions are on, the
    // number allows it and the security is no index; else `decimals` decimals, with
    // thousands separators when "thousands" is on.
    void FormatNumber(double value, std::string& text, int decimals, bool plain,
                      const IFrame& frame) const;
    // Index symbol form: two or more characters beginning with "$" or "^".
    bool IsIndexSymbol() const;
    // 64ths: true with the parts when `value` is a whole number of 64ths (the fraction
    // reduced while the numerator is even and not 0); the ticker draws them stacked.
    static bool SplitFraction(double value, double& whole, int& numerator, int& denominator);
    // "1234567.89" -> "1,234,567.89"; "-123456" -> "-123,456".
    static void InsertThousands(std::string& text);
    // Local-time texts "%m/%d/%y %H:%M", "%m/%d/%y", "%m/%d/%Y" and "%H:%M"; empty for
    // a time the calendar cannot convert.
    static std::string FormatDateTime(int64_t time);
    static std::string FormatDate(int64_t time);
    static std::string FormatLongDate(int64_t time);
    static std::string FormatTime(int64_t time);

    // Computed portfolio values.
    double GetTotalShares() const;
    double GetTotalBasis() const;
    double GetTotalCommission() const;
    double GetAverageBasis() const;
    double GetTotalValue() const;
    double GetShareValue() const;
    double GetTotalCost() const;
    double GetGain() const;
    double GetGainPercent() const;
    double GetVolumeHundreds() const { return m_dVolume * 0.01; }
    void SetVolumeHundreds(double value) { m_dVolume = value * 100; }

    std::unique_ptr<CHistoryRecord> MakeHistoryRecord() const;
    void SetFromHistoryRecord(const CHistoryRecord& record);
    static void InsertHistoryRecord(HistoryList& list, std::unique_ptr<CHistoryRecord> record);
    static void DeleteHistoryRecords(HistoryList& list) { list.clear(); }
    void CopyHistoryFrom(const CStockInfo& other);

    // Identity and description.
    std::string m_strName;
    std::string m_strSymbol;
    int32_t m_nExplicitType = 0;  // not stored, copied or compared
    std::string m_strNotes;
    std::string m_strExchange;

    // Latest quote.
    double m_dPrice = 0;  // the balance for a cash account
    double m_dChange = 0;
    int32_t m_nDirection = 0;  // 1 rose, -1 fell, 0 unchanged
    double m_dPercentChange = 0;
    double m_dVolume = 0;
    int64_t m_tLastUpdate = 0;  // 0 = never
    int64_t m_tLastTrade = 0;   // 0 or -1 = none
    int32_t m_nLastSize = 0;
    double m_dOpen = 0;
    double m_dOpenInterest = 0;
    double m_dPrevClose = 0;
    double m_dBid = 0;
    int32_t m_nBidSize = 0;
    double m_dAsk = 0;
    int32_t m_nAskSize = 0;
    double m_dHigh = 0;
    double m_dLow = 0;
    double m_d52WeekHigh = 0;
    double m_d52WeekLow = 0;
    double m_dPERatio = 0;
    double m_dEPS = 0;
    double m_dDividend = 0;
    double m_dYield = 0;

    // Alerts.
    double m_dUpperAlert = 0;  // 0 = off
    double m_dLowerAlert = 0;  // 0 = off
    bool m_bAlertActive = false;

    // Per-security update settings; -1 means the global setting applies.
    int32_t m_nServerId = -1;
    int32_t m_nReserved1 = -1;
    int32_t m_nUpdateMode = -1;  // -1 global, 0 never, 1 own interval
    int32_t m_nReserved2 = 0;
    int32_t m_nUpdateInterval = 0;  // minutes, with update mode 1

    // Run-time state of the update queue.
    int32_t m_nFailedReads = 0;
    bool m_bUnknown = false;
    int64_t m_tUnknownTime = 0;
    int64_t m_tQueuedTime = 0;
    // In the document's update queue; kept by the request scheduler, never stored.
    bool m_bQueued = false;

    std::vector<std::unique_ptr<CPurchaseRecord>> m_purchases;  // in entry order
    std::vector<uint16_t> m_categories;                         // ids 100-199, no duplicates
    HistoryList m_intraday;                                     // time order
    HistoryList m_endOfDay;                                     // one record per day

    // History logging.
    bool m_bHistoryOverride = false;
    bool m_bSaveIntraday = false;
    std::string m_strIntradayFile;  // file name only
    bool m_bSaveEndOfDay = false;
    std::string m_strEndOfDayFile;  // file name only

    bool m_bRequestInProgress = false;
    int32_t m_nReserved3 = 0;
};

// Index before which a record of `time` goes: the first record that is later; -1 when
// none is.
int FindHistoryInsertPos(const HistoryList& list, int64_t time);
int FindFirstRecordOfDay(const HistoryList& list, int64_t time);
int FindLastRecordOfDay(const HistoryList& list, int64_t time);
CHistoryRecord* GetHistoryRecord(const HistoryList& list, int index);
void ApplySplitToHistory(HistoryList& list, int64_t date, double newShares, double oldShares);
