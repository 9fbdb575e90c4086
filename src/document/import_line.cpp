/*
 * Cuts import text into records and each record into fields, driven by the export format.
 * ImportRecordEnd finds where a record stops, which may be past line feeds inside quotes;
 * SplitFormatLine then cuts such a record by column widths or hands it to SplitImportFields. Both
 * splitters clear `out` first and return its new size, and no state is kept between calls.
 */
#include "document/import_line.h"

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

// An empty line gives one empty field, and so does a separator at the very end: `a,"b ""c""",`
// yields a, b "c" and an empty third field. With `collapse`, a run of separators counts as one,
// but a trailing run still yields that last empty field.
int SplitImportFields(std::string_view line, char separator, bool collapse,
                      std::vector<std::string>& out) {
    out.clear();
    // Without a separator the line is passed on whole, quotes included.
    if (separator == 0) {
        out.emplace_back(line);
        return 1;
    }
    size_t i = 0;
    // Leading separators are dropped here; otherwise an indented line would start with an empty
    // field.
    if (collapse) {
        while (i < line.size() && line[i] == separator)
            ++i;
    }
    for (;;) {
        std::string field;
        if (i < line.size() && line[i] == '"') {
            // A quoted field: two quotes inside stand for one; without a closing quote
            // the field runs to the end of the line.
            size_t j = i + 1;
            for (; j < line.size(); ++j) {
                if (line[j] == '"') {
                    if (j + 1 < line.size() && line[j + 1] == '"') {
                        field.push_back('"');
                        ++j;
                        continue;
                    }
                    break;
                }
                field.push_back(line[j]);
            }
            i = j < line.size() ? j + 1 : line.size();
            // Text between the closing quote and the next separator is dropped: `"ab"x,c` gives ab
            // and c.
            const size_t sep = line.find(separator, i);
            i = sep == std::string_view::npos ? line.size() : sep;
        } else {
            const size_t sep = line.find(separator, i);
            const size_t end = sep == std::string_view::npos ? line.size() : sep;
            field.assign(line.substr(i, end - i));
            i = end;
        }
        out.push_back(std::move(field));
        if (i >= line.size())
            break;
        ++i;  // the separator that ended the field
        if (collapse) {
            while (i < line.size() && line[i] == separator)
                ++i;
        }
    }
    return static_cast<int>(out.size());
}

// Returns the index of the line feed that ends the record, or the text size when there is none.
// The feed is not part of the record, so the caller has to step over it.
size_t ImportRecordEnd(std::string_view text, size_t start, const CExportFormat& format) {
    const char separator = format.m_cSeparator;
    const auto lineEnd = [&] {
        const size_t feed = text.find('\n', start);
        return feed == std::string_view::npos ? text.size() : feed;
    };
    // For these formats a quote is plain data and the first line feed ends the record. Comma and
    // TAB formats honour quotes even when m_bQuote is off.
    if (!format.m_bQuote && separator != ',' && separator != '\t')
        return lineEnd();
    bool fieldStart = true;
    bool quoted = false;
    for (size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"')
                    ++i;
                else
                    quoted = false;
            }
            continue;
        }
        if (c == '\n')
            return i;
        // A quote opens a quoted field only as its first character; in `5" pipe` it is plain data
        // and cannot hide a line end.
        if (fieldStart && c == '"') {
            quoted = true;
            fieldStart = false;
            continue;
        }
        fieldStart = c == separator;
    }
    // A quote that never closes holds no line end: its line is the record.
    return quoted ? lineEnd() : text.size();
}

int SplitFormatLine(std::string_view line, const CExportFormat& format,
                    std::vector<std::string>& out) {
    if (!format.IsFixedWidth()) {
        return SplitImportFields(line, format.m_cSeparator, format.m_cSeparator == ' ', out);
    }
    out.clear();
    size_t pos = 0;
    // A short line ends the loop early, so `out` can hold fewer fields than there are columns.
    for (size_t c = 0; c < format.m_columns.size() && pos < line.size(); ++c) {
        const uint32_t code = format.m_columns[c];
        size_t width;
        if (IsFixedWidthCode(code)) {
            width = static_cast<size_t>(CodeWidth(code));
        } else if (IsLiteralCode(code)) {
            // A literal takes one character and still yields a field, which keeps the indexes of
            // `out` in step with the columns.
            width = 1;
        } else if (c + 1 == format.m_columns.size()) {
            width = line.size() - pos;  // the last field takes the rest
        } else {
            // A field without a width runs to the next separator (or blank).
            const char sep = format.m_cSeparator ? format.m_cSeparator : ' ';
            const size_t end = line.find(sep, pos);
            width = (end == std::string_view::npos ? line.size() : end) - pos;
        }
        // substr shortens a width that runs past the end; `pos` may then exceed the line size,
        // which the loop condition catches before the next substr.
        out.emplace_back(Trim(line.substr(pos, width)));
        pos += width;
        // One separator after a field is skipped, so widths 3 and 2 with ';' cut "abc;de" into abc
        // and de.
        if (format.m_cSeparator && pos < line.size() && line[pos] == format.m_cSeparator)
            ++pos;
    }
    return static_cast<int>(out.size());
}
