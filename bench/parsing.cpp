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

// The baselines: the same page only split into lines.
void SplitIntoLines(benchmark::State& state, std::string_view page) {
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

void BM_ParseHelpers_Baseline(benchmark::State& state) {
    SplitIntoLines(state, Page());
}
BENCHMARK(BM_ParseHelpers_Baseline)->Unit(benchmark::kMicrosecond);

// A quote page as a service sends it: about 30 KB of page furniture (head, styles,
// navigation, news, disclaimers) around one quote table whose values stand on the lines
// that hold their keywords. The page is repeated to 1 MB. Each value's line and cell
// are the keyword reader's business, found once before timing; the timed part splits
// the page into lines with memchr, as the baseline does, and reads each value with the
// helper of its kind.
enum class CValueKind { Number, Integer, Time };
struct CQuoteValue {
    size_t line;  // the line of the page that holds it
    size_t pos;   // where its text starts in that line
    CValueKind kind;
};

std::string MakeQuotePage(int copy) {
    std::string page;
    page += "<html><head><title>Quote</title>\n";
    for (int i = 0; i < 60; ++i) {
        page += "<style>.c" + std::to_string(i) +
                " { font-family: arial, helvetica; font-size: 10pt; color: #336699 }</style>\n";
    }
    page += "</head><body bgcolor=\"#ffffff\" link=\"#0000cc\">\n";
    for (int i = 0; i < 120; ++i) {
        page += "<a href=\"/news/story" + std::to_string(i) +
                ".html\"><font face=arial size=1>Market news headline number " + std::to_string(i) +
                " of the day</font></a><br>\n";
    }
    const std::string n = std::to_string(copy);
    page += "<table border=0 cellpadding=2 width=\"100%\">\n";
    page += "<tr><td>Last Trade</td><td><b>" + std::to_string(10 + copy % 90) + "<sup>" +
            std::to_string(1 + 2 * (copy % 4)) + "</sup>/<sub>8</sub></b></td></tr>\n";
    page += "<tr><td>Change</td><td><font color=red>&nbsp;-" + std::to_string(copy % 5) +
            " 3/16</font></td></tr>\n";
    page += "<tr><td>Volume</td><td>" + std::to_string(1 + copy % 997) + ",317,400</td></tr>\n";
    page += "<tr><td>Trade Time</td><td>" + std::to_string(1 + copy % 12) + "/" +
            std::to_string(1 + copy % 28) + "/24 4:01p</td></tr>\n";
    for (const char* key : {"Open", "Prev Close", "Bid", "Ask", "Day High", "Day Low"}) {
        page += std::string("<tr><td>") + key + "</td><td>" + std::to_string(copy % 100) + "." +
                std::to_string(10 + copy % 90) + "</td></tr>\n";
    }
    page += "</table>\n";
    while (page.size() < 30000) {
        page +=
            "<p><font face=arial size=1>Quotes delayed 20 minutes. Information is provided "
            "for informational purposes only and is not intended for trading.</font>\n";
    }
    page += "</body></html>\n";
    return page;
}

struct CQuotePages {
    std::string text;
    std::vector<CQuoteValue> values;  // in line order
};

const CQuotePages& QuotePages() {
    static const CQuotePages pages = [] {
        CQuotePages p;
        for (int copy = 0; p.text.size() < (1u << 20); ++copy)
            p.text += MakeQuotePage(copy);
        const struct {
            const char* key;
            CValueKind kind;
        } keys[] = {{"<td>Last Trade</td>", CValueKind::Number},
                    {"<td>Change</td>", CValueKind::Number},
                    {"<td>Volume</td>", CValueKind::Integer},
                    {"<td>Trade Time</td>", CValueKind::Time},
                    {"<td>Open</td>", CValueKind::Number},
                    {"<td>Prev Close</td>", CValueKind::Number},
                    {"<td>Bid</td>", CValueKind::Number},
                    {"<td>Ask</td>", CValueKind::Number},
                    {"<td>Day High</td>", CValueKind::Number},
                    {"<td>Day Low</td>", CValueKind::Number}};
        size_t line = 0;
        ForEachLine(p.text, [&](std::string_view text) {
            for (const auto& k : keys) {
                const size_t at = text.find(k.key);
                if (at == std::string_view::npos)
                    continue;
                // The value follows the ">" of the tags after the keyword's cell.
                size_t pos = at + std::strlen(k.key);
                while (pos < text.size() && text[pos] == '<')
                    pos = text.find('>', pos) + 1;
                p.values.push_back({line, pos, k.kind});
            }
            ++line;
        });
        return p;
    }();
    return pages;
}

void BM_ParseHelpersQuotePage(benchmark::State& state) {
    const CQuotePages& pages = QuotePages();
    size_t values = 0;
    for (auto _ : state) {
        double sum = 0;
        size_t line = 0;
        size_t next = 0;
        ForEachLine(pages.text, [&](std::string_view text) {
            for (; next < pages.values.size() && pages.values[next].line == line; ++next) {
                const CQuoteValue& v = pages.values[next];
                if (v.kind == CValueKind::Number) {
                    double d = 0;
                    if (ParseNumber(text, v.pos, d, true)) {
                        sum += d;
                        ++values;
                    }
                } else if (v.kind == CValueKind::Integer) {
                    int32_t i = 0;
                    if (ParseInteger(text, v.pos, i, true)) {
                        sum += i;
                        ++values;
                    }
                } else {
                    std::tm tm{};
                    if (GetTime(text, v.pos, tm)) {
                        sum += tm.tm_hour;
                        ++values;
                    }
                }
            }
            ++line;
        });
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pages.text.size()));
    state.counters["values"] =
        static_cast<double>(values) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ParseHelpersQuotePage)->Unit(benchmark::kMicrosecond);

void BM_ParseHelpersQuotePage_Baseline(benchmark::State& state) {
    SplitIntoLines(state, QuotePages().text);
}
BENCHMARK(BM_ParseHelpersQuotePage_Baseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
