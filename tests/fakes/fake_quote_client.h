// Scripted quote clients for scheduler tests: every client the scheduler creates is
// recorded with the request it was started with; the test then answers it with
// lines, fails it, or lets it sit.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "document/frame.h"
#include "quotes/quote_client.h"

class CFakeQuoteClient : public IQuoteClient {
public:
    CFakeQuoteClient(IQuoteClientEvents& events, const IFrame& frame, std::shared_ptr<bool> alive)
        : m_events(events), m_frame(frame), m_alive(std::move(alive)) {}
    ~CFakeQuoteClient() override { *m_alive = false; }

    void StartRequest() override {
        m_securities = m_request.m_securities;
        m_request.m_strPath = "/q";
        m_request.m_tLastActivity = m_frame.GetTickTime();
        ++m_nStarts;
        if (m_bFailAtStart)
            m_events.OnRequestFailed(*this, 2);
    }
    void Close() override { ++m_nCloses; }
    bool IsRequestRunning() const override { return m_bRunning; }

    // The server closed the connection after sending `lines`.
    void Answer(std::vector<std::string> lines) {
        m_request.m_tLastActivity = m_frame.GetTickTime();
        m_events.OnRequestComplete(*this, CPageLines(std::move(lines)));
    }
    // The request failed now (the failure is its last event).
    void Fail() {
        m_request.m_tLastActivity = m_frame.GetTickTime();
        m_events.OnRequestFailed(*this, 2);
    }

    IQuoteClientEvents& m_events;
    const IFrame& m_frame;
    std::shared_ptr<bool> m_alive;
    std::vector<CStockInfo*> m_securities;  // as started (the request forgets them at its end)
    bool m_bFailAtStart = false;
    bool m_bRunning = false;
    int m_nStarts = 0;
    int m_nCloses = 0;
};

class CFakeQuoteClientFactory : public IQuoteClientFactory {
public:
    explicit CFakeQuoteClientFactory(const IFrame& frame) : m_frame(frame) {}

    std::unique_ptr<IQuoteClient> CreateClient(IQuoteClientEvents& events) override {
        if (m_bRefuse)
            return nullptr;
        auto alive = std::make_shared<bool>(true);
        auto client = std::make_unique<CFakeQuoteClient>(events, m_frame, alive);
        client->m_bFailAtStart = m_bFailAtStart;
        m_clients.push_back(client.get());
        m_alive.push_back(alive);
        return client;
    }

    CFakeQuoteClient* Last() const { return m_clients.empty() ? nullptr : m_clients.back(); }
    bool IsAlive(size_t i) const { return *m_alive.at(i); }
    // Symbols of client i as started, joined by blanks.
    std::string Symbols(size_t i) const {
        std::string out;
        for (const CStockInfo* s : m_clients.at(i)->m_securities)
            out += (out.empty() ? "" : " ") + s->m_strSymbol;
        return out;
    }

    const IFrame& m_frame;
    bool m_bRefuse = false;
    bool m_bFailAtStart = false;
    std::vector<CFakeQuoteClient*> m_clients;  // owned by the scheduler
    std::vector<std::shared_ptr<bool>> m_alive;
};
