// One quote request of the document, without its transport: the securities, the
// chosen quote service, the query and the HTTP/1.0 request text built from the
// service's record, and the progress texts. The socket client (CClient in
// src/quotes/net/) and the scheduler share it; tests build requests without a socket.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/settings.h"
#include "document/stock_info.h"
#include "quotes/server_info.h"
#include "quotes/server_list.h"

// Progress codes of a quote request.
enum QuoteProgress : int {
    kProgressConnecting = 0,
    kProgressConnected = 1,
    kProgressConnectFailed = 2,
    kProgressSending = 3,
    kProgressSendFailed = 4,
    kProgressReceived = 5,
    kProgressReceiveFailed = 6,
    kProgressIdle = 7,
    kProgressSent = 8,
    kProgressLookingUp = 9,
    kProgressNotFound = 10,
};

class CQuoteRequest {
public:
    // The service: the first security's own id, or the current id when that is -1 or
    // names no record. Null (and m_pServer null) when there is none.
    CServerInfo* SelectServer(const CServerList& servers, int32_t currentId);
    // Builds the user-agent line, the query, the connect target and the request text.
    // False (request text empty) when there are no securities, no service, or a
    // template of the service does not fit its use.
    bool Build(const CSettings& settings, const std::string& version, const std::string& osName);

    static std::string BuildUserAgent(const CServerInfo& server, const std::string& version,
                                      const std::string& osName);
    // The symbol as the service wants it (first character dropped or replaced).
    static std::string SymbolText(const CStockInfo& stock, const CServerInfo& server);
    bool BuildQuery();
    void SelectConnectTarget(const CSettings& settings);
    void BuildRequest(const CSettings& settings);

    int FindSymbol(const CStockInfo* stock) const;
    // The status text of a progress code; `total` is the running byte count.
    std::string GetProgressText(int code) const;

    std::vector<CStockInfo*> m_securities;  // in request order; not owned
    bool m_bBatch = false;
    CServerInfo* m_pServer = nullptr;
    bool m_bPost = false;
    std::string m_strHost;
    std::string m_strPath;
    std::string m_strUserAgent;  // the whole "User-Agent:" line without its end
    bool m_bUseProxy = false;
    // Port of the service when no proxy is used. A record cannot name one, so it is
    // 80; only tests change it, to reach a local service directly.
    int m_nServerPort = 80;
    std::string m_strConnectHost;
    int m_nConnectPort = 80;
    std::string m_strQuery;
    std::string m_strRequest;
    int64_t m_tLastActivity = 0;
    int64_t m_tStarted = 0;  // when the scheduler started it; the overall limit runs from it
    int64_t m_nReceivedTotal = 0;
    bool m_bHeld = false;  // answer handling is requeueing; not finished meanwhile
};

// Most numbered slots a batch query is padded to, whatever `Mms` says.
inline constexpr int kMaxBatchSlots = 64;
