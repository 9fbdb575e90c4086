// The document's request scheduler with the real quote clients, talking to the local
// quote service on 127.0.0.1 through the proxy setting, with a scripted credentials
// prompt and a recorder of the view hints.
#pragma once

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/ledgerwick_doc.h"
#include "fakes/fake_frame.h"
#include "fakes/scripted_prompt.h"
#include "net/pump.h"
#include "quote_sim.h"
#include "quotes/builtin_servers.h"
#include "quotes/net/client.h"
#include "quotes/network_state.h"
#include "quotes/request_scheduler.h"
#include "quotes/server_list.h"

class HintRecorder : public IDocObserver {
public:
    void OnUpdate(IDocObserver*, uint32_t hint, const CHintObject& object) override {
        hints.emplace_back(hint, HintStock(object));
    }
    int Count(uint32_t hint, const CStockInfo* stock = nullptr) const {
        int n = 0;
        for (const auto& [h, s] : hints)
            n += h == hint && (!stock || s == stock);
        return n;
    }
    std::vector<std::pair<uint32_t, CStockInfo*>> hints;
};

class NetSchedulerFixture : public ::testing::Test {
protected:
    NetSchedulerFixture() : m_net(m_frame, nullptr), m_factory(m_frame), m_doc(m_frame) {}

    void SetUp() override {
        ASSERT_TRUE(m_sim.Start());
        InitServerList(m_servers, true);
        for (int i = 0; i < m_servers.GetCount(); ++i) {
            CServerInfo* s = m_servers.GetServer(i);
            s->m_strUrl = "host" + std::to_string(s->m_nId) + ".test";
        }
        m_frame.m_pServers = &m_servers;
        m_frame.m_tTick = 5000;
        CSettings& s = m_frame.m_settings;
        UseProxy(m_sim.GetPort());
        s.m_nQuoteServer = 8;
        s.m_nMaxConnections = 1;
        s.m_nMultiQuote = 0;
        m_net.StartSockets();
        auto scheduler = std::make_unique<CRequestScheduler>(m_doc, m_servers, &m_net, m_factory);
        m_pSched = scheduler.get();
        m_doc.SetScheduler(std::move(scheduler));
        m_pSched->SetCredentialsPrompt(&m_prompt);
        m_doc.AddObserver(&m_hints);
    }
    void TearDown() override {
        m_doc.RemoveObserver(&m_hints);
        m_doc.DeleteContents();
        m_sim.Stop();
    }

    void UseProxy(int port) {
        CSettings& s = m_frame.m_settings;
        s.m_nProxyEnabled = 1;
        s.m_strProxyHost = "127.0.0.1";
        s.m_nProxyPort = port;
    }
    CServerInfo* Server(int id) { return m_servers.GetServer(m_servers.FindServerById(id)); }
    CStockInfo* Add(const std::string& symbol, int serverId = -1) {
        CStockInfo* s = m_doc.GetSymbol(m_doc.AddSymbol(symbol));
        s->m_nServerId = serverId;
        return s;
    }
    // Timer ticks (one request start each) with the event loop running between them,
    // until nothing is queued or running any more. The clock moves one second per
    // 50 ms, so a slow run stays far inside the requests' overall limit.
    bool RunRequests(int timeoutMs = 5000) {
        QElapsedTimer elapsed;
        elapsed.start();
        const int64_t base = m_frame.m_tTick;
        return PumpUntil(
            [&] {
                m_frame.m_tTick = base + 1 + elapsed.elapsed() / 50;
                m_doc.StartNextRequest();
                return m_doc.GetUpdateQueue().empty() && m_pSched->GetActiveCount() == 0;
            },
            timeoutMs);
    }
    static quotesim::SimFault Fault(quotesim::FaultKind kind, const std::string& text = {},
                                    const std::string& unless = {}) {
        quotesim::SimFault f;
        f.kind = kind;
        f.text = text;
        f.unlessHeader = unless;
        return f;
    }

    quotesim::CQuoteSim m_sim;
    CServerList m_servers;
    CFakeFrame m_frame;
    CNetworkState m_net;
    CClientFactory m_factory;
    CLedgerwickDoc m_doc;
    CRequestScheduler* m_pSched = nullptr;
    CScriptedPrompt m_prompt;
    HintRecorder m_hints;
};
