// Reading answer pages: a 30 KB single-security page and a 20-security batch page,
// each split into lines and read by the keyword rules of its record, against a
// baseline that only splits the same page into lines with memchr.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "../tools/quote-sim/sim_pages.h"
#include "document/ledgerwick_doc.h"
#include "document/quiet_frame.h"
#include "quotes/builtin_servers.h"
#include "quotes/http_answer.h"
#include "quotes/page_lines.h"
#include "quotes/quote_request.h"

namespace {

// Gives the document a fixed time to start from instead of the clock's.
struct CBenchFrame : CQuietFrame {
    CBenchFrame() : CQuietFrame(1000000000, kIdOk) {}
};

// The empty line ends the head. Both the parser and the baseline are given the head with the page,
// so they go through the same bytes.
const char kHead[] = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n";

// Navigation and advertising lines around the quote, as real pages had them.
std::string Filler(size_t bytes, int seed) {
    std::string out;
    // Whole lines are added until the size is reached, so the result may run over by part of a
    // line, and 0 bytes gives an empty text. The seed shifts the class numbers so that the two
    // fillers of a page differ.
    for (int i = 0; out.size() < bytes; ++i) {
        out += "<tr><td class=nav" + std::to_string(seed + i) + "><a href=\"/section/" +
               std::to_string(i) +
               "\">Markets and research</a> &middot; <font size=-1>more links "
               "here</font></td></tr>\r\n";
    }
    return out;
}

std::string SinglePage() {
    const quotesim::SimQuote q = quotesim::DefaultQuotes()[0];
    const std::string block =
        quotesim::BuildPageBody(quotesim::Layout::kYahoo, {"IBM"}, {&q}, false);
    // The subtraction is unsigned, so the quote block must stay under 30 KB. The second filler
    // takes fill - fill / 2 so that an odd byte is not lost: 101 splits into 50 and 51.
    const size_t fill = 30 * 1024 - block.size();
    return kHead + Filler(fill / 2, 0) + block + Filler(fill - fill / 2, 1000);
}

std::vector<std::string> BatchSymbols() {
    std::vector<std::string> symbols;
    // Gives S100X to S119X, all of the same length.
    for (int i = 0; i < 20; ++i)
        symbols.push_back("S" + std::to_string(100 + i) + "X");
    return symbols;
}

// The storage is filled completely before pointers to its elements are taken, since a growing
// vector may move them. The quotes share the first default quote's numbers and differ only in
// symbol. The page returned is a string of its own.
std::string BatchPage(std::vector<quotesim::SimQuote>& storage) {
    const std::vector<std::string> symbols = BatchSymbols();
    std::vector<const quotesim::SimQuote*> quotes;
    storage.clear();
    for (const std::string& s : symbols) {
        quotesim::SimQuote q = quotesim::DefaultQuotes()[0];
        q.symbol = s;
        storage.push_back(q);
    }
    for (const auto& q : storage)
        quotes.push_back(&q);
    return kHead + Filler(2048, 0) +
           quotesim::BuildPageBody(quotesim::Layout::kYahoo, symbols, quotes, true) +
           Filler(2048, 500);
}

void SplitWithMemchr(const std::string& page, benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::string> lines;
        const char* p = page.data();
        const char* end = p + page.size();
        while (p < end) {
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
            const char* stop = lf ? lf : end;
            // Drops the carriage return, so "ab\r\n" gives "ab". Testing stop > p first keeps an
            // empty line at the start of the page from reading the byte before it.
            lines.emplace_back(p, stop - p - (stop > p && stop[-1] == '\r' ? 1 : 0));
            p = stop + 1;
        }
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

// The document, server and request are set up before timing, and the request only points to the
// first two. Each pass splits and reads the same page into the same securities, so from the second
// pass on, values are written over equal ones.
void ParsePage(const std::string& page, const std::vector<std::string>& symbols, bool batch,
               benchmark::State& state) {
    CBenchFrame frame;
    CServerInfo server;
    BuildBuiltinServer(8, server);
    CLedgerwickDoc doc(frame);
    CQuoteRequest request;
    for (const std::string& s : symbols)
        request.m_securities.push_back(doc.GetSymbol(doc.AddSymbol(s)));
    request.m_bBatch = batch;
    request.m_pServer = &server;
    for (auto _ : state) {
        // Splitting is inside the timed part because the baseline splits too, so the difference
        // between them is the reading.
        const CPageLines lines(SplitQuoteAnswer(page, false, false, false));
        doc.ParseResponse(request, lines);
        benchmark::DoNotOptimize(request.m_securities[0]->m_dPrice);
    }
    // 112.25 is exact in binary, so comparing with != is sound. A parser that found nothing would
    // be fast, and this keeps such a time from being reported as good.
    if (request.m_securities[0]->m_dPrice != 112.25)
        state.SkipWithError("page not read");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

void BM_ParseSinglePage(benchmark::State& state) {
    ParsePage(SinglePage(), {"IBM"}, false, state);
}
void BM_ParseSinglePage_Baseline(benchmark::State& state) {
    SplitWithMemchr(SinglePage(), state);
}

void BM_ParseBatchPage(benchmark::State& state) {
    std::vector<quotesim::SimQuote> storage;
    const std::string page = BatchPage(storage);
    // The symbols go in the order in which BatchPage wrote them, and the first is the one whose
    // price is checked.
    ParsePage(page, BatchSymbols(), true, state);
}
void BM_ParseBatchPage_Baseline(benchmark::State& state) {
    std::vector<quotesim::SimQuote> storage;
    SplitWithMemchr(BatchPage(storage), state);
}

}  // namespace

BENCHMARK(BM_ParseSinglePage);
BENCHMARK(BM_ParseSinglePage_Baseline);
BENCHMARK(BM_ParseBatchPage);
BENCHMARK(BM_ParseBatchPage_Baseline);

BENCHMARK_MAIN();
