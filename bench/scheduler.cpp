// One timer tick of the request scheduler with 10,000 securities, every one due,
// against a loop that only visits the same securities.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "document/ledgerwick_doc.h"
#include "document/quiet_frame.h"
#include "quotes/request_scheduler.h"
#include "quotes/server_list.h"

namespace {

// Measures two scheduler calls on a document whose securities are spread over fifteen servers.
// Setup builds the document and hands it the scheduler, then both benchmarks run on such a
// document: one calls StartNextRequest and QueueDueSymbols and empties the queue untimed, the
// other sums the update times.
constexpr int kSecurities = 10000;

struct BenchFrame : CQuietFrame {
    BenchFrame() : CQuietFrame(1'700'000'000, kIdOk) {}
};

class NoClients : public IQuoteClientFactory {
public:
    std::unique_ptr<IQuoteClient> CreateClient(IQuoteClientEvents&) override { return nullptr; }
};

struct Setup {
    Setup() : doc(frame) {
        for (int id = 0; id < 15; ++id) {
            CServerInfo record;
            record.SetDefaults();
            record.m_nId = id;
            record.m_strName = "Server " + std::to_string(id);
            record.m_nMu = id % 3;
            servers.AddServer(record);
        }
        frame.m_settings.m_nQuoteServer = 8;
        auto scheduler = std::make_unique<CRequestScheduler>(doc, servers, nullptr, factory);
        sched = scheduler.get();
        doc.SetScheduler(std::move(scheduler));
        for (int i = 0; i < kSecurities; ++i) {
            CStockInfo* s = doc.GetSymbol(doc.AddSymbol("S" + std::to_string(i)));
            // Every fourth security names a server and every fifth has mode 1; the rest hold -1.
            // S20 gets server 5 and mode 1, S16 gets server 1 and mode -1.
            s->m_nServerId = i % 4 == 0 ? i % 15 : -1;
            s->m_nUpdateMode = i % 5 == 0 ? 1 : -1;
            s->m_nUpdateInterval = 10;
            s->m_tLastUpdate = 1'600'000'000 + i;
        }
    }
    // Declaration order matters: doc owns the scheduler and is destroyed first, while the frame,
    // servers and factory it was given still exist.
    BenchFrame frame;
    CServerList servers;
    NoClients factory;
    CLedgerwickDoc doc;
    CRequestScheduler* sched = nullptr;
};

void BM_TickAllDue(benchmark::State& state) {
    Setup setup;
    for (auto _ : state) {
        setup.doc.StartNextRequest();
        setup.doc.QueueDueSymbols();
        benchmark::DoNotOptimize(setup.doc.GetUpdateQueue().size());
        state.PauseTiming();
        // Without this, the next iteration would start with the symbols queued by this one.
        setup.sched->EmptyQueue();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TickAllDue);

void BM_TickAllDue_Baseline(benchmark::State& state) {
    Setup setup;
    for (auto _ : state) {
        int64_t sum = 0;
        for (int i = 0, n = setup.doc.GetSymbolCount(); i < n; ++i)
            sum += setup.doc.GetSymbol(i)->m_tLastUpdate;
        benchmark::DoNotOptimize(sum);
        // The empty pause puts the same timer overhead on this loop as on BM_TickAllDue.
        state.PauseTiming();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TickAllDue_Baseline);

}  // namespace

BENCHMARK_MAIN();
