// The document file and history files: opening and saving a document of 10,000
// securities (three lots and two categories each), 30,000 transactions and 20 column
// profiles, against reading the same file and computing its CRC-32; reading a history
// file of 1,000,000 lines, against splitting it into lines with memchr. The memory a
// document takes after opening is reported against the file's size.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "document/crc32.h"
#include "document/history_file.h"
#include "document/ledgerwick_doc.h"
#include "document/quiet_frame.h"
#include "platform/file_io.h"

namespace {

// The first value is a time in seconds, and DocumentFile counts the securities' update times up
// from the same number.
struct CBenchFrame : CQuietFrame {
    CBenchFrame() : CQuietFrame(862929000, kIdOk) {}
};

// The process id in the name keeps two runs at the same time from writing over each other's files.
// Within one process the same name gives the same path.
std::string TempPath(const char* name) {
    return "/tmp/qvn_bench_" + std::to_string(::getpid()) + "_" + name;
}

// The document file, written once.
const std::string& DocumentFile() {
    // The lambda runs on the first call only. Google Benchmark may call a benchmark function
    // several times while it settles the iteration count, and the static keeps those calls from
    // building the file again. Callers fetch the path before their timing loop, so the building is
    // not measured.
    static const std::string path = [] {
        CBenchFrame frame;
        CLedgerwickDoc doc(frame);
        doc.OnNewDocument();
        const int a = doc.AddCategory("Tech"), b = doc.AddCategory("Income");
        for (int i = 0; i < 10000; ++i) {
            CStockInfo* s = doc.GetSymbol(doc.AddSymbol("SYM" + std::to_string(i)));
            s->m_strName = "Security number " + std::to_string(i);
            s->m_strExchange = "NYSE";
            s->m_dPrice = 10 + i * 0.01;
            s->m_tLastUpdate = 862929000 + i;
            for (int l = 0; l < 3; ++l) {
                auto lot = std::make_unique<CPurchaseRecord>();
                lot->m_dShares = 100 + l;
                lot->m_dPrice = 9.5 + l;
                lot->m_tDate = 852094800 + l * 86400;
                // Three numbers are set aside for each security, so no two of the 30,000 lots
                // share an entry time: security 2, lot 1 gets the base plus 7, and security 3
                // starts at plus 9.
                lot->m_tEntry = 852094800 + i * 3 + l;
                s->m_purchases.push_back(std::move(lot));
            }
            doc.AddSymbolToCategory(s, a);
            doc.AddSymbolToCategory(s, b);
            s->m_strIntradayFile = s->m_strEndOfDayFile = s->m_strSymbol + ".txt";
            for (int l = 0; l < 3; ++l) {
                // Transaction l repeats the shares, price, date and entry time of lot l above, so
                // the two lists agree.
                auto t = std::make_unique<CTransaction>();
                t->m_tDate = 852094800 + l * 86400;
                t->m_strSymbol = s->m_strSymbol;
                t->m_nKind = kTransBuy;
                t->m_dShares = 100 + l;
                t->m_dPrice = 9.5 + l;
                t->m_tEntry = 852094800 + i * 3 + l;
                doc.AddTransaction(std::move(t));
            }
        }
        for (int p = 0; p < 20; ++p) {
            // The temporary string dies at the end of this statement, so the pointer handed over
            // is good only during the call.
            CColumnProfile* profile = doc.AddProfile(("Profile " + std::to_string(p)).c_str());
            CLedgerwickDoc::InitProfile(profile);
        }
        const std::string file = TempPath("doc.stk");
        // Without the file, the open and save benchmarks would have nothing to measure, so the
        // program stops here.
        if (!doc.OnSaveDocument(file))
            std::abort();
        return file;
    }();
    return path;
}

// Bytes the allocator has handed out and not got back, across the process. Only a difference
// between two calls means anything here, with nothing else allocating in between.
size_t HeapInUse() {
    return mallinfo2().uordblks;
}

void BM_OpenDocument(benchmark::State& state) {
    const std::string& path = DocumentFile();
    CBenchFrame frame;
    size_t memory = 0;
    for (auto _ : state) {
        // Taken before the document object exists, so the difference covers the object and all it
        // still holds after opening. Heap blocks that opening allocates and frees again cancel
        // out.
        const size_t before = HeapInUse();
        auto doc = std::make_unique<CLedgerwickDoc>(frame);
        if (!doc->OnOpenDocument(path))
            state.SkipWithError("open failed");
        memory = HeapInUse() - before;
        state.PauseTiming();
        // Freed by hand while the clock is stopped. Left to the end of the scope, the destructor
        // would run after timing resumes and be counted as opening.
        doc.reset();
        state.ResumeTiming();
    }
    // The file is read again only for its size. The ratio uses the memory figure of the last pass:
    // 30 MB held for a 10 MB file would show as 3.
    std::string data, error;
    ReadWholeFile(path, data, error);
    state.counters["memory_ratio"] = double(memory) / double(data.size());
    state.counters["file_bytes"] = double(data.size());
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);

void ReadAndCrc(benchmark::State& state) {
    const std::string& path = DocumentFile();
    for (auto _ : state) {
        std::string data, error;
        ReadWholeFile(path, data, error);
        benchmark::DoNotOptimize(Crc32(data.data(), data.size()));
    }
}
void BM_OpenDocument_Baseline(benchmark::State& state) {
    ReadAndCrc(state);
}
BENCHMARK(BM_OpenDocument_Baseline)->Unit(benchmark::kMillisecond);

void BM_SaveDocument(benchmark::State& state) {
    CBenchFrame frame;
    CLedgerwickDoc doc(frame);
    // Loaded once outside the loop, so only saving is timed. Each pass writes to the same path,
    // and passes after the first find a file already there.
    doc.OnOpenDocument(DocumentFile());
    const std::string out = TempPath("saved.stk");
    for (auto _ : state) {
        if (!doc.OnSaveDocument(out))
            state.SkipWithError("save failed");
    }
    std::remove(out.c_str());
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond);

void BM_SaveDocument_Baseline(benchmark::State& state) {
    ReadAndCrc(state);
}
BENCHMARK(BM_SaveDocument_Baseline)->Unit(benchmark::kMillisecond);

// The history file, written once: 1,000,000 intraday lines over many days.
const std::string& HistoryText() {
    static const std::string text = [] {
        std::string t;
        char line[128];
        for (int i = 0; i < 1000000; ++i) {
            const int day = i / 390, minute = i % 390;
            std::snprintf(line, sizeof line,
                          "%02d/%02d/97\t%02d:%02d\t%d.%04d\t12.7500\t12.2500\t%d\t12.3750\t12."
                          "5000\t12.6250\r\n",
                          1 + (day / 28) % 12, 1 + day % 28, 9 + (30 + minute) / 60,
                          (30 + minute) % 60, 10 + i % 50, i % 10000, 1000 + i);
            t += line;
        }
        return t;
    }();
    return text;
}

const std::string& HistoryFile() {
    static const std::string path = [] {
        const std::string p = TempPath("history.txt");
        std::string error;
        if (!WriteFileAtomically(p, HistoryText(), error))
            std::abort();
        return p;
    }();
    return path;
}

void BM_ReadHistory(benchmark::State& state) {
    CBenchFrame frame;
    CLedgerwickDoc doc(frame);
    const std::string& path = HistoryFile();
    for (auto _ : state) {
        HistoryList records;
        doc.ReadHistoryFile(path, records, kHistoryDelimiters, false);
        // A reader that dropped lines would look fast, so each of the million lines must have
        // given a record.
        if (records.size() != 1000000)
            state.SkipWithError("wrong record count");
        state.PauseTiming();
        // Emptied with the clock stopped, so that releasing a million records is not counted as
        // reading.
        records.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadHistory)->Unit(benchmark::kMillisecond);

void BM_ReadHistory_Baseline(benchmark::State& state) {
    const std::string& path = HistoryFile();
    for (auto _ : state) {
        std::string data, error;
        ReadWholeFile(path, data, error);
        size_t lines = 0;
        const char* p = data.data();
        const char* end = p + data.size();
        while (p < end) {
            const void* nl = std::memchr(p, '\n', size_t(end - p));
            ++lines;
            // A last line without a newline is still counted, then p is set to end and the loop
            // stops.
            p = nl ? static_cast<const char*>(nl) + 1 : end;
        }
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_ReadHistory_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
