/*
 * Converts bytes to Base64 text and back. Both encoders share one template and differ only in
 * whether a byte counts as signed or unsigned, while the decoder uses a reverse table built from
 * the same alphabet at compile time.
 */
#include "document/base64.h"

#include <array>
#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Has an entry for every byte value, so any input character is a valid index. Characters outside
// the alphabet, "=" included, give -1.
constexpr std::array<int8_t, 256> MakeReverse() {
    std::array<int8_t, 256> table{};
    for (auto& v : table)
        v = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}
constexpr auto kReverse = MakeReverse();

// Appends the characters of one group; `bytes` is how many input bytes it holds.
void EmitGroup(std::string& out, uint32_t group, int bytes) {
    out.push_back(kAlphabet[(group >> 18) & 0x3F]);
    out.push_back(kAlphabet[(group >> 12) & 0x3F]);
    out.push_back(bytes > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=');
    out.push_back(bytes > 2 ? kAlphabet[group & 0x3F] : '=');
}

template <typename ByteOf>
std::string Encode(std::string_view data, ByteOf byteOf) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
    out.reserve((data.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        // Sums instead of joining bits, so a negative byte borrows from the one before it. Signed,
        // 0x41 0x80 0x00 becomes 0x408000; unsigned, it stays 0x418000.
        const int32_t g = (byteOf(data[i]) * 256 + byteOf(data[i + 1])) * 256 + byteOf(data[i + 2]);
        EmitGroup(out, static_cast<uint32_t>(g), 3);
    }
    const size_t rest = data.size() - i;
    if (rest == 1) {
        // A lone byte moves to the top of the group: "A" gives 0x410000, which is written as
        // "QQ==".
        EmitGroup(out, static_cast<uint32_t>(byteOf(data[i]) * 65536), 1);
    } else if (rest == 2) {
        const int32_t g = byteOf(data[i]) * 256 + byteOf(data[i + 1]);
        EmitGroup(out, static_cast<uint32_t>(g * 256), 2);
    }
    return out;
}

}  // namespace

std::string Base64Encode(std::string_view data) {
    return Encode(data, [](char c) { return static_cast<int32_t>(static_cast<unsigned char>(c)); });
}

std::string Base64EncodeSignedLegacy(std::string_view data) {
    return Encode(data, [](char c) { return static_cast<int32_t>(static_cast<signed char>(c)); });
}

int Base64Decode(std::string& out, std::string_view text) {
    out.clear();
    // Empty text passes this test and decodes to 0 bytes.
    if (text.size() % 4 != 0)
        return -1;
    // Only the last two characters can count as padding. An "=" further forward stays in the body
    // and is refused by the table.
    size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;
    const size_t body = text.size() - padding;
    std::string result;
    result.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    int count = 0;
    for (size_t i = 0; i < body; ++i) {
        const int8_t v = kReverse[static_cast<unsigned char>(text[i])];
        if (v < 0)
            return -1;
        group = (group << 6) | static_cast<uint32_t>(v);
        if (++count == 4) {
            result.push_back(static_cast<char>((group >> 16) & 0xFF));
            result.push_back(static_cast<char>((group >> 8) & 0xFF));
            result.push_back(static_cast<char>(group & 0xFF));
            group = 0;
            count = 0;
        }
    }
    // Two characters hold 12 bits, of which the low 4 are filler: "QQ" gives 1040, and 1040 >> 4
    // is 65, "A". Three hold 18 bits for two bytes, with 2 bits of filler.
    if (count == 2) {
        result.push_back(static_cast<char>((group >> 4) & 0xFF));
    } else if (count == 3) {
        result.push_back(static_cast<char>((group >> 10) & 0xFF));
        result.push_back(static_cast<char>((group >> 2) & 0xFF));
    } else if (count != 0) {
        return -1;
    }
    // Assigned only on success, so a failure part-way leaves `out` empty.
    out = std::move(result);
    return static_cast<int>(out.size());
}
