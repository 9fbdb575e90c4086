// Stock splits of the lots and the history.
#include "document/portfolio_split.h"

#include <cmath>
#include <memory>

#include "document/history_file.h"
#include "document/ledgerwick_doc.h"
#include "document/portfolio_entry.h"
#include "document/string_table.h"

namespace {

// Applies a stock split in two stages that share a CHistorySplit. RunSplit checks the terms, asks
// about the history, scales the lots, adjusts the history lists in memory and records a
// transaction; WriteSplitHistory later writes out the lists flagged in the CHistorySplit. Both
// stages build their paths with the same two getters, and an empty directory gives an empty path,
// which they treat as having no file.
std::string PathIn(const std::string& directory, const CStockInfo& stock, const std::string& name) {
    if (directory.empty())
        return {};
    return HistoryFilePath(directory, name.empty() ? DefaultHistoryFileName(stock) : name);
}

// The list, read from its file when empty, adjusted; true when it holds the whole
// file (so it may be written back).
bool AdjustList(const CLedgerwickDoc& doc, HistoryList& list, const std::string& path,
                bool onePerDay, int64_t date, double newShares, double oldShares) {
    if (list.empty()) {
        if (path.empty() || !doc.ReadHistoryFile(path, list, kHistoryDelimiters, onePerDay)) {
            // A filled list skips the read, so records left over from a failed read would pass for
            // the full history on the next call.
            list.clear();
            return false;
        }
        if (list.empty())
            return false;
    }
    ApplySplitToHistory(list, date, newShares, oldShares);
    return true;
}

}  // namespace

bool IsValidSplitTerm(double term) {
    return std::isfinite(term) && term > 0;
}

std::string GetIntradayHistoryPath(const CLedgerwickDoc& doc, const CStockInfo& stock) {
    return PathIn(doc.GetIntradayDirectory(), stock, stock.m_strIntradayFile);
}

std::string GetEndOfDayHistoryPath(const CLedgerwickDoc& doc, const CStockInfo& stock) {
    return PathIn(doc.GetEndOfDayDirectory(), stock, stock.m_strEndOfDayFile);
}

ESplitResult RunSplit(CLedgerwickDoc& doc, CStockInfo& stock, double newShares, double oldShares,
                      int64_t date, CHistorySplit& pending) {
    if (!IsValidSplitTerm(newShares) || !IsValidSplitTerm(oldShares))
        return ESplitResult::kInvalidTerms;
    IFrame& frame = doc.GetFrame();
    if (doc.FindTransactionOnDay(stock.m_strSymbol, kTransSplit, date) >= 0) {
        frame.MessageBox(LoadStringId(IDS_SPLIT_EXISTS), kMbOk | kMbIconWarning);
        return ESplitResult::kRefused;
    }
    const int answer = frame.MessageBox(LoadStringId(IDS_ADJUST_HISTORY_FOR_SPLIT),
                                        kMbYesNoCancel | kMbIconQuestion);
    // This is the last exit before anything changes: the lots, the lists and the transactions are
    // touched only below it.
    if (answer != kIdYes && answer != kIdNo)
        return ESplitResult::kCancelled;

    stock.ApplySplit(newShares, oldShares);
    if (answer == kIdYes) {
        // The |= keeps a flag set by an earlier split that is still unwritten, and unlike || it
        // calls AdjustList even when the flag is already set.
        pending.intraday |= AdjustList(doc, stock.m_intraday, GetIntradayHistoryPath(doc, stock),
                                       false, date, newShares, oldShares);
        pending.endOfDay |= AdjustList(doc, stock.m_endOfDay, GetEndOfDayHistoryPath(doc, stock),
                                       true, date, newShares, oldShares);
    }

    auto t = std::make_unique<CTransaction>();
    t->m_strSymbol = stock.m_strSymbol;
    t->m_tDate = date;
    t->m_nKind = kTransSplit;
    t->m_tEntry = doc.NewEntryTime();
    AddEntryTransaction(doc, std::move(t));
    doc.SetModifiedFlag();
    return ESplitResult::kDone;
}

bool WriteSplitHistory(CLedgerwickDoc& doc, CStockInfo& stock, CHistorySplit& pending) {
    bool ok = true;
    const auto write = [&](bool& flag, const HistoryList& list, const std::string& path) {
        if (!flag)
            return;
        // The flag drops only after a successful write, so a failed list can be tried again. A
        // pending list without a path counts as failed.
        if (!path.empty() && doc.WriteHistoryFile(path, list, nullptr, true)) {
            flag = false;
            return;
        }
        ok = false;
        doc.GetFrame().MessageBox(FormatStringId(IDS_HISTORY_WRITE_FAILED, {path}),
                                  kMbOk | kMbIconWarning);
    };
    // Both lists are tried even when the first fails; with nothing pending the result is true.
    write(pending.intraday, stock.m_intraday, GetIntradayHistoryPath(doc, stock));
    write(pending.endOfDay, stock.m_endOfDay, GetEndOfDayHistoryPath(doc, stock));
    return ok;
}
