// Feeds arbitrary text to the history file reader, with and without one record per day.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "document/history_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (bool onePerDay : {false, true}) {
        HistoryList records;
        ReadHistoryText(text, records, kHistoryDelimiters, onePerDay, 862929000);
    }
    return 0;
}
