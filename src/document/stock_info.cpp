// The security record: reset, copy and comparison, the type rules that read the
// symbol's form, categories, purchase lots and splits. Field texts and computed values
// are in stock_fields.cpp, history samples in history_record.cpp.
#include "document/stock_info.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The type-name table in SecurityType order, ended by an empty entry.
constexpr std::array<const char*, 11> kTypeNames = {
    "Unknown", "Stock",     "Mutual Fund", "Money Market", "Option", "Index",
    "Bond",    "Commodity", "Future",      "Cash",         ""};

// Only the 26 unaccented letters count, so a Windows-1252 accented byte is a non-letter whatever
// the locale.
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Changes A-Z only and keeps the length, so positions found in the result are also valid in the
// symbol it came from.
std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Zero, infinity and NaN are all refused here, before any lot is touched.
bool UsableSplit(double newShares, double oldShares) {
    return newShares != 0 && oldShares != 0 && std::isfinite(newShares) && std::isfinite(oldShares);
}

}  // namespace

const char* GetSecurityTypeName(int32_t type) {
    // The table size includes the closing empty entry, so 10 passes this test and returns that
    // entry's "", while 11 returns here.
    if (type < 0 || type >= static_cast<int32_t>(kTypeNames.size()))
        return "";
    return kTypeNames[static_cast<size_t>(type)];
}

int32_t FindSecurityType(const std::string& name) {
    // The empty entry ends the walk before it is compared, so searching for "" gives 0. "Unknown"
    // also gives 0, so a caller cannot tell it from a name that was not found.
    for (size_t i = 0; *kTypeNames[i] != '\0'; ++i) {
        if (name == kTypeNames[i])
            return static_cast<int32_t>(i);
    }
    return 0;
}

// Clears the identity, quote, alerts, update settings and history switches. Notes, lots,
// categories, history lists, log file names and the queued flag keep their values, which matters
// when the record is already in use.
void CStockInfo::Reset(const std::string& symbol) {
    m_strSymbol = symbol;
    m_strName.clear();
    m_nExplicitType = 0;
    m_strExchange.clear();
    m_dPrice = m_dChange = m_dPercentChange = m_dVolume = 0;
    m_nDirection = 0;
    m_tLastUpdate = m_tLastTrade = 0;
    m_nLastSize = m_nBidSize = m_nAskSize = 0;
    m_dOpen = m_dOpenInterest = m_dPrevClose = m_dBid = m_dAsk = 0;
    m_dHigh = m_dLow = m_d52WeekHigh = m_d52WeekLow = 0;
    m_dPERatio = m_dEPS = m_dDividend = m_dYield = 0;
    m_dUpperAlert = m_dLowerAlert = 0;
    m_bAlertActive = false;
    m_nServerId = -1;
    m_nReserved1 = -1;
    m_nUpdateMode = -1;
    m_nReserved2 = 0;
    m_nUpdateInterval = 0;
    m_nFailedReads = 0;
    m_bUnknown = false;
    m_tUnknownTime = m_tQueuedTime = 0;
    m_bHistoryOverride = m_bSaveIntraday = m_bSaveEndOfDay = false;
    m_bRequestInProgress = false;
    m_nReserved3 = 0;
}

// Makes this record match the other's settings, quote, lots and history. The explicit type,
// categories, active-alert flag and run-time update state are not taken over and stay as they were
// here.
void CStockInfo::CopyFrom(const CStockInfo& other) {
    // Without this test a self-copy would delete its own lots and history below before reading
    // them.
    if (&other == this)
        return;
    m_strSymbol = other.m_strSymbol;
    m_strName = other.m_strName;
    m_strExchange = other.m_strExchange;
    m_strNotes = other.m_strNotes;
    m_dPrice = other.m_dPrice;
    m_dChange = other.m_dChange;
    m_nDirection = other.m_nDirection;
    m_dPercentChange = other.m_dPercentChange;
    m_dVolume = other.m_dVolume;
    m_tLastUpdate = other.m_tLastUpdate;
    m_tLastTrade = other.m_tLastTrade;
    m_nLastSize = other.m_nLastSize;
    m_dOpen = other.m_dOpen;
    m_dOpenInterest = other.m_dOpenInterest;
    m_dPrevClose = other.m_dPrevClose;
    m_dBid = other.m_dBid;
    m_nBidSize = other.m_nBidSize;
    m_dAsk = other.m_dAsk;
    m_nAskSize = other.m_nAskSize;
    m_dHigh = other.m_dHigh;
    m_dLow = other.m_dLow;
    m_d52WeekHigh = other.m_d52WeekHigh;
    m_d52WeekLow = other.m_d52WeekLow;
    m_dPERatio = other.m_dPERatio;
    m_dEPS = other.m_dEPS;
    m_dDividend = other.m_dDividend;
    m_dYield = other.m_dYield;
    m_dUpperAlert = other.m_dUpperAlert;
    m_dLowerAlert = other.m_dLowerAlert;
    m_nServerId = other.m_nServerId;
    m_nReserved1 = other.m_nReserved1;
    m_nUpdateMode = other.m_nUpdateMode;
    m_nReserved2 = other.m_nReserved2;
    m_nUpdateInterval = other.m_nUpdateInterval;
    m_nReserved3 = other.m_nReserved3;
    m_bHistoryOverride = other.m_bHistoryOverride;
    m_bSaveIntraday = other.m_bSaveIntraday;
    m_strIntradayFile = other.m_strIntradayFile;
    m_bSaveEndOfDay = other.m_bSaveEndOfDay;
    m_strEndOfDayFile = other.m_strEndOfDayFile;

    // CopyPurchaseRecords appends, so the old lots must go first. Pointers handed out earlier by
    // GetPurchaseRecord are invalid from here on.
    DeleteAllPurchaseRecords();
    CopyPurchaseRecords(other);
    m_intraday.clear();
    m_endOfDay.clear();
    CopyHistoryFrom(other);
}

// Compares exactly, with no tolerance for doubles, so a NaN in any compared number makes even a
// record and itself unequal. Categories, history samples and run-time state do not count.
bool CStockInfo::IsEqual(const CStockInfo& other) const {
    const bool same =
        m_strSymbol == other.m_strSymbol && m_strName == other.m_strName &&
        m_strExchange == other.m_strExchange && m_strNotes == other.m_strNotes &&
        m_dPrice == other.m_dPrice && m_dChange == other.m_dChange &&
        m_nDirection == other.m_nDirection && m_dPercentChange == other.m_dPercentChange &&
        m_dVolume == other.m_dVolume && m_tLastUpdate == other.m_tLastUpdate &&
        m_tLastTrade == other.m_tLastTrade && m_nLastSize == other.m_nLastSize &&
        m_dOpen == other.m_dOpen && m_dOpenInterest == other.m_dOpenInterest &&
        m_dPrevClose == other.m_dPrevClose && m_dBid == other.m_dBid &&
        m_nBidSize == other.m_nBidSize && m_dAsk == other.m_dAsk &&
        m_nAskSize == other.m_nAskSize && m_dHigh == other.m_dHigh && m_dLow == other.m_dLow &&
        m_d52WeekHigh == other.m_d52WeekHigh && m_d52WeekLow == other.m_d52WeekLow &&
        m_dPERatio == other.m_dPERatio && m_dEPS == other.m_dEPS &&
        m_dDividend == other.m_dDividend && m_dYield == other.m_dYield &&
        m_dUpperAlert == other.m_dUpperAlert && m_dLowerAlert == other.m_dLowerAlert &&
        m_nServerId == other.m_nServerId && m_nReserved1 == other.m_nReserved1 &&
        m_nUpdateMode == other.m_nUpdateMode && m_nReserved2 == other.m_nReserved2 &&
        m_nUpdateInterval == other.m_nUpdateInterval && m_nReserved3 == other.m_nReserved3 &&
        m_bHistoryOverride == other.m_bHistoryOverride &&
        m_bSaveIntraday == other.m_bSaveIntraday && m_strIntradayFile == other.m_strIntradayFile &&
        m_bSaveEndOfDay == other.m_bSaveEndOfDay && m_strEndOfDayFile == other.m_strEndOfDayFile &&
        m_purchases.size() == other.m_purchases.size();
    if (!same)
        return false;
    // The lot counts are known to match here, so one index serves both lists. Lots are compared by
    // position: the same lots in another order are unequal.
    for (size_t i = 0; i < m_purchases.size(); ++i) {
        if (!m_purchases[i]->IsEqual(*other.m_purchases[i]))
            return false;
    }
    return true;
}

// An explicit type overrides everything the symbol suggests. Otherwise the symbol's form decides,
// and the fallback is stock, so kTypeUnknown is never returned.
int32_t CStockInfo::GetType() const {
    if (m_nExplicitType != 0)
        return m_nExplicitType;
    if (IsMoneyMarket())
        return kTypeMoneyMarket;
    if (IsMutualFund())
        return kTypeMutualFund;
    // A prefix needs at least one character after it: "$" alone is a stock, "$A" an index. This
    // also keeps an empty symbol away from the switch.
    if (m_strSymbol.size() < 2)
        return kTypeStock;
    switch (m_strSymbol[0]) {
        case '$':
        case '^':
            return kTypeIndex;
        case '#':
            return kTypeOption;
        case '@':
            return kTypeCash;
        default:
            return kTypeStock;
    }
}

// Five letters ending in "xx", in either case: "ABCXX" matches, "AB1XX" and "ABCDXX" do not.
bool CStockInfo::IsMoneyMarket() const {
    const std::string s = Lower(m_strSymbol);
    return s.size() == 5 && s[3] == 'x' && s[4] == 'x' && IsLetter(s[0]) && IsLetter(s[1]) &&
           IsLetter(s[2]);
}

bool CStockInfo::IsMutualFund() const {
    const std::string s = Lower(m_strSymbol);
    // First form: five letters with only the last of the final two being x. "ABCDX" matches;
    // "ABCXX" is left to IsMoneyMarket, so the two tests never both hold.
    if (s.size() == 5 && s[4] == 'x' && IsLetter(s[3]) && s[3] != 'x' && IsLetter(s[0]) &&
        IsLetter(s[1]) && IsLetter(s[2])) {
        return true;
    }
    // Second form: one star strictly inside the symbol and letters everywhere else. "AB*C"
    // matches, "*ABC" and "ABC*" fail here.
    const size_t star = s.find('*');
    if (star == std::string::npos || star == 0 || star + 1 == s.size())
        return false;
    // The star is itself a non-letter, so a count of 1 means nothing else is. "A*B*C" and "A1*B"
    // both count 2 and fail.
    const auto nonLetters = std::count_if(s.begin(), s.end(), [](char c) { return !IsLetter(c); });
    return nonLetters == 1;
}

// Reads a single letter after the first "=", which must be the last character but one. "ABC=T" has
// "=" at 3 and length 5, so 3 + 2 fits and the code is 2. "=T", "ABC=TT" and unlisted letters give
// 0.
int CStockInfo::GetSuffixCode() const {
    const std::string s = Lower(m_strSymbol);
    const size_t eq = s.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 2 != s.size())
        return 0;
    switch (s[eq + 1]) {
        case 'c':
            return 6;
        case 'm':
            return 3;
        case 'o':
            return 5;
        case 't':
            return 2;
        case 'v':
            return 4;
        case 'w':
            return 7;
        default:
            return 0;
    }
}

bool CStockInfo::AddCategory(int id) {
    // Refusing duplicates here lets RemoveCategory erase a single entry and be done. The range
    // also guarantees that the id fits 16 bits.
    if (id < 100 || id > 199 || IsInCategory(id))
        return false;
    m_categories.push_back(static_cast<uint16_t>(id));
    return true;
}

bool CStockInfo::RemoveCategory(int id) {
    const auto it = std::find(m_categories.begin(), m_categories.end(), id);
    if (it == m_categories.end())
        return false;
    m_categories.erase(it);
    return true;
}

// Ids 1 and 2 are worked out on each call and never stored: every security is in 1, while 2
// follows the cash symbol form or a share total other than 0, negative totals included.
bool CStockInfo::IsInCategory(int id) const {
    if (id == 1)
        return true;
    if (id == 2)
        return IsCashAccount() || GetTotalShares() != 0;
    if (id < 100 || id > 199)
        return false;
    return std::find(m_categories.begin(), m_categories.end(), id) != m_categories.end();
}

// The record keeps ownership of the lot. The pointer lasts until that lot is removed or the list
// is cleared; a bad index gives null.
CPurchaseRecord* CStockInfo::GetPurchaseRecord(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_purchases.size())
        return nullptr;
    return m_purchases[static_cast<size_t>(index)].get();
}

// Matches by address, not content, so an identical second lot stays. The match is destroyed,
// leaving the caller's pointer dangling; an address not in the list changes nothing.
void CStockInfo::RemovePurchaseRecord(const CPurchaseRecord* lot) {
    const auto it = std::find_if(m_purchases.begin(), m_purchases.end(),
                                 [lot](const auto& p) { return p.get() == lot; });
    if (it != m_purchases.end())
        m_purchases.erase(it);
}

void CStockInfo::DeleteAllPurchaseRecords() {
    m_purchases.clear();
}

// Appends deep copies in order and keeps the lots already present, so the two securities never
// share a lot.
void CStockInfo::CopyPurchaseRecords(const CStockInfo& other) {
    if (&other == this) {
        // Copying from itself doubles the list, two lots becoming four. The count is fixed first
        // because the list grows during the loop, and indexes are used because growth can
        // invalidate iterators.
        const size_t n = m_purchases.size();
        for (size_t i = 0; i < n; ++i) {
            m_purchases.push_back(std::make_unique<CPurchaseRecord>(*m_purchases[i]));
        }
        return;
    }
    for (const auto& lot : other.m_purchases) {
        m_purchases.push_back(std::make_unique<CPurchaseRecord>(*lot));
    }
}

// The counts are checked once up front, so either every lot is adjusted or none. Quote and history
// are not touched; history has its own ApplySplitToHistory.
void CStockInfo::ApplySplit(double newShares, double oldShares) {
    if (!UsableSplit(newShares, oldShares))
        return;
    for (const auto& lot : m_purchases)
        lot->ApplySplit(newShares, oldShares);
}
