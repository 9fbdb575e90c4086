// Sales out of lots, short sales, short-lot edits and sale edits.
#include "document/portfolio_sale.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "document/ledgerwick_doc.h"
#include "document/portfolio_cash.h"
#include "document/string_table.h"

namespace {

// Turns a checked sale entry into transactions, lot changes and a cash credit. RecordSale picks
// the path: the edit of a Sell, a short sale, or a sale out of long lots. The last is planned on
// copies of the lots, but its steps point to the real ones, so the lots must not change between
// planning and recording. In every path the journal and any lots are updated first and the cash is
// credited last; an edit credits only the difference from the old net.
bool IsLong(const CPurchaseRecord& lot) {
    return lot.m_dShares > 0 && !IsZeroShares(lot.m_dShares);
}

// A short lot's Short transaction takes the lot's values (or is made when missing).
void SaveShortTransaction(CLedgerwickDoc& doc, const CStockInfo& stock, const CPurchaseRecord& lot,
                          CTransaction* t) {
    if (!t) {
        auto made = std::make_unique<CTransaction>();
        made->InitFromPurchase(lot);
        made->m_strSymbol = stock.m_strSymbol;
        made->m_nKind = kTransShort;
        made->m_tEntry = lot.m_tEntry;
        AddEntryTransaction(doc, std::move(made));
        return;
    }
    t->InitFromPurchase(lot);
    t->m_nKind = kTransShort;
    t->m_tEntry = lot.m_tEntry;
    doc.NoteEntryTime(lot.m_tEntry);
    // This has no effect on a transaction that is not in the journal.
    doc.SetTransactionDate(t, lot.m_tDate);
    AnnounceTransaction(doc, t);
}

ESaleResult RecordShortSale(CLedgerwickDoc& doc, CStockInfo& stock, const CSaleEntry& entry,
                            ICashAccountChooser* cashChooser) {
    const CEntryValues& v = entry.values;
    // For 100 shares at 10 with a commission of 20 the total is -980, so the proceeds are 980.
    const double proceeds = -v.total;  // |shares| x price less the commission
    // Only a lot with negative shares is edited; with any other lot a new short lot is made.
    CPurchaseRecord* edited = entry.lot && entry.lot->m_dShares < 0 ? entry.lot : nullptr;
    if (edited) {
        // The short lot and its Short transaction change in place; the cash moves by
        // the change of the proceeds.
        CTransaction* t = entry.transaction && entry.transaction->m_nKind == kTransShort
                              ? entry.transaction
                              : doc.FindTransactionAt(stock.m_strSymbol, kTransShort, *edited);
        // The search for the transaction and this sum both need the lot's old values, so they come
        // before the assignments.
        const double oldProceeds =
            std::fabs(edited->m_dShares) * edited->m_dPrice - edited->m_dCommission;
        // The count may be typed with either sign; a short lot always stores it as negative.
        edited->m_dShares = -std::fabs(v.shares);
        edited->m_dPrice = v.price;
        edited->m_dCommission = v.charge.amount;
        edited->m_tDate = entry.date;
        // The stamp has to be set before the transaction is saved, which copies it from the lot.
        if (edited->m_tEntry == 0)
            edited->m_tEntry = doc.NewEntryTime();
        SaveShortTransaction(doc, stock, *edited, t);
        doc.SetModifiedFlag();
        CreditCashSymbol(doc, proceeds - oldProceeds, cashChooser);
        return ESaleResult::kDone;
    }
    auto lot = std::make_unique<CPurchaseRecord>();
    lot->m_dShares = -std::fabs(v.shares);
    lot->m_dPrice = v.price;
    lot->m_dCommission = v.charge.amount;
    lot->m_tDate = entry.date;
    lot->m_tEntry = doc.NewEntryTime();
    CPurchaseRecord* added = lot.get();
    stock.m_purchases.push_back(std::move(lot));
    SaveShortTransaction(doc, stock, *added, entry.transaction);
    doc.SetModifiedFlag();
    CreditCashSymbol(doc, proceeds, cashChooser);
    return ESaleResult::kDone;
}

// Changes only the recorded Sell and the cash; the security's lots keep their shares.
ESaleResult EditSale(CLedgerwickDoc& doc, const CSaleEntry& entry,
                     ICashAccountChooser* cashChooser) {
    CTransaction* t = entry.transaction;
    if (!t)
        return ESaleResult::kInvalid;
    const CEntryValues& v = entry.values;
    // Taken before the fields are overwritten. A Sell of 50 at 20 less 10 brought 990; edited to
    // 40 shares it brings 790, and the credit of -200 lowers the balance.
    const double oldNet = t->m_dPrice * t->m_dShares - t->m_dCommission;
    t->m_dShares = v.shares;
    t->m_dPrice = v.price;
    t->m_dCommission = v.charge.amount;
    t->m_nKind = kTransSell;
    // Without a lot the Sell keeps the basis it had.
    if (entry.lot)
        t->m_dBasis = entry.lot->m_dPrice;
    t->m_tEntry = doc.NewEntryTime();
    doc.SetTransactionDate(t, entry.date);
    AnnounceTransaction(doc, t);
    doc.SetModifiedFlag();
    CreditCashSymbol(doc, v.total - oldNet, cashChooser);
    return ESaleResult::kDone;
}

}  // namespace

// Short lots are skipped instead of subtracted: lots of 60, -20 and 40 give 100.
double GetLongShares(const CStockInfo& stock) {
    double sum = 0;
    for (const auto& lot : stock.m_purchases) {
        if (IsLong(*lot))
            sum += lot->m_dShares;
    }
    return sum;
}

ESaleResult PlanSale(const CStockInfo& stock, double shares, ILotChooser* chooser,
                     const IFrame& frame, std::vector<CSaleStep>& steps) {
    // Cleared first and filled only at the end, so every early return leaves the plan empty.
    steps.clear();
    // An excess below the epsilon is taken for rounding and allowed.
    if (shares - GetLongShares(stock) >= kShareEpsilon)
        return ESaleResult::kTooManyShares;
    // What each lot would still hold, in lot order.
    std::vector<CPurchaseRecord> left;
    // The copies keep the order of the real lots, so one index serves both lists.
    for (const auto& lot : stock.m_purchases)
        left.push_back(*lot);
    std::vector<CSaleStep> planned;
    double rest = shares;
    while (!IsZeroShares(rest) && rest > 0) {
        std::vector<size_t> offered;
        std::vector<std::string> texts;
        for (size_t i = 0; i < left.size(); ++i) {
            if (IsLong(left[i])) {
                offered.push_back(i);
                texts.push_back(FormatLotChoice(left[i], stock, frame));
            }
        }
        if (offered.empty())
            return ESaleResult::kTooManyShares;
        size_t pick = offered.front();
        // A single remaining lot is used without asking. With several, a missing chooser counts as
        // a cancelled choice.
        if (offered.size() > 1) {
            const int chosen = chooser ? chooser->ChooseLot(texts) : -1;
            if (chosen < 0 || chosen >= static_cast<int>(offered.size()))
                return ESaleResult::kCancelled;
            // The answer counts the offered lots, not all lots: with lots of -20, 60 and 40,
            // answer 0 means the lot at index 1.
            pick = offered[static_cast<size_t>(chosen)];
        }
        CPurchaseRecord& lot = left[pick];
        // A lot that holds the rest but for rounding gives the rest and is used up.
        const double taken = lot.m_dShares - rest > -kShareEpsilon ? rest : lot.m_dShares;
        // Selling 75 from lots of 60 and 40, with the 60 picked first, takes 60, then 15 from the
        // other lot and leaves it 25.
        lot.m_dShares -= taken;
        rest -= taken;
        if (IsZeroShares(lot.m_dShares))
            lot.m_dShares = 0;
        // A lot appears in at most one step, since each pick either uses up the lot or places the
        // rest. RecordSale depends on this when it removes a lot after its step.
        planned.push_back({stock.m_purchases[pick].get(), taken});
    }
    steps = std::move(planned);
    return ESaleResult::kDone;
}

ESaleResult RecordSale(CLedgerwickDoc& doc, CStockInfo& stock, const CSaleEntry& entry,
                       ILotChooser* lotChooser, ICashAccountChooser* cashChooser) {
    const CEntryValues& v = entry.values;
    if (!v.valid)
        return ESaleResult::kInvalid;
    if (entry.editSale)
        return entry.shortSale ? ESaleResult::kInvalid : EditSale(doc, entry, cashChooser);
    // Has to come before the check for positive shares, because a short sale may carry a negative
    // count.
    if (entry.shortSale) {
        if (!entry.lot)
            doc.GetFrame().GetSettings().m_strCommission = entry.commissionText;
        return RecordShortSale(doc, stock, entry, cashChooser);
    }
    // PlanSale would answer a negative count with kDone and an empty plan.
    if (v.shares <= 0)
        return ESaleResult::kInvalid;

    std::vector<CSaleStep> steps;
    const ESaleResult planned = PlanSale(stock, v.shares, lotChooser, doc.GetFrame(), steps);
    if (planned == ESaleResult::kTooManyShares) {
        doc.GetFrame().MessageBox(LoadStringId(IDS_TOO_MANY_SHARES), kMbOk | kMbIconWarning);
    }
    // Returns before any lot, transaction or the remembered commission has changed.
    if (planned != ESaleResult::kDone)
        return planned;

    doc.GetFrame().GetSettings().m_strCommission = entry.commissionText;
    bool charged = false;
    for (const CSaleStep& step : steps) {
        auto t = std::make_unique<CTransaction>();
        t->m_strSymbol = stock.m_strSymbol;
        t->m_tDate = entry.date;
        t->m_nKind = kTransSell;
        // The basis is read while the lot still exists; the end of this step may remove it.
        t->m_dBasis = step.lot->m_dPrice;
        t->m_dPrice = v.price;
        t->m_dShares = step.shares;
        // With the commission on the first Sell only, the Sells add up to the credit: 60 and 15
        // shares at 10 with commission 20 give 580 and 150, together 730.
        t->m_dCommission = charged ? 0 : v.charge.amount;
        t->m_tEntry = doc.NewEntryTime();
        charged = true;
        AddEntryTransaction(doc, std::move(t));
        // A partly sold lot keeps its stamp and so its link to its Buy.
        step.lot->m_dShares -= step.shares;
        // Removing this lot leaves the pointers of later steps valid, as they refer to other lots,
        // each held by its own unique_ptr.
        if (IsZeroShares(step.lot->m_dShares))
            stock.RemovePurchaseRecord(step.lot);
    }
    doc.SetModifiedFlag();
    CreditCashSymbol(doc, v.total, cashChooser);
    return ESaleResult::kDone;
}
