// A document with two quote services, a started network without dial-up, scripted
// quote clients and the request scheduler, all under a fake clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/ledgerwick_doc.h"
#include "fakes/fake_frame.h"
#include "fakes/fake_quote_client.h"
#include "quotes/network_state.h"
#include "quotes/request_scheduler.h"
#include "quotes/server_list.h"

// Gives each scheduler test a working document whose time stands still until the test moves it.
// The defaults are the plainest case: one connection, no batches, a 15-minute interval and no
// retry of unknown securities, and a test changes only what it is about. Tick and Step both move
// the clock and then try to start a request, but only Tick goes on to queue what is due.
class SchedulerFixture : public ::testing::Test {
protected:
    static constexpr int64_t kNow = 1'700'000'000;

    SchedulerFixture() : m_net(m_frame, nullptr), m_factory(m_frame), m_doc(m_frame) {
        m_frame.m_tTick = kNow;
        CSettings& s = m_frame.m_settings;
        s.m_nMaxConnections = 1;
        s.m_nMultiQuote = 0;
        s.m_nUpdateInterval = 15;
        s.m_nUpdateUnknown = 0;
        s.m_nAutoResort = 1;
        AddServer(0, "Main", "quotes.example");
        AddServer(1, "Other", "other.example");
        s.m_nQuoteServer = 0;
        // Requests start only with the network up, so it is started here once for all tests.
        m_net.StartSockets();
        auto scheduler = std::make_unique<CRequestScheduler>(m_doc, m_servers, &m_net, m_factory);
        // The document takes ownership in the next line, so the plain pointer for the tests has to
        // be taken before the move.
        m_sched = scheduler.get();
        m_doc.SetScheduler(std::move(scheduler));
    }

    CServerInfo* AddServer(int id, const char* name, const char* url) {
        CServerInfo record;
        // Defaults come first, as they would otherwise overwrite the fields set below.
        record.SetDefaults();
        record.m_nId = id;
        record.m_strName = name;
        record.m_strUrl = url;
        m_servers.AddServer(record);
        // Returns the record held in the list, not the local one, so that a test's changes reach
        // the scheduler.
        return Server(id);
    }
    CServerInfo* Server(int id) { return m_servers.GetServer(m_servers.FindServerById(id)); }

    CStockInfo* Add(const std::string& symbol, int serverId = -1) {
        CStockInfo* s = m_doc.GetSymbol(m_doc.AddSymbol(symbol));
        s->m_nServerId = serverId;
        return s;
    }
    std::string Queue() {
        std::string out;
        for (const CStockInfo* s : m_doc.GetUpdateQueue())
            out += (out.empty() ? "" : " ") + s->m_strSymbol;
        return out;
    }
    // One pass of the timer's request steps: the next request, then the due queue.
    void Tick(int64_t seconds = 1) {
        m_frame.m_tTick += seconds;
        // Starting comes before queuing, so a security that falls due in this tick is asked for in
        // the next one at the earliest.
        m_doc.StartNextRequest();
        m_doc.QueueDueSymbols();
    }
    // A tick that only starts the next request.
    bool Step(int64_t seconds = 1) {
        m_frame.m_tTick += seconds;
        return m_doc.StartNextRequest();
    }
    static std::vector<std::string> Page(const std::string& status,
                                         const std::string& headers = "") {
        std::vector<std::string> lines = {"HTTP/1.0 " + status};
        // Headers are split at line feeds, and the last needs none: "A: 1\nB: 2" gives two lines.
        // With no headers the page is just status, blank line and body.
        size_t start = 0;
        while (start < headers.size()) {
            size_t end = headers.find('\n', start);
            if (end == std::string::npos)
                end = headers.size();
            lines.push_back(headers.substr(start, end - start));
            start = end + 1;
        }
        lines.push_back("");
        lines.push_back("<html>Price 12.5</html>");
        return lines;
    }

    // The order of these members matters. The frame must exist before the members built on it, and
    // the document, destroyed before them, takes its scheduler along while the servers, network
    // and factory it refers to are still there.
    CFakeFrame m_frame;
    CServerList m_servers;
    CNetworkState m_net;
    CFakeQuoteClientFactory m_factory;
    CLedgerwickDoc m_doc;
    CRequestScheduler* m_sched = nullptr;
};
