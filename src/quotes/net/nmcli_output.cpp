// Terse nmcli output, split with its escapes.
#include "quotes/net/nmcli_output.h"

// The list starts with one empty field, so an empty line gives one empty field and a trailing ":"
// gives an empty last one. "a\:b:c" gives "a:b" and "c".
std::vector<std::string> SplitNmcliTerseLine(const std::string& line) {
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // A backslash at the very end has nothing to escape and is kept as an ordinary character.
        if (c == '\\' && i + 1 < line.size()) {
            fields.back() += line[++i];
        } else if (c == ':') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

std::string UnescapeNmcliValue(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size())
            ++i;
        out += value[i];
    }
    return out;
}

std::vector<std::vector<std::string>> ParseNmcliTerse(const std::string& output) {
    std::vector<std::vector<std::string>> records;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        std::string line = output.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            records.push_back(SplitNmcliTerseLine(line));
        // Steps past the line end. For a last line without "\n" this goes beyond the size and ends
        // the loop.
        start = end + 1;
    }
    return records;
}
