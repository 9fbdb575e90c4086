// Splitting one line of an imported file into its fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "document/export_format.h"

// With a one-character separator each separator ends exactly one field, so empty
// fields keep their places; a field that begins with a double quote runs to the
// closing quote, separators inside included (text after the closing quote up to the
// next separator is dropped). With `collapse` (the blank-separated format) leading
// separators are skipped and runs of them count as one. Without a separator the whole
// line is one field. Two double quotes inside a quoted field stand for one. Returns
// the number of fields.
int SplitImportFields(std::string_view line, char separator, bool collapse,
                      std::vector<std::string>& out);

// Where the record that starts at `start` ends: at the next line feed, except inside
// a double-quoted field of a comma, TAB or quoted format, which may hold line ends
// (a quote that never closes counts for its own line only). The text's size when no
// line feed ends it.
size_t ImportRecordEnd(std::string_view text, size_t start, const CExportFormat& format);

// Calls `f(record)` for every record of an imported text, a CR before its line feed
// dropped; a last record without a line feed counts, nothing after the last one does.
template <class F>
void ForEachImportRecord(std::string_view text, const CExportFormat& format, F&& f) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = ImportRecordEnd(text, start, format);
        std::string_view record = text.substr(start, end - start);
        if (!record.empty() && record.back() == '\r')
            record.remove_suffix(1);
        f(record);
        start = end + 1;
    }
}

// The fields of a line in `format`: fixed-width formats by their widths (each field
// trimmed of blanks), the others by SplitImportFields.
int SplitFormatLine(std::string_view line, const CExportFormat& format,
                    std::vector<std::string>& out);
