// Import of securities and of daily history from lines of text in a named format.
#include <map>
#include <set>

#include "document/history_file.h"
#include "document/import_line.h"
#include "document/ledgerwick_doc.h"
#include "document/parse_helpers.h"
#include "document/string_table.h"
#include "document/text_lines.h"
#include "platform/file_io.h"

namespace {

std::string SymbolMissingQuestion(const std::string& symbol) {
    return FormatStringId(IDS_CREATE_SYMBOL, {symbol});
}

std::string AddedText(int added, int duplicates) {
    return FormatStringId(IDS_SYMBOLS_ADDED, {added, duplicates});
}

}  // namespace

// Fields and columns pair by position. A literal column uses up its field without storing it, so
// later fields keep their place. With four columns and six fields the last two are ignored; with
// two fields the last two columns leave `work` as it was. The result counts the pairs, literals
// included, and is 0 for a format without columns.
int CLedgerwickDoc::ParseRecordLine(std::string_view line, CStockInfo& work,
                                    const CExportFormat& format) {
    if (format.m_columns.empty())
        return 0;
    std::vector<std::string> fields;
    const int n = SplitFormatLine(line, format, fields);
    const int used = std::min(n, static_cast<int>(format.m_columns.size()));
    for (int i = 0; i < used; ++i) {
        const uint32_t code = format.m_columns[i];
        if (!IsLiteralCode(code))
            work.SetFieldText(CodeFieldId(code), fields[i]);
    }
    return used;
}

bool CLedgerwickDoc::ImportSymbols(const std::string& path, const CExportFormat& format) {
    std::string text, error;
    if (!ReadWholeFile(path, text, error))
        return false;
    int added = 0, duplicates = 0;
    // The date line is dropped by position, whatever it holds, so it can't turn into a security.
    bool skipFirst = format.m_bDateLine;
    ForEachImportRecord(text, format, [&](std::string_view line) {
        if (skipFirst) {
            skipFirst = false;
            return;
        }
        CStockInfo work;
        if (ParseRecordLine(line, work, format) == 0 || work.m_strSymbol.empty())
            return;
        // A symbol the document already holds is only counted; its fields from the file are not
        // merged into it.
        if (FindSymbol(work.m_strSymbol) >= 0) {
            ++duplicates;
            return;
        }
        CStockInfo* stock = GetSymbol(AddSymbolToCurrentCategory(work.m_strSymbol));
        stock->CopyFrom(work);
        ++added;
    });
    // One refresh without an object after the loop stands in for one per security.
    if (added)
        UpdateAllViews(nullptr, kHintRow);
    m_frame.SetStatusText(AddedText(added, duplicates));
    return true;
}

// Returns false when the text can't be read, there is no history directory, or some history fails
// to load or be written. The other securities are still imported in the last two cases.
bool CLedgerwickDoc::ImportHistory(const std::string& path, const CExportFormat& format) {
    std::string text, error;
    if (!ReadWholeFile(path, text, error))
        return false;
    const std::string directory = GetEndOfDayDirectory();
    if (directory.empty())
        return false;
    std::map<std::string, bool> asked;  // symbol -> the answer, asked once per run
    std::vector<CStockInfo*> touched;
    // `loaded` holds every security whose load was tried, failed ones included. Those in
    // `unreadable` never enter `touched`, so a file that failed to load is not written over.
    std::set<CStockInfo*> loaded, unreadable;
    std::vector<std::string> fields;
    ForEachImportRecord(text, format, [&](std::string_view line) {
        CStockInfo work;
        const int n = std::min(SplitFormatLine(line, format, fields),
                               static_cast<int>(format.m_columns.size()));
        for (int i = 0; i < n; ++i) {
            const uint32_t code = format.m_columns[i];
            if (!IsLiteralCode(code))
                work.SetFieldText(CodeFieldId(code), fields[i]);
        }
        // A line without a date that reads (a header line, another date form) is no
        // day of history: it would become a record at time 0.
        if (work.m_strSymbol.empty() || work.m_tLastUpdate == 0)
            return;
        CStockInfo* stock = GetSymbol(FindSymbol(work.m_strSymbol));
        if (stock == nullptr) {
            auto it = asked.find(work.m_strSymbol);
            if (it == asked.end()) {
                const bool yes = m_frame.MessageBox(SymbolMissingQuestion(work.m_strSymbol),
                                                    kMbYesNo | kMbIconQuestion) == kIdYes;
                it = asked.emplace(work.m_strSymbol, yes).first;
            }
            if (!it->second)
                return;
            stock = GetSymbol(AddSymbolToCurrentCategory(work.m_strSymbol));
            UpdateAllViews(nullptr, kHintRow, stock);
            // While no name is stored, this only records the sanitised one and moves no file:
            // "A/B" gives "A_B.txt".
            RenameEndOfDayFile(*stock, directory, work.m_strSymbol + ".txt");
        }
        if (unreadable.count(stock))
            return;
        // Must come before the path is built: an empty name would map to "_", one file shared by
        // all such securities.
        if (stock->m_strEndOfDayFile.empty()) {
            stock->m_strEndOfDayFile = DefaultHistoryFileName(*stock);
        }
        // Loaded once, ahead of the first insertion, so that the day check below also sees the
        // records on file.
        if (!loaded.count(stock)) {
            loaded.insert(stock);
            if (!LoadEndOfDayCache(*stock, HistoryFilePath(directory, stock->m_strEndOfDayFile))) {
                unreadable.insert(stock);
                return;
            }
        }
        // The first record of a day wins; a later line for that day is dropped, not merged.
        if (FindFirstRecordOfDay(stock->m_endOfDay, work.m_tLastUpdate) < 0) {
            CStockInfo::InsertHistoryRecord(stock->m_endOfDay, work.MakeHistoryRecord());
        }
        if (std::find(touched.begin(), touched.end(), stock) == touched.end()) {
            touched.push_back(stock);
        }
    });
    bool ok = unreadable.empty();
    for (CStockInfo* stock : touched) {
        // `&=` doesn't short-circuit, so one failed write doesn't keep the remaining histories
        // from being written.
        ok &= WriteHistoryFile(HistoryFilePath(directory, stock->m_strEndOfDayFile),
                               stock->m_endOfDay, nullptr, true);
    }
    return ok;
}
