// Recording a sale: a sale out of the security's long lots (one Sell per lot sold
// from), a short sale (a new short lot), the edit of a short lot, and the edit of a
// recorded Sell. A sale is planned first (every lot chosen), and only then recorded,
// so a cancelled choice changes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/portfolio_entry.h"

class CLedgerwickDoc;
class CPurchaseRecord;
class CStockInfo;
class CTransaction;
class ICashAccountChooser;
class IFrame;

// Asks which lot to sell from next; the entry windows implement it with the Select
// dialog. `lots` are the texts of FormatLotChoice; the answer is an index into them,
// or -1 when the user cancels.
class ILotChooser {
public:
    virtual ~ILotChooser() = default;
    virtual int ChooseLot(const std::vector<std::string>& lots) = 0;
};

struct CSaleEntry {
    CEntryValues values;                  // EvaluateEntry(..., kSale or kShortSale)
    std::string commissionText;           // as typed; remembered for the next new entry
    int64_t date = 0;                     // local midnight of the sale day
    bool shortSale = false;               // "Short" set
    bool editSale = false;                // edit the given Sell transaction only
    CPurchaseRecord* lot = nullptr;       // a short lot edited, or the basis of an edited sale
    CTransaction* transaction = nullptr;  // the transaction to update; may be null
};

enum class ESaleResult {
    kDone,           // recorded
    kInvalid,        // the values are not valid for this entry; nothing changed
    kTooManyShares,  // more shares than the long lots hold (message 524 shown)
    kCancelled,      // a lot choice was cancelled; nothing changed
};

// One step of a planned sale: `shares` out of `lot`.
struct CSaleStep {
    CPurchaseRecord* lot = nullptr;
    double shares = 0;
};

// The sum of the shares of the lots above zero.
double GetLongShares(const CStockInfo& stock);

// Plans the sale of `shares` out of the long lots. With one lot holding shares it is
// used; with more the chooser picks, and is asked again, with the lots still holding
// shares, until all is placed. kTooManyShares (no message) or kCancelled leave
// `steps` empty.
ESaleResult PlanSale(const CStockInfo& stock, double shares, ILotChooser* chooser,
                     const IFrame& frame, std::vector<CSaleStep>& steps);

// Records the entry; messages go to the document's frame.
ESaleResult RecordSale(CLedgerwickDoc& doc, CStockInfo& stock, const CSaleEntry& entry,
                       ILotChooser* lotChooser, ICashAccountChooser* cashChooser);
