// Recording a purchase: a new purchase first covers the security's short lots, each
// cover one Buy transaction, and keeps the rest as a new lot with its own Buy; an
// edit changes the given lot (and its transaction) in place. The cost goes out of
// the cash account.
#pragma once

#include <cstdint>
#include <string>

#include "document/portfolio_entry.h"

class CLedgerwickDoc;
class CPurchaseRecord;
class CStockInfo;
class CTransaction;
class ICashAccountChooser;

struct CPurchaseEntry {
    CEntryValues values;                  // EvaluateEntry(..., EEntryKind::kPurchase)
    std::string commissionText;           // as typed; remembered for the next new purchase
    int64_t date = 0;                     // local midnight of the purchase day
    CPurchaseRecord* lot = nullptr;       // the lot edited; null for a new purchase
    CTransaction* transaction = nullptr;  // the transaction to update; may be null
};

// False, with nothing changed, when the values are not valid. Each Buy and lot takes a
// stamp from the document's entry-time allocator: every cover its own, the new lot
// and its Buy one shared stamp. The commission is charged on the first transaction
// only; the remaining lot carries it only when nothing was covered. The cash account
// is debited by the cost (for an edit: the change of the lot's cost).
bool RecordPurchase(CLedgerwickDoc& doc, CStockInfo& stock, const CPurchaseEntry& entry,
                    ICashAccountChooser* chooser);
