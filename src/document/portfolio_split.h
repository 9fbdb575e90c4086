// A stock split: every lot of the security scaled, optionally the history before the
// split day adjusted, and a Split transaction recorded. The adjusted history lists
// are written back to their files later (when the user applies the change), and only
// the lists that were read in full.
#pragma once

#include <cstdint>
#include <string>

class CLedgerwickDoc;
class CStockInfo;

// Both terms of a ratio (new shares : old shares) must be finite and above zero.
bool IsValidSplitTerm(double term);

// Which of the security's history lists a split adjusted and has yet to write back.
struct CHistorySplit {
    bool intraday = false;
    bool endOfDay = false;
    bool IsPending() const { return intraday || endOfDay; }
};

enum class ESplitResult {
    kDone,
    kInvalidTerms,  // a term not finite or not above zero; nothing asked or changed
    kRefused,       // the symbol already has a split on that day (message 539 shown)
    kCancelled,     // Cancel on the history question; nothing changed
};

// Splits `newShares` for `oldShares` on the day of `date` (local midnight). Asks
// through the document's frame whether to adjust the history files; with Yes, each
// list is read from its file when it is empty, and the records dated before the split
// day are adjusted; `pending` then names the lists to write back.
ESplitResult RunSplit(CLedgerwickDoc& doc, CStockInfo& stock, double newShares, double oldShares,
                      int64_t date, CHistorySplit& pending);

// Rewrites the files of the pending lists (atomically replaced). A file that cannot be
// written is named by message 531 and stays pending; true when all were written.
bool WriteSplitHistory(CLedgerwickDoc& doc, CStockInfo& stock, CHistorySplit& pending);

// The paths of the security's history files; "" when the directory is not set.
std::string GetIntradayHistoryPath(const CLedgerwickDoc& doc, const CStockInfo& stock);
std::string GetEndOfDayHistoryPath(const CLedgerwickDoc& doc, const CStockInfo& stock);
