// Line splitting of the text files the program reads: a line feed ends a line and a
// CR before it is dropped, since files copied between systems keep or lose their CR.
#pragma once

#include <cstring>
#include <string_view>

// Calls `f(line)` for every line; a last line without a line feed counts, an empty
// text after the last line feed does not.
template <class F>
void ForEachLine(std::string_view text, F&& f) {
    while (!text.empty()) {
        const void* nl = std::memchr(text.data(), '\n', text.size());
        const size_t end =
            nl ? static_cast<size_t>(static_cast<const char*>(nl) - text.data()) : text.size();
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        f(line);
        text.remove_prefix(nl ? end + 1 : end);
    }
}
