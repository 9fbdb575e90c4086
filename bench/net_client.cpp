// 500 quote requests through the program's quote client to the quote-sim program,
// run as its own process, against curl fetching the same 500 addresses through the
// same proxy. Both fetch one address after the other.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "document/quiet_frame.h"
#include "quotes/builtin_servers.h"
#include "quotes/net/client.h"
#include "quotes/server_list.h"

namespace {

constexpr int kRequests = 500;
const char* const kSymbols[] = {"IBM", "MSFT", "KO"};

// The client reaches the servers through its frame, so the override hands out a list the benchmark
// fills itself.
struct CBenchFrame : CQuietFrame {
    CBenchFrame() : CQuietFrame(1000000000) {}
    CServerList* GetServerList() override { return &m_servers; }
    CServerList m_servers;
};

// A failed request also raises done, otherwise the waiting loop would sit out its deadline. Only a
// page of more than 10 lines raises ok, so a short error page is not taken for a quote.
class CCounter : public IQuoteClientEvents {
public:
    void OnRequestComplete(IQuoteClient&, const CPageLines& lines) override {
        ++done;
        ok += lines.GetCount() > 10;
    }
    void OnRequestFailed(IQuoteClient&, int) override { ++done; }
    int done = 0;
    int ok = 0;
};

QProcess* g_sim = nullptr;
int g_port = 0;

bool StartSim() {
    const QString exe =
        QFileInfo(QCoreApplication::applicationDirPath() + "/../tools/quote-sim/quote-sim")
            .absoluteFilePath();
    g_sim = new QProcess();
    // Port 0 asks the system for a free port, and the simulator then prints the one it got.
    g_sim->start(exe, {"--port", "0"});
    if (!g_sim->waitForStarted(5000) || !g_sim->waitForReadyRead(5000))
        return false;
    const QByteArray line = g_sim->readLine().trimmed();
    if (!line.startsWith("port "))
        return false;
    // From "port 40123" this takes "40123". Text that is no number gives 0, which the test below
    // turns into a failed start.
    g_port = line.mid(5).toInt();
    return g_port > 0;
}

// Request 4 asks for MSFT, since 4 % 3 is 1. The host name need not resolve, because an HTTP proxy
// is given the whole address.
std::string Address(int i) {
    return "http://quotes.bench/quotes?SYMBOLS=" + std::string(kSymbols[i % 3]) + "&detailed=t";
}

void BM_NetClient500(benchmark::State& state) {
    CBenchFrame frame;
    CServerInfo yahoo;
    BuildBuiltinServer(8, yahoo);
    yahoo.m_strUrl = "quotes.bench";
    frame.m_servers.AddServer(yahoo);
    // Must be the number given to BuildBuiltinServer above, so that the settings choose the server
    // just added.
    frame.m_settings.m_nQuoteServer = 8;
    frame.m_settings.m_nProxyEnabled = 1;
    frame.m_settings.m_strProxyHost = "127.0.0.1";
    frame.m_settings.m_nProxyPort = g_port;
    // The requests hold plain pointers to these securities, so the list is made before the clients
    // and outlives them.
    std::vector<std::unique_ptr<CStockInfo>> stocks;
    for (const char* s : kSymbols)
        stocks.push_back(std::make_unique<CStockInfo>(s));
    int ok = 0;
    for (auto _ : state) {
        CCounter counter;
        for (int i = 0; i < kRequests; ++i) {
            CClient client(frame, counter);
            client.GetRequest().m_securities = {stocks[static_cast<size_t>(i % 3)].get()};
            client.StartRequest();
            QDeadlineTimer deadline(5000);
            // Before request i is answered, done is i when all earlier ones have finished, so the
            // loop ends once it reaches i + 1. Answers arrive through the event loop, which has to
            // be run here for the count to move.
            while (counter.done <= i && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        // Sockets of finished clients are deleted by the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ok = counter.ok;
    }
    // Checks the last pass only, as ok is overwritten by each one.
    if (ok != kRequests)
        state.SkipWithError("not every request was answered");
}

void BM_NetClient500_Baseline(benchmark::State& state) {
    QTemporaryFile config;
    config.open();
    for (int i = 0; i < kRequests; ++i) {
        config.write(("url = \"" + Address(i) + "\"\noutput = \"/dev/null\"\n").c_str());
    }
    // curl opens the file by name in another process, so the buffered lines must reach it first.
    config.flush();
    const QString proxy = "http://127.0.0.1:" + QString::number(g_port);
    for (auto _ : state) {
        QProcess curl;
        // One curl process takes all 500 addresses from the file, so the start of a process is
        // paid once a pass.
        curl.start("curl", {"-s", "-x", proxy, "-K", config.fileName()});
        if (!curl.waitForFinished(60000) || curl.exitCode() != 0) {
            state.SkipWithError("curl failed");
            break;
        }
    }
}

}  // namespace

BENCHMARK(BM_NetClient500)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NetClient500_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3);

// Written out because the application object and the simulator must exist before the benchmarks
// run: StartSim asks the application for its folder and sets g_port.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (!StartSim()) {
        std::fprintf(stderr, "cannot start quote-sim\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The simulator gets up to 3 seconds to end by itself, and it is deleted while the application
    // object still exists.
    g_sim->terminate();
    g_sim->waitForFinished(3000);
    delete g_sim;
    return 0;
}
