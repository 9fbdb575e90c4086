// The rules behind the commands of the securities list that need no window: what a
// paste of symbol lines adds, the clipboard text of rows, deleting a selection with
// its questions, finding the next row, renaming a security with its history files,
// the cash entries, Set Value, the "Symbol Categories" check states, the address of
// a history download, and which command is enabled for a selection. The list view
// gathers the selection and texts, asks these functions and repaints what they say.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewlogic/command_ids.h"

class CLedgerwickDoc;
class CStockInfo;
class IFrame;

// ---- Paste ----------------------------------------------------------------------
struct CPasteResult {
    int unique = 0;
    int duplicates = 0;
    std::vector<CStockInfo*> touched;  // every security a line named, in order
};
// Adds the symbol of every clipboard line that looks like a symbol line (to the
// current category too when it is a user category). `shown` is told of each security
// so its row appears.
CPasteResult PasteSymbolLines(CLedgerwickDoc& doc, std::string_view text,
                              const std::function<void(CStockInfo*)>& shown = {});
// "Added %d unique symbols; %d duplicates not added".
std::string PasteStatusText(const CPasteResult& result);

// ---- Copy -----------------------------------------------------------------------
// Rows of cell texts as clipboard text: cells joined by TAB, each row ended by CR LF.
std::string RowsToClipboardText(const std::vector<std::vector<std::string>>& rows);

// ---- Delete ---------------------------------------------------------------------
// Deletes the selected securities after the questions ("confirm_sym_delete", then
// whether to delete the history files). `selection` gives the selected securities
// from the top at the time it is called; the scan starts again from the top after
// each deletion, and a security the document refuses (it is being requested) is
// named by message 500 and passed over. Returns how many were deleted; 0 also when
// a question was cancelled.
int DeleteSelectedSymbols(CLedgerwickDoc& doc, IFrame& frame,
                          const std::function<std::vector<CStockInfo*>()>& selection);

// ---- Find -----------------------------------------------------------------------
struct CFindRow {
    bool hasSecurity = false;
    std::string symbol;
    std::string name;
};
// The row after `firstSelected` (row 0 when it is -1) whose symbol or name holds the
// needle, letter case ignored, wrapping once round; the first selected row is looked
// at last. -1 when nothing matches or the needle is empty.
int FindNextRow(const std::vector<CFindRow>& rows, int firstSelected, std::string_view needle);

// ---- Rename ---------------------------------------------------------------------
// Asks for a history file name other than the default one: `title` is "%s file for
// %s" filled, `preset` the name to start with. nullopt when the user cancels.
using FileNamePrompt =
    std::function<std::optional<std::string>(const std::string& title, const std::string& preset)>;

enum class ERenameResult { Renamed, Unchanged, Refused };
// Renames `stock` to `text` with its history files, as an in-place edit of the symbol
// ends: asks "confirm_sym_rename" unless `isNewSymbol`; default history names follow
// the symbol; custom names are asked through `prompt`. An empty symbol, or one that
// another security has, is refused with a status text and the old symbol kept. A
// history file that cannot be renamed (another file has the new name) keeps its old
// name and the status bar says so.
ERenameResult RenameSecurity(CLedgerwickDoc& doc, IFrame& frame, CStockInfo& stock,
                             const std::string& text, bool isNewSymbol,
                             const FileNamePrompt& prompt);

// ---- Values and cash entries ----------------------------------------------------
// The in-place price edit and Set Value go through SetSecurityValue, the cash entries
// through RecordCashEntry (document/portfolio_cash.h).

// ---- Symbol Categories ------------------------------------------------------------
enum class ECheckState { Unchecked = 0, Checked = 1, Indeterminate = 2 };
struct CCategoryCheck {
    int id = 0;
    std::string name;
    ECheckState state = ECheckState::Unchecked;
    bool enabled = true;  // "All Symbols" and "Portfolio" cannot be changed
};
std::vector<CCategoryCheck> GetCategoryChecks(const CLedgerwickDoc& doc,
                                              const std::vector<CStockInfo*>& selection);
// Applies the checks of user categories to the selection and rebuilds the member
// lists; a removal rebuilds the views. Marks the document modified.
void ApplyCategoryChecks(CLedgerwickDoc& doc, const std::vector<CStockInfo*>& selection,
                         const std::vector<CCategoryCheck>& checks);

// ---- History download ---------------------------------------------------------------
// Whole calendar days from the start date to the end date, both counted.
int HistoryDownloadDays(int64_t start, int64_t end);
// The address of the history download: the template from the server-parameters file
// filled with the percent-encoded symbol and the number of days. nullopt when the
// template does not fit (one text, then one number) or the result is no http or https
// address.
std::optional<std::string> MakeHistoryDownloadAddress(std::string_view format,
                                                      std::string_view symbol, int days);
// Field ids of a downloaded history line, in order: date, close, open, high, low, volume.
const std::vector<uint32_t>& HistoryDownloadColumns();

// ---- Enabling ---------------------------------------------------------------------
struct CSelectionFacts {
    int rows = 0;             // rows of the list, the totals row included
    int selected = 0;         // selected rows that hold a security
    int selectedRows = 0;     // selected rows, the totals row included
    bool anyBusy = false;     // some selected security is being requested or edited
    bool anyNonCash = false;  // some selected security is no cash account
    bool anyAlerted = false;  // some selected security has an active alert
    bool requestsRunning = false;
    int pendingAlerts = 0;  // the main frame's count
    int currentCategory = 1;
    bool clipboardHasText = false;
    bool documentHasSymbols = false;
    bool findDialogOpen = false;
    bool findTextEmpty = true;
    // Facts of the first selected security (when one is selected).
    bool firstIsCash = false;
    bool firstIsBusy = false;
    int firstType = 0;
    bool firstHasNews = false;
};
// Whether the command `id` of the securities list is enabled for these facts.
bool IsSymbolCommandEnabled(int id, const CSelectionFacts& facts);
