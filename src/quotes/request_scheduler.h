// The quote request scheduler of the document: the update queue, the active and
// finished quote clients, which securities are due, starting one request (or one
// batch for one service) per tick within "max_connections", the back-off after a
// refused connection, the inactivity time-out, and the answer handling (redirects,
// refreshes, cookies, credentials, errors). Finished clients are deleted only from
// the finished list, a few seconds later, never inside their own handler.
//
// The class is spread over two files:
//   request_scheduler.cpp  queue, due times, starting, finishing, time-outs
//   request_answers.cpp    what an answer's HTTP status leads to
//
// The queue itself is the document's (CLedgerwickDoc::GetUpdateQueue); a queued
// security carries CStockInfo::m_bQueued, so a tick costs one visit per security.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/quote_requests.h"
#include "quotes/page_lines.h"
#include "quotes/quote_client.h"
#include "quotes/server_cache.h"

class CLedgerwickDoc;
class CStockInfo;
using StockList = std::vector<CStockInfo*>;
class CNetworkState;
class CServerList;
class CSettings;
class IFrame;
class ICredentialsPrompt;

class CRequestScheduler : public IQuoteRequests, public IQuoteClientEvents {
public:
    // Seconds a service is left alone in multi-quote mode after a failed connection.
    static constexpr int64_t kBackOffSeconds = 5;
    // Repeats of one service's request in a row before the answer is taken as it is.
    static constexpr int kMaxRepeats = 3;

    // `network` may be null (the network then counts as ready).
    CRequestScheduler(CLedgerwickDoc& doc, CServerList& servers, CNetworkState* network,
                      IQuoteClientFactory& factory);
    ~CRequestScheduler() override;
    CRequestScheduler(const CRequestScheduler&) = delete;
    CRequestScheduler& operator=(const CRequestScheduler&) = delete;

    void SetCredentialsPrompt(ICredentialsPrompt* prompt) { m_pPrompt = prompt; }

    // ---- Queue ----------------------------------------------------------------------
    bool QueueSymbol(CStockInfo* stock);
    void QueueSymbols(const StockList& stocks);
    void QueueAllSymbols();
    void QueueDueSymbols();
    // Empties the queue (stop, idle hang-up); what leaves it unasked is due as before.
    void EmptyQueue();
    int FindQueuedSymbol(const CStockInfo* stock) const;

    // ---- Starting and ending requests -------------------------------------------------
    // True when the queue was not empty and the network was ready.
    bool StartNextRequest();
    void StartRequest(CStockInfo* stock);
    void StartBatchRequest(const StockList& stocks);
    bool DispatchQueue();
    // Moves an active request to the finished list; false when it is not active or
    // held by answer handling.
    bool FinishRequest(IQuoteClient* client);
    void CancelRequests(const CServerInfo* server) override;
    // Ends requests idle for `seconds`, and requests that have run longer than the
    // overall limit, with "Request timed out.".
    void TimeOutRequests(int seconds);
    // Seconds a request may run at most, however active it is: ten times
    // "inactivity_timeout", or ten minutes when that is 0.
    int64_t GetOverallLimit() const;
    void PurgeFinishedRequests(int minAgeSeconds) override;
    void ForgetSecurities() override;

    IQuoteClient* FindActiveRequest(const CStockInfo* stock) const;
    int IndexOfActiveRequest(const IQuoteClient* client) const;
    int GetActiveCount() const { return static_cast<int>(m_active.size()); }
    int GetFinishedCount() const { return static_cast<int>(m_finished.size()); }
    IQuoteClient* GetActiveRequest(int index) const;
    // The securities of every active request (in start order), then the queue.
    void GetPendingSymbols(StockList& out) const;

    // ---- Due times --------------------------------------------------------------------
    int64_t GetUpdateInterval(const CStockInfo* stock);
    int64_t GetNextUpdateTime(const CStockInfo* stock);
    CStockInfo* FindNextDueSymbol(int64_t& seconds);
    void ResetUnknownSymbols();

    // ---- Answers (request_answers.cpp) ------------------------------------------------
    void OnRequestComplete(IQuoteClient& client, const CPageLines& lines) override;
    void OnRequestFailed(IQuoteClient& client, int code) override;
    int GetActiveRequestCount() const override { return GetActiveCount(); }
    // Asks for Basic credentials after a challenge; true when they were stored in
    // `target`.
    bool GetUserAuth(const std::string& challenge, std::string& target, const std::string& label);

private:
    IFrame& Frame() const;
    int64_t Now() const;
    bool NetworkStarted() const;
    bool NetworkReady() const;
    // The record a security's request goes to: its own service, else the current
    // one; null when neither names a record. Uses the pass's cache.
    CServerInfo* ServerOf(const CStockInfo* stock) const;
    void RebuildCache();
    bool IsInCurrentCategory(const CStockInfo* stock) const;
    int64_t NextUpdateTime(const CStockInfo* stock, const CSettings& settings) const;
    bool Enqueue(CStockInfo* stock, int64_t now, bool& networkChecked);
    void PutBackFront(const StockList& stocks);
    CStockInfo* PopFront();
    void Start(CServerInfo& server, const StockList& stocks, bool batch);
    int MaxConnections() const;
    void ClearUpdatingFlags(CQuoteRequest& request);
    // Ends requests past the overall limit (also while the inactivity sweep is off).
    void EndOverlongRequests();
    // Empties the queue keeping each security's queue time as an attempt, so what a
    // cancelled prompt dropped is not due again at once.
    void DropQueueAsAttempts();

    // Answer handling.
    struct Answer;
    void HandleOk(Answer& a);
    void HandleRedirect(Answer& a);
    void HandleUnauthorized(Answer& a);
    void HandleProxyAuth(Answer& a);
    void Repeat(Answer& a, const CServerInfo* cancelServer);
    bool FollowUrl(Answer& a, const std::string& url);
    bool ProxyInUse() const;
    bool Header(const Answer& a, const char* name, std::string& value) const;
    bool MayRepeat(const CServerInfo& server) const;
    void PromptBusy(const std::string& what);

    CLedgerwickDoc& m_doc;
    CServerList& m_servers;
    CNetworkState* m_pNetwork;
    IQuoteClientFactory& m_factory;
    ICredentialsPrompt* m_pPrompt = nullptr;
    bool m_bPromptOpen = false;
    // Bumped when the securities go (ForgetSecurities): a list collected before a
    // prompt is not used after it.
    uint64_t m_nGeneration = 0;
    std::map<int32_t, int> m_repeats;  // repeats in a row, by service id

    CServerCache m_cache;
    CServerInfo* m_pCurrentServer = nullptr;                // of the cache's pass
    std::vector<std::unique_ptr<IQuoteClient>> m_active;    // in start order
    std::vector<std::unique_ptr<IQuoteClient>> m_finished;  // in finishing order
};
