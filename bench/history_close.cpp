// The end-of-day writing at market close: 1,000 securities whose end-of-day files
// hold 2,500 lines each, against appending one line to each of 1,000 such files.
// The close looks only at the end of each file, so it stays near the cost of the
// appends however long the files grow.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "document/ledgerwick_doc.h"
#include "document/quiet_frame.h"
#include "platform/file_io.h"

namespace {

constexpr int kSecurities = 1000;
constexpr int kLinesPerFile = 2500;
constexpr int64_t kTick = 862929000;  // 6 May 1997, in the afternoon in New York

struct CCloseFrame : CQuietFrame {
    CCloseFrame() : CQuietFrame(kTick, kIdOk) {}
    std::string GetDirectoryPath(const std::string& dir) const override {
        return dir.empty() || dir.back() == '/' ? dir : dir + "/";
    }
};

// The scratch folders, made once and removed when the program ends.
struct CFolders {
    std::string root, intraday, endOfDay, baseline;
    CFolders() {
        root = "/tmp/qvn_bench_close_" + std::to_string(::getpid());
        intraday = root + "/intraday/";
        endOfDay = root + "/endofday/";
        baseline = root + "/baseline/";
        for (const std::string& dir : {intraday, endOfDay, baseline})
            std::filesystem::create_directories(dir);
        // 2,500 earlier days of history in every file, the same in both sets.
        std::string text;
        char line[128];
        for (int i = 0; i < kLinesPerFile; ++i) {
            std::snprintf(line, sizeof line,
                          "%02d/%02d/%02d\t16:00\t%d.%04d\t12.7500\t12.2500\t%d\t12.3750\t12."
                          "5000\t12.6250\r\n",
                          1 + (i / 28) % 12, 1 + i % 28, 70 + (i / 336) % 27, 10 + i % 50,
                          i % 10000, 1000 + i);
            text += line;
        }
        std::string error;
        for (int i = 0; i < kSecurities; ++i) {
            const std::string name = "SYM" + std::to_string(i) + ".txt";
            if (!WriteFileAtomically(endOfDay + name, text, error) ||
                !WriteFileAtomically(baseline + name, text, error)) {
                std::abort();
            }
        }
    }
    ~CFolders() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

const CFolders& Folders() {
    static const CFolders folders;
    return folders;
}

void BM_EndOfDayClose(benchmark::State& state) {
    const CFolders& f = Folders();
    CCloseFrame frame;
    frame.m_settings.m_nAutoExport = 1;
    frame.m_settings.m_strAutoExportDirDaily = f.intraday;
    frame.m_settings.m_strAutoExportDirEndDay = f.endOfDay;
    CLedgerwickDoc doc(frame);
    doc.OnNewDocument();
    for (int i = 0; i < kSecurities; ++i) {
        CStockInfo& s = *doc.GetSymbol(doc.AddSymbol("SYM" + std::to_string(i)));
        s.m_tLastUpdate = kTick - 60;
        s.m_dPrice = 12.5 + i * 0.01;
        s.m_dHigh = 12.75;
        s.m_dLow = 12.25;
        s.m_dVolume = 150000;
        s.m_dOpen = 12.375;
        s.m_dBid = 12.5;
        s.m_dAsk = 12.625;
    }
    for (auto _ : state)
        doc.WriteEndOfDayHistory();
    state.counters["securities"] = kSecurities;
}
BENCHMARK(BM_EndOfDayClose)->Unit(benchmark::kMillisecond);

void BM_EndOfDayClose_Baseline(benchmark::State& state) {
    const CFolders& f = Folders();
    const std::string line =
        "05/06/97\t14:30\t12.5000\t12.7500\t12.2500\t150000\t12.3750\t12.5000\t12.6250\r\n";
    std::string error;
    for (auto _ : state) {
        for (int i = 0; i < kSecurities; ++i) {
            if (!AppendToFile(f.baseline + "SYM" + std::to_string(i) + ".txt", line, error))
                state.SkipWithError("append failed");
        }
    }
}
BENCHMARK(BM_EndOfDayClose_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
