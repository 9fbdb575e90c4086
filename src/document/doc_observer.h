// The document's change notification: every change is announced to the registered
// observers (views, the ticker, the graph) with a 32-bit hint and the changed object.
// One numbering of hints is shared by every sender and receiver.
#pragma once

#include <cstdint>
#include <variant>

class CStockInfo;
class CTransaction;

// Hint bits passed with CLedgerwickDoc::UpdateAllViews.
enum : uint32_t {
    kHintRebuildAll = 0,                 // with a null object: rebuild every view
    kHintIcon = 0x0001,                  // the security's state icon and its symbol
    kHintSymbol = 0x0002,                // the symbol cell
    kHintPrice = 0x0004,                 // the price cell
    kHintName = 0x0008,                  // the name cell
    kHintSymbolAndName = 0x000A,         // sent by a rename
    kHintRow = 0xFFFF,                   // every cell of the security's row
    kHintRowBits = 0xFFFF,               // mask of the row bits
    kHintRemove = 0x10000,               // remove the security's row and ticker item
    kHintResort = 0x20000,               // sort the security list again
    kHintTotals = 0x40000,               // recompute the totals row
    kHintRowAndTotals = 0x4FFFF,         // whole row and totals
    kHintGraphEndOfDay = 0x1000000,      // end-of-day graph of the selected security
    kHintGraphIntraday = 0x2000000,      // its intraday graph
    kHintGraphAskDay = 0x4000000,        // with kHintGraphIntraday: ask which day
    kHintGraphAllocation = 0x8000000,    // asset allocation of the current category
    kHintSelectionChanged = 0x10000000,  // the selected security changed
    kHintTransaction = 0x20000000,       // a transaction was added or changed
    kHintCategoryChanged = 0x40000000,   // the current category changed
    kHintSizeList = 0x80000000,          // set the list's item count before a rebuild
};

// The object of a hint: a security, a transaction (with kHintTransaction) or none.
using CHintObject = std::variant<std::monostate, CStockInfo*, CTransaction*>;

inline CStockInfo* HintStock(const CHintObject& object) {
    const auto* p = std::get_if<CStockInfo*>(&object);
    return p ? *p : nullptr;
}
inline CTransaction* HintTransaction(const CHintObject& object) {
    const auto* p = std::get_if<CTransaction*>(&object);
    return p ? *p : nullptr;
}

class IDocObserver {
public:
    virtual ~IDocObserver() = default;
    // Called for every UpdateAllViews except on the observer that sent it.
    virtual void OnUpdate(IDocObserver* sender, uint32_t hint, const CHintObject& object) = 0;
};
