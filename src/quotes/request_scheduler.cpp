// The update queue, due times and the start and end of quote requests.
#include "quotes/request_scheduler.h"

#include <algorithm>

#include "document/ledgerwick_doc.h"
#include "document/string_table.h"
#include "quotes/network_state.h"
#include "quotes/server_list.h"

namespace {

constexpr const char* kTextTimedOut = "Request timed out.";
// Longest a quote request may run when "inactivity_timeout" is 0, in seconds.
constexpr int64_t kOverallLimitWithoutTimeout = 600;
constexpr const char* kTextNoServerPrefix = "No quote server for ";
constexpr int64_t kDefaultMinInterval = 5;  // minutes, when no record names the service

// GetType() == kTypeCash without the symbol-form tests of the other types, which a
// tick over every security cannot afford: no other form begins with "@".
bool IsCash(const CStockInfo* s) {
    // An explicit type decides alone: a symbol beginning with "@" that is typed as something else
    // is not cash.
    if (s->m_nExplicitType != 0)
        return s->m_nExplicitType == kTypeCash;
    // A lone "@" does not count; at least one more character must follow it.
    return s->m_strSymbol.size() >= 2 && s->m_strSymbol[0] == '@';
}

}  // namespace

// The document, the service list and the client factory are held by reference and must outlive the
// scheduler. The network state may be null.
CRequestScheduler::CRequestScheduler(CLedgerwickDoc& doc, CServerList& servers,
                                     CNetworkState* network, IQuoteClientFactory& factory)
    : m_doc(doc), m_servers(servers), m_pNetwork(network), m_factory(factory) {}

CRequestScheduler::~CRequestScheduler() {
    // The securities may be gone already: close the clients without touching them.
    for (auto& r : m_active)
        r->Close();
    for (auto& r : m_finished)
        r->Close();
}

IFrame& CRequestScheduler::Frame() const {
    return m_doc.GetFrame();
}
int64_t CRequestScheduler::Now() const {
    return Frame().GetTickTime();
}

// Without a network object the network counts as started and ready, so requests go out with no
// check.
bool CRequestScheduler::NetworkStarted() const {
    return !m_pNetwork || m_pNetwork->IsStarted();
}
bool CRequestScheduler::NetworkReady() const {
    return !m_pNetwork || m_pNetwork->IsNetworkReady();
}

// At least 1, so that a setting of 0 or less cannot keep StartRequest from ever starting anything.
int CRequestScheduler::MaxConnections() const {
    return std::max(1, Frame().GetSettings().m_nMaxConnections);
}

// Must run before ServerOf is used: it refreshes the id lookup and resolves the current service
// once, so that a pass over all securities does not look it up again for each.
void CRequestScheduler::RebuildCache() {
    m_cache.Rebuild(m_servers);
    m_pCurrentServer = m_cache.Find(Frame().GetSettings().m_nQuoteServer);
}

[[gnu::always_inline]] inline CServerInfo* CRequestScheduler::ServerOf(
    const CStockInfo* stock) const {
    // An id of -1, or one that names no record, falls back to the current service. The result is
    // null when that is missing too, and callers must check for it.
    if (stock->m_nServerId != -1) {
        if (CServerInfo* own = m_cache.Find(stock->m_nServerId))
            return own;
    }
    return m_pCurrentServer;
}

// ---- Queue ------------------------------------------------------------------------

[[gnu::always_inline]] inline bool CRequestScheduler::Enqueue(CStockInfo* stock, int64_t now,
                                                              bool& networkChecked) {
    // m_bQueued mirrors membership in the update queue, which rejects duplicates without a search.
    // Code that adds to or removes from the queue has to keep the mark in step.
    if (!stock || stock->m_bQueued || IsCash(stock))
        return false;
    // Every security of an active request carries the in-progress mark, so the
    // search of the active list is only needed for marked ones.
    if (stock->m_bRequestInProgress && FindActiveRequest(stock))
        return false;
    // Once the security has left the queue, this time counts as its last attempt in
    // NextUpdateTime.
    stock->m_tQueuedTime = now;
    stock->m_bQueued = true;
    m_doc.GetUpdateQueue().push_back(stock);
    // The caller's flag spans its whole pass: the network is asked to start at most once, and only
    // if something was really queued.
    if (!networkChecked) {
        networkChecked = true;
        if (m_pNetwork && !m_pNetwork->IsNetworkReady())
            m_pNetwork->RequestStart();
    }
    return true;
}

// True only when the security was added by this call; false when Enqueue refused it.
bool CRequestScheduler::QueueSymbol(CStockInfo* stock) {
    bool checked = false;
    return Enqueue(stock, Now(), checked);
}

void CRequestScheduler::QueueSymbols(const StockList& stocks) {
    bool checked = false;
    const int64_t now = Now();
    for (CStockInfo* s : stocks)
        Enqueue(s, now, checked);
}

// Ignores due times: whatever has updating switched on and is not being requested right now is
// queued.
void CRequestScheduler::QueueAllSymbols() {
    bool checked = false;
    const int64_t now = Now();
    for (int i = 0; i < m_doc.GetSymbolCount(); ++i) {
        CStockInfo* s = m_doc.GetSymbol(i);
        if (s->m_nUpdateMode != 0 && !s->m_bRequestInProgress)
            Enqueue(s, now, checked);
    }
}

void CRequestScheduler::QueueDueSymbols() {
    RebuildCache();
    const int64_t now = Now();
    const CSettings& settings = Frame().GetSettings();
    bool checked = false;
    const StockList& all = *m_doc.GetCategorySymbols(kCategoryAll);
    for (size_t i = 0, n = all.size(); i < n; ++i) {
        CStockInfo* s = all[i];
        if (s->m_nUpdateMode == 0 || s->m_bRequestInProgress || s->m_bQueued)
            continue;
        // 0 means "not due at all", not "long overdue", so it is tested before the comparison. A
        // security last updated at 700 with a 5 minute interval gets 700 + 300 = 1000 and is
        // queued from 1000 on.
        const int64_t next = NextUpdateTime(s, settings);
        if (next == 0 || next > now)
            continue;
        // Restarts the wait of an unknown security as it is queued: with m_nUpdateUnknown at 30,
        // the next retry comes no earlier than 1800 seconds from now.
        if (s->m_bUnknown)
            s->m_tUnknownTime = now;
        Enqueue(s, now, checked);
    }
}

void CRequestScheduler::EmptyQueue() {
    // Securities that leave the queue unasked have made no attempt: they are due
    // again as if they had never been queued.
    StockList& queue = m_doc.GetUpdateQueue();
    for (CStockInfo* s : queue) {
        s->m_bQueued = false;
        // With 0 here, the maximum taken in NextUpdateTime falls back to the last update time of a
        // known security.
        s->m_tQueuedTime = 0;
    }
    queue.clear();
}

// Unlike EmptyQueue, this keeps m_tQueuedTime, so the wait runs from the time of queueing: a
// security queued at 1000 with a 5 minute interval is due again at 1300.
void CRequestScheduler::DropQueueAsAttempts() {
    StockList& queue = m_doc.GetUpdateQueue();
    for (CStockInfo* s : queue)
        s->m_bQueued = false;
    queue.clear();
}

int CRequestScheduler::FindQueuedSymbol(const CStockInfo* stock) const {
    const StockList& queue = m_doc.GetUpdateQueue();
    auto it = std::find(queue.begin(), queue.end(), stock);
    return it == queue.end() ? -1 : static_cast<int>(it - queue.begin());
}

// Returns securities that were taken but could not be started to the head of the queue. Their
// queue time stays as it was, so waiting for a free connection does not count as a new attempt.
void CRequestScheduler::PutBackFront(const StockList& stocks) {
    StockList& queue = m_doc.GetUpdateQueue();
    // Collected first and inserted in one step to keep their order: {A, B} put before [C] gives
    // [A, B, C], while inserting one by one at the front would give [B, A, C].
    StockList back;
    for (CStockInfo* s : stocks) {
        if (s->m_bQueued)
            continue;
        s->m_bQueued = true;
        back.push_back(s);
    }
    queue.insert(queue.begin(), back.begin(), back.end());
}

// The queue must not be empty; both callers test that first. Clearing the mark lets PutBackFront
// accept the security again.
CStockInfo* CRequestScheduler::PopFront() {
    StockList& queue = m_doc.GetUpdateQueue();
    CStockInfo* s = queue.front();
    queue.erase(queue.begin());
    s->m_bQueued = false;
    return s;
}

// ---- Due times --------------------------------------------------------------------

bool CRequestScheduler::IsInCurrentCategory(const CStockInfo* stock) const {
    const int current = m_doc.GetCurrentCategory();
    if (current == kCategoryAll)
        return true;
    // Portfolio membership is worked out from the holdings: cash belongs to it, and so does any
    // total other than zero, negative ones included.
    if (current == kCategoryPortfolio)
        return IsCash(stock) || stock->GetTotalShares() != 0;
    return stock->IsInCategory(current);
}

// Inlined: the timer runs it for every security. The interval runs from the last
// attempt: the queue time of the last request, which becomes the last update time
// when a price is read and stays the attempt's time when the request failed, timed
// out or was cancelled (a queued security is still waiting for its attempt).
[[gnu::always_inline]] inline int64_t CRequestScheduler::NextUpdateTime(const CStockInfo* stock,
                                                                        const CSettings& s) const {
    if (stock->m_nUpdateMode == 0)
        return 0;
    if (s.m_nUpdateCurrentCategory && !IsInCurrentCategory(stock))
        return 0;
    // A queue time counts as an attempt only after the security has left the queue.
    const int64_t attempt = stock->m_bQueued ? 0 : stock->m_tQueuedTime;
    if (stock->m_bUnknown) {
        if (s.m_nUpdateUnknown == 0)
            return 0;
        return std::max(stock->m_tUnknownTime, attempt) + int64_t(s.m_nUpdateUnknown) * 60;
    }
    const CServerInfo* server = ServerOf(stock);
    const int64_t minimum = server ? server->m_nMu : kDefaultMinInterval;
    // Mode 1 uses the security's own interval, other modes the one from the settings. Both are in
    // minutes.
    const int64_t interval =
        stock->m_nUpdateMode == 1 ? stock->m_nUpdateInterval : s.m_nUpdateInterval;
    // The service's minimum wins over a shorter interval. With a minimum of 15, an interval of 5,
    // a last update at 1000 and a failed attempt at 1600, the result is 1600 + 15 * 60 = 2500.
    return std::max(stock->m_tLastUpdate, attempt) + std::max(interval, minimum) * 60;
}

int64_t CRequestScheduler::GetUpdateInterval(const CStockInfo* stock) {
    RebuildCache();
    const CServerInfo* server = ServerOf(stock);
    const int64_t minimum = server ? server->m_nMu : kDefaultMinInterval;
    const CSettings& s = Frame().GetSettings();
    const int64_t interval =
        stock->m_nUpdateMode == 1 ? stock->m_nUpdateInterval : s.m_nUpdateInterval;
    return std::max(interval, minimum) * 60;
}

int64_t CRequestScheduler::GetNextUpdateTime(const CStockInfo* stock) {
    RebuildCache();
    return NextUpdateTime(stock, Frame().GetSettings());
}

// `seconds` is negative when the security found is overdue, and is left untouched when null is
// returned.
CStockInfo* CRequestScheduler::FindNextDueSymbol(int64_t& seconds) {
    RebuildCache();
    const CSettings& settings = Frame().GetSettings();
    CStockInfo* best = nullptr;
    int64_t bestTime = 0;
    for (int i = 0, n = m_doc.GetSymbolCount(); i < n; ++i) {
        CStockInfo* s = m_doc.GetSymbol(i);
        // Cash is left out because Enqueue refuses it; otherwise it could be reported as next
        // without ever being requested.
        if (s->m_nUpdateMode == 0 || s->m_bRequestInProgress || IsCash(s))
            continue;
        const int64_t next = NextUpdateTime(s, settings);
        if (next == 0)
            continue;
        // The strict comparison keeps the first security in document order when two are due at the
        // same time.
        if (!best || next < bestTime) {
            best = s;
            bestTime = next;
        }
    }
    if (best)
        seconds = bestTime - Now();
    return best;
}

void CRequestScheduler::ResetUnknownSymbols() {
    for (int i = 0; i < m_doc.GetSymbolCount(); ++i) {
        CStockInfo* s = m_doc.GetSymbol(i);
        // The count of failed reads is cleared for known securities too; only those that lose the
        // unknown mark need their icon redrawn.
        s->m_nFailedReads = 0;
        if (s->m_bUnknown) {
            s->m_bUnknown = false;
            m_doc.UpdateAllViews(nullptr, kHintIcon, s);
        }
    }
}

// ---- Starting requests ------------------------------------------------------------

bool CRequestScheduler::StartNextRequest() {
    // Runs at every tick: a request past its overall limit ends here even when the
    // inactivity sweep is off.
    EndOverlongRequests();
    // True from this method means that a waiting queue was worked on, not that a request is
    // running: the result of DispatchQueue is not passed on.
    if (!NetworkStarted() || m_doc.GetUpdateQueue().empty())
        return false;
    // Not ready implies that m_pNetwork is set, since a null one counts as ready. The queue stays
    // untouched until a later call.
    if (!NetworkReady()) {
        m_pNetwork->RestartNetwork();
        return false;
    }
    RebuildCache();
    if (Frame().GetSettings().m_nMultiQuote) {
        DispatchQueue();
    } else {
        StartRequest(PopFront());
    }
    return true;
}

void CRequestScheduler::Start(CServerInfo& server, const StockList& stocks, bool batch) {
    std::unique_ptr<IQuoteClient> client = m_factory.CreateClient(*this);
    if (!client) {
        // Nothing to carry the request: it fails now instead of waiting for a
        // time-out that may never come. The securities come back when due.
        Frame().SetStatusText(FormatStringId(IDS_CONNECT_FAILED, {server.m_strUrl}));
        return;
    }
    CQuoteRequest& request = client->GetRequest();
    request.m_securities = stocks;
    request.m_bBatch = batch;
    request.m_pServer = &server;
    // Two clocks start here: the inactivity limit runs from the last activity, the overall limit
    // from the start.
    request.m_tLastActivity = Now();
    request.m_tStarted = Now();
    IQuoteClient* c = client.get();
    // The client is registered, and its securities marked, before it starts: should it report back
    // from within StartRequest, FinishRequest finds it only in m_active. Enqueue also relies on
    // the mark being set for the securities of active requests.
    m_active.push_back(std::move(client));
    for (CStockInfo* s : stocks) {
        s->m_bRequestInProgress = true;
        m_doc.UpdateAllViews(nullptr, kHintIcon, s);
    }
    c->StartRequest();
}

void CRequestScheduler::StartRequest(CStockInfo* stock) {
    if (!stock)
        return;
    // Not a failure: the security waits at the head of the queue for a later call.
    if (stock->m_bRequestInProgress || GetActiveCount() >= MaxConnections()) {
        PutBackFront({stock});
        return;
    }
    RebuildCache();
    CServerInfo* server = ServerOf(stock);
    if (!server) {
        Frame().SetStatusText(kTextNoServerPrefix + stock->m_strSymbol);
        // The security is not put back. Its queue time remains as the attempt, so it returns when
        // next due.
        return;
    }
    if (server->m_nBusy) {
        PutBackFront({stock});
        return;
    }
    Start(*server, {stock}, false);
}

// The service of the first security is used for the whole batch, so the caller must pass
// securities of one service only, as DispatchQueue does.
void CRequestScheduler::StartBatchRequest(const StockList& stocks) {
    if (stocks.empty())
        return;
    if (GetActiveCount() >= MaxConnections()) {
        PutBackFront(stocks);
        return;
    }
    RebuildCache();
    CServerInfo* server = ServerOf(stocks.front());
    if (!server) {
        Frame().SetStatusText(kTextNoServerPrefix + stocks.front()->m_strSymbol);
        return;
    }
    if (server->m_nBusy) {
        PutBackFront(stocks);
        return;
    }
    Start(*server, stocks, true);
}

// Starts one request for the service of the first waiting security, joined by others in the queue
// that fit the same request. False when nothing was taken from the queue.
bool CRequestScheduler::DispatchQueue() {
    StockList& queue = m_doc.GetUpdateQueue();
    if (queue.empty())
        return false;
    RebuildCache();
    CStockInfo* first = queue.front();
    CServerInfo* server = ServerOf(first);
    if (!server) {
        // Neither the security's own service nor the current one exists: it leaves
        // the queue instead of blocking it.
        PopFront();
        Frame().SetStatusText(kTextNoServerPrefix + first->m_strSymbol);
        return true;
    }
    const int mms = server->GetBatchSize();
    const bool oneType = server->m_nMreqT == 1;
    const int32_t type = first->GetType();
    int limit = mms;
    // Where a request may hold only one type, securities other than stocks and options are asked
    // for singly.
    if (oneType && type != kTypeStock && type != kTypeOption)
        limit = 1;
    const bool backingOff = Now() - server->m_tLastConnectFailure <= kBackOffSeconds;

    StockList batch;
    // For kBackOffSeconds after a failed connection to this service nothing is taken and the queue
    // keeps its order.
    if (!backingOff) {
        // Compacts the queue in place: securities not taken move up in their old order. With a
        // limit of 2, [A1, B1, A2], where A and B stand for two services, gives the batch {A1, A2}
        // and leaves [B1].
        auto out = queue.begin();
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            CStockInfo* s = *it;
            const bool take = int(batch.size()) < limit && !s->m_bRequestInProgress &&
                              ServerOf(s) == server && (!oneType || s->GetType() == type);
            if (take) {
                s->m_bQueued = false;
                batch.push_back(s);
            } else {
                *out++ = s;
            }
        }
        // The leftover tail goes before the request starts, because StartRequest and
        // StartBatchRequest may insert into this same queue through PutBackFront.
        queue.erase(out, queue.end());
    }
    if (batch.empty())
        return false;
    // The limit decides, not the number found: a single security still goes out as a batch when
    // the service allows two or more.
    if (limit < 2) {
        StartRequest(batch.front());
    } else {
        StartBatchRequest(batch);
    }
    return true;
}

// ---- Ending requests --------------------------------------------------------------

IQuoteClient* CRequestScheduler::FindActiveRequest(const CStockInfo* stock) const {
    for (const auto& c : m_active) {
        const StockList& list = c->GetRequest().m_securities;
        if (std::find(list.begin(), list.end(), stock) != list.end())
            return c.get();
    }
    return nullptr;
}

// Compares addresses only, so a client that is no longer active gives -1 without being accessed.
int CRequestScheduler::IndexOfActiveRequest(const IQuoteClient* client) const {
    for (size_t i = 0; i < m_active.size(); ++i) {
        if (m_active[i].get() == client)
            return static_cast<int>(i);
    }
    return -1;
}

IQuoteClient* CRequestScheduler::GetActiveRequest(int index) const {
    if (index < 0 || index >= GetActiveCount())
        return nullptr;
    return m_active[index].get();
}

// Appends to `out` without clearing it, held requests included. To queue cancelled securities
// again, call this before CancelRequests, since finishing a request empties its list.
void CRequestScheduler::GetPendingSymbols(StockList& out) const {
    for (const auto& c : m_active) {
        const StockList& list = c->GetRequest().m_securities;
        out.insert(out.end(), list.begin(), list.end());
    }
    const StockList& queue = m_doc.GetUpdateQueue();
    out.insert(out.end(), queue.begin(), queue.end());
}

void CRequestScheduler::ClearUpdatingFlags(CQuoteRequest& request) {
    for (CStockInfo* s : request.m_securities) {
        s->m_bRequestInProgress = false;
        m_doc.UpdateAllViews(nullptr, kHintIcon, s);
    }
}

// Ends an active request; false when it is not active or is held by answer handling. The client
// moves to m_finished instead of being destroyed, because callbacks such as OnRequestFailed are
// handed a reference to it that must outlive the call.
bool CRequestScheduler::FinishRequest(IQuoteClient* client) {
    const int index = IndexOfActiveRequest(client);
    if (index < 0 || m_active[index]->GetRequest().m_bHeld)
        return false;
    std::unique_ptr<IQuoteClient> finished = std::move(m_active[index]);
    // Removed from the active list before Close, so a second call for the same client, even from
    // within Close, finds nothing to finish.
    m_active.erase(m_active.begin() + index);
    ClearUpdatingFlags(finished->GetRequest());
    // A finished request keeps no pointer to a security that may be deleted now.
    finished->GetRequest().m_securities.clear();
    finished->Close();
    m_finished.push_back(std::move(finished));
    return true;
}

// Nothing is queued again: the securities keep their queue time as the attempt and come back when
// due.
void CRequestScheduler::OnRequestFailed(IQuoteClient& client, int /*code*/) {
    FinishRequest(&client);
}

// Null cancels the requests of all services. Held requests are passed over, as their answer is
// still being handled.
void CRequestScheduler::CancelRequests(const CServerInfo* server) {
    // Collected first because FinishRequest erases from m_active, which would break a loop over
    // it. The pointers remain valid, since the clients are only moved to m_finished.
    std::vector<IQuoteClient*> cancel;
    for (const auto& c : m_active) {
        const CQuoteRequest& r = c->GetRequest();
        if (!r.m_bHeld && (!server || r.m_pServer == server))
            cancel.push_back(c.get());
    }
    for (IQuoteClient* c : cancel)
        FinishRequest(c);
}

int64_t CRequestScheduler::GetOverallLimit() const {
    const int timeout = Frame().GetSettings().m_nInactivityTimeout;
    // Ten times the inactivity limit: a setting of 30 allows 300 seconds in all.
    return timeout > 0 ? int64_t{timeout} * 10 : kOverallLimitWithoutTimeout;
}

void CRequestScheduler::TimeOutRequests(int seconds) {
    const int64_t now = Now();
    const int64_t limit = GetOverallLimit();
    std::vector<IQuoteClient*> idle;
    for (const auto& c : m_active) {
        const CQuoteRequest& r = c->GetRequest();
        // A server that trickles bytes is active all the time: the overall limit
        // ends it as well.
        if (!r.m_bHeld && (now - r.m_tLastActivity >= seconds || now - r.m_tStarted >= limit))
            idle.push_back(c.get());
    }
    for (IQuoteClient* c : idle) {
        Frame().SetStatusText(kTextTimedOut);
        FinishRequest(c);
    }
}

void CRequestScheduler::EndOverlongRequests() {
    if (m_active.empty())
        return;
    const int64_t now = Now();
    const int64_t limit = GetOverallLimit();
    std::vector<IQuoteClient*> overdue;
    for (const auto& c : m_active) {
        const CQuoteRequest& r = c->GetRequest();
        // With an overall limit of 300, a request started at 1000 ends at the first call from 1300
        // on, however recently it was active.
        if (!r.m_bHeld && now - r.m_tStarted >= limit)
            overdue.push_back(c.get());
    }
    for (IQuoteClient* c : overdue) {
        Frame().SetStatusText(kTextTimedOut);
        FinishRequest(c);
    }
}

// Destroys finished clients from the oldest on and stops at the first that is still running or too
// young, so later ones wait behind it. Age counts from the last activity; a minimum of 0 or less
// skips that test.
void CRequestScheduler::PurgeFinishedRequests(int minAgeSeconds) {
    const int64_t now = Now();
    size_t n = 0;
    for (; n < m_finished.size(); ++n) {
        const IQuoteClient& c = *m_finished[n];
        if (c.IsRequestRunning())
            break;
        if (minAgeSeconds > 0 && now - c.GetRequest().m_tLastActivity < minAgeSeconds)
            break;
    }
    m_finished.erase(m_finished.begin(), m_finished.begin() + static_cast<std::ptrdiff_t>(n));
}

void CRequestScheduler::ForgetSecurities() {
    // Tells OnRequestComplete, which may be waiting in a credentials prompt, that the pointers it
    // collected must not be queued.
    ++m_nGeneration;
    for (auto& r : m_active)
        r->GetRequest().m_securities.clear();
    for (auto& r : m_finished)
        r->GetRequest().m_securities.clear();
    // EmptyQueue writes to each queued security, so this method has to run while those objects
    // still exist.
    EmptyQueue();
}
