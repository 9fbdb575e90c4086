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
// line is one field. Returns the number of fields.
int SplitImportFields(std::string_view line, char separator, bool collapse,
                      std::vector<std::string>& out);

// The fields of a line in `format`: fixed-width formats by their widths (each field
// trimmed of blanks), the others by SplitImportFields.
int SplitFormatLine(std::string_view line, const CExportFormat& format,
                    std::vector<std::string>& out);
