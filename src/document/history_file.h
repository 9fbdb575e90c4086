// History files: the reader of history lines and the renaming of a security's files.
// Lines are written by the document's export line writer in the "History Data" format
// (date, time, price, high, low, volume, open, bid, ask, separated by TAB).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "document/stock_info.h"

// The delimiters history readers split at: TAB and blank.
inline constexpr std::string_view kHistoryDelimiters = "\t ";

// Appends the records of history text to `records`. Lines of five fields or fewer are
// skipped; field 1 gives the date and field 2 the time (a missing one keeps the value
// of the line before, for the first line of `now`). With `onePerDay`, a line of the
// same local day as the record the line before gave overwrites that record.
void ReadHistoryText(std::string_view text, HistoryList& records, std::string_view delimiters,
                     bool onePerDay, int64_t now);
// The same for the text of the file at `path`, read a part at a time. False, with
// `records` as it was, when the file cannot be opened or read.
bool ReadHistoryFileText(const std::string& path, HistoryList& records, std::string_view delimiters,
                         bool onePerDay, int64_t now);

// The file of a stored history file name inside `directory` (which ends with "/"):
// the name passes the file-name sanitiser, so the path never leaves the directory.
std::string HistoryFilePath(const std::string& directory, const std::string& name);
// The default file name of a security: its symbol and ".txt", sanitised.
std::string DefaultHistoryFileName(const CStockInfo& stock);

// Renames a security's intraday or end-of-day file within `directory` to the sanitised
// `newName` and stores the name. False (name unchanged) when the file cannot be moved,
// for example when it does not exist or another file already has the new name.
bool RenameIntradayFile(CStockInfo& stock, const std::string& directory,
                        const std::string& newName);
bool RenameEndOfDayFile(CStockInfo& stock, const std::string& directory,
                        const std::string& newName);
