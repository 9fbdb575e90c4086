// Purchases: covering short lots, the new lot, edits of a lot, the cash debit.
#include "document/portfolio_purchase.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "document/ledgerwick_doc.h"
#include "document/portfolio_cash.h"

namespace {

// A transaction of the journal takes a lot's values and stamp, keeping date order.
void UpdateFromLot(CLedgerwickDoc& doc, CTransaction& t, const CPurchaseRecord& lot) {
    const int64_t date = lot.m_tDate;
    t.InitFromPurchase(lot);
    t.m_tEntry = lot.m_tEntry;
    doc.NoteEntryTime(lot.m_tEntry);
    // SetTransactionDate takes the transaction out of the journal before it searches for the new
    // place, so a date already overwritten on it cannot mislead the search. Only the owning
    // pointer moves, so t stays valid.
    if (doc.IndexOfTransaction(&t) >= 0)
        doc.SetTransactionDate(&t, date);
    AnnounceTransaction(doc, &t);
}

// The basis is the short lot's price for a cover and 0 for a newly opened lot. The Buy takes the
// lot's stamp, which links the two.
CTransaction* AddBuy(CLedgerwickDoc& doc, const CStockInfo& stock, const CPurchaseRecord& lot,
                     double basis) {
    auto t = std::make_unique<CTransaction>();
    t->InitFromPurchase(lot);
    t->m_strSymbol = stock.m_strSymbol;
    t->m_nKind = kTransBuy;
    t->m_dBasis = basis;
    t->m_tEntry = lot.m_tEntry;
    return AddEntryTransaction(doc, std::move(t));
}

}  // namespace

bool RecordPurchase(CLedgerwickDoc& doc, CStockInfo& stock, const CPurchaseEntry& entry,
                    ICashAccountChooser* chooser) {
    const CEntryValues& v = entry.values;
    if (!v.valid)
        return false;
    const double amount = v.charge.amount;

    if (entry.lot) {
        CPurchaseRecord& lot = *entry.lot;
        // The old cost must be read before the fields change. A lot of 100 at 10 with commission
        // 20 cost 1020; at a new price of 11 the total is 1120 and only 100 is debited.
        const double oldCost = lot.m_dShares * lot.m_dPrice + lot.m_dCommission;
        lot.m_dShares = v.shares;
        lot.m_dPrice = v.price;
        lot.m_dCommission = amount;
        lot.m_tDate = entry.date;
        // The lot keeps its stamp, so it stays linked to its Buy.
        if (lot.m_tEntry == 0)
            lot.m_tEntry = doc.NewEntryTime();
        if (entry.transaction)
            UpdateFromLot(doc, *entry.transaction, lot);
        doc.SetModifiedFlag();
        DebitCashAccount(doc, v.total - oldCost, chooser);
        return true;
    }

    doc.GetFrame().GetSettings().m_strCommission = entry.commissionText;
    CPurchaseRecord bought;
    bought.m_dShares = v.shares;
    bought.m_dPrice = v.price;
    bought.m_dCommission = amount;
    bought.m_tDate = entry.date;

    bool charged = false;
    // The index advances only past lots that stay, because removing one brings the next lot to the
    // same position.
    for (size_t i = 0; i < stock.m_purchases.size() && !IsZeroShares(bought.m_dShares);) {
        CPurchaseRecord* shortLot = stock.m_purchases[i].get();
        if (shortLot->m_dShares >= 0 || IsZeroShares(shortLot->m_dShares)) {
            ++i;
            continue;
        }
        // Buying 100 against short lots of -30 and -50 covers 30, then 50, and leaves 20 for a new
        // lot. Buying 40 against -50 leaves -10 and opens no lot.
        const double covered = std::min(bought.m_dShares, -shortLot->m_dShares);
        CPurchaseRecord cover = bought;
        cover.m_dShares = covered;
        cover.m_dCommission = charged ? 0 : amount;
        cover.m_tEntry = doc.NewEntryTime();
        charged = true;
        // The short lot's price is read here as the basis, so this must come before the lot can be
        // removed.
        AddBuy(doc, stock, cover, shortLot->m_dPrice);
        shortLot->m_dShares += covered;
        bought.m_dShares -= covered;
        if (IsZeroShares(shortLot->m_dShares)) {
            stock.RemovePurchaseRecord(shortLot);
        } else {
            ++i;
        }
    }

    if (!IsZeroShares(bought.m_dShares) && bought.m_dShares > 0) {
        if (charged)
            bought.m_dCommission = 0;
        bought.m_tEntry = doc.NewEntryTime();
        auto lot = std::make_unique<CPurchaseRecord>(bought);
        CPurchaseRecord* added = lot.get();
        stock.m_purchases.push_back(std::move(lot));
        // A given transaction serves as the new lot's Buy; covers add Buys of their own.
        if (entry.transaction) {
            UpdateFromLot(doc, *entry.transaction, *added);
        } else {
            AddBuy(doc, stock, *added, 0);
        }
    }
    doc.SetModifiedFlag();
    // The debit is the whole cost however the purchase was split. As the commission sits on one
    // Buy only, the Buys add up to the same sum.
    DebitCashAccount(doc, v.total, chooser);
    return true;
}
