// The 10,000-security list the window benchmarks share: varied symbols, prices,
// changes, volumes and update times, and one security in a hundred holding shares so
// the totals row exists.
#pragma once

#include <memory>
#include <string>

#include "document/ledgerwick_doc.h"
#include "document/purchase_record.h"
#include "document/stock_info.h"

inline void AddBenchSecurities(CLedgerwickDoc& doc, int count) {
    const char* symbols[] = {"IBM", "VFINX", "$SPX", "MSFT", "GE", "^DJI", "T", "KO"};
    for (int i = 0; i < count; ++i) {
        std::string symbol = symbols[i % 8];
        symbol += std::to_string(i);
        auto s = std::make_unique<CStockInfo>(symbol);
        const double base = 10 + (i * 7919 % 5000) * 0.0625;
        s->m_dPrice = base;
        s->m_dChange = (i % 7) * 0.125 - 0.375;
        s->m_dVolume = 1000.0 * (i % 977) + 37;
        s->m_dHigh = base + 1.25;
        s->m_dLow = base - 1.75;
        s->m_tLastUpdate = 1800000000 - (i % 5000) * 17;
        if (i % 100 == 0) {
            auto lot = std::make_unique<CPurchaseRecord>();
            lot->m_dShares = 100;
            lot->m_dPrice = base - 1;
            s->m_purchases.push_back(std::move(lot));
        }
        doc.AppendSymbol(std::move(s));
    }
}
