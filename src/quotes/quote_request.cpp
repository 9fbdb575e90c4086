// Query and request text of a quote request, from the service's record.
#include "quotes/quote_request.h"

#include <algorithm>

#include "document/string_table.h"
#include "quotes/checked_format.h"
#include "quotes/http_answer.h"

namespace {

// Fills a template whose %s receives an already encoded value: the template's own
// text is form-encoded as the whole query always was, the value is put in as it is.
// The template is cut around its %s before encoding, so no byte of the template can
// be taken for the place of the value.
std::optional<std::string> FillEncoded(std::string_view tmpl, std::string_view signature,
                                       int64_t number, const std::string& encodedValue) {
    CTemplateArgs args;
    args.number = number;
    // The value belongs between neighbouring pieces: pieces A and B give encoded A, the value,
    // encoded B. Encoding the finished text instead would encode the value twice.
    std::optional<std::vector<std::string>> pieces =
        FormatTemplateAroundText(tmpl, signature, args);
    if (!pieces)
        return std::nullopt;
    std::string out;
    for (size_t i = 0; i < pieces->size(); ++i) {
        if (i > 0)
            out += encodedValue;
        std::string piece = (*pieces)[i];
        UrlEncode(piece);
        out += piece;
    }
    return out;
}

// Takes its text by value because UrlEncode works in place; the caller's string stays as it was.
std::string EncodeFixed(std::string text) {
    UrlEncode(text);
    return text;
}

}  // namespace

// The first security decides for the whole request. Its own service is used unless the id is -1 or
// is not in the list; then the current one is looked up. m_pServer is cleared first, so an early
// return leaves no service from a previous request. Call this before Build, which needs m_pServer.
CServerInfo* CQuoteRequest::SelectServer(const CServerList& servers, int32_t currentId) {
    m_pServer = nullptr;
    if (m_securities.empty() || m_securities[0] == nullptr)
        return nullptr;
    const int32_t own = m_securities[0]->m_nServerId;
    int index = own == -1 ? -1 : servers.FindServerById(own);
    if (index < 0)
        index = servers.FindServerById(currentId);
    m_pServer = servers.GetServer(index);
    return m_pServer;
}

std::string CQuoteRequest::BuildUserAgent(const CServerInfo& server, const std::string& version,
                                          const std::string& osName) {
    std::string line = "User-Agent: Mozilla/2.0 (compatible; ";
    if (server.m_strUa.empty()) {
        line += "QVN/" + version + "; ";
    } else if (server.m_strUa != "-") {
        line += server.m_strUa + "; ";
    }
    line += osName;
    line += ")";
    return line;
}

// Index and option symbols can lose their first character or have it replaced; dropping wins when
// both are set. With "^DJI", m_nStrI gives "DJI", and m_cIndR '$' gives "$DJI". Other types keep
// their symbol whole.
std::string CQuoteRequest::SymbolText(const CStockInfo& stock, const CServerInfo& s) {
    const std::string& symbol = stock.m_strSymbol;
    const int32_t type = stock.GetType();
    // substr(1) throws on an empty string, hence the test.
    const std::string rest = symbol.empty() ? std::string() : symbol.substr(1);
    if ((type == kTypeIndex && s.m_nStrI) || (type == kTypeOption && s.m_nStrO))
        return rest;
    if (type == kTypeIndex && s.m_cIndR != 0)
        return s.m_cIndR + rest;
    if (type == kTypeOption && s.m_cOptR != 0)
        return s.m_cOptR + rest;
    return symbol;
}

// Collects a template in `format` and the encoded symbols in `value`, joins them at the end, and
// sets method, path and host on the way. The securities must not be null, which Build checks
// beforehand. After a false answer some of these members may already have changed, so they should
// not be used.
bool CQuoteRequest::BuildQuery() {
    if (m_pServer == nullptr || m_securities.empty())
        return false;
    CServerInfo& s = *m_pServer;
    std::string format;
    std::string value;  // the encoded symbol text or symbol list
    if (!m_bBatch) {
        const CStockInfo& stock = *m_securities[0];
        const int32_t type = stock.GetType();
        std::string text = SymbolText(stock, s);
        if (!s.m_strQBT.empty()) {
            const int code = stock.GetSuffixCode();
            CTemplateArgs args;
            args.number = code;
            std::optional<std::string> part = FormatTemplate(s.m_strQBT, kTemplateNumber, args);
            if (!part)
                return false;
            format += *part;
            // The last two characters go when the suffix code is not 0: "ABC.L" becomes "ABC". A
            // text of two characters or fewer is kept, so the symbol cannot become empty here.
            if (text.size() > 2 && s.m_nStrBT && code != 0)
                text.resize(text.size() - 2);
        }
        // Only the symbol is encoded; the single-quote templates go into the query as they stand.
        value = UrlEncodeValue(text);
        if (!s.m_strQBL.empty()) {
            CTemplateArgs args;
            args.ch = s.GetTypeChar(stock);
            std::optional<std::string> part = FormatTemplate(s.m_strQBL, kTemplateChar, args);
            if (!part)
                return false;
            format = *part;
        }
        // Returns a reference to one of its arguments, not a copy, because the addresses are kept
        // in `q` and `cgi` below. The arguments therefore have to be members of the service
        // record, not temporaries.
        auto pick = [&](const std::string& special,
                        const std::string& general) -> const std::string& {
            return special.empty() ? general : special;
        };
        const std::string* q = &s.m_strQ;
        const std::string* cgi = &s.m_strCgi;
        if (type == kTypeMoneyMarket) {
            q = &pick(s.m_strQM, s.m_strQ);
            cgi = &pick(s.m_strCgiM, s.m_strCgi);
        } else if (type == kTypeMutualFund) {
            q = &pick(s.m_strQN, s.m_strQ);
            cgi = &pick(s.m_strCgiN, s.m_strCgi);
        } else if (type == kTypeOption) {
            q = &pick(s.m_strQO, s.m_strQ);
            cgi = &pick(s.m_strCgiO, s.m_strCgi);
        } else if (type == kTypeIndex) {
            q = &pick(s.m_strQI, s.m_strQ);
            cgi = &pick(s.m_strCgiI, s.m_strCgi);
        }
        format += *q;
        m_bPost = s.m_nPost != 0;
        m_strPath = *cgi;
        // Only money market and mutual fund requests can have a host of their own; options and
        // indexes use the general one even when their path differs.
        if (type == kTypeMoneyMarket && !s.m_strUrlM.empty()) {
            m_strHost = s.m_strUrlM;
        } else if (type == kTypeMutualFund && !s.m_strUrlN.empty()) {
            m_strHost = s.m_strUrlN;
        } else {
            m_strHost = s.m_strUrl;
        }
    } else {
        const int count = static_cast<int>(m_securities.size());
        // A service may want a fixed number of slots. Three securities with m_nMms 2 give three
        // slots; a larger m_nMms adds empty ones up to kMaxBatchSlots. That limit does not cut off
        // securities, since `count` is the lower bound on both sides.
        const int slots = std::min(std::max(s.m_nMms, count), std::max(kMaxBatchSlots, count));
        for (int i = 0; i < slots; ++i) {
            const bool real = i < count;
            // Empty slots make sense only with a slot template; a plain separated list ends with
            // the last security.
            if (!real && s.m_strMsf.empty())
                break;
            const std::string encoded =
                real ? UrlEncodeValue(SymbolText(*m_securities[static_cast<size_t>(i)], s)) : "";
            if (s.m_strMsf.empty()) {
                if (i > 0)
                    value += EncodeFixed(std::string(1, s.m_cMsS));
                value += encoded;
            } else {
                // Slots are numbered from 1. The "&" between them is added unencoded because it
                // separates form fields, while FillEncoded has already encoded the slot's own
                // text.
                std::optional<std::string> slot =
                    FillEncoded(s.m_strMsf, kTemplateSlot, i + 1, encoded);
                if (!slot)
                    return false;
                if (i > 0)
                    value += "&";
                value += *slot;
            }
        }
        // The last security alone chooses the tail of a batch. An option without m_strMofA falls
        // back to m_strMsfA, like the other types.
        const bool lastIsOption = m_securities.back()->GetType() == kTypeOption;
        if (lastIsOption && !s.m_strMofA.empty()) {
            value += "&" + EncodeFixed(s.m_strMofA);
        } else if (!s.m_strMsfA.empty()) {
            value += "&" + EncodeFixed(s.m_strMsfA);
        }
        format = s.m_strMq;
        m_bPost = s.m_nMp != 0;
        m_strPath = s.m_strMcgi;
        m_strHost = s.m_strUrl;
    }
    // This replaces the format chosen above, for single and batch requests alike, but keeps the
    // method, path, host and symbol text.
    if (!s.m_nSec && !s.m_strSecL.empty()) {
        format = s.m_strSecL;
        s.m_nBusy = 1;
    }
    CTemplateArgs args;
    args.text = value;
    std::optional<std::string> query = FormatTemplate(format, kTemplateText, args);
    if (!query)
        return false;
    m_strQuery = *query;
    return true;
}

// The proxy needs all three: the switch, a host and a port; otherwise the connection is direct.
// This runs after BuildQuery, which sets m_strHost, and before BuildRequest, which reads
// m_bUseProxy.
void CQuoteRequest::SelectConnectTarget(const CSettings& settings) {
    m_bUseProxy = settings.m_nProxyEnabled != 0 && !settings.m_strProxyHost.empty() &&
                  settings.m_nProxyPort != 0;
    m_strConnectHost = m_bUseProxy ? settings.m_strProxyHost : m_strHost;
    m_nConnectPort = m_bUseProxy ? settings.m_nProxyPort : m_nServerPort;
}

// Needs the results of the earlier steps of Build: a service, the user agent line, the query and
// the proxy choice.
void CQuoteRequest::BuildRequest(const CSettings& settings) {
    const CServerInfo& s = *m_pServer;
    std::string r = m_bPost ? "POST " : "GET ";
    // A proxy needs the absolute address in the request line to know where to forward; a server
    // reached directly gets the path alone.
    if (m_bUseProxy)
        r += "http://" + m_strHost;
    r += m_strPath;
    if (!m_bPost)
        r += "?" + m_strQuery;
    r += " HTTP/1.0\r\n";
    if (!s.m_strHR.empty())
        r += "Referer: " + s.m_strHR + "\r\n";
    if (s.m_nHKA)
        r += "Connection: Keep-Alive\r\n";
    if (s.m_nHH)
        r += "Host: " + s.m_strUrl + "\r\n";
    if (!s.m_strCook.empty())
        r += "Cookie: " + s.m_strCook + "\r\n";
    r += m_strUserAgent + "\r\n";
    r += "Accept: */*\r\n";
    // Both kinds of credentials are put in unchanged, so the stored text must already be in the
    // Base64 form that Basic authentication uses.
    if (m_bUseProxy && !settings.m_strProxyCredentials.empty())
        r += "Proxy-Authorization: Basic " + settings.m_strProxyCredentials + "\r\n";
    if (!s.m_strCredentials.empty())
        r += "Authorization: Basic " + s.m_strCredentials + "\r\n";
    if (m_bPost) {
        r += "Content-type: application/x-www-form-urlencoded\r\n";
        // The length is the byte count of the query already encoded, exactly what follows the
        // blank line. A GET request has no body and ends with the blank line.
        r += "Content-length: " + std::to_string(m_strQuery.size()) + "\r\n\r\n";
        r += m_strQuery;
    } else {
        r += "\r\n";
    }
    m_strRequest = std::move(r);
}

bool CQuoteRequest::Build(const CSettings& settings, const std::string& version,
                          const std::string& osName) {
    // Cleared first, so a failed build does not leave the text of the previous request to be sent.
    m_strRequest.clear();
    if (m_pServer == nullptr || m_securities.empty())
        return false;
    for (const CStockInfo* stock : m_securities) {
        if (stock == nullptr)
            return false;
    }
    m_strUserAgent = BuildUserAgent(*m_pServer, version, osName);
    if (!BuildQuery())
        return false;
    SelectConnectTarget(settings);
    BuildRequest(settings);
    return true;
}

// Compares pointers, not symbols: two records with the same symbol are different here, and a
// record listed twice gives its first position. -1 means not found.
int CQuoteRequest::FindSymbol(const CStockInfo* stock) const {
    const auto it = std::find(m_securities.begin(), m_securities.end(), stock);
    return it == m_securities.end() ? -1 : static_cast<int>(it - m_securities.begin());
}

// Works without a service too, with empty names in the texts. The host shown is the service's
// general one, even when the request goes to a proxy or a type's own host. An unknown code gives
// an empty text.
std::string CQuoteRequest::GetProgressText(int code) const {
    const std::string name = m_pServer ? m_pServer->m_strName : std::string();
    const std::string host = m_pServer ? m_pServer->m_strUrl : std::string();
    switch (code) {
        case kProgressConnecting:
            return FormatStringId(IDS_CONNECTING, {name});
        case kProgressConnected:
            return LoadStringId(IDS_CONNECTED);
        case kProgressConnectFailed:
            return FormatStringId(IDS_CONNECT_FAILED, {host});
        case kProgressSending:
            return LoadStringId(IDS_SENDING);
        case kProgressSendFailed:
            return FormatStringId(IDS_SEND_FAILED, {host});
        case kProgressReceived:
            return FormatStringId(IDS_RECEIVED, {FormatReceivedAmount(m_nReceivedTotal)});
        case kProgressReceiveFailed:
            return LoadStringId(IDS_RECEIVE_FAILED);
        case kProgressIdle:
            return LoadStringId(IDS_IDLE);
        case kProgressSent:
            return LoadStringId(IDS_REQUEST_SENT);
        case kProgressLookingUp:
            return "Looking up " + name + "...";
        case kProgressNotFound:
            return "Server error: " + m_strPath + " not found";
        default:
            return {};
    }
}
