// Splits arbitrary answers the ways both network clients do and asks them for status
// codes and headers. Checks the invariants the clients rely on: no line holds a line
// end, a raw body lies inside the buffer, the quote split never yields more text than
// it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "quotes/http_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const uint8_t flags = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::string buffer(input);
    std::vector<std::string> lines;
    size_t raw = 0;
    SplitHttpAnswer(buffer, flags & 1, flags & 2, lines, raw);
    if (raw != std::string::npos && raw > buffer.size())
        std::abort();
    for (const std::string& l : lines) {
        if (l.find_first_of("\r\n") != std::string::npos)
            std::abort();
    }
    int code = 0;
    GetHttpStatusCode(lines, code);
    std::string value;
    FindHeaderInBuffer(input, "Content-Length", value);
    IsAnswerTruncated(input);

    std::vector<std::string> quoteLines = SplitQuoteAnswer(input, flags & 4, flags & 8, flags & 16);
    size_t total = 0;
    for (const std::string& l : quoteLines) {
        if (l.find_first_of("\r\n") != std::string::npos)
            std::abort();
        total += l.size();
    }
    if (total > input.size())
        std::abort();
    GetQuoteStatusCode(quoteLines, code);
    FindHeaderInLines(quoteLines, "Set-Cookie", value);
    if (quoteLines.size() < 64) {
        SplitLinesAtBreaks(quoteLines);
        SplitLinesAtCells(quoteLines);
    }
    RedactCredentials(input);
    return 0;
}
