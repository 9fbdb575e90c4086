// Export formats of the document: the seven built-in line formats for other finance
// and charting programs, and the history line format "History Data".
#include "document/ledgerwick_doc.h"

namespace {

struct BuiltInFormat {
    const char* name;
    std::vector<uint32_t> columns;
    bool quote;
    char separator;
    bool dateLine;
};

// In the order of the setting "export_type". The comma and tab formats take the
// columns of the security list before each use.
const BuiltInFormat kBuiltIns[kBuiltInFormatCount] = {
    {"Comma-delimited", {}, false, ',', false},
    {"Tab-delimited", {}, false, '\t', false},
    {"Quicken (pre-5.0)", {1, 2, 24}, true, ',', false},
    {"Quicken (5.0+later)", {1, 31, 6, 7, 2, 3, 24}, false, ' ', false},
    {"MetaStock (ASCII)", {1, MakeLiteralCode('d'), 24, 15, 6, 7, 2, 31, 18}, false, ',', false},
    {"QuoteLink", {MakeFixedWidthCode(1, 10, true), 2}, false, 0, true},
    {"Prodigy Quotetrack", {1, 41, 2}, true, ',', false},
};

}  // namespace

void CLedgerwickDoc::InitExportFormats() {
    for (const BuiltInFormat& b : kBuiltIns) {
        CExportFormat* f = NewExportFormat();
        f->m_strName = b.name;
        f->m_columns = b.columns;
        f->m_bQuote = b.quote;
        f->m_cSeparator = b.separator;
        f->m_bDateLine = b.dateLine;
        f->m_bPlain = true;
    }
    m_historyFormat = CExportFormat{};
    m_historyFormat.m_strName = kHistoryFormatName;
    m_historyFormat.m_columns = {24, 43, 2, 6, 7, 4, 15, 16, 17};
    m_historyFormat.m_cSeparator = '\t';
}

void CLedgerwickDoc::DeleteExportFormats() {
    m_exportFormats.clear();
}

CExportFormat* CLedgerwickDoc::GetExportFormat(int index) const {
    if (index < 0 || index >= GetExportFormatCount())
        return nullptr;
    return m_exportFormats[index].get();
}

CExportFormat* CLedgerwickDoc::FindExportFormat(const std::string& name) const {
    for (const auto& f : m_exportFormats) {
        if (f->m_strName == name)
            return f.get();
    }
    return nullptr;
}

CExportFormat* CLedgerwickDoc::NewExportFormat() {
    m_exportFormats.push_back(std::make_unique<CExportFormat>());
    return m_exportFormats.back().get();
}
