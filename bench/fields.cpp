// Field texts: all 45 fields of 10,000 securities under the default display settings,
// against writing the same numbers with std::to_chars.
#include <benchmark/benchmark.h>

#include <charconv>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "document/quiet_frame.h"
#include "document/stock_fields.h"
#include "document/stock_info.h"

namespace {

using CBenchFrame = CQuietFrame;

constexpr int kSecurities = 10000;

// Times count back from the caller's now, which is the frame's tick, so ages stay the same
// whenever the benchmark runs. The differing remainders of i keep the fields from repeating in
// step.
std::vector<std::unique_ptr<CStockInfo>> MakeSecurities(int64_t now) {
    std::vector<std::unique_ptr<CStockInfo>> list;
    const char* symbols[] = {"IBM", "VFINX", "$SPX", "MSFT", "@CASH", "GE", "^DJI", "VFIXX"};
    for (int i = 0; i < kSecurities; ++i) {
        auto s = std::make_unique<CStockInfo>(std::string(symbols[i % 8]) + std::to_string(i));
        s->m_strName = "Security number " + std::to_string(i);
        s->m_strExchange = "NYSE";
        // The step is 1 and 1/64, so bases run from 10 to about 516.8 and are exact in binary.
        const double base = 10 + (i % 500) * 1.015625;  // many whole 64ths, some not
        // One price in three leaves the 64ths: i = 1 gives 11.515625, which is 11 33/64, while i =
        // 3 gives 13.056875, which is no whole 64th.
        s->m_dPrice = base + (i % 3 == 0 ? 0.01 : 0.5);
        s->m_dChange = (i % 7) * 0.125 - 0.375;
        // The base is at least 10, so the division is never by zero. The change runs from -0.375
        // to 0.375 and is exactly 0 when i % 7 is 3, so all three signs occur.
        s->m_dPercentChange = s->m_dChange / base * 100;
        s->m_dVolume = 1000.0 * (i % 977) + 37;
        // The oldest update is 4999 * 17 = 84,983 seconds back, just under a day. Since now is
        // 15:00, some updates fall on the same day and others on the day before.
        s->m_tLastUpdate = now - (i % 5000) * 17;
        s->m_tLastTrade = now - (i % 3000) * 31;
        s->m_nLastSize = i % 1000;
        s->m_dOpen = base;
        s->m_dOpenInterest = i % 50;
        s->m_dPrevClose = base - 0.25;
        s->m_dBid = s->m_dPrice - 0.0625;
        s->m_nBidSize = i % 90;
        s->m_dAsk = s->m_dPrice + 0.0625;
        s->m_nAskSize = i % 70;
        s->m_dHigh = base + 1.25;
        s->m_dLow = base - 1.75;
        s->m_d52WeekHigh = base * 1.5;
        s->m_d52WeekLow = base * 0.5;
        s->m_dPERatio = 12.5 + i % 13;
        s->m_dEPS = 2.25;
        s->m_dDividend = 0.88;
        s->m_dYield = 1.75;
        // Two lots, 100 shares at base and 200 at base - 1, give fields computed from purchases
        // more than one lot to work through.
        for (int l = 0; l < 2; ++l) {
            auto lot = std::make_unique<CPurchaseRecord>();
            lot->m_dShares = 100 * (l + 1);
            lot->m_dPrice = base - l;
            lot->m_dCommission = 9.95;
            s->m_purchases.push_back(std::move(lot));
        }
        list.push_back(std::move(s));
    }
    return list;
}

struct CFixture {
    CFixture() {
        // The zone must be set before mktime below, which reads the time as local. Otherwise the
        // tick would depend on the machine's own zone.
        setenv("TZ", "America/New_York", 1);
        tzset();
        std::tm tm{};
        // Years count from 1900 and months from 0, so this is 6 May 2024 at 15:00. The -1 below
        // lets mktime work out daylight saving; the zero left by tm{} would mean standard time and
        // shift the tick by an hour.
        tm.tm_year = 124;
        tm.tm_mon = 4;
        tm.tm_mday = 6;
        tm.tm_hour = 15;
        tm.tm_isdst = -1;
        frame.m_tTick = static_cast<int64_t>(std::mktime(&tm));
        securities = MakeSecurities(frame.m_tTick);
    }
    CBenchFrame frame;
    std::vector<std::unique_ptr<CStockInfo>> securities;
};

// Built on first use and shared, so both benchmarks work on the same securities and neither times
// their making.
CFixture& Fixture() {
    static CFixture f;
    return f;
}

void BM_FieldTexts(benchmark::State& state) {
    CFixture& f = Fixture();
    // One string serves all the fields, so it can keep its buffer from one text to the next.
    std::string text;
    size_t bytes = 0;
    for (auto _ : state) {
        for (const auto& s : f.securities) {
            for (int id = kFirstStockField; id <= kLastStockField; ++id) {
                s->GetFieldText(id, text, false, f.frame);
                bytes += text.size();
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_FieldTexts)->Unit(benchmark::kMillisecond);

// The same numbers of every field written with std::to_chars: doubles with the
// field's decimals, sizes and times as integers, texts copied.
void BM_FieldTexts_Baseline(benchmark::State& state) {
    CFixture& f = Fixture();
    std::string text;
    size_t bytes = 0;
    char buf[64];
    // One precision from the default settings is used for all the doubles.
    const int precision = f.frame.GetSettings().GetPrecision();
    for (auto _ : state) {
        for (const auto& s : f.securities) {
            for (int id = kFirstStockField; id <= kLastStockField; ++id) {
                const int row = FindStockField(id);
                const CStockFieldRow* r = row < 0 ? nullptr : &kStockFieldTable[row];
                char* end = buf;
                // The null test must come first, as the other two read through r. Fields without a
                // table row have no member to point at, so their number comes from GetFieldValue,
                // as for computed ones.
                if (r == nullptr || r->kind == StockFieldKind::kDouble ||
                    r->kind == StockFieldKind::kComputed) {
                    end = std::to_chars(buf, buf + sizeof buf, s->GetFieldValue(id),
                                        std::chars_format::fixed, precision)
                              .ptr;
                    // to_chars writes no ending zero, so the text is bounded by the returned end
                    // pointer.
                    text.assign(buf, end);
                } else if (r->kind == StockFieldKind::kString) {
                    // The row holds a pointer to a member of CStockInfo. unique_ptr has no ->*
                    // operator, hence the get().
                    text = s.get()->*(r->str);
                } else if (r->kind == StockFieldKind::kInt) {
                    end = std::to_chars(buf, buf + sizeof buf, s.get()->*(r->num)).ptr;
                    text.assign(buf, end);
                } else {
                    end = std::to_chars(buf, buf + sizeof buf, s.get()->*(r->time)).ptr;
                    text.assign(buf, end);
                }
                bytes += text.size();
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_FieldTexts_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
