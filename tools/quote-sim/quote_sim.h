// A local quote service on 127.0.0.1 that answers like the quote services the
// program knows. It behaves as an HTTP/1.0 proxy would: requests come in absolute
// form ("GET http://host/path HTTP/1.0") or in origin form with a Host header; each
// is routed by its path (and host, for faults) to a page in the layout of that
// service, filled from a table of quotes, and the connection is closed after the
// answer. Every raw request is recorded.
//
// It serves on its own threads (plain POSIX sockets), so a test in the same process
// may drive the program's clients on its own event loop without pumping anything
// for the service.
//
// Faults make it misbehave on purpose: redirects, cookies, challenges, error codes,
// answers without a status line, NUL bytes, table cells joined or split, answers in
// slow pieces, a stall, a reset in the middle, a refused connection.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "sim_pages.h"

namespace quotesim {

enum class FaultKind {
    kNone,
    kRedirect301,   // Location: `text`
    kRedirect302,   // Location: `text`
    kSetCookie,     // the normal page with "Set-Cookie: `text`"
    kChallenge401,  // WWW-Authenticate: `text` (default Basic realm="Quote Server")
    kChallenge407,  // Proxy-Authenticate: `text`
    kNotFound404,
    kError500,
    kNoStatusLine,      // the page without status line and headers
    kNulBytes,          // NUL bytes inside the page
    kCellsOneLine,      // every table written on one line
    kCellsAcrossLines,  // every cell's tags and text on lines of their own
    kSlowPieces,        // the answer in pieces of `pieceSize` bytes, `pieceDelayMs` apart
    kStall,             // no answer; the connection stays open until released or stopped
    kResetMidway,       // half the answer, then a reset
    kRawAnswer,         // `text` sent exactly as it is
};

struct SimFault {
    FaultKind kind = FaultKind::kNone;
    std::string text;
    // The fault applies only to requests for this host (empty: any host) and only
    // when the request does not hold this header line (empty: always), so a test can
    // say "challenge until the right credentials come".
    std::string host;
    std::string unlessHeader;
    size_t pieceSize = 7;
    int pieceDelayMs = 2;
    // After the answer the connection stays open, as a server that honours
    // "Connection: Keep-Alive" keeps it, until the client closes it, stalls are
    // released or the service stops.
    bool keepOpen = false;
};

struct SimRequest {
    std::string raw;  // the bytes as received
    std::string method, target, host, path, query, body;
    bool absoluteForm = false;
    std::map<std::string, std::string> form;  // query or body fields, decoded
    std::vector<std::string> symbols;
};

class CQuoteSim {
public:
    CQuoteSim();
    ~CQuoteSim();
    CQuoteSim(const CQuoteSim&) = delete;
    CQuoteSim& operator=(const CQuoteSim&) = delete;

    // Listens on 127.0.0.1:`port` (0: an ephemeral port). False when it cannot bind.
    bool Start(uint16_t port = 0);
    // Closes the listener and every open connection, and waits for the threads.
    void Stop();
    uint16_t GetPort() const { return m_port; }

    // Quote table. The default table holds DefaultQuotes().
    void SetQuote(const SimQuote& quote);
    void RemoveQuote(const std::string& symbol);
    std::optional<SimQuote> GetQuote(const std::string& symbol) const;
    // Every answer moves the prices of the quotes it shows by a small random step.
    void SetRandomWalk(bool on, uint32_t seed = 1);

    // Faults: queued ones are used once each, in order, by the requests they match;
    // the standing one applies to every request that no queued fault took.
    void PushFault(const SimFault& fault);
    void SetStandingFault(const SimFault& fault);
    void ClearFaults();
    // While refusing, the port is closed: connections are refused.
    bool SetRefusing(bool refusing);
    // Lets stalled connections go (they close without an answer).
    void ReleaseStalls();

    // Connections held open after their answer whose client has closed them.
    size_t GetClosedByPeerCount() const;
    std::vector<SimRequest> GetRequests() const;
    size_t GetRequestCount() const;
    void ClearRequests();
    bool WaitForRequests(size_t count, int timeoutMs) const;

    // The answer the service gives to a request, faults aside (for tests of pages).
    std::string BuildAnswer(const SimRequest& request);
    static bool ParseRequest(const std::string& raw, SimRequest& out);

private:
    bool OpenListener();
    void CloseListener();
    void AcceptLoop();
    void Serve(int fd);
    SimFault TakeFault(const SimRequest& request);
    void SendAnswer(int fd, const SimRequest& request, const SimFault& fault);
    void HoldOpen(int fd);
    void WalkPrices(const std::vector<std::string>& symbols);

    std::atomic<bool> m_running{false};
    uint16_t m_port = 0;
    int m_listenFd = -1;
    int m_wakePipe[2] = {-1, -1};
    std::thread m_acceptThread;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::map<std::string, SimQuote> m_quotes;
    bool m_bRandomWalk = false;
    std::mt19937 m_random;
    std::vector<SimFault> m_queuedFaults;
    SimFault m_standingFault;
    std::vector<SimRequest> m_requests;
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::list<Worker> m_workers;
    std::vector<int> m_openFds;
    bool m_bReleaseStalls = false;
    size_t m_nClosedByPeer = 0;
};

// Reads a symbol file of "SYMBOL PRICE NAME..." lines ("#" starts a comment line) and
// hands each entry to `each`; numbers are read in the C locale. False when the file
// cannot be opened.
bool ReadSymbolFile(const std::string& path,
                    const std::function<void(const std::string& symbol, double price,
                                             const std::string& name)>& each);

}  // namespace quotesim
