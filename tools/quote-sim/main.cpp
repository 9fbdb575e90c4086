// The quote-sim program: serves the local quote service until it is interrupted.
//   quote-sim [--port N] [--random-walk] [--seed N] [--symbols FILE]
// The first line on standard output is "port N", so a starter can read the port.
// A symbols file holds one security a line: "SYMBOL PRICE [NAME...]"; "#" starts a
// comment line.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "quote_sim.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) {
    g_stop = 1;
}

quotesim::SimQuote QuoteFromPrice(const std::string& symbol, double price,
                                  const std::string& name) {
    quotesim::SimQuote q;
    q.symbol = symbol;
    q.name = name.empty() ? symbol : name;
    q.price = price;
    q.prevClose = price;
    q.open = price;
    q.high = price;
    q.low = price;
    q.bid = price - 0.05;
    q.ask = price + 0.05;
    q.bidSize = 1000;
    q.askSize = 1000;
    q.volume = 100000;
    q.yearHigh = price * 1.3;
    q.yearLow = price * 0.7;
    q.lastSize = 100;
    return q;
}

bool LoadSymbols(quotesim::CQuoteSim& sim, const char* path) {
    return quotesim::ReadSymbolFile(
        path, [&](const std::string& symbol, double price, const std::string& name) {
            sim.SetQuote(QuoteFromPrice(symbol, price, name));
        });
}

}  // namespace

int main(int argc, char** argv) {
    quotesim::CQuoteSim sim;
    long port = 0;
    bool walk = false;
    unsigned long seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue) {
            port = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--random-walk") {
            walk = true;
        } else if (arg == "--seed" && hasValue) {
            seed = std::strtoul(argv[++i], nullptr, 10);
        } else if (arg == "--symbols" && hasValue) {
            if (!LoadSymbols(sim, argv[++i])) {
                std::fprintf(stderr, "quote-sim: cannot read %s\n", argv[i]);
                return 2;
            }
        } else {
            std::fprintf(
                stderr,
                "usage: quote-sim [--port N] [--random-walk] [--seed N] [--symbols FILE]\n");
            return 2;
        }
    }
    if (port < 0 || port > 65535) {
        std::fprintf(stderr, "quote-sim: bad port\n");
        return 2;
    }
    sim.SetRandomWalk(walk, static_cast<uint32_t>(seed));
    if (!sim.Start(static_cast<uint16_t>(port))) {
        std::fprintf(stderr, "quote-sim: cannot listen on 127.0.0.1:%ld\n", port);
        return 1;
    }
    std::printf("port %u\n", sim.GetPort());
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop)
        ::pause();
    sim.Stop();
    return 0;
}
