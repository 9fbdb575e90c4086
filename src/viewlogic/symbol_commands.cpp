// The window-free rules of the securities list's commands.
#include "viewlogic/symbol_commands.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>

#include "document/file_names.h"
#include "document/frame.h"
#include "document/history_file.h"
#include "document/ledgerwick_doc.h"
#include "document/parse_helpers.h"
#include "document/stock_info.h"
#include "document/string_table.h"
#include "quotes/checked_format.h"

namespace {

constexpr int kFirstUserCategory = 100;
constexpr int kLastUserCategory = 199;

// These are the categories a user can tick; GetCategoryChecks and ApplyCategoryChecks both go by
// this range.
bool IsUserCategory(int id) {
    return id >= kFirstUserCategory && id <= kLastUserCategory;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

// ---- Paste ----------------------------------------------------------------------

CPasteResult PasteSymbolLines(CLedgerwickDoc& doc, std::string_view text,
                              const std::function<void(CStockInfo*)>& shown) {
    CPasteResult result;
    size_t start = 0;
    while (start < text.size()) {
        // Only a carriage return with line feed ends a line, and a last line without one runs to
        // the end of the text. For "ABC,1" followed by a line break, end is 5 and next is 7.
        size_t end = text.find("\r\n", start);
        const size_t next = end == std::string_view::npos ? text.size() : end + 2;
        if (end == std::string_view::npos)
            end = text.size();
        const std::string line(text.substr(start, end - start));
        // Advanced before the first continue; otherwise a skipped line would be read again
        // forever.
        start = next;
        if (!CLedgerwickDoc::IsSymbolLine(line))
            continue;
        // Keeps what stands before the first separator, so "ABC, 12" gives "ABC". A line that
        // begins with a separator gives an empty symbol and is skipped below.
        std::string symbol = line.substr(0, line.find_first_of(" \r\n\t,"));
        while (!symbol.empty() && std::isspace(static_cast<unsigned char>(symbol.back())))
            symbol.pop_back();
        if (symbol.empty())
            continue;
        // Looked up before the symbol is added, as afterwards it could no longer be told whether
        // it was new.
        if (doc.FindSymbol(symbol) >= 0)
            ++result.duplicates;
        else
            ++result.unique;
        // Symbols already in the document take this path too, so touched also holds the
        // duplicates, and a symbol pasted twice can appear there twice.
        CStockInfo* stock = doc.GetSymbol(doc.AddSymbolToCurrentCategory(symbol));
        if (!stock)
            continue;
        result.touched.push_back(stock);
        if (shown)
            shown(stock);
    }
    return result;
}

std::string PasteStatusText(const CPasteResult& result) {
    return FormatStringId(IDS_SYMBOLS_ADDED, {static_cast<int64_t>(result.unique),
                                              static_cast<int64_t>(result.duplicates)});
}

// ---- Copy -----------------------------------------------------------------------

std::string RowsToClipboardText(const std::vector<std::vector<std::string>>& rows) {
    std::string text;
    for (const auto& row : rows) {
        // Tabs stand between cells only, while each row, the last one included, ends with a line
        // break. The same break separates lines in PasteSymbolLines.
        for (size_t i = 0; i < row.size(); ++i) {
            if (i)
                text += '\t';
            text += row[i];
        }
        text += "\r\n";
    }
    return text;
}

// ---- Delete ---------------------------------------------------------------------

int DeleteSelectedSymbols(CLedgerwickDoc& doc, IFrame& frame,
                          const std::function<std::vector<CStockInfo*>()>& selection) {
    // Asked only when the setting is on; No and Cancel both end the command here.
    if (frame.GetSettings().m_nConfirmSymDelete &&
        frame.MessageBox(LoadStringId(IDS_CONFIRM_DELETE), kMbYesNoCancel | kMbIconQuestion) !=
            kIdYes)
        return 0;
    // This question comes in any case, before anything is changed. Yes deletes the history files
    // along with the symbols, No keeps the files, and Cancel gives up the whole command.
    const int files =
        frame.MessageBox(LoadStringId(IDS_DELETE_HISTORY_FILES), kMbYesNoCancel | kMbIconQuestion);
    if (files == kIdCancel)
        return 0;

    int deleted = 0;
    std::vector<CStockInfo*> selected = selection();
    size_t i = 0;
    while (i < selected.size()) {
        CStockInfo* stock = selected[i];
        // The pointer is looked up in the document before it is used, because the list was taken
        // earlier and may name a security that has since gone.
        if (doc.IndexOfSymbol(stock) >= 0 && doc.DeleteSymbol(stock, files == kIdYes)) {
            ++deleted;
            selected = selection();  // its row is gone: scan again from the top
            i = 0;
            continue;
        }
        // Still in the document means that the deletion was refused. The second lookup also guards
        // the read of the symbol for the message.
        if (doc.IndexOfSymbol(stock) >= 0)
            frame.MessageBox(FormatStringId(IDS_SYMBOL_LOCKED, {stock->m_strSymbol}),
                             kMbOk | kMbIconInformation);
        ++i;
    }
    return deleted;
}

// ---- Find -----------------------------------------------------------------------

int FindNextRow(const std::vector<CFindRow>& rows, int firstSelected, std::string_view needle) {
    const int count = static_cast<int>(rows.size());
    if (needle.empty() || count == 0)
        return -1;
    // Folded once for all rows; symbols and names are folded the same way, so the search ignores
    // the case of ASCII letters.
    const std::string lowered = Lower(needle);
    // The search begins after the first selected row, so repeating it moves on to the next match.
    // An index outside the list starts it at the top.
    const int from = firstSelected >= 0 && firstSelected < count ? firstSelected + 1 : 0;
    for (int step = 0; step < count; ++step) {
        // Wraps round and tests the selected row last: with 5 rows and row 3 selected the order is
        // 4, 0, 1, 2, 3.
        const int row = (from + step) % count;
        const CFindRow& r = rows[row];
        // Rows that stand for no security can never be found.
        if (!r.hasSecurity)
            continue;
        if (Lower(r.symbol).find(lowered) != std::string::npos ||
            Lower(r.name).find(lowered) != std::string::npos)
            return row;
    }
    return -1;
}

// ---- Rename ---------------------------------------------------------------------

namespace {

// The new name of one history file: the default name follows the symbol; a custom
// name is asked for. nullopt: leave the file as it is.
std::optional<std::string> NewHistoryName(const std::string& current, const std::string& oldSymbol,
                                          const std::string& fallbackPreset, const char* kindText,
                                          const std::string& newSymbol,
                                          const FileNamePrompt& prompt) {
    const std::string defaultName = newSymbol + ".txt";
    // When "ABC" becomes "XYZ", an empty name or "ABC.txt" turns into "XYZ.txt" without a
    // question, while "mine.txt" counts as custom.
    if (current.empty() || current == oldSymbol + ".txt")
        return defaultName;
    // Without a way to ask, a custom name stays as it is.
    if (!prompt)
        return std::nullopt;
    const std::string title =
        FormatStringId(IDS_HISTORY_FILE_FOR, {std::string_view(kindText), newSymbol});
    // The preset is the name given for the other history file, if there was one, and otherwise the
    // current name.
    return prompt(title, fallbackPreset.empty() ? current : fallbackPreset);
}

void RenameOne(CStockInfo& stock, IFrame& frame, const std::string& directory,
               const std::string& name, bool intraday) {
    // A reference to the stored name, not a copy: it changes as soon as the field is assigned.
    const std::string& current = intraday ? stock.m_strIntradayFile : stock.m_strEndOfDayFile;
    if (name == current)
        return;
    // Without a directory, or without a file yet, only the stored name changes.
    const std::string path =
        directory.empty() ? std::string() : HistoryFilePath(directory, current);
    // The form of exists that takes an error code does not throw; a path that cannot be examined
    // counts as not there, and only the stored name changes.
    std::error_code error;
    if (directory.empty() || current.empty() || !std::filesystem::exists(path, error)) {
        (intraday ? stock.m_strIntradayFile : stock.m_strEndOfDayFile) = SanitizeFileName(name);
        return;
    }
    const bool ok = intraday ? RenameIntradayFile(stock, directory, name)
                             : RenameEndOfDayFile(stock, directory, name);
    // A failed file rename is only reported; the security keeps its new symbol.
    if (!ok)
        frame.SetStatusText(FormatStringId(IDS_HISTORY_RENAME_FAILED, {current, name}));
}

}  // namespace

// Works in three stages: check the new symbol, ask for the file names, then make the changes.
// Everything that can refuse or end the rename comes before the first file is touched.
ERenameResult RenameSecurity(CLedgerwickDoc& doc, IFrame& frame, CStockInfo& stock,
                             const std::string& text, bool isNewSymbol,
                             const FileNamePrompt& prompt) {
    // Compared before trimming, so leaving the editor without a change raises no question or
    // message.
    if (text == stock.m_strSymbol)
        return ERenameResult::Unchanged;
    std::string symbol = text;
    while (!symbol.empty() && std::isspace(static_cast<unsigned char>(symbol.back())))
        symbol.pop_back();
    while (!symbol.empty() && std::isspace(static_cast<unsigned char>(symbol.front())))
        symbol.erase(symbol.begin());
    // Text made only of white space ends up here as well.
    if (symbol.empty()) {
        frame.SetStatusText(LoadStringId(IDS_EMPTY_SYMBOL));
        return ERenameResult::Refused;
    }
    // A security just being created is not asked about. Answering No reports Unchanged, as if
    // nothing had been typed.
    if (!isNewSymbol && frame.GetSettings().m_nConfirmSymRename &&
        frame.MessageBox(LoadStringId(IDS_CONFIRM_RENAME), kMbYesNo | kMbIconQuestion) != kIdYes)
        return ERenameResult::Unchanged;

    // The folded form serves the duplicate check, the messages and the file names; RenameSymbol is
    // given the trimmed text as typed.
    std::string upper = symbol;
    if (frame.GetSettings().m_nForceUpper)
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const int other = doc.FindSymbol(upper);
    // Finding the security itself is no clash; only a different one with that symbol refuses the
    // rename.
    if (other >= 0 && doc.GetSymbol(other) != &stock) {
        frame.SetStatusText(FormatStringId(IDS_SYMBOL_EXISTS, {upper}));
        return ERenameResult::Refused;
    }

    // Copied before RenameSymbol runs, because the default file names and the refusal message need
    // the symbol as it was.
    const std::string oldSymbol = stock.m_strSymbol;
    const std::string intradayDir = doc.GetIntradayDirectory();
    const std::string endOfDayDir = doc.GetEndOfDayDirectory();
    const auto intraday =
        NewHistoryName(stock.m_strIntradayFile, oldSymbol, {}, "Intraday", upper, prompt);
    // True only when the intraday file gets a name other than the default. That name then becomes
    // the preset of the end-of-day question, so a user with custom names need not type it twice.
    const bool askedIntraday = intraday && *intraday != upper + ".txt";
    const auto endOfDay =
        NewHistoryName(stock.m_strEndOfDayFile, oldSymbol,
                       askedIntraday ? *intraday : std::string(), "End of day", upper, prompt);

    // The symbol goes first: if the document refuses it, both files still have their old names.
    if (!doc.RenameSymbol(&stock, symbol)) {
        frame.SetStatusText(FormatStringId(IDS_SYMBOL_LOCKED, {oldSymbol}));
        return ERenameResult::Refused;
    }
    // No value means that this file keeps its name; the rename of the symbol goes on regardless.
    if (intraday)
        RenameOne(stock, frame, intradayDir, *intraday, true);
    if (endOfDay)
        RenameOne(stock, frame, endOfDayDir, *endOfDay, false);
    // Failed reads and the unknown mark belonged to the old symbol. Clearing them also stops
    // ChooseRowIcon from showing the unknown icon.
    stock.m_nFailedReads = 0;
    stock.m_bUnknown = false;
    doc.SetModifiedFlag();
    return ERenameResult::Renamed;
}

// ---- Symbol Categories ------------------------------------------------------------

std::vector<CCategoryCheck> GetCategoryChecks(const CLedgerwickDoc& doc,
                                              const std::vector<CStockInfo*>& selection) {
    std::vector<CCategoryCheck> checks;
    for (const CCategoryChoice& choice : doc.GetCategoryChoices()) {
        CCategoryCheck check;
        check.id = choice.id;
        check.name = choice.name;
        check.enabled = IsUserCategory(choice.id);
        // Category 1 holds every security, so it is ticked without asking the selection.
        if (choice.id == 1) {
            check.state = ECheckState::Checked;
        } else {
            size_t in = 0;
            for (const CStockInfo* stock : selection)
                in += stock->IsInCategory(choice.id) ? 1 : 0;
            // Zero is tested first, so an empty selection shows Unchecked although 0 also equals
            // its size. With 3 securities selected and 2 of them in the category the state is
            // Indeterminate.
            check.state = in == 0                  ? ECheckState::Unchecked
                          : in == selection.size() ? ECheckState::Checked
                                                   : ECheckState::Indeterminate;
        }
        checks.push_back(check);
    }
    return checks;
}

void ApplyCategoryChecks(CLedgerwickDoc& doc, const std::vector<CStockInfo*>& selection,
                         const std::vector<CCategoryCheck>& checks) {
    // Remembers whether any removal took effect. In the loop the call stands to the left of the
    // "or", so RemoveCategory still runs for each security after the first success; the other way
    // round it would be skipped.
    bool removed = false;
    for (const CCategoryCheck& check : checks) {
        // Indeterminate means that the user left a mixed state alone, so each security keeps its
        // own membership.
        if (!IsUserCategory(check.id) || check.state == ECheckState::Indeterminate)
            continue;
        for (CStockInfo* stock : selection) {
            if (check.state == ECheckState::Checked)
                stock->AddCategory(check.id);
            else
                removed = stock->RemoveCategory(check.id) || removed;
        }
    }
    // Done once, after all the memberships have changed.
    doc.RebuildCategoryMembers();
    doc.SetModifiedFlag();
    // A removal can take rows out of a list, so the views are rebuilt then; additions alone send
    // no such hint.
    if (removed && !selection.empty())
        doc.UpdateAllViews(nullptr, kHintRebuildAll);
}

// ---- History download ---------------------------------------------------------------

int HistoryDownloadDays(int64_t start, int64_t end) {
    // Calendar days between the two local dates: a day of 23 or 25 hours is one day.
    const auto civil = [](int64_t t) {
        const std::time_t time = static_cast<std::time_t>(t);
        std::tm local{};
        localtime_r(&time, &local);
        // Days since 1970-01-01 of the local date (proleptic Gregorian).
        int y = local.tm_year + 1900;
        const int m = local.tm_mon + 1;
        const int d = local.tm_mday;
        // January and February count as the end of the year before, which puts the leap day last
        // and keeps the month formula regular.
        y -= m <= 2;
        // A block of 400 years, rounded down for negative years too, so that yoe stays within 0 to
        // 399.
        const int era = (y >= 0 ? y : y - 399) / 400;
        const int yoe = y - era * 400;
        // Days since 1 March: 1 March gives 0 and 1 January gives 306.
        const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        // A block of 400 years has 146097 days, and the last number moves day 0 to 1970-01-01.
        // That date has era 4 and doe 135080, so 584388 + 135080 - 719468 gives 0.
        return static_cast<int64_t>(era) * 146097 + doe - 719468;
    };
    const int64_t days = civil(end) - civil(start);
    // Both end days count: the same day gives 1, the 1st to the 3rd gives 3. An end before the
    // start also gives 1.
    return static_cast<int>(std::max<int64_t>(0, days)) + 1;
}

std::optional<std::string> MakeHistoryDownloadAddress(std::string_view format,
                                                      std::string_view symbol, int days) {
    std::string encoded;
    static const char kHex[] = "0123456789ABCDEF";
    // Read as unsigned, because a negative char would be an invalid argument to isalnum and would
    // give a wrong index into kHex.
    for (unsigned char c : symbol) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            // Each other byte becomes a percent sign and two hexadecimal digits, so "^A B" turns
            // into "%5EA%20B" and the symbol cannot break up the address.
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    CTemplateArgs args;
    args.text = encoded;
    args.number = days;
    auto address = FormatTemplate(format, kTemplateTextNumber, args);
    // Checked after the symbol and the days are filled in, so the test applies to the address that
    // is handed back.
    if (!address || !IsWebAddress(*address))
        return std::nullopt;
    return address;
}

const std::vector<uint32_t>& HistoryDownloadColumns() {
    static const std::vector<uint32_t> columns{24, 2, 15, 6, 7, 4};
    return columns;
}

// ---- Enabling ---------------------------------------------------------------------

bool IsSymbolCommandEnabled(int id, const CSelectionFacts& f) {
    // Both counts must be one, so a single selected row that adds nothing to the count of
    // securities does not qualify.
    const bool one = f.selectedRows == 1 && f.selected == 1;
    if (id >= kCmdSortFirst && id <= kCmdSortLast)
        return true;
    switch (id) {
        case kCmdProperties:
            // A single security must be neither cash nor busy; for several, one that is not cash
            // is enough.
            return one ? !f.firstIsCash && !f.firstIsBusy : f.selected > 1 && f.anyNonCash;
        case kCmdViewProperties:
        case kCmdSortAscending:
        case kCmdLookup:
        case kCmdEnterDividend:
        case kCmdEnterInterest:
        case kCmdEnterDeposit:
        case kCmdEnterWithdrawal:
            return true;
        case kCmdNewSymbol:
            // Category 2 lists only cash and holdings, as IsInListCategory shows, so a new symbol
            // without shares would not appear in it.
            return f.currentCategory != 2;
        case kCmdDeleteSymbol:
            // Any running request blocks deletion, while cutting below looks only at the busy flag
            // of the selection.
            return f.selectedRows > 0 && !f.requestsRunning;
        case kCmdRenameSymbol:
            return one && !f.firstIsBusy;
        case kCmdUpdateSelected:
            return f.selected > 0 && !f.anyBusy && f.anyNonCash;
        case kCmdUpdateAll:
        case kCmdSelectAll:
        case kCmdExport:
        case kCmdExportCategory:
        case kCmdFilePrint:
            return f.rows > 0;
        case kCmdClearAlert:
            return f.anyAlerted;
        case kCmdClearAllAlerts:
            return f.pendingAlerts > 0;
        case kCmdCategories:
            return f.selected > 0;
        case kCmdEnterPurchase:
        case kCmdEnterSale:
            return one && f.firstType != 5 && f.firstType != 9;
        case kCmdSetValue:
            return one;
        case kCmdNews:
            return one && f.firstHasNews;
        case kCmdEditCopy:
            return f.selectedRows > 0;
        case kCmdEditCut:
            return f.selectedRows > 0 && !f.anyBusy;
        case kCmdEditPaste:
            return f.clipboardHasText;
        case kCmdEditFind:
            return f.documentHasSymbols && !f.findDialogOpen;
        case kCmdEditFindNext:
            return !f.findTextEmpty;
        case kCmdHistoryData:
            return one && !f.firstIsCash;
        default:
            // A command not named above stays disabled, so a new one needs a case here.
            return false;
    }
}
