// The security list model with 10,000 securities: a full rebuild, a re-sort and
// 10,000 single-security quote hints, each against a QStandardItemModel doing the
// same with the same texts (filled, sorted, one setData per hint).
#include <benchmark/benchmark.h>

#include <QStandardItemModel>
#include <memory>
#include <string>
#include <vector>

#include "bench_securities.h"
#include "document/ledgerwick_doc.h"
#include "document/quiet_frame.h"
#include "document/stock_fields.h"
#include "listviews/security_list_model.h"
#include "platform/qt/cp1252.h"

namespace {

constexpr int kSecurities = 10000;

class CBenchList {
public:
    CBenchList() {
        AddBenchSecurities(doc, kSecurities);
        model = std::make_unique<CSecurityListModel>(doc);
        model->OnUpdate(nullptr, kHintRebuildAll, {});
    }
    // The texts the list shows, for the baseline.
    std::vector<std::vector<QString>> Texts() const {
        std::vector<std::vector<QString>> rows(static_cast<size_t>(model->rowCount()));
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                rows[static_cast<size_t>(r)].push_back(model->GetCellText(r, c));
        return rows;
    }
    CQuietFrame frame;
    CLedgerwickDoc doc{frame};
    std::unique_ptr<CSecurityListModel> model;
};

void Fill(QStandardItemModel& m, const std::vector<std::vector<QString>>& texts) {
    m.clear();
    m.setRowCount(static_cast<int>(texts.size()));
    m.setColumnCount(texts.empty() ? 0 : static_cast<int>(texts[0].size()));
    for (size_t r = 0; r < texts.size(); ++r)
        for (size_t c = 0; c < texts[r].size(); ++c)
            m.setItem(static_cast<int>(r), static_cast<int>(c), new QStandardItem(texts[r][c]));
}

void BM_ListRebuild(benchmark::State& state) {
    CBenchList list;
    for (auto _ : state)
        list.model->OnUpdate(nullptr, kHintRebuildAll, {});
    state.SetItemsProcessed(state.iterations() * kSecurities);
}
BENCHMARK(BM_ListRebuild)->Unit(benchmark::kMillisecond);

void BM_ListRebuild_Baseline(benchmark::State& state) {
    CBenchList list;
    const auto texts = list.Texts();
    QStandardItemModel m;
    for (auto _ : state)
        Fill(m, texts);
    state.SetItemsProcessed(state.iterations() * kSecurities);
}
BENCHMARK(BM_ListRebuild_Baseline)->Unit(benchmark::kMillisecond);

// Each run sorts by price the other way round.
void BM_ListSort(benchmark::State& state) {
    CBenchList list;
    for (auto _ : state)
        list.model->SetSortColumn(kFieldPrice);
}
BENCHMARK(BM_ListSort)->Unit(benchmark::kMillisecond);

void BM_ListSort_Baseline(benchmark::State& state) {
    CBenchList list;
    QStandardItemModel m;
    Fill(m, list.Texts());
    const int column = list.model->GetListColumn(kFieldPrice);
    bool up = true;
    for (auto _ : state) {
        m.sort(column, up ? Qt::AscendingOrder : Qt::DescendingOrder);
        up = !up;
    }
}
BENCHMARK(BM_ListSort_Baseline)->Unit(benchmark::kMillisecond);

// 10,000 quotes of one security (one row), as the quote answers announce them; each
// brings a new price, volume and time, so three of the seven cells change.
void BM_ListQuoteHints(benchmark::State& state) {
    CBenchList list;
    CStockInfo* s = list.doc.GetSymbol(17);
    for (auto _ : state) {
        for (int i = 0; i < kSecurities; ++i) {
            s->m_dPrice += 0.0625;
            s->m_dVolume += 100;
            s->m_tLastUpdate += 60;
            list.doc.UpdateAllViews(nullptr, kHintRow, s);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSecurities);
}
BENCHMARK(BM_ListQuoteHints)->Unit(benchmark::kMillisecond);

// The same spread over every security, each hint for another row.
void BM_ListQuoteHintsSpread(benchmark::State& state) {
    CBenchList list;
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSecurities; ++i) {
            CStockInfo* s = list.doc.GetSymbol((i * 37 + n) % kSecurities);
            s->m_dPrice += 0.0625;
            s->m_dVolume += 100;
            s->m_tLastUpdate += 60;
            list.doc.UpdateAllViews(nullptr, kHintRow, s);
        }
        ++n;
    }
    state.SetItemsProcessed(state.iterations() * kSecurities);
}
BENCHMARK(BM_ListQuoteHintsSpread)->Unit(benchmark::kMillisecond);

void BM_ListQuoteHints_Baseline(benchmark::State& state) {
    CBenchList list;
    QStandardItemModel m;
    Fill(m, list.Texts());
    const int column = list.model->GetListColumn(kFieldPrice);
    double price = 10;
    for (auto _ : state) {
        for (int i = 0; i < kSecurities; ++i) {
            price += 0.0625;
            m.setData(m.index(17, column), QString::number(price, 'f', 4));
        }
    }
    state.SetItemsProcessed(state.iterations() * kSecurities);
}
BENCHMARK(BM_ListQuoteHints_Baseline)->Unit(benchmark::kMillisecond);

// The baseline of the spread hints: one setData on each hint's row.
void BM_ListQuoteHintsSpread_Baseline(benchmark::State& state) {
    CBenchList list;
    QStandardItemModel m;
    Fill(m, list.Texts());
    const int column = list.model->GetListColumn(kFieldPrice);
    double price = 10;
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSecurities; ++i) {
            price += 0.0625;
            m.setData(m.index((i * 37 + n) % kSecurities, column), QString::number(price, 'f', 4));
        }
        ++n;
    }
    state.SetItemsProcessed(state.iterations() * kSecurities);
}
BENCHMARK(BM_ListQuoteHintsSpread_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
