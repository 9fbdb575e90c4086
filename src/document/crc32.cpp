/*
 * Computes a CRC-32 one byte at a time from a table built at compile time.
 */
#include "document/crc32.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 256> BuildCrc32Table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        // For i = 128, seven shifts leave 1 and the eighth step yields the polynomial itself.
        table[i] = c;
    }
    return table;
}
constexpr auto kTable = BuildCrc32Table();

}  // namespace

uint32_t Crc32(const void* data, size_t length) {
    const auto* p = static_cast<const unsigned char*>(data);
    uint32_t reg = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i)
        reg = (reg >> 8) ^ kTable[(reg ^ p[i]) & 0xFF];
    // With length 0 the inversion returns 0.
    return ~reg;
}
