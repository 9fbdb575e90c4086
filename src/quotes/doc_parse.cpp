// The document's reading of answer pages: each security of a request is found in the
// answer lines and its fields are cut out by the keyword rules of the service.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <ctime>
#include <vector>

#include "document/ledgerwick_doc.h"
#include "document/parse_helpers.h"
#include "quotes/checked_format.h"
#include "quotes/keyword_rules.h"
#include "quotes/page_lines.h"
#include "quotes/quote_request.h"

namespace {

// A keyword template filled with a symbol; "" when the template does not fit (then
// no line is found, since an empty keyword finds none).
std::string FormatKeyword(const std::string& tmpl, const std::string& symbol) {
    if (tmpl.empty())
        return {};
    CTemplateArgs args;
    args.text = symbol;
    return FormatTemplate(tmpl, kTemplateText, args).value_or(std::string());
}

std::string AsciiUpper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

int32_t SaturatedProduct(int64_t a, int64_t b) {
    const int64_t p = a * b;  // both fit in 32 bits, so the product fits in 64
    return static_cast<int32_t>(std::clamp<int64_t>(p, INT32_MIN, INT32_MAX));
}

struct PriceRule {
    const std::string* keyword;
    int offset;
    char skip;
};

PriceRule GetPriceRule(int32_t type, const CServerInfo& s) {
    switch (type) {
        case kTypeMoneyMarket:
            if (!s.m_strMK.empty())
                return {&s.m_strMK, s.m_nMO, s.m_cMSC};
            break;
        case kTypeMutualFund:
            if (!s.m_strNK.empty())
                return {&s.m_strNK, s.m_nNO, s.m_cNSC};
            break;
        case kTypeIndex:
            if (!s.m_strIK.empty())
                return {&s.m_strIK, s.m_nIO, s.m_cISC};
            break;
        case kTypeOption:
            if (!s.m_strOptK.empty())
                return {&s.m_strOptK, s.m_nOptO, s.m_cOptSC};
            break;
        default:
            break;
    }
    return {&s.m_strPK, s.m_nPO, s.m_cPSC};
}

bool ReadPrice(const CPageLines& lines, int start, const PriceRule& rule, double& price) {
    return GetValueByKeyword(lines, start, *rule.keyword, rule.offset, price, true,
                             rule.skip != 0 ? 1 : 0, rule.skip, true);
}

// The local-time conversions made while reading one answer. The C library's mktime
// looks the time-zone rules up again on every call (a file status check), and the
// securities of a batch answer mostly share the current time and their trade time, so
// each distinct conversion is made once per answer; the rules do not change within one.
class CLocalTimeCache {
public:
    // ToLocalTm of `time`.
    bool ToLocal(int64_t time, std::tm& tm) {
        if (!m_bLocalKnown || m_localOf != time) {
            m_bLocalOk = ToLocalTm(time, m_local);
            m_localOf = time;
            m_bLocalKnown = true;
        }
        if (m_bLocalOk)
            tm = m_local;
        return m_bLocalOk;
    }
    // MakeLocalTime of `tm`, which reads only these six fields.
    bool MakeTime(const std::tm& tm, int64_t& time) {
        const Key key = {tm.tm_sec, tm.tm_min, tm.tm_hour, tm.tm_mday, tm.tm_mon, tm.tm_year};
        for (const Made& m : m_made) {
            if (m.key == key) {
                if (m.ok)
                    time = m.time;
                return m.ok;
            }
        }
        Made made{key, false, 0};
        made.ok = MakeLocalTime(tm, made.time);
        if (m_made.size() < kMaxMade)
            m_made.push_back(made);
        if (made.ok)
            time = made.time;
        return made.ok;
    }

private:
    using Key = std::array<int, 6>;
    struct Made {
        Key key;
        bool ok;
        int64_t time;
    };
    static constexpr size_t kMaxMade = 32;  // keeps the lookup short on odd pages

    bool m_bLocalKnown = false;
    bool m_bLocalOk = false;
    int64_t m_localOf = 0;
    std::tm m_local{};
    std::vector<Made> m_made;
};

// The last trade time read into the current local time; 0 when it cannot be stored.
bool ReadTradeTime(const CPageLines& lines, int start, const std::string& keyword, int offset,
                   bool dates, int64_t now, CLocalTimeCache& times, int64_t& out) {
    std::tm tm{};
    if (!times.ToLocal(now, tm))
        tm = std::tm{};
    if (!GetTimeByKeyword(lines, start, keyword, offset, tm, dates))
        return false;
    tm.tm_isdst = -1;
    int64_t t = 0;
    out = times.MakeTime(tm, t) ? t : 0;
    return true;
}

// Every field but the price, from `start` on; `type` is the security's type.
void ReadSymbolFields(CStockInfo& stock, int32_t type, const CServerInfo& s,
                      const CPageLines& lines, int start, const IFrame& frame,
                      CLocalTimeCache& times) {
    double v = 0;
    int32_t n = 0;
    // 1. Change, negated behind a down marker.
    if (GetValueByKeyword(lines, start, s.m_strCK, s.m_nCO, v, true, 0, 0, s.m_nCC != 0)) {
        stock.m_dChange = v;
        std::string word;
        if (!s.m_strCdK.empty() && GetStringByKeyword(lines, start, s.m_strCK, s.m_nCO, word) &&
            word.compare(0, s.m_strCdK.size(), s.m_strCdK) == 0) {
            stock.m_dChange = -v;
        }
    }
    const bool priceOnly =
        (type == kTypeMoneyMarket && s.m_nMS) || (type == kTypeMutualFund && s.m_nNS);
    if (priceOnly) {
        // 2. The answer holds the price and change only.
        stock.m_dOpen = stock.m_dOpenInterest = stock.m_dBid = stock.m_dAsk = 0;
        stock.m_nBidSize = stock.m_nAskSize = 0;
        stock.m_dVolume = stock.m_dHigh = stock.m_dLow = 0;
        stock.m_d52WeekHigh = stock.m_d52WeekLow = 0;
        stock.m_dPERatio = stock.m_dEPS = stock.m_dDividend = stock.m_dYield = 0;
        stock.m_tLastTrade = 0;
        stock.m_nLastSize = 0;
    } else {
        // 3. Open, open interest, volume.
        if (GetValueByKeyword(lines, start, s.m_strOK, s.m_nOO, v))
            stock.m_dOpen = v;
        if (GetValueByKeyword(lines, start, s.m_strOiK, s.m_nOiO, v))
            stock.m_dOpenInterest = v;
        if (GetValueByKeyword(lines, start, s.m_strVK, s.m_nVO, v))
            stock.m_dVolume = s.m_nVM * v;
        // 4. Day and 52-week ranges.
        if (GetValueByKeyword(lines, start, s.m_strTlK, s.m_nTlO, v, s.m_nTlAN != 0, s.m_nTlHS,
                              s.m_cTlHSC))
            stock.m_dLow = v;
        if (GetValueByKeyword(lines, start, s.m_strThK, s.m_nThO, v, s.m_nThAN != 0, s.m_nThHS,
                              s.m_cThHSC))
            stock.m_dHigh = v;
        if (GetValueByKeyword(lines, start, s.m_strYlK, s.m_nYlO, v, false, s.m_nYlHS, s.m_cYlHSC))
            stock.m_d52WeekLow = v;
        if (GetValueByKeyword(lines, start, s.m_strYhK, s.m_nYhO, v, false, s.m_nYhHS, s.m_cYhHSC))
            stock.m_d52WeekHigh = v;
        // 5. Bid and ask with their sizes; an index has none, nor P/E, EPS or dividend.
        stock.m_dBid = stock.m_dAsk = 0;
        stock.m_nBidSize = stock.m_nAskSize = 0;
        if (type == kTypeIndex) {
            stock.m_dPERatio = stock.m_dEPS = stock.m_dDividend = stock.m_dYield = 0;
        } else {
            if (GetValueByKeyword(lines, start, s.m_strBK, s.m_nBO, v, false, s.m_nBHS, s.m_cBHSC))
                stock.m_dBid = v;
            if (GetValueByKeyword(lines, start, s.m_strAK, s.m_nAO, v, false, s.m_nAHS, s.m_cAHSC))
                stock.m_dAsk = v;
            if (GetValueByKeyword(lines, start, s.m_strBsK, s.m_nBsO, n, false, s.m_nBsHS,
                                  s.m_cBsHSC))
                stock.m_nBidSize = SaturatedProduct(s.m_nBsM, n);
            if (GetValueByKeyword(lines, start, s.m_strAsK, s.m_nAsO, n, false, s.m_nAsHS,
                                  s.m_cAsHSC))
                stock.m_nAskSize = SaturatedProduct(s.m_nAsM, n);
            if (GetValueByKeyword(lines, start, s.m_strPeK, s.m_nPeO, v))
                stock.m_dPERatio = v;
            if (GetValueByKeyword(lines, start, s.m_strEK, s.m_nEO, v))
                stock.m_dEPS = v;
            if (GetValueByKeyword(lines, start, s.m_strDK, s.m_nDO, v))
                stock.m_dDividend = v;
            if (GetValueByKeyword(lines, start, s.m_strYK, s.m_nYO, v))
                stock.m_dYield = v;
        }
        // 6. A yield computed from the dividend.
        if (stock.m_dYield == 0 && stock.m_dPrice != 0 && stock.m_dDividend != 0)
            stock.m_dYield = (s.m_nDQ ? 4 : 1) * stock.m_dDividend / stock.m_dPrice * 100;
        // 7. Exchange.
        std::string exchange;
        if (GetStringByKeyword(lines, start, s.m_strExK, s.m_nExO, exchange)) {
            const std::string upper = AsciiUpper(exchange);
            stock.m_strExchange =
                (upper == "NASDAQ" || upper == "AMEX" || upper == "NYSE") ? upper : exchange;
        }
        // 8. Last trade time and size.
        if (s.m_strLtK.empty()) {
            stock.m_tLastTrade = 0;
        } else {
            int64_t t = 0;
            if (ReadTradeTime(lines, start, s.m_strLtK, s.m_nLtO, s.m_nED != 0, frame.GetTickTime(),
                              times, t)) {
                stock.m_tLastTrade = t;
            }
        }
        if (GetValueByKeyword(lines, start, s.m_strLtsK, s.m_nLtsO, n))
            stock.m_nLastSize = n;
    }
    // 9. Previous close.
    bool havePrevious = false;
    if (type == kTypeMutualFund) {
        havePrevious = GetValueByKeyword(lines, start, s.m_strPrenK, s.m_nPrenO, v);
    } else {
        havePrevious = GetValueByKeyword(lines, start, s.m_strPreK, s.m_nPreO, v);
    }
    stock.m_dPrevClose = havePrevious ? v : stock.m_dPrice - stock.m_dChange;
    // 10. Percent change.
    if (GetValueByKeyword(lines, start, s.m_strCpK, s.m_nCpO, v, true, s.m_cCpSC != 0 ? 1 : 0,
                          s.m_cCpSC)) {
        stock.m_dPercentChange = v;
    } else if (stock.m_dPrevClose != 0) {
        stock.m_dPercentChange = stock.m_dChange / stock.m_dPrevClose * 100;
    }
    // 11. Name, only for a security without one.
    if (stock.m_strName.empty()) {
        const std::string* keyword = &s.m_strSnK;
        int offset = s.m_nSnO;
        int fromStart = s.m_nSnHR;
        auto use = [&](const std::string& k, int o, int hr) {
            if (!k.empty()) {
                keyword = &k;
                offset = o;
                fromStart = hr;
            }
        };
        if (type == kTypeOption)
            use(s.m_strOptnK, s.m_nOptnO, s.m_nOptnHR);
        else if (type == kTypeMoneyMarket)
            use(s.m_strMmnK, s.m_nMmnO, s.m_nMmnHR);
        else if (type == kTypeMutualFund)
            use(s.m_strNavnK, s.m_nNavnO, s.m_nNavnHR);
        else if (type == kTypeIndex)
            use(s.m_strIndnK, s.m_nIndnO, s.m_nIndnHR);
        const std::string k = FormatKeyword(*keyword, stock.m_strSymbol);
        std::string name;
        if (GetStringByKeyword(lines, start, k, offset, name, fromStart != 0))
            stock.m_strName = name;
    }
    // 12.
    stock.m_tLastUpdate = stock.m_tQueuedTime;
}

}  // namespace

void CLedgerwickDoc::SetLastPrice(CStockInfo& stock, double price) {
    stock.m_nDirection = price > stock.m_dPrice ? 1 : (price < stock.m_dPrice ? -1 : 0);
    stock.m_bUnknown = false;
    stock.m_dPrice = price;
    m_frame.RefreshTickerItem(&stock, true);
}

bool CLedgerwickDoc::CheckAlert(CStockInfo& stock) {
    const bool inAlert = (stock.m_dLowerAlert != 0 && stock.m_dPrice <= stock.m_dLowerAlert) ||
                         (stock.m_dUpperAlert != 0 && stock.m_dPrice >= stock.m_dUpperAlert);
    if (!stock.m_bAlertActive && inAlert) {
        stock.m_bAlertActive = true;
        m_frame.ChangePendingAlerts(+1);
        m_frame.RefreshTickerItem(&stock, false);
    } else if (stock.m_bAlertActive && !inAlert) {
        stock.m_bAlertActive = false;
        m_frame.ChangePendingAlerts(-1);
        m_frame.RefreshTickerItem(&stock, false);
    }
    return inAlert;
}

void CLedgerwickDoc::OnSymbolUpdated(CStockInfo& stock) {
    if (Settings().m_nAlertType != 0 && stock.m_dPrice != 0)
        CheckAlert(stock);
    SetModifiedFlag();
    AppendIntradayHistory(stock);
    UpdateAllViews(nullptr, kHintRow, &stock);
}

void CLedgerwickDoc::ParseSymbolFields(CStockInfo& stock, const CServerInfo& s,
                                       const CPageLines& lines, int start) {
    CLocalTimeCache times;
    ReadSymbolFields(stock, stock.GetType(), s, lines, start, m_frame, times);
}

void CLedgerwickDoc::ParseResponse(const CQuoteRequest& request, const CPageLines& lines) {
    if (request.m_pServer == nullptr)
        return;
    const CServerInfo& s = *request.m_pServer;
    const int64_t now = m_frame.GetTickTime();
    CLocalTimeCache times;
    for (CStockInfo* stockPtr : request.m_securities) {
        if (stockPtr == nullptr)
            continue;
        CStockInfo& stock = *stockPtr;
        const int32_t type = stock.GetType();
        const std::string& symbol = stock.m_strSymbol;
        const PriceRule rule = GetPriceRule(type, s);
        // 2. Locators of the security's part of a batch answer.
        std::string locator;
        if (type == kTypeOption && !s.m_strMoK.empty()) {
            locator =
                FormatKeyword(s.m_strMoK, s.m_nStrO && !symbol.empty() ? symbol.substr(1) : symbol);
        } else if (!s.m_strMsK.empty()) {
            std::string cut = symbol;
            const size_t at = s.m_cMsKS != 0 ? cut.find(s.m_cMsKS, 1) : std::string::npos;
            if (at != std::string::npos)
                cut.resize(at);
            if (!cut.empty() && type == kTypeIndex && s.m_cIndR != 0)
                cut[0] = s.m_cIndR;
            else if (!cut.empty() && type == kTypeOption && s.m_cOptR != 0)
                cut[0] = s.m_cOptR;
            locator = FormatKeyword(s.m_strMsK, cut);
        }
        bool found = false;
        double price = 0;
        size_t pos = 0;
        if (request.m_bBatch && s.m_nMrspT == 0) {
            const int line = FindLine(lines, 0, locator, pos);
            if (line >= 0 && GetValueByKeyword(lines, line, locator, s.m_nMpVO, price)) {
                found = true;
                SetLastPrice(stock, price);
                double v = 0;
                int32_t n = 0;
                std::string name;
                if (stock.m_strName.empty() &&
                    GetStringByKeyword(lines, line, locator, s.m_nMnVO, name))
                    stock.m_strName = name;
                if (GetValueByKeyword(lines, line, locator, s.m_nMcVO, v))
                    stock.m_dChange = v;
                int64_t t = 0;
                if (ReadTradeTime(lines, line, locator, s.m_nMltVO, s.m_nED != 0, now, times, t))
                    stock.m_tLastTrade = t;
                stock.m_dBid = stock.m_dAsk = 0;
                stock.m_nBidSize = stock.m_nAskSize = 0;
                if (type != kTypeIndex) {
                    if (GetValueByKeyword(lines, line, locator, s.m_nMbVO, v))
                        stock.m_dBid = v;
                    if (GetValueByKeyword(lines, line, locator, s.m_nMaVO, v))
                        stock.m_dAsk = v;
                    if (GetValueByKeyword(lines, line, locator, s.m_nMsVO, n, false, s.m_nBsHS,
                                          s.m_cBsHSC))
                        stock.m_nBidSize = n;
                    if (GetValueByKeyword(lines, line, locator, s.m_nMsVO, n, false, s.m_nAsHS,
                                          s.m_cAsHSC))
                        stock.m_nAskSize = n;
                }
                if (GetValueByKeyword(lines, line, locator, s.m_nMoVO, v))
                    stock.m_dOpen = v;
                if (GetValueByKeyword(lines, line, locator, s.m_nMhVO, v))
                    stock.m_dHigh = v;
                if (GetValueByKeyword(lines, line, locator, s.m_nMlVO, v))
                    stock.m_dLow = v;
                if (GetValueByKeyword(lines, line, locator, s.m_nMvVO, v))
                    stock.m_dVolume = v;
                stock.m_tLastUpdate = stock.m_tQueuedTime;
                stock.m_dPrevClose = stock.m_dPrice - stock.m_dChange;
                if (stock.m_dPrevClose != 0)
                    stock.m_dPercentChange = stock.m_dChange / stock.m_dPrevClose * 100;
                OnSymbolUpdated(stock);
            }
        } else if (request.m_bBatch && s.m_nMrspT == 1) {
            const int line = FindLine(lines, 0, locator, pos);
            if (line >= 0 && ReadPrice(lines, line, rule, price)) {
                found = true;
                SetLastPrice(stock, price);
                std::string name;
                if (stock.m_strName.empty() &&
                    GetStringByKeyword(lines, line, *rule.keyword, s.m_nMnVO, name)) {
                    stock.m_strName = name;
                }
                ReadSymbolFields(stock, type, s, lines, line, m_frame, times);
                OnSymbolUpdated(stock);
            }
        } else if (!request.m_bBatch) {
            if (ReadPrice(lines, 0, rule, price)) {
                found = true;
                SetLastPrice(stock, price);
                ReadSymbolFields(stock, type, s, lines, 0, m_frame, times);
                OnSymbolUpdated(stock);
            }
        }
        if (found)
            continue;

        // 6. Why no value was read.
        const std::string notFound = FormatKeyword(s.m_strMnfK, symbol);
        const std::string seeSymbol = ">" + symbol + "<";
        enum { kFailedRead, kNotFound, kDatabaseError } outcome = kFailedRead;
        int seeLine = -1;
        if (request.m_bBatch && !s.m_strMnfK.empty() && FindLine(lines, 0, notFound, pos) >= 0) {
            outcome = kNotFound;
        } else if (request.m_bBatch && !s.m_strMscK.empty() &&
                   (seeLine = FindLine(lines, 0, seeSymbol, pos)) >= 0 &&
                   LineContains(lines, seeLine, s.m_strMscK, s.m_nMscO, false)) {
            outcome = kNotFound;
        } else if ((!s.m_strNfK.empty() && FindLine(lines, 0, s.m_strNfK, pos) >= 0) ||
                   (!s.m_strScK.empty() && FindLine(lines, 0, s.m_strScK, pos) >= 0)) {
            outcome = kNotFound;
        } else if (!s.m_strDbeK.empty() && FindLine(lines, 0, s.m_strDbeK, pos) >= 0) {
            outcome = kDatabaseError;
        }
        // 7. Report and mark.
        if (outcome == kNotFound) {
            m_frame.SetStatusText("Server can not find symbol '" + symbol + "'");
        } else if (outcome == kDatabaseError) {
            m_frame.SetStatusText("Server " + s.m_strUrl + " reported database error");
        } else {
            const std::string text = "Unable to get value of symbol '" + symbol + "'.";
            m_frame.SetStatusText(text);
            TraceToWindow(text);
            if (stock.m_nFailedReads < 2) {
                ++stock.m_nFailedReads;
                continue;
            }
        }
        stock.m_bUnknown = true;
        stock.m_tUnknownTime = now;
        UpdateAllViews(nullptr, kHintIcon, &stock);
    }
}
