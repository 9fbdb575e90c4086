// The Base64 decoder on arbitrary text, and the round trip: decoding the encoding of
// any bytes gives the bytes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "document/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string out;
    const int n = Base64Decode(out, input);
    if (n >= 0 ? static_cast<size_t>(n) != out.size() : !out.empty())
        std::abort();

    std::string back;
    if (Base64Decode(back, Base64Encode(input)) != static_cast<int>(size) || back != input) {
        std::abort();
    }
    // The older form decodes too (to its lowered bytes), and never fails.
    if (Base64Decode(back, Base64EncodeSignedLegacy(input)) != static_cast<int>(size))
        std::abort();
    return 0;
}
