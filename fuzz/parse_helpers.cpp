// Feeds arbitrary text to every text parsing helper, from several start positions.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "document/parse_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The last position is one past the final character, so the helpers must cope with nothing
    // left to read. An empty input gives 0 three times; one byte gives 0, 0 and 1.
    const size_t positions[] = {0, size / 2, size};
    for (const size_t pos : positions) {
        double d = 0;
        ParseNumber(text, pos, d, true);
        ParseNumber(text, pos, d, false);
        int32_t i = 0;
        ParseInteger(text, pos, i, true);
        ParseInteger(text, pos, i, false);
        std::tm tm{};
        GetTime(text, pos, tm);
        ParseMonthDay(text, pos, tm);
    }
    int64_t t = 0;
    ParseDate(t, text, false);
    ParseDate(t, text, true);
    ParseTimeOfDay(t, text);
    // `t` is whatever the three parsers above left in it, 0 if none stored anything, so these two
    // also see times derived from the input.
    DayOf(t);
    HourOf(t);
    MonthIndex(text);
    std::vector<std::string> tokens;
    SplitTokens(text, tokens, " ,\t");
    SplitQuoted(text, tokens);
    std::string scheme, host, path, query;
    SplitUrl(text, scheme, host, path, query);
    return 0;
}
