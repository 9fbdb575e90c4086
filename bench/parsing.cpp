// The parsing helpers over a 1 MB quote page in which every line holds a value: the page
// is split into lines with memchr and each line's value (a price with a superscript
// fraction, a signed fraction after "&nbsp;", a volume with thousands commas, a trade
// date and time, a decimal) is read at its cell's start. Where each cell starts is the
// keyword reader's business, so those positions are found once before timing. The
// baseline only splits the page into lines with memchr.
#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "document/parse_helpers.h"

namespace {

// One security's block of a quote table, as the services of the time sent it.
std::string MakePage() {
    std::string page;
    page.reserve(1 << 20);
    page += "<html><head><title>Quotes</title></head><body bgcolor=\"#ffffff\">";
    for (int i = 0; page.size() < (1u << 20); ++i) {
        const std::string n = std::to_string(i);
        page += "<tr bgcolor=\"#eeeeee\"><td><a href=\"/q?s=SYM" + n + "\">SYM" + n + "</a></td>\n";
        page += "<td align=right><font face=arial size=2>" + std::to_string(10 + i % 90) + "<sup>" +
                std::to_string(1 + 2 * (i % 4)) + "</sup>/<sub>8</sub></font></td>\n";
        page += "<td align=right><font face=arial size=2>&nbsp;-" + std::to_string(i % 5) +
                " 3/16</font></td>\n";
        page += "<td align=right><font face=arial size=2>" + std::to_string(1 + i % 997) + "," +
                std::to_string(100 + i % 900) + ",000</font></td>\n";
        page += "<td align=right><font face=arial size=2>" + std::to_string(1 + i % 12) + "/" +
                std::to_string(1 + i % 28) + "/24 " + std::to_string(1 + i % 12) + ":" +
                std::to_string(10 + i % 50) + "p</font></td>\n";
        page += "<td align=right><font face=arial size=2>" + std::to_string(i % 100) + "." +
                std::to_string(10 + i % 90) + "</font></td></tr>\n";
    }
    return page;
}

const std::string& Page() {
    static const std::string page = MakePage();
    return page;
}

template <typename F>
void ForEachLine(std::string_view page, F&& f) {
    const char* p = page.data();
    const char* end = p + page.size();
    while (p < end) {
        const void* nl = std::memchr(p, '\n', static_cast<size_t>(end - p));
        const char* e = nl != nullptr ? static_cast<const char*>(nl) : end;
        f(std::string_view(p, static_cast<size_t>(e - p)));
        p = e + 1;
    }
}

void BM_ParseHelpers(benchmark::State& state) {
    const std::string_view page = Page();
    size_t values = 0;
    for (auto _ : state) {
        double sum = 0;
        int line = 0;
        ForEachLine(page, [&](std::string_view text) {
            // The value starts after the second ">" of its cell.
            size_t pos = text.find('>');
            if (pos != std::string_view::npos)
                pos = text.find('>', pos + 1);
            pos = pos == std::string_view::npos ? 0 : pos + 1;
            switch (line++ % 6) {
                case 1:
                case 2:
                case 5: {
                    double d = 0;
                    if (ParseNumber(text, pos, d, true)) {
                        sum += d;
                        ++values;
                    }
                    break;
                }
                case 3: {
                    int32_t v = 0;
                    if (ParseInteger(text, pos, v, true)) {
                        sum += v;
                        ++values;
                    }
                    break;
                }
                case 4: {
                    std::tm tm{};
                    if (GetTime(text, pos, tm)) {
                        sum += tm.tm_hour;
                        ++values;
                    }
                    break;
                }
                default:
                    break;
            }
        });
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
    state.counters["values"] =
        static_cast<double>(values) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ParseHelpers)->Unit(benchmark::kMicrosecond);

void BM_ParseHelpers_Baseline(benchmark::State& state) {
    const std::string_view page = Page();
    for (auto _ : state) {
        size_t lines = 0;
        size_t bytes = 0;
        ForEachLine(page, [&](std::string_view text) {
            ++lines;
            bytes += text.size();
        });
        benchmark::DoNotOptimize(lines);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_ParseHelpers_Baseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
