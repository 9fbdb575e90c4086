// make-demo-doc: writes a small document of securities, a category, purchase lots and a
// cash account, for the demo that `make run` starts.
//
//   make-demo-doc OUTPUT.stk
#include <cstdio>
#include <ctime>
#include <memory>

#include "document/ledgerwick_doc.h"
#include "document/quiet_frame.h"
#include "document/transaction.h"

namespace {

// Builds a new document with ten plain securities, six of them in one category, and an @CASH
// entry, then saves it to the path from the command line. AddLot books a purchase twice under one
// entry time, as a lot kept by the stock and as a buy transaction handed to the document. The
// symbols go in before the lots, because each lot is attached to a stock found by its symbol.
void AddLot(CLedgerwickDoc& doc, CStockInfo& stock, double shares, double price, int daysAgo) {
    auto lot = std::make_unique<CPurchaseRecord>();
    lot->m_dShares = shares;
    lot->m_dPrice = price;
    // The widening to 64 bits comes before the multiplication; 400 days gives 34,560,000 seconds
    // before the frame's clock.
    lot->m_tDate = doc.GetFrame().GetTickTime() - int64_t{daysAgo} * 86400;
    lot->m_dCommission = 9.95;
    lot->m_tEntry = doc.NewEntryTime();
    auto transaction = std::make_unique<CTransaction>();
    transaction->InitFromPurchase(*lot);
    transaction->m_strSymbol = stock.m_strSymbol;
    transaction->m_nKind = kTransBuy;
    transaction->m_tEntry = lot->m_tEntry;
    // The move leaves lot null, so the transaction's fields have to be filled from it before this
    // point.
    stock.m_purchases.push_back(std::move(lot));
    doc.AddTransaction(std::move(transaction));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-demo-doc OUTPUT.stk\n");
        return 2;
    }
    // The document only needs a clock and settings here; nobody is asked anything.
    CQuietFrame frame(static_cast<int64_t>(std::time(nullptr)));
    CLedgerwickDoc doc(frame);
    doc.OnNewDocument();
    const int tech = doc.AddCategory("Technology");
    for (const char* symbol : {"IBM", "MSFT", "AAPL", "INTC", "CSCO", "ORCL"}) {
        CStockInfo* stock = doc.GetSymbol(doc.AddSymbol(symbol));
        doc.AddSymbolToCategory(stock, tech);
    }
    for (const char* symbol : {"GE", "KO", "^DJI", "^SPX"})
        doc.AddSymbol(symbol);
    AddLot(doc, *doc.GetSymbol(doc.FindSymbol("IBM")), 100, 98.5, 400);
    AddLot(doc, *doc.GetSymbol(doc.FindSymbol("MSFT")), 50, 61.25, 200);
    AddLot(doc, *doc.GetSymbol(doc.FindSymbol("KO")), 200, 44.0, 90);
    CStockInfo* cash = doc.GetSymbol(doc.AddSymbol("@CASH"));
    cash->m_strName = "Money account";
    cash->m_dPrice = 2500;
    doc.RebuildPortfolio();
    if (!doc.OnSaveDocument(argv[1])) {
        std::fprintf(stderr, "make-demo-doc: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
