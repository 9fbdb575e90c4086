// Symbol lookup on a quote service's own search page, without the window: the
// exchange lists, the search and page requests built from the service's record, the
// readers of a result page in its three layouts (keyword entries with page links,
// fixed columns, tokens), and adding the chosen rows to the document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quotes/server_info.h"

class CLedgerwickDoc;
class CSettings;

struct CLookupExchange {
    std::string shown;
    std::string code;
};

// The exchange list of a service with the exchange-choice flag (empty otherwise, or
// for a service without a built-in list).
std::vector<CLookupExchange> GetLookupExchanges(const CServerInfo& server);

// What the lookup's one-shot client is given.
struct CLookupRequest {
    std::string host;
    std::string path;
    bool post = false;
    bool secure = false;
    std::string query;
    std::string body;
    std::vector<std::string> headers;  // without line ends
    std::string proxyHost;             // empty: no proxy
    uint32_t proxyPort = 0;
    bool blankNul = false;
};

// The search for `company` (and `exchange`, null for none). nullopt when a template of
// the record does not fit its use. The company text is encoded as one value: "&",
// "=" and "?" in it cannot add or end parameters.
std::optional<CLookupRequest> BuildLookupRequest(const CServerInfo& server,
                                                 const std::string& company,
                                                 const CLookupExchange* exchange,
                                                 const CSettings& settings);
// The request of a result page link `pageText` (as the page wrote it, not encoded
// again), from the last search's request. False for an empty text or a template that
// does not fit.
bool MakeLookupPageRequest(const CServerInfo& server, const std::string& pageText,
                           CLookupRequest& request);

struct CLookupRow {
    std::string symbol;
    std::string name;
};

struct CLookupPage {
    std::vector<CLookupRow> rows;
    bool hasPrev = false, hasNext = false;
    std::string prevText, nextText;
};

// Reads the entries of a 200 answer's lines by the record's layout; `exchangeIndex`
// is the selected entry of the exchange list (-1 none).
CLookupPage ReadLookupPage(std::vector<std::string> lines, const CServerInfo& server,
                           int exchangeIndex);

// Adds each row's symbol to the document and its current category, names it, gives it
// the service (`serverId` >= 0) and default history file names where it has none,
// tells the views and queues it for a quote. Returns the securities in row order.
std::vector<CStockInfo*> AddLookupRows(CLedgerwickDoc& doc, const std::vector<CLookupRow>& rows,
                                       int32_t serverId);
