// The seam between the request scheduler (model) and the quote clients that carry
// requests over the network (src/quotes/net/CClient; fakes in tests). The scheduler
// creates a client through a factory, fills its request (securities, batch flag) and
// starts it; the client reports the end of the request once, through its events.
#pragma once

#include <memory>

#include "quotes/page_lines.h"
#include "quotes/quote_request.h"

class IQuoteClient;

class IQuoteClientEvents {
public:
    virtual ~IQuoteClientEvents() = default;
    // The server closed the connection; `lines` are the answer, split by the service's
    // options. The client is closed already.
    virtual void OnRequestComplete(IQuoteClient& client, const CPageLines& lines) = 0;
    // The request failed with progress code 2 (connect), 4 (send) or 6 (receive); the
    // status text was shown and the client is closed.
    virtual void OnRequestFailed(IQuoteClient& client, int code) = 0;
    // The number of active requests: "Idle" is shown only when the last one ends.
    virtual int GetActiveRequestCount() const { return 1; }
};

class IQuoteClient {
public:
    virtual ~IQuoteClient() = default;

    CQuoteRequest& GetRequest() { return m_request; }
    const CQuoteRequest& GetRequest() const { return m_request; }

    // Chooses the service, builds the request and sends it; the end comes through
    // the events (possibly before this returns, for a request that cannot start).
    virtual void StartRequest() = 0;
    // Clears the service's busy flag and closes the connection; no event follows.
    virtual void Close() = 0;
    // Whether a request on a worker thread still runs (the secure path); such a
    // finished client must not be deleted yet.
    virtual bool IsRequestRunning() const { return false; }

protected:
    CQuoteRequest m_request;
};

class IQuoteClientFactory {
public:
    virtual ~IQuoteClientFactory() = default;
    virtual std::unique_ptr<IQuoteClient> CreateClient(IQuoteClientEvents& events) = 0;
};
