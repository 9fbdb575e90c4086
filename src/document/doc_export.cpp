// Export of securities as lines of text in a named format, and the writer of one line
// that the history files use too.
#include "document/ledgerwick_doc.h"
#include "platform/file_io.h"

namespace {

// Whether a field of an unquoted line needs quotes to read back: it holds the line's
// separator, a double quote or a line end. Only the comma and TAB lines quote; the
// others are read by their own programs' rules.
bool NeedsQuotes(std::string_view text, char separator) {
    if (separator != ',' && separator != '\t')
        return false;
    for (const char c : text) {
        if (c == separator || c == '"' || c == '\r' || c == '\n')
            return true;
    }
    return false;
}

// The field between double quotes, each double quote inside doubled.
void AppendQuoted(std::string& line, std::string_view text) {
    line.push_back('"');
    for (const char c : text) {
        if (c == '"')
            line.push_back('"');
        line.push_back(c);
    }
    line.push_back('"');
}

}  // namespace

std::string CLedgerwickDoc::MakeRecordLine(const CStockInfo& stock,
                                           const CExportFormat& format) const {
    // The line's own number settings; the display settings are not touched.
    const CFieldDisplay display = CFieldDisplay::ForExportLine(m_frame);
    std::string line;
    std::string text;
    bool first = true;
    for (uint32_t code : format.m_columns) {
        if (IsLiteralCode(code)) {
            text.assign(1, CodeLiteral(code));
        } else {
            stock.GetFieldText(CodeFieldId(code), text, format.m_bPlain, display);
            if (IsFixedWidthCode(code)) {
                const int32_t type = stock.GetType();
                if (CodeDropsPrefix(code) && !text.empty() &&
                    (type == kTypeOption || type == kTypeIndex)) {
                    text.erase(0, 1);
                }
                const size_t width = static_cast<size_t>(CodeWidth(code));
                if (text.size() < width)
                    text.append(width - text.size(), ' ');
            }
        }
        if (!first && format.m_cSeparator != 0)
            line.push_back(format.m_cSeparator);
        first = false;
        if (format.m_bQuote || NeedsQuotes(text, format.m_cSeparator)) {
            AppendQuoted(line, text);
        } else {
            line += text;
        }
    }
    line += "\r\n";
    return line;
}

bool CLedgerwickDoc::ExportSymbols(const std::string& path, const StockList* stocks,
                                   const CExportFormat& format, std::string* error) {
    const StockList& list = stocks ? *stocks : m_securities;
    std::string text;
    if (!list.empty()) {
        if (format.m_bDateLine) {
            text += CStockInfo::FormatDate(m_frame.GetTickTime());
            text += "\r\n";
        }
        for (const CStockInfo* stock : list)
            text += MakeRecordLine(*stock, format);
    }
    std::string reason;
    const bool ok = Settings().m_nExportAppend ? AppendToFile(path, text, reason)
                                               : WriteFileAtomically(path, text, reason);
    if (!ok && error)
        *error = reason;
    return ok;
}
