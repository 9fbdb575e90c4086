// Export of securities as lines of text in a named format, and the writer of one line
// that the history files use too.
#include "document/ledgerwick_doc.h"
#include "platform/file_io.h"

namespace {

// The display settings an export line is written with: four decimals, zeros shown,
// whole-share volumes, no thousands separators, and the export-line flag (the last
// update then shows its year). The old values come back when the line is done.
class CExportLineSettings {
public:
    explicit CExportLineSettings(CSettings& s)
        : m_s(s),
          m_nPrecision(s.m_nPrecision),
          m_nShowZero(s.m_nShowZero),
          m_nVol100s(s.m_nVol100s),
          m_nThousands(s.m_nThousands),
          m_bExportLine(s.m_bExportLine),
          m_strPriceFormat(s.m_strPriceFormat) {
        s.m_nPrecision = 4;
        s.m_nShowZero = 1;
        s.m_nVol100s = 0;
        s.m_nThousands = 0;
        s.m_bExportLine = true;
        s.m_strPriceFormat = "%0.4lf";
    }
    ~CExportLineSettings() {
        m_s.m_nPrecision = m_nPrecision;
        m_s.m_nShowZero = m_nShowZero;
        m_s.m_nVol100s = m_nVol100s;
        m_s.m_nThousands = m_nThousands;
        m_s.m_bExportLine = m_bExportLine;
        m_s.m_strPriceFormat = m_strPriceFormat;
    }
    CExportLineSettings(const CExportLineSettings&) = delete;
    CExportLineSettings& operator=(const CExportLineSettings&) = delete;

private:
    CSettings& m_s;
    int32_t m_nPrecision, m_nShowZero, m_nVol100s, m_nThousands;
    bool m_bExportLine;
    std::string m_strPriceFormat;
};

}  // namespace

std::string CLedgerwickDoc::MakeRecordLine(const CStockInfo& stock, const CExportFormat& format) {
    CExportLineSettings lineSettings(m_frame.GetSettings());
    std::string line;
    std::string text;
    bool first = true;
    for (uint32_t code : format.m_columns) {
        if (IsLiteralCode(code)) {
            text.assign(1, CodeLiteral(code));
        } else {
            stock.GetFieldText(CodeFieldId(code), text, format.m_bPlain, m_frame);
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
        if (format.m_bQuote) {
            line.push_back('"');
            line += text;
            line.push_back('"');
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
