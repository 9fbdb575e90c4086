// 200 https requests through the secure path (request slots, worker threads, libcurl)
// to a local nginx with a test CA, against curl fetching the same 200 addresses with
// the same CA and HTTP version in one process. Both fetch one address after the other.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <string>

#include "../tests/net/tls_servers.h"
#include "quotes/net/inet_curl.h"
#include "quotes/net/inet_notify_wnd.h"

namespace {

constexpr int kRequests = 200;
// StartServer creates these three and main deletes them in the opposite order.
QTemporaryDir* g_dir = nullptr;
CTestCa* g_ca = nullptr;
CTestNginx* g_nginx = nullptr;
int g_port = 0;

// The number makes each address different. nginx matches the location on the path alone, so each
// gets the same answer.
std::string Address(int i) {
    return "https://127.0.0.1:" + std::to_string(g_port) + "/quotes?n=" + std::to_string(i);
}

bool StartServer() {
    g_dir = new QTemporaryDir();
    g_ca = new CTestCa(g_dir->path());
    if (!CTestNginx::Available() || !g_ca->Make() || !g_ca->Issue("good", "IP:127.0.0.1"))
        return false;
    std::vector<CTestNginx::Site> sites = {
        {"good", "location /quotes { default_type text/html; return 200 \"Price: 1.5\\n\"; }", 0}};
    g_nginx = new CTestNginx();
    if (!g_nginx->Start(g_dir->path(), *g_ca, sites))
        return false;
    // The site was listed with port 0, and the port in use is read back from the same entry after
    // the start.
    g_port = sites[0].port;
    return true;
}

void BM_NetSecure200(benchmark::State& state) {
    CInetTransportOptions options;
    // Makes the client accept the test authority, which no system store knows.
    options.caFile = g_ca->CaFile();
    auto transport = CCurlTransport::Create(options);
    if (!transport) {
        state.SkipWithError("libcurl cannot be loaded");
        return;
    }
    int ok = 0;
    for (auto _ : state) {
        // Each pass has a new receiver, while the transport is made once and shared, so loading
        // libcurl is not timed.
        CInetNotifyWnd wnd(transport);
        // The event loop blocks between the workers' calls, as the program's does.
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        // The timer ends the same loop as the answer does, so a lost answer costs 5 seconds
        // instead of hanging the run. Starting it again for each request restarts the count.
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        ok = 0;
        int64_t states = 0;
        wnd.SetHandlers([&](int, int64_t) { ++states; }, nullptr,
                        [&](CInetResult r) {
                            // The comparison binds tighter than +=, so 1 is added only when both
                            // the result code and the exact body are right.
                            ok += r.result == kInetOk && r.body == "Price: 1.5\n";
                            loop.quit();
                        });
        for (int i = 0; i < kRequests; ++i) {
            CInetRequestSpec spec;
            spec.url = Address(i);
            spec.agent = "Quorvane";
            // A refused request would bring no answer to wait for. Leaving early keeps ok below
            // 200, and the check after the loop reports it.
            if (!wnd.StartRequest(spec))
                break;
            guard.start(5000);
            loop.exec();
        }
        benchmark::DoNotOptimize(states);
    }
    if (ok != kRequests)
        state.SkipWithError("not every request was answered");
}

void BM_NetSecure200_Baseline(benchmark::State& state) {
    QTemporaryFile config;
    config.open();
    for (int i = 0; i < kRequests; ++i)
        config.write(("url = \"" + Address(i) + "\"\noutput = \"/dev/null\"\n").c_str());
    config.flush();
    for (auto _ : state) {
        // The 200 addresses go to a single process, so curl starts and reads the authority's file
        // once a pass.
        QProcess curl;
        curl.start("curl", {"-s", "--http1.0", "--cacert", QString::fromStdString(g_ca->CaFile()),
                            "-K", config.fileName()});
        if (!curl.waitForFinished(60000) || curl.exitCode() != 0) {
            state.SkipWithError("curl failed");
            break;
        }
    }
}

}  // namespace

BENCHMARK(BM_NetSecure200)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NetSecure200_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (!StartServer()) {
        std::fprintf(stderr, "cannot start nginx with a test certificate\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The server goes first, while its files still exist; deleting the QTemporaryDir last removes
    // the folder.
    delete g_nginx;
    delete g_ca;
    delete g_dir;
    return 0;
}
