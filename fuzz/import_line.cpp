// Feeds arbitrary text to the record splitter and the import line parser in every
// built-in format and to the field splitter with each kind of separator.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "document/import_line.h"
#include "document/ledgerwick_doc.h"
#include "document/quiet_frame.h"

namespace {

struct CFuzzFrame : CQuietFrame {
    CFuzzFrame() : CQuietFrame(862929000, kIdNo) {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    static CFuzzFrame frame;
    // The frame and the document are built on the first input and kept for the whole run, so later
    // inputs pay only for the parsing. The formats set up here are shared by all of them.
    static CLedgerwickDoc* doc = [] {
        auto* d = new CLedgerwickDoc(frame);
        d->OnNewDocument();
        d->GetExportFormat(kFormatComma)->m_columns = {1, 12, 2, 3, 4, 5, 24, 43, 36, 31, 32};
        d->GetExportFormat(kFormatTab)->m_columns = {1, 2, 41, 37, 45, 13};
        return d;
    }();
    for (int i = 0; i < doc->GetExportFormatCount(); ++i) {
        // A fresh object for each format, so that no field parsed in one format is left over in
        // the next.
        CStockInfo work;
        CLedgerwickDoc::ParseRecordLine(line, work, *doc->GetExportFormat(i));
        size_t covered = 0;
        ForEachImportRecord(line, *doc->GetExportFormat(i), [&](std::string_view record) {
            // A record has to be a view into `line` itself, not a copy, and the sizes may not add
            // up to more than the input: for 10 bytes, records of 6 and 5 can each lie in bounds,
            // but their sum of 11 traps.
            if (record.data() < line.data() || record.data() + record.size() > line.data() + size)
                __builtin_trap();
            covered += record.size();
        });
        if (covered > size)
            __builtin_trap();
    }
    CStockInfo work;
    CLedgerwickDoc::ParseRecordLine(line, work, doc->GetHistoryFormat());
    std::vector<std::string> fields;
    for (char sep : {',', '\t', ' ', '"', '\0'}) {
        SplitImportFields(line, sep, false, fields);
        SplitImportFields(line, sep, true, fields);
    }
    return 0;
}
